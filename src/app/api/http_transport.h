#pragma once

#include "generated/json/base/json_convert.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

// The answer body as the HTTP layer delivers it: decoded JSON when the answer declares a JSON
// content type (and parses), else the text.
struct HttpBody {
    std::optional<JsonValue> json;
    QString text;

    bool isJson() const { return json.has_value(); }
    // A JSON object, whether delivered decoded or as JSON text.
    std::optional<JsonValue> object() const;
    // The body as one printable text.
    QString toText() const;
};

struct HttpTimeouts {
    int connectMs = 5000;
    int receiveMs = 20000;
};

// One request's outcome. `failed` covers transport failures, time-outs and statuses outside
// 200-299; an answer without a body is not a failure here (each client decides).
struct HttpResult {
    bool failed = false;
    bool timedOut = false;
    int status = 0;
    QString errorText;
    std::optional<HttpBody> body; // absent when the answer had no body
};

// Sends requests on one QNetworkAccessManager with the connect and receive limits, logging
// each request and answer with secrets masked.
class HttpTransport {
public:
    enum class Logging { None, Headers, HeadersAndBody };

    explicit HttpTransport(Logging logging, HttpTimeouts timeouts = {});

    void setTimeouts(HttpTimeouts timeouts) { m_timeouts = timeouts; }
    HttpTimeouts timeouts() const { return m_timeouts; }

    QCoro::Task<HttpResult> send(QByteArray method, QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                 std::optional<QByteArray> body = std::nullopt);

private:
    void logRequest(const QByteArray& method, const QUrl& url,
                    const QList<QPair<QByteArray, QByteArray>>& headers,
                    const std::optional<QByteArray>& body) const;

    QNetworkAccessManager m_nam;
    Logging m_logging;
    HttpTimeouts m_timeouts;
};
