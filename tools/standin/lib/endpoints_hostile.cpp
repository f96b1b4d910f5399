/*
 * Serves misbehaving HTTP answers under /hostile/: an endless body, a slow drip, a GIF whose
 * header claims any size, and a redirect. startStream takes over the responder, keeping it in a
 * shared_ptr so timers and lambdas can go on writing after the handler returns. It also opens a
 * stream record on the server, and socket signals then report bytes sent and the client leaving by
 * that record's id. A QPointer guard stops these reports once the server is gone. keepWriting
 * feeds the endless and drip bodies from a timer that deletes itself when the client disconnects.
 */
#include "endpoints_hostile.h"

#include "standin_server.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace standin {

namespace {

// An answer under way: its responder kept past the handler, and its socket watched so the
// server's stream record counts what actually left and sees the client go.
struct Stream {
    // A QPointer becomes null when the socket is destroyed, which makes connected() false.
    QPointer<QTcpSocket> socket;
    // Shared so that every copy of a Stream captured in a lambda keeps the same responder alive.
    std::shared_ptr<QHttpServerResponder> responder;
    int id = -1;

    bool connected() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }
};

Stream startStream(Server& server, const Request& request, QHttpServerResponder&& responder)
{
    Stream stream;
    stream.socket = responder.socket();
    stream.responder = std::make_shared<QHttpServerResponder>(std::move(responder));
    stream.id = server.streamStarted(request.path, stream.socket ? stream.socket->peerPort() : 0);
    const int id = stream.id;
    QPointer<Server> guard(&server);
    QTcpSocket* socket = stream.socket;
    // The 64 KiB send buffer keeps the kernel from absorbing much, so data the client has not
    // taken shows up in bytesToWrite.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [guard, id](qint64 bytes) {
        if (guard) guard->streamSent(id, bytes);
    });
    // gone may run up to three times for one stream: on disconnect, on error and on destruction.
    // Each time it passes the same id to streamClosed.
    auto gone = [guard, id] {
        if (guard) guard->streamClosed(id);
    };
    QObject::connect(socket, &QTcpSocket::disconnected, socket, gone);
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, gone);
    // This connection's context is the server, so it lasts as long as the server and still fires
    // when the socket is destroyed.
    QObject::connect(socket, &QObject::destroyed, &server, gone);
    return stream;
}

// Writes `piece` for as long as the client stays: every `intervalMs`, and, when `eager`, again
// whenever the connection has taken what it had, holding back while the socket still has a lot
// to send (the server must not fill its own memory).
void keepWriting(Server& server, const Stream& stream, QByteArray piece, int intervalMs, bool eager)
{
    // The timer is parented to the server, so the server deletes it if the client never leaves.
    auto* timer = new QTimer(&server);
    auto write = [stream, piece, timer] {
        // The captured Stream copy keeps the responder alive until the timer's deferred deletion.
        if (!stream.connected()) {
            timer->deleteLater();
            return;
        }
        // Nothing is written on a tick while 256 KiB or more is still waiting. A client that stops
        // reading therefore holds the queue near 256 KiB plus one piece.
        if (stream.socket->bytesToWrite() < 256 * 1024) stream.responder->writeBody(piece);
    };
    QObject::connect(timer, &QTimer::timeout, timer, write);
    if (eager) QObject::connect(stream.socket.data(), &QTcpSocket::bytesWritten, timer, write);
    timer->start(intervalMs);
}

