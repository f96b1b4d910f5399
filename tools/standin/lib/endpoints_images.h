#pragma once

namespace standin {
class Server;

// Pictures under /images/: "<name>.png" and "<name>.webp" drawn on request (a poster, a
// square avatar), "broken.png" whose bytes are no picture, and 404 for anything else.
void registerImageEndpoints(Server& server);
} // namespace standin
