#pragma once

#include "standin_server.h"

#include <QString>
#include <memory>

// Puts a test process into a sandbox: test-mode standard paths, a fresh preferences store and
// no real home folder. Call once from initTestCase().
namespace testenv {

void init();

// Starts the stand-in service on a free 127.0.0.1 port and points the client's deployment
// settings (service.ini) at it.
std::unique_ptr<standin::Server> startStandin();

// Clears every stored preference and loads the store again.
void resetPreferences();

} // namespace testenv
