#include "endpoints_hostile.h"

#include "standin_server.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace standin {

namespace {

// Writes `piece` every `intervalMs` for as long as the client stays, holding back while the
// socket still has a lot to send (the server must not fill its own memory).
void keepWriting(Server& server, QHttpServerResponder&& responder, QByteArray piece, int intervalMs)
{
    QPointer<QTcpSocket> socket = responder.socket();
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    auto* timer = new QTimer(&server);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, socket, held, piece] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            timer->deleteLater();
            return;
        }
        if (socket->bytesToWrite() < 256 * 1024) held->writeBody(piece);
    });
    timer->start(intervalMs);
}

} // namespace

void registerHostileEndpoints(Server& server)
{
    server.streamRoute("GET", QStringLiteral("/hostile/endless"),
                       [&server](const Request& r, QHttpServerResponder&& responder) {
                           const QString type = r.queryValue(QStringLiteral("type"));
                           const QString length = r.queryValue(QStringLiteral("length"));
                           responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
                           responder.writeHeader("Content-Type", type.isEmpty() ? QByteArray("application/json")
                                                                                : type.toLatin1());
                           if (!length.isEmpty()) responder.writeHeader("Content-Length", length.toLatin1());
                           responder.writeBody(QByteArray("{\"filler\":\""));
                           keepWriting(server, std::move(responder), QByteArray(64 * 1024, 'x'), 1);
                       });
    server.streamRoute("GET", QStringLiteral("/hostile/drip"),
                       [&server](const Request& r, QHttpServerResponder&& responder) {
                           bool ok = false;
                           const int ms = r.queryValue(QStringLiteral("ms")).toInt(&ok);
                           responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
                           responder.writeHeader("Content-Type", "application/json");
                           responder.writeHeader("Content-Length", "1048576");
                           responder.writeBody(QByteArray("{"));
                           keepWriting(server, std::move(responder), QByteArray(" "), ok && ms > 0 ? ms : 1000);
                       });
    server.route("GET", QStringLiteral("/hostile/redirect"), [](const Request& r) {
        Reply reply = Reply::text("moved", 302);
        reply.headers.append({QByteArray("Location"), r.queryValue(QStringLiteral("to")).toUtf8()});
        return reply;
    });
}

} // namespace standin
