/*
 * Reads Linux procfs to measure TCP buffering on this machine. limitBytes adds the largest values
 * of the receive and send buffer limits. heldBytes scans /proc/net/tcp for the two established
 * ends of one connection and adds the server end's send queue to the client end's receive queue.
 */
#include "socket_buffers.h"

#include <QFile>
#include <QList>

namespace socketbuffers {

namespace {

// Gives 0 when the file cannot be opened or does not hold exactly three values; "4096 131072
// 6291456" gives 6291456.
qint64 largestOf(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // "min default max"
    const QList<QByteArray> values = file.readAll().simplified().split(' ');
    return values.size() == 3 ? values.last().toLongLong() : 0;
}

struct Socket {
    quint16 localPort = 0;
    quint16 remotePort = 0;
    qint64 txQueue = 0;
    qint64 rxQueue = 0;
};

quint16 portOf(const QByteArray& address)
{
    // "0100007F:1F90": the address, then the port, in hexadecimal.
    const qsizetype colon = address.indexOf(':');
    // No colon gives port 0; "0100007F:1F90" gives 0x1F90, that is 8080.
    return colon < 0 ? 0 : quint16(address.mid(colon + 1).toUInt(nullptr, 16));
}

QList<Socket> establishedSockets()
{
    QList<Socket> sockets;
    QFile file(QStringLiteral("/proc/net/tcp"));
    if (!file.open(QIODevice::ReadOnly)) return sockets;
    // Skipping this header keeps its column names out of the field parsing below.
    file.readLine(); // the column names
    while (!file.atEnd()) {
        // "sl local_address rem_address st tx_queue:rx_queue ..."
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 5 || fields[3] != "01") continue; // established only
        const QList<QByteArray> queues = fields[4].split(':');
        if (queues.size() != 2) continue;
        // Queue sizes are hexadecimal too, so "00000000:0000002A" gives a tx queue of 0 and an rx
        // queue of 42.
        sockets.append({portOf(fields[1]), portOf(fields[2]), queues[0].toLongLong(nullptr, 16),
                        queues[1].toLongLong(nullptr, 16)});
    }
    return sockets;
}

} // namespace

qint64 limitBytes()
{
    return largestOf("/proc/sys/net/ipv4/tcp_rmem") + largestOf("/proc/sys/net/ipv4/tcp_wmem");
}

std::optional<qint64> heldBytes(quint16 serverPort, quint16 clientPort)
{
    std::optional<qint64> unacknowledged;
    std::optional<qint64> unread;
    // Ends are matched by ports alone; when several sockets match, the last one read wins.
    for (const Socket& s : establishedSockets()) {
        if (s.localPort == serverPort && s.remotePort == clientPort) unacknowledged = s.txQueue;
        if (s.localPort == clientPort && s.remotePort == serverPort) unread = s.rxQueue;
    }
    // Either end missing or not established yields no count rather than a partial sum.
    if (!unacknowledged || !unread) return std::nullopt;
    return *unacknowledged + *unread;
}

} // namespace socketbuffers
