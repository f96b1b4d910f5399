#include "api/http_transport.h"

#include "api/log_mask.h"
#include "api/request_params.h"
#include "tools/log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QMutex>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>
#include <chrono>
#include <memory>

const JsonValue* HttpBody::object() const {
    if (json) return json->is_object() ? &*json : nullptr;
    if (!m_textRead) {
        m_textRead = true;
        const QByteArray utf8 = text.toUtf8();
        m_textObject = jsonv::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        if (m_textObject && !m_textObject->is_object()) m_textObject.reset();
    }
    return m_textObject ? &*m_textObject : nullptr;
}

std::optional<JsonValue> HttpBody::takeObject() {
    if (!object()) return std::nullopt;
    std::optional<JsonValue> out = json ? std::move(json) : std::move(m_textObject);
    json.reset();
    m_textObject.reset();
    return out;
}

QString HttpBody::toText() const {
    if (json) return QString::fromStdString(jsonv::print(*json));
    return text;
}

HttpBody HttpBody::decode(const QByteArray& data, bool declaredJson) {
    HttpBody b;
    if (declaredJson) b.json = jsonv::parse(std::string_view(data.constData(), std::size_t(data.size())));
    if (!b.json) b.text = QString::fromUtf8(data);
    return b;
}

namespace {

QMutex liveMutex;
QSet<HttpTransport*>& liveTransports() {
    static QSet<HttpTransport*> live;
    return live;
}

} // namespace

bool replyUnderWay(const QNetworkReply& reply) {
    return !reply.isFinished() && reply.error() == QNetworkReply::NoError;
}

HttpTransport::HttpTransport(Logging logging, HttpTimeouts timeouts)
    : m_nam(std::make_unique<QNetworkAccessManager>()), m_logging(logging), m_timeouts(timeouts) {
    const QMutexLocker lock(&liveMutex);
    liveTransports().insert(this);
    // Once per application (post routines run, and are dropped, as it is destroyed).
    static const QCoreApplication* hookedFor = nullptr;
    if (QCoreApplication::instance() && hookedFor != QCoreApplication::instance()) {
        hookedFor = QCoreApplication::instance();
        qAddPostRoutine(&HttpTransport::endNetworks);
    }
}

HttpTransport::~HttpTransport() {
    const QMutexLocker lock(&liveMutex);
    liveTransports().remove(this);
}

void HttpTransport::endNetworks() {
    const QMutexLocker lock(&liveMutex);
    for (HttpTransport* transport : std::as_const(liveTransports())) transport->m_nam.reset();
}

void HttpTransport::trustCertificateForTests(const QSslCertificate& certificate) {
    if (!m_sslForTests) {
        // The system's authorities are kept: setting any list would otherwise replace them.
        m_sslForTests = QSslConfiguration::defaultConfiguration();
        m_sslForTests->setCaCertificates(QSslConfiguration::systemCaCertificates());
    }
    m_sslForTests->addCaCertificate(certificate);
}

void HttpTransport::logRequest(const QByteArray& method, const QUrl& url,
                               const QList<QPair<QByteArray, QByteArray>>& headers,
                               const std::optional<QByteArray>& body) const {
    if (m_logging == Logging::None) return;
    Log::d(QStringLiteral("uri: %1").arg(LogMask::maskQuery(url.toString(QUrl::FullyEncoded))));
    Log::d(QStringLiteral("method: %1").arg(QString::fromLatin1(method)));
    Log::d(QStringLiteral("responseType: %1").arg(QStringLiteral("json")));
    Log::d(QStringLiteral("followRedirects: true"));
    Log::d(QStringLiteral("persistentConnection: true"));
    Log::d(QStringLiteral("connectTimeout: %1 ms").arg(m_timeouts.connectMs));
    Log::d(QStringLiteral("sendTimeout: none"));
    Log::d(QStringLiteral("receiveTimeout: %1 ms").arg(m_timeouts.receiveMs));
    Log::d(QStringLiteral("extra: {}"));
    Log::d(QStringLiteral("headers:"));
    for (const auto& [name, value] : headers)
        Log::d(QStringLiteral(" %1: %2").arg(QString::fromLatin1(name),
                                             LogMask::maskHeader(name, QString::fromUtf8(value))));
    if (body) Log::d(QStringLiteral("data: %1").arg(LogMask::maskQuery(QString::fromUtf8(*body))));
}

