#include "tools/log.h"

#include "api/log_mask.h"

#include <QDateTime>
#include <QMutex>
#include <cstdio>

namespace {
QMutex sinkMutex;
Log::Sink &sinkRef()
{
    static Log::Sink sink;
    return sink;
}
void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // A line written while one is being written (the log itself warning) is dropped, not looped.
    thread_local bool writing = false;
    if (writing) return;
    writing = true;
    // The toolkit's words may quote what a server or a child process said.
    const QString line = QStringLiteral("qt: ") + LogMask::maskQuery(message, LogMask::Cut::Both);
    if (type == QtDebugMsg || type == QtInfoMsg) Log::d(line);
    else Log::e(line);
    writing = false;
}
} // namespace

void Log::installQtMessageHandler() { qInstallMessageHandler(qtMessage); }

void Log::d(const QString& message) { write(Level::Debug, message); }
void Log::e(const QString& message) { write(Level::Error, message); }

void Log::setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex);
    sinkRef() = std::move(sink);
}

void Log::write(Level level, const QString& message)
{
#ifdef VORA_RELEASE_BUILD
    Q_UNUSED(level);
    Q_UNUSED(message);
#else
    // Masked here, once for every way out: the console, a sink, and whatever calls the log.
    const QString masked = LogMask::maskSecrets(message);
    Sink sink;
    {
        QMutexLocker lock(&sinkMutex);
        sink = sinkRef();
    }
    if (sink) {
        sink(level, masked);
        return;
    }
    const QByteArray line = QStringLiteral("%1 [%2] %3\n")
                                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                                     level == Level::Debug ? QStringLiteral("D") : QStringLiteral("E"), masked)
                                .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
#endif
}
