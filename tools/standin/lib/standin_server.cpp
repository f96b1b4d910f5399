#include "standin_server.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include "endpoints.h"
#include "endpoints_player.h"
#include "endpoints_search.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSettings>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <chrono>

namespace standin {

QByteArray Request::header(const QByteArray& name) const
{
    // Names are compared case-insensitively and the first matching header wins; a missing header
    // yields an empty array.
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QString utf8Text(const QByteArray& bytes)
{
    // Every character that was sent, a leading U+FEFF too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(bytes);
}

QList<QPair<QString, QString>> decodePairs(const QByteArray& encoded, bool plusIsSpace)
{
    QList<QPair<QString, QString>> pairs;
    // Empty pieces are skipped, so "a=1&&b=2" gives two pairs. A piece without '=' becomes a key
    // with an empty value.
    if (encoded.isEmpty()) return pairs;
    for (const QByteArray& piece : encoded.split('&')) {
        if (piece.isEmpty()) continue;
        const qsizetype eq = piece.indexOf('=');
        QByteArray k = eq < 0 ? piece : piece.left(eq);
        QByteArray v = eq < 0 ? QByteArray() : piece.mid(eq + 1);
        // Plus signs are replaced before percent-decoding, so a literal "%2B" still decodes to
        // '+'.
        if (plusIsSpace) {
            k.replace('+', ' ');
            v.replace('+', ' ');
        }
        pairs.append({utf8Text(QByteArray::fromPercentEncoding(k)), utf8Text(QByteArray::fromPercentEncoding(v))});
    }
    return pairs;
}

// Query strings keep '+' as it is; form bodies treat it as a space.
QList<QPair<QString, QString>> Request::queryPairs() const { return decodePairs(rawQuery, false); }
QList<QPair<QString, QString>> Request::formPairs() const { return decodePairs(body, true); }

// Reparses the query on every call and returns the first pair with the key. A missing key and an
// empty value both give an empty string.
QString Request::queryValue(const QString& key) const
{
    for (const auto& p : queryPairs())
        if (p.first == key) return p.second;
    return {};
}

QString Request::formValue(const QString& key) const
{
    for (const auto& p : formPairs())
        if (p.first == key) return p.second;
    return {};
}

Reply Reply::json(const QByteArray& body, int status) { return Reply{status, body, "application/json; charset=utf-8", {}}; }
Reply Reply::text(const QByteArray& body, int status) { return Reply{status, body, "text/html; charset=utf-8", {}}; }

bool pathMatches(const QString& pattern, const QString& path)
{
    if (pattern.endsWith(QLatin1Char('*'))) return path.startsWith(pattern.chopped(1));
    return pattern == path;
}

Server::Server(QObject* parent) : QObject(parent), m_server(std::make_unique<QHttpServer>())
{
    registerDefaultEndpoints(*this);
    registerPlayerEndpoints(*this);
    registerSearchEndpoints(*this); // wraps handlers registered above
}

Server::~Server()
{
    // Its connections go first: their last signals still reach the stream records.
    m_server.reset();
}

bool Server::listen(quint16 port)
{
    // No QHttpServer routes are registered, so every request arrives here, and all routing below
    // is the server's own.
    m_server->setMissingHandler([this](const QHttpServerRequest& req, QHttpServerResponder&& responder) {
        Request r;
        switch (req.method()) {
        case QHttpServerRequest::Method::Get: r.method = "GET"; break;
        case QHttpServerRequest::Method::Post: r.method = "POST"; break;
        case QHttpServerRequest::Method::Head: r.method = "HEAD"; break;
        // Methods other than GET, POST and HEAD become "OTHER", so they match only routes
        // registered with "*" or with "OTHER".
        default: r.method = "OTHER"; break;
        }
        r.path = req.url().path();
        r.rawQuery = req.url().query(QUrl::FullyEncoded).toUtf8();
        r.headers = req.headers();
        r.body = req.body();
        {
            // Recorded before dispatch, so requests that end in 404 or in a stream route also
            // appear in requests().
            QMutexLocker lock(&m_mutex);
            m_requests.append(r);
        }
        Q_EMIT requestReceived(r.path);

        // Stream routes are tried first, newest first, and take over the responder. Injected
        // failures never apply to them.
        for (auto it = m_streamRoutes.crbegin(); it != m_streamRoutes.crend(); ++it) {
            if ((it->method == r.method || it->method == "*") && pathMatches(it->path, r.path)) {
                it->handler(r, std::move(responder));
                return;
            }
        }

        // The failure is taken before routing, so a counted failure is used up even when no route
        // matches.
        std::optional<Failure> failure = takeFailure(r);
        Reply reply;
        // A Status failure replaces the reply without calling the route's handler.
        if (failure && failure->kind == Failure::Kind::Status) {
            reply = Reply::text("injected failure", failure->status);
        } else if (const Route* route = findRoute(r.method, r.path)) {
            reply = route->handler(r);
        } else {
            reply = Reply::text("not found", 404);
        }
        // A BrokenBody failure lets the handler run, then swaps its body for the injected one, or
        // for a truncated JSON header when none was given. The result always has status 200 and a
        // JSON type.
        if (failure && failure->kind == Failure::Kind::BrokenBody)
            reply = Reply::json(failure->body.isEmpty() ? QByteArray("{\"header\": {\"error\"") : failure->body, 200);

        auto send = [](QHttpServerResponder& out, const Reply& rep) {
            out.writeStatusLine(QHttpServerResponder::StatusCode(rep.status));
            out.writeHeader("Content-Type", rep.contentType);
            out.writeHeader("Content-Length", QByteArray::number(rep.body.size()));
            for (const auto& h : rep.headers) out.writeHeader(h.first, h.second);
            out.writeBody(rep.body);
        };
        if (failure && failure->kind == Failure::Kind::Slow) {
            // A held answer must not be written once its client has gone away.
            QPointer<QTcpSocket> socket = responder.socket();
            // The responder moves into a shared pointer so the copied timer lambda can keep it
            // alive. The timer's context is this Server, so a pending answer is dropped if the
            // server is destroyed first.
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            QTimer::singleShot(failure->delayMs, this, [socket, held, reply, send] {
                if (socket && socket->state() == QAbstractSocket::ConnectedState) send(*held, reply);
            });
            return;
        }
        if (failure && failure->kind == Failure::Kind::Drip) {
            QPointer<QTcpSocket> socket = responder.socket();
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            held->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
            held->writeHeader("Content-Type", reply.contentType);
            held->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            constexpr int kPieces = 10;
            // The body is cut by integer division into ten nearly equal pieces: a 95-byte body
            // gives pieces starting at 0, 9, 19, 28 and so on. With delayMs 900, piece i is
            // written at 900*i/9 ms, so the last piece arrives at 900 ms.
            for (int i = 0; i < kPieces; ++i) {
                const qsizetype from = reply.body.size() * i / kPieces;
                const QByteArray piece = reply.body.mid(from, reply.body.size() * (i + 1) / kPieces - from);
                auto write = [socket, held, piece] {
                    if (socket && socket->state() == QAbstractSocket::ConnectedState) held->writeBody(piece);
                };
                // The first piece ends the header block at once.
                if (i == 0) write();
                else QTimer::singleShot(failure->delayMs * i / (kPieces - 1), this, write);
            }
            return;
        }
        send(responder, reply);
    });
    if (m_tls) m_server->sslSetup(m_tls->first, m_tls->second);
    // Binds only to the loopback interface. QHttpServer returns 0 on failure, which is reported as
    // false. TLS takes effect only if it was set before this call.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QString Server::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QLatin1String("https") : QLatin1String("http")).arg(m_port);
}

void Server::setTls(const QSslCertificate& certificate, const QSslKey& key) { m_tls.emplace(certificate, key); }

void Server::route(const QByteArray& method, const QString& path, Handler handler)
{
    m_routes.append(Route{method, path, std::move(handler)});
}

Server::Handler Server::handler(const QByteArray& method, const QString& path) const
{
    // Lets a wrapper fetch the handler that currently answers a path before registering over it.
    // Returns an empty Handler when no route matches.
    const Route* found = findRoute(method, path);
    return found ? found->handler : Handler();
}

const Server::Route* Server::findRoute(const QByteArray& method, const QString& path) const
{
    // Exact paths win over prefixes; later registrations win over earlier ones.
    const Route* prefixMatch = nullptr;
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (it->method != method && it->method != "*") continue;
        if (it->path == path) return &*it;
        if (!prefixMatch && pathMatches(it->path, path)) prefixMatch = &*it;
    }
    return prefixMatch;
}

void Server::streamRoute(const QByteArray& method, const QString& path, StreamHandler handler)
{
    m_streamRoutes.append(StreamRoute{method, path, std::move(handler)});
}

void Server::injectFailure(const QString& path, Failure failure) { m_failures.append({path, failure}); }

void Server::clearFailures() { m_failures.clear(); }

std::optional<Failure> Server::takeFailure(const Request& request)
{
    // Failures are checked in insertion order, and the first whose path pattern and optional query
    // pair both match is used.
    for (int i = 0; i < m_failures.size(); ++i) {
        auto& [pattern, failure] = m_failures[i];
        if (!pathMatches(pattern, request.path)) continue;
        if (!failure.queryPair.first.isEmpty() && !request.queryPairs().contains(failure.queryPair)) continue;
        Failure f = failure;
        // The copy is taken before the count goes down. With remaining 2, two requests get the
        // failure and then the entry is removed; remaining 0 or below keeps the entry for good.
        if (failure.remaining > 0 && --failure.remaining == 0) m_failures.removeAt(i);
        return f;
    }
    return std::nullopt;
}

QList<StreamRecord> Server::streams() const
{
    QMutexLocker lock(&m_mutex);
    return m_streams.values();
}

namespace {
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

int Server::streamStarted(const QString& path, quint16 clientPort)
{
    QMutexLocker lock(&m_mutex);
    StreamRecord record;
    record.path = path;
    record.clientPort = clientPort;
    record.startedNs = steadyNs();
    // Stream ids count up from m_nextStream and are never reused, even after clearRequests.
    const int stream = m_nextStream++;
    m_streams.insert(stream, record);
    return stream;
}

void Server::streamSent(int stream, qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_streams.find(stream);
    // Unknown ids, such as streams cleared by clearRequests, are ignored.
    if (it != m_streams.end()) it->bytesSent += bytes;
}

void Server::streamCompleted(int stream)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_streams.find(stream);
    // Only the first completion time is kept.
    if (it != m_streams.end() && !it->completedNs) it->completedNs = steadyNs();
}

void Server::streamClosed(int stream)
{
    // Called before taking the lock because streamCompleted locks m_mutex itself and QMutex is not
    // recursive.
    streamCompleted(stream);
    QMutexLocker lock(&m_mutex);
    const auto it = m_streams.find(stream);
    if (it != m_streams.end()) it->closed = true;
}

QList<Request> Server::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<Request> Server::requestsTo(const QString& path) const
{
    QList<Request> out;
    // Copies the list under the lock, then filters it with pathMatches, so path may end in '*'.
    for (const Request& r : requests())
        if (pathMatches(path, r.path)) out.append(r);
    return out;
}

void Server::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    // Stream records are cleared together with the requests.
    m_streams.clear();
}