namespace {

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The method a redirect is followed with, as the HTTP layer chooses it for the redirects it
// follows itself: 307 and 308 keep it (and the body), 301 and 302 turn a POST into a GET, 303
// turns everything but HEAD into a GET.
QByteArray redirectedMethod(const QByteArray& method, int status) {
    if (method == "HEAD" || status == 307 || status == 308) return method;
    if (status == 301 || status == 302) return method == "POST" ? QByteArray("GET") : method;
    return "GET";
}

} // namespace

QCoro::Task<HttpResult> HttpTransport::send(QByteArray method, QUrl url,
                                            QList<QPair<QByteArray, QByteArray>> headers,
                                            std::optional<QByteArray> body) {
    // A redirect takes the request's headers along: a token, signature or cookie must never
    // reach another host, so a request carrying one follows redirects only to the same scheme,
    // host and port. Downgrades to http and other schemes are refused either way.
    bool carriesSecrets = false;
    for (const auto& header : headers) carriesSecrets |= LogMask::isSecretKey(QString::fromLatin1(header.first));
    // A 307 or 308 redirect sends the body again: a password or SMS code in a form counts as
    // much as a token in a header.
    if (body && !carriesSecrets) {
        const QString text = QString::fromUtf8(*body);
        carriesSecrets = LogMask::maskQuery(text) != text;
    }
    // The HTTP layer's own following of a redirect that sends a body again can fail the answer
    // when the first upload's progress arrives late (it reports an unknown error on a complete
    // answer), so a request with a body follows its redirects here, by the same rules.
    QElapsedTimer clock;
    clock.start();
    const QUrl first = url;
    // One count of redirects for the whole request, whichever layer follows them: `followed`
    // here, and the rest left to the HTTP layer for a hop it follows on by itself.
    for (int followed = 0;; ++followed) {
        const int totalMs = int(qMax<qint64>(0, m_timeouts.totalMs - clock.elapsed()));
        Hop taken = co_await sendOnce(method, url, headers, body, carriesSecrets, totalMs, kMaxRedirects - followed);
        if (!taken.redirectTo.isValid()) co_return std::move(taken.result);
        HttpResult refused = std::move(taken.result);
        refused.failed = true;
        refused.body.reset();
        const QUrl to = taken.redirectTo;
        const bool web = to.scheme() == QLatin1String("http") || to.scheme() == QLatin1String("https");
        const bool downgrade = url.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http");
        const bool sameOrigin = to.scheme() == url.scheme() && to.host() == url.host() &&
                                to.port(to.scheme() == QLatin1String("https") ? 443 : 80) ==
                                    url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
        if (!web || downgrade || (carriesSecrets && !sameOrigin)) {
            refused.errorText = QStringLiteral("Redirect to another address refused");
            Log::e(QStringLiteral("redirect from %1 refused")
                       .arg(LogMask::maskQuery(first.toString(QUrl::FullyEncoded))));
            co_return refused;
        }
        if (followed >= kMaxRedirects) {
            refused.errorText = QStringLiteral("Too many redirects");
            co_return refused;
        }
        const QByteArray next = redirectedMethod(method, refused.status);
        if (next != method && next == "GET") {
            body.reset();
            headers.removeIf([](const QPair<QByteArray, QByteArray>& h) {
                return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0 ||
                       h.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
            });
        }
        method = next;
        url = to;
    }
}

