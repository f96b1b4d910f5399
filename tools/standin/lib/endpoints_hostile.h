#pragma once

#include <QByteArray>
#include <QSize>

namespace standin {
class Server;

// Answers of a hostile or broken server, under /hostile/. Each answer but "redirect" is kept as
// a stream record of the server (bytes sent, completion, the client going away):
// - "endless" (GET or POST): status 200 and bytes without end, as fast as the client takes
//   them, until it goes. Query: "type", the content type (JSON by default); "length", a Content-Length to
//   announce (none by default).
// - "drip": status 200, then one byte every "ms" milliseconds (1000 by default) until the
//   client goes. Query: "length", the Content-Length announced (a megabyte by default);
//   "type", the content type (JSON by default).
// - "gif": a GIF of a few dozen bytes whose header declares "w" × "h" pixels (1 × 1 by
//   default), sent after "ms" milliseconds (at once by default).
// - "redirect": 302 to the address in "to".
void registerHostileEndpoints(Server& server);

// The GIF of "gif": one background-coloured frame of `size`, whatever its size, in a few bytes.
QByteArray tinyGif(QSize size);
} // namespace standin