// Non-numeric, zero and negative values fall back to the default; for example, ms=-5 gives the
// default.
int intValue(const Request& r, const char* key, int fallback)
{
    bool ok = false;
    const int value = r.queryValue(QLatin1String(key)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Only the low 16 bits are written, so 70000 is written as 4464.
void putLittleEndian16(QByteArray& out, int value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

} // namespace

QByteArray tinyGif(QSize size)
{
    QByteArray gif("GIF89a");
    putLittleEndian16(gif, size.width());
    putLittleEndian16(gif, size.height());
    gif += char(0x80); // a global colour table of two entries
    gif += char(0);    // background colour
    gif += char(0);    // aspect
    gif += QByteArray("\x1e\x5c\x8c\xff\xff\xff", 6);
    gif += char(0x2C); // the one frame, as large as the screen
    putLittleEndian16(gif, 0);
    putLittleEndian16(gif, 0);
    putLittleEndian16(gif, size.width());
    putLittleEndian16(gif, size.height());
    // A packed byte of 0 means no local colour table and no interlacing.
    gif += char(0);
    // Code size 2; one data block holding the clear code (4) and the end code (5) in 3 bits each.
    gif += QByteArray("\x02\x01\x2c\x00", 4);
    // The trailer byte ends the GIF data stream.
    gif += char(0x3B);
    return gif;
}

void registerHostileEndpoints(Server& server)
{
    // The lambda captures the server by reference, so the server must outlive these routes. The
    // body opens a JSON string that is never closed.
    const Server::StreamHandler endless = [&server](const Request& r, QHttpServerResponder&& responder) {
        const QString type = r.queryValue(QStringLiteral("type"));
        const QString length = r.queryValue(QStringLiteral("length"));
        const Stream stream = startStream(server, r, std::move(responder));
        stream.responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        stream.responder->writeHeader("Content-Type", type.isEmpty() ? QByteArray("application/json") : type.toLatin1());
        if (!length.isEmpty()) stream.responder->writeHeader("Content-Length", length.toLatin1());
        stream.responder->writeBody(QByteArray("{\"filler\":\""));
        // Pieces of 64 KiB go out every millisecond and again on each bytesWritten.
        keepWriting(server, stream, QByteArray(64 * 1024, 'x'), 1, true);
    };
    server.streamRoute("GET", QStringLiteral("/hostile/endless"), endless);
    server.streamRoute("POST", QStringLiteral("/hostile/endless"), endless);
    server.streamRoute("GET", QStringLiteral("/hostile/drip"),
                       [&server](const Request& r, QHttpServerResponder&& responder) {
                           const QString type = r.queryValue(QStringLiteral("type"));
                           const QString length = r.queryValue(QStringLiteral("length"));
                           const Stream stream = startStream(server, r, std::move(responder));
                           stream.responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
                           stream.responder->writeHeader("Content-Type", type.isEmpty() ? QByteArray("application/json")
                                                                                        : type.toLatin1());
                           // Without length, a megabyte is announced that the drip will never
                           // complete.
                           stream.responder->writeHeader("Content-Length",
                                                         length.isEmpty() ? QByteArray("1048576") : length.toLatin1());
                           stream.responder->writeBody(QByteArray("{"));
                           // After "{", one space is written each interval, never eagerly.
                           keepWriting(server, stream, QByteArray(" "), intValue(r, "ms", 1000), false);
                       });
    server.streamRoute("GET", QStringLiteral("/hostile/gif"), [&server](const Request& r, QHttpServerResponder&& responder) {
        const QByteArray gif = tinyGif(QSize(intValue(r, "w", 1), intValue(r, "h", 1)));
        const Stream stream = startStream(server, r, std::move(responder));
        QPointer<Server> guard(&server);
        auto send = [stream, gif, guard] {
            if (!stream.connected()) return;
            stream.responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
            stream.responder->writeHeader("Content-Type", "image/gif");
            stream.responder->writeHeader("Content-Length", QByteArray::number(gif.size()));
            stream.responder->writeBody(gif);
            // Only the gif route marks its stream completed; endless and drip end only when the
            // client leaves.
            if (guard) guard->streamCompleted(stream.id);
        };
        const int ms = intValue(r, "ms", 0);
        // The delay timer is parented to the server. send checks connected() first, so a client
        // that left during the delay gets nothing.
        if (ms > 0) QTimer::singleShot(ms, &server, send);
        else send();
    });
    // A plain route rather than a stream, so it keeps no stream record. Location is the "to" value
    // as given, and empty when "to" is absent.
    server.route("GET", QStringLiteral("/hostile/redirect"), [](const Request& r) {
        Reply reply = Reply::text("moved", 302);
        reply.headers.append({QByteArray("Location"), r.queryValue(QStringLiteral("to")).toUtf8()});
        return reply;
    });
}

} // namespace standin
