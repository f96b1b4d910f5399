#pragma once

#include <QString>
#include <functional>

// Two log levels for the whole application. Development builds write to the console;
// release builds write nothing at all. Every line has the secrets registered with LogMask
// replaced before it goes anywhere, whoever wrote it and on whichever thread. A sink can be
// installed to observe every line (tests use it to prove that secrets never reach the log).
class Log {
public:
    enum class Level { Debug, Error };
    using Sink = std::function<void(Level, const QString&)>;

    static void d(const QString& message);
    static void e(const QString& message);

    // Replaces the console output with `sink` (an empty function restores the console).
    static void setSink(Sink sink);

    // Sends the toolkit's own messages (its warnings and the platform's, which may quote an
    // address we handed over) through this log, masked like every request line, instead of
    // straight to the console. Set once, as the application starts.
    static void installQtMessageHandler();

private:
    static void write(Level level, const QString& message);
};