QCoro::Task<HttpTransport::Hop> HttpTransport::sendOnce(QByteArray method, QUrl url,
                                                        QList<QPair<QByteArray, QByteArray>> headers,
                                                        std::optional<QByteArray> body, bool carriesSecrets,
                                                        int totalMs, int redirectsLeft) {
    Hop hop;
    HttpResult& result = hop.result;
    if (!params::isWebUrl(url) || params::climbsPath(url)) {
        result.failed = true;
        result.errorText = QStringLiteral("unsupported address");
        Log::e(
            QStringLiteral("refused to fetch %1").arg(LogMask::maskQuery(url.toString(QUrl::FullyEncoded))));
        co_return hop;
    }
    if (!m_nam) {
        result.failed = true;
        result.errorText = QStringLiteral("the application is closing");
        co_return hop;
    }
    logRequest(method, url, headers, body);

    QNetworkRequest request(url);
    // An empty header is still sent (a null value would drop it).
    for (const auto& [name, value] : headers) request.setRawHeader(name, value.isNull() ? QByteArray("") : value);
    const bool uploads = body && !body->isEmpty();
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         uploads          ? QNetworkRequest::ManualRedirectPolicy
                         : carriesSecrets ? QNetworkRequest::SameOriginRedirectPolicy
                                          : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(redirectsLeft);
    if (m_sslForTests) request.setSslConfiguration(*m_sslForTests);

    // The HTTP layer reports requestSent for a request without an upload device, or once a
    // non-empty body has gone out, but never for an empty body: an empty body is sent as none.
    QNetworkReply* sent = nullptr;
    if (uploads) {
        sent = method == "POST" ? m_nam->post(request, *body) : m_nam->sendCustomRequest(request, method, *body);
    } else if (method == "GET") {
        sent = m_nam->get(request);
    } else {
        if (body || method == "POST" || method == "PUT") request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        sent = m_nam->sendCustomRequest(request, method);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(sent, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });
    // The network thread stops reading when the client does, so a limit passed is a connection
    // ended, not one whose bytes pile up in memory.
    reply->setReadBufferSize(kReadAheadBytes);
    // A request with a body is started from the event loop, after the reply is made, and a
    // read limit set before the start never reaches the network thread. It is set again right
    // after the start (posted now, it runs next after it, before the network thread can have
    // read anything), and once the request has gone out, should the start have been put off.
    if (uploads) {
        auto limitReading = [r = reply.get()] { r->setReadBufferSize(kReadAheadBytes); };
        QMetaObject::invokeMethod(reply.get(), limitReading, Qt::QueuedConnection);
        QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), limitReading);
    }

    // The connect limit runs until the request has gone out or anything has come back; from
    // then on the receive limit runs anew after every sign of progress. The deadline runs from
    // the start whatever happens.
    bool connectTimedOut = false;
    bool receiveTimedOut = false;
    bool deadlinePassed = false;
    bool tooLarge = false;
    QTimer connectTimer;
    QTimer receiveTimer;
    QTimer deadlineTimer;
    for (QTimer* timer : {&connectTimer, &receiveTimer, &deadlineTimer}) {
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(true);
    }
    auto abortNow = [r = reply.get()] {
        if (replyUnderWay(*r)) r->abort();
    };
    auto expire = [abortNow](bool* flag) {
        return [flag, abortNow] {
            *flag = true;
            abortNow();
        };
    };
    QObject::connect(&connectTimer, &QTimer::timeout, reply.get(), expire(&connectTimedOut));
    QObject::connect(&receiveTimer, &QTimer::timeout, reply.get(), expire(&receiveTimedOut));
    QObject::connect(&deadlineTimer, &QTimer::timeout, reply.get(), expire(&deadlinePassed));
    const int receiveMs = m_timeouts.receiveMs;
    auto ended = [&] { return connectTimedOut || receiveTimedOut || deadlinePassed || tooLarge; };
    auto activity = [&connectTimer, &receiveTimer, ended, receiveMs] {
        if (ended()) return;
        connectTimer.stop();
        receiveTimer.start(receiveMs);
    };
    // Only real progress counts (an abort reports progress too).
    auto progress = [activity](qint64 done, qint64) {
        if (done > 0) activity();
    };
    // The body is taken as it arrives, so the limit holds for what is in memory: an answer that
    // announces or brings more is abandoned at once.
    // The pieces are kept as read and joined once complete: a body of unknown length grows
    // without being copied again and again, each copy a passing peak of memory.
    const qint64 maxBytes = m_maxAnswerBytes;
    QByteArrayList pieces;
    qint64 received = 0;
    auto overLimit = [&tooLarge, abortNow] {
        tooLarge = true;
        abortNow();
    };
    auto announced = [r = reply.get(), ended, overLimit, maxBytes] {
        if (ended()) return;
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) overLimit();
    };
    auto arrived = [r = reply.get(), &pieces, &received, ended, overLimit, maxBytes] {
        // An ended reply is closed: nothing more is read from it.
        if (ended() || !r->isOpen()) return;
        // What is there, no more: a read sized by the limit would allocate the limit.
        QByteArray piece = r->read(qMin(r->bytesAvailable(), maxBytes + 1 - received));
        if (piece.isEmpty()) return;
        received += piece.size();
        pieces.append(std::move(piece));
        if (received > maxBytes) {
            pieces.clear();
            overLimit();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), activity);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), activity);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), announced);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), activity);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), arrived);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), progress);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), progress);
    connectTimer.start(m_timeouts.connectMs);
    deadlineTimer.start(totalMs);

    if (!reply->isFinished()) {
        co_await qCoro(reply.get(), &QNetworkReply::finished);
        // A limit passed ends the connection at once, from inside the reply's own signals too:
        // go on from the event loop once the signal has returned, never inside it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    connectTimer.stop();
    receiveTimer.stop();
    deadlineTimer.stop();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed; reading it would only warn. What came of an abandoned answer
    // is no answer.
    if (ended()) pieces.clear();
    else if (reply->isOpen()) arrived();
    const QByteArray data = pieces.size() == 1 ? pieces.first() : pieces.join();
    pieces.clear();
    const auto error = reply->error();
    const bool statusOk = result.status >= 200 && result.status <= 299;
    result.tooLarge = tooLarge;
    result.timedOut = connectTimedOut || receiveTimedOut || deadlinePassed || error == QNetworkReply::TimeoutError;
    result.failed = result.timedOut || tooLarge || error != QNetworkReply::NoError || !statusOk;
    if (uploads && !ended() && error == QNetworkReply::NoError && isRedirectStatus(result.status)) {
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (target.isValid()) hop.redirectTo = url.resolved(target);
    }
    if (result.failed) {
        // The HTTP layer's text quotes the address; it is masked here, once, for every later use.
        if (tooLarge)
            result.errorText = QStringLiteral("Answer larger than %1 bytes, abandoned").arg(maxBytes);
        else if (deadlinePassed)
            result.errorText = QStringLiteral("Answer not complete within %1 s").arg(m_timeouts.totalMs / 1000.0);
        else if (result.timedOut)
            result.errorText = QStringLiteral("Connection timed out");
        else if (error == QNetworkReply::InsecureRedirectError)
            result.errorText = QStringLiteral("Redirect to another address refused");
        else if (error == QNetworkReply::TooManyRedirectsError)
            result.errorText = QStringLiteral("Too many redirects");
        else // the toolkit's words end with the server's reason phrase, which may quote a cut secret
            result.errorText = LogMask::maskQuery(reply->errorString(), LogMask::Cut::Both);
        if (result.errorText.isEmpty() && !statusOk && result.status)
            result.errorText = QStringLiteral("HTTP status %1").arg(result.status);
    }
    if (!data.isEmpty()) {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
        const bool declaredJson = type.contains(QLatin1String("json"));
        if (data.size() > HttpBody::kWorkerParseBytes) {
            // Handed back by pointer: a future's result is copied out, and a large body must not be.
            // The future is named: g++ 12 destroys a lambda's captures twice when the lambda is a
            // temporary inside a co_await expression.
            QFuture<std::shared_ptr<HttpBody>> parsed = QtConcurrent::run([data, declaredJson] {
                return std::make_shared<HttpBody>(HttpBody::decode(data, declaredJson));
            });
            const std::shared_ptr<HttpBody> decoded = co_await parsed;
            result.body = std::move(*decoded);
        } else {
            result.body = HttpBody::decode(data, declaredJson);
        }
    }

    if (m_logging != Logging::None) {
        const QString address = LogMask::maskQuery(url.toString(QUrl::FullyEncoded));
        if (result.failed) {
            Log::d(QStringLiteral("*** Request failed ***"));
            Log::d(QStringLiteral("uri: %1").arg(address));
            Log::d(QStringLiteral("error: %1").arg(result.errorText));
        } else {
            Log::d(QStringLiteral("*** Response ***"));
            Log::d(QStringLiteral("uri: %1").arg(address));
        }
        if (result.status) {
            Log::d(QStringLiteral("statusCode: %1").arg(result.status));
            const QUrl finalUrl = reply->url();
            if (finalUrl != url)
                Log::d(QStringLiteral("redirect: %1")
                           .arg(LogMask::maskQuery(finalUrl.toString(QUrl::FullyEncoded))));
            Log::d(QStringLiteral("headers:"));
            for (const auto& [name, value] : reply->rawHeaderPairs())
                Log::d(QStringLiteral(" %1: %2").arg(QString::fromLatin1(name),
                                                     LogMask::maskHeader(name, QString::fromUtf8(value))));
            if (m_logging == Logging::HeadersAndBody && result.body)
                Log::d(QStringLiteral("Response Text: %1").arg(LogMask::answerExcerpt(data)));
        }
    }
    co_return hop;
}
