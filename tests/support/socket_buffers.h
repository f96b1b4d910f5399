#pragma once

#include <QtGlobal>
#include <optional>

// What the kernel holds between a sender and a reader on this machine (Linux), for tests that
// bound how much a client reads ahead of what it uses: a sender's count of bytes sent includes
// whatever the kernel took on the client's behalf, which a loaded machine lets grow to the
// socket buffers' limits.
namespace socketbuffers {

// The most one TCP connection's socket buffers can hold: the receiver's and the sender's
// automatic limits (tcp_rmem's and tcp_wmem's largest values).
qint64 limitBytes();

// Bytes of the 127.0.0.1 connection between `serverPort` and `clientPort` that the kernel holds
// now: sent by the server and not yet acknowledged, or received for the client and not yet read
// by it. Nothing when the connection is not there (any more).
std::optional<qint64> heldBytes(quint16 serverPort, quint16 clientPort);

} // namespace socketbuffers
