#pragma once

#include "generated/json/base/json_convert.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

// The answer body as the HTTP layer delivers it: decoded JSON when the answer declares a JSON
// content type (and parses), else the text.
struct HttpBody {
    std::optional<JsonValue> json;
    QString text;

    bool isJson() const { return json.has_value(); }
    // A JSON object, whether delivered decoded or as JSON text (read once, on first use); null
    // when it is neither.
    const JsonValue* object() const;
    // The same object moved out of the body, so a large answer is never copied.
    std::optional<JsonValue> takeObject();
    // The body as one printable text.
    QString toText() const;

    // Bodies above this size are parsed on a worker thread: below it a thread hop costs more
    // than the parse.
    static constexpr qsizetype kWorkerParseBytes = 64 * 1024;
    // The body of an answer: parsed when its content type says JSON (and it parses), else text.
    static HttpBody decode(const QByteArray& data, bool declaredJson);

private:
    mutable std::optional<JsonValue> m_textObject;
    mutable bool m_textRead = false;
};

// Whether `reply` is still under way: neither finished nor failed. A reply that has failed
// finishes on its own a moment later; aborted in between, it would fail a second time (the toolkit
// then warns of an internal problem). Only a reply under way is aborted.
bool replyUnderWay(const QNetworkReply& reply);

struct HttpTimeouts {
    // Until the request has gone out or anything has come back.
    int connectMs = 5000;
    // Between two signs of progress.
    int receiveMs = 20000;
    // For the whole answer, however steadily it trickles in.
    int totalMs = 60000;
};

// One request's outcome. `failed` covers transport failures, time-outs and statuses outside
// 200-299; an answer without a body is not a failure here (each client decides).
struct HttpResult {
    bool failed = false;
    bool timedOut = false;
    // The answer passed the size limit and was abandoned.
    bool tooLarge = false;
    int status = 0;
    QString errorText;
    std::optional<HttpBody> body; // absent when the answer had no body
};

// Sends requests on one QNetworkAccessManager with the connect, receive and whole-answer time
// limits and the answer size limit, logging each request and answer with secrets masked. A
// request that carries a secret, in a header or in its body, follows redirects only within its
// own origin.
class HttpTransport {
public:
    enum class Logging { None, Headers, HeadersAndBody };

    explicit HttpTransport(Logging logging, HttpTimeouts timeouts = {});
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    void setTimeouts(HttpTimeouts timeouts) { m_timeouts = timeouts; }
    HttpTimeouts timeouts() const { return m_timeouts; }

    // No answer is held beyond this: a larger one is abandoned as soon as it passes it.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;
    // How far the network thread reads ahead of the client. Without a limit it reads on into
    // memory, past the answer limit and the deadline, for as long as the sender sends.
    static constexpr qint64 kReadAheadBytes = 256 * 1024;
    // Tests use a smaller limit than the product's.
    void setMaxAnswerBytesForTests(qint64 bytes) { m_maxAnswerBytes = bytes; }
    // Tests serve TLS with a certificate of their own: this transport trusts it besides the
    // system's authorities, and verifies every peer as ever.
    void trustCertificateForTests(const QSslCertificate& certificate);

    QCoro::Task<HttpResult> send(QByteArray method, QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                 std::optional<QByteArray> body = std::nullopt);

    // Redirects followed for one request, whether the transport follows them (a request with a
    // body) or the HTTP layer does, or both in turn; as many as the HTTP layer follows by itself.
    static constexpr int kMaxRedirects = 50;

private:
    // One request without the redirects it is sent on: where the answer points, when it is a
    // redirect to follow.
    struct Hop {
        HttpResult result;
        QUrl redirectTo;
    };
    // `redirectsLeft`: how many more the HTTP layer may follow for this request.
    QCoro::Task<Hop> sendOnce(QByteArray method, QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                              std::optional<QByteArray> body, bool carriesSecrets, int totalMs, int redirectsLeft);

    void logRequest(const QByteArray& method, const QUrl& url,
                    const QList<QPair<QByteArray, QByteArray>>& headers,
                    const std::optional<QByteArray>& body) const;

    // Ends the network managers of every transport as the application ends: a manager's network
    // thread must not run on past the application whose event machinery it uses, and transports
    // held in statics are destroyed only after it. Later sends fail.
    static void endNetworks();

    std::unique_ptr<QNetworkAccessManager> m_nam;
    Logging m_logging;
    HttpTimeouts m_timeouts;
    qint64 m_maxAnswerBytes = kMaxAnswerBytes;
    std::optional<QSslConfiguration> m_sslForTests;
};
