#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerResponder;
class QThread;
class QHttpServerRequest;

// A stand-in for the video service: a real HTTP server on 127.0.0.1 that answers the client's
// requests from fixtures, records everything it receives and can be told to fail.
//
// Endpoints are registered by method and path (an exact path, or a prefix ending in "*").
// Tests start it in-process; the `standin` program runs it for scripts/run.
namespace standin {

struct Request {
    QByteArray method;
    QString path;
    QByteArray rawQuery; // as received, still percent-encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    // Decoded query or form pairs, in the order they were sent.
    QList<QPair<QString, QString>> queryPairs() const;
    QList<QPair<QString, QString>> formPairs() const;
    QString queryValue(const QString& key) const;
    QString formValue(const QString& key) const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;

    static Reply json(const QByteArray& body, int status = 200);
    static Reply text(const QByteArray& body, int status = 200);
};

struct Failure {
    enum class Kind { Status, Slow, BrokenBody, Drip };
    Kind kind = Kind::Status;
    int status = 500;   // for Kind::Status
    int delayMs = 0;    // Slow: the answer is held this long, then sent normally; Drip: the
                        // headers go at once and the body follows in small pieces over this long
    int remaining = -1; // how many requests it applies to; -1 for all
    // Only requests whose query holds this pair ("act", "get") count; none: every request.
    QPair<QString, QString> queryPair = {};
    // BrokenBody: what is sent, as JSON, in place of the answer; none: a cut-off header object.
    QByteArray body = {};
};

// One answer written by a stream endpoint, as the server saw it go out.
struct StreamRecord {
    QString path;
    qint64 bytesSent = 0;   // handed over to the connection (left this process)
    qint64 startedNs = 0;   // steady clock, comparable across servers of one process
    qint64 completedNs = 0; // the whole body written, or the connection gone; 0 while neither
    bool closed = false;    // the client went away (or the connection failed)
    quint16 clientPort = 0; // the client's end of the connection, to find it in the kernel's tables
};

// UTF-8 bytes as text, every character kept (a leading U+FEFF too).
QString utf8Text(const QByteArray& bytes);
// Splits "a=1&b=2" into decoded pairs ("+" in a form body is a blank).
QList<QPair<QString, QString>> decodePairs(const QByteArray& encoded, bool plusIsSpace);

class Server : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Reply(const Request&)>;

    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns false when it cannot listen.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:port", or "https://…" when serving TLS.
    QString origin() const;
    // Serves TLS with this certificate and key from the next listen() on.
    void setTls(const QSslCertificate& certificate, const QSslKey& key);

    void route(const QByteArray& method, const QString& path, Handler handler);
    // An endpoint that writes its answer itself, over any time and of any length (endless
    // bodies, bytes one at a time). It wins over a route of the same path; injected failures
    // do not apply to it.
    using StreamHandler = std::function<void(const Request&, QHttpServerResponder&&)>;
    void streamRoute(const QByteArray& method, const QString& path, StreamHandler handler);
    // The handler that answers `method` on `path` now (null when none): a later route can wrap it.
    Handler handler(const QByteArray& method, const QString& path) const;

    // Failure injection for one path (exact, or prefix ending in "*").
    void injectFailure(const QString& path, Failure failure);
    void clearFailures();

    // What stream endpoints wrote, one record per answer in the order they began, for tests of
    // how much a client lets a hostile server send. The record calls are for the endpoints.
    // clearRequests() forgets them too.
    QList<StreamRecord> streams() const;
    int streamStarted(const QString& path, quint16 clientPort = 0);
    void streamSent(int stream, qint64 bytes);
    void streamCompleted(int stream);
    void streamClosed(int stream);

    QList<Request> requests() const;
    QList<Request> requestsTo(const QString& path) const;
    void clearRequests();

    // Writes a service.ini that points every host role at this server and carries the test
    // signing keys; returns its path.
    QString writeServiceIni(const QString& folder) const;

    // Fixture documents, shared with the tests.
    static QString fixturesDir();
    static QByteArray fixture(const QString& name);

    // The test deployment's secrets (the client reads them from service.ini).
    static QString apiSignKey();
    static QString apiAppId();
    static QString accountSignKey();
    static QString passwordSalt();

Q_SIGNALS:
    void requestReceived(const QString& path);

private:
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };
    const Route* findRoute(const QByteArray& method, const QString& path) const;
    std::optional<Failure> takeFailure(const Request& request);

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    std::optional<std::pair<QSslCertificate, QSslKey>> m_tls;
    QList<Route> m_routes;
    struct StreamRoute {
        QByteArray method;
        QString path;
        StreamHandler handler;
    };
    QList<StreamRoute> m_streamRoutes;
    QList<QPair<QString, Failure>> m_failures;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
    QMap<int, StreamRecord> m_streams; // by a number never reused, so clearing cannot mix them up
    int m_nextStream = 0;
};

bool pathMatches(const QString& pattern, const QString& path);

// A Server on a thread of its own, for a caller whose own thread must not be the one serving (a
// UI thread under measurement, as a remote service would not share it). `setUp` runs on the
// server's thread before it listens (to add routes, say).
class ServerThread {
public:
    ServerThread();
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Returns false when the server cannot listen.
    bool start(const std::function<void(Server&)>& setUp = {});
    Server* operator->() const { return m_server.get(); }

private:
    std::unique_ptr<QThread> m_thread;
    QObject* m_context = nullptr;
    std::unique_ptr<Server> m_server;
};

} // namespace standin