// Fixed signing values; writeServiceIni writes these same values for the client.
QString Server::apiSignKey() { return QStringLiteral("Tk7q2Wm9Lp4Xc8Rb3Vn6"); }
QString Server::apiAppId() { return QStringLiteral("a1b2c3d4e5f6"); }
QString Server::accountSignKey() { return QStringLiteral("Sg5Hk2Jm8Np1Qr4Tv7Wx0Yz3Ab6Cd9Ef2Gh5Jk8L"); }
QString Server::passwordSalt() { return QStringLiteral("Sa1tSa2tSa3tSa4tSa"); }

QString Server::writeServiceIni(const QString& folder) const
{
    // Creates the folder if needed and removes any old file so that stale keys do not carry over
    // into the new one.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("service.ini"));
    QFile::remove(path);
    QSettings ini(path, QSettings::IniFormat);
    const QString o = origin();
    // Every service role points at this server's origin, so this must run after listen has bound a
    // port.
    for (const char* role : {"mobile_api", "dynamic_api", "user_api", "static_list", "static_app", "account", "purchase",
                             "search", "recommend", "mini_site", "web_home", "data_center", "ad_stats"})
        ini.setValue(QStringLiteral("hosts/%1").arg(QLatin1String(role)), o);
    ini.setValue(QStringLiteral("signing/api_key_mac"), apiSignKey());
    ini.setValue(QStringLiteral("signing/api_appid_mac"), apiAppId());
    ini.setValue(QStringLiteral("signing/api_key"), apiSignKey());
    ini.setValue(QStringLiteral("signing/api_appid"), apiAppId());
    ini.setValue(QStringLiteral("signing/account_key"), accountSignKey());
    ini.setValue(QStringLiteral("login/password_salt"), passwordSalt());
    ini.sync();
    return path;
}

QString Server::fixturesDir() { return QStringLiteral(STANDIN_FIXTURES_DIR); }

QByteArray Server::fixture(const QString& name)
{
    QFile f(QDir(fixturesDir()).filePath(name));
    // A missing or unreadable fixture yields an empty array.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

ServerThread::ServerThread() : m_thread(std::make_unique<QThread>()) {}

ServerThread::~ServerThread()
{
    // The Server is destroyed on its own thread, and the call blocks until that is done, before
    // the thread is stopped. m_context is deleted only after the thread has finished.
    if (m_server) QMetaObject::invokeMethod(m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
}

bool ServerThread::start(const std::function<void(Server&)>& setUp)
{
    // The thread must be running before the blocking call below, or the queued lambda would never
    // run and start would not return.
    m_thread->start();
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    bool listening = false;
    // The lambda captures by reference, which relies on the call blocking until it has run on the
    // server thread. The Server and its QHttpServer are created and set up on that thread.
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            m_server = std::make_unique<Server>();
            if (setUp) setUp(*m_server);
            listening = m_server->listen();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

} // namespace standin
