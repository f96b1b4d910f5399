#pragma once

#include <QCoro/QCoroTask>

namespace engine {

// Loads the engine (player_engine.h) on a thread of its own and completes once it is loaded, or
// could not be; at once when it is loaded already. Awaited, the load runs alone: while a library
// loads, the library loader holds its lock, and any other thread that loads a library or looks up
// a symbol waits for it.
QCoro::Task<void> preload();

} // namespace engine
