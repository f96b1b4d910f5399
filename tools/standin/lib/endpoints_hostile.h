#pragma once

namespace standin {
class Server;

// Answers of a hostile or broken server, under /hostile/:
// - "endless": status 200 and bytes without end (until the client goes). Query: "type", the
//   content type (JSON by default); "length", a Content-Length to announce (none by default).
// - "drip": status 200, a Content-Length of a megabyte, then one byte every "ms" milliseconds
//   (1000 by default) until the client goes.
// - "redirect": 302 to the address in "to".
void registerHostileEndpoints(Server& server);
} // namespace standin
