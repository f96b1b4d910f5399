#pragma once

namespace standin {
class Server;

// Registers every endpoint the stand-in service speaks. Each area adds its own function to
// endpoints.cpp.
void registerDefaultEndpoints(Server& server);
} // namespace standin
