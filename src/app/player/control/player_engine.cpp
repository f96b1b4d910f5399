#include "player/control/player_engine.h"
#include "player/control/engine_preload.h"

#include "platform/once_per_process.h"
#include "tools/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <atomic>
#include <mutex>
#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

std::mutex loadLock;
std::atomic<PlayerEngine*> engineLoaded{nullptr};
std::atomic<bool> asked{false};
std::atomic<std::chrono::steady_clock::rep> loadedTicks{0};
QString lastError;  // under loadLock
QString pathOverride; // under loadLock

// The folder of the library (or program) this code is linked into.
QString ownFolder()
{
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&engine::load), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

PlayerEngine* loadLocked()
{
    if (PlayerEngine* engine = engineLoaded.load()) return engine;
    const QString path = pathOverride.isEmpty() ? libraryPath() : pathOverride;
    QLibrary library(path);
    // Bound at once, here (a worker): no symbol of libmpv is resolved later on the UI thread. The
    // library stays for the process: its cores' threads run its code.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    PlayerEngine* engine = nullptr;
    if (!library.load()) {
        lastError = QStringLiteral("the player engine could not be loaded: ") + library.errorString();
    } else if (auto entry = reinterpret_cast<VoraPlayerEngineEntry>(library.resolve("vora_player_engine")); !entry) {
        lastError = QStringLiteral("the player engine has no entry: ") + path;
    } else if (engine = entry(kInterfaceVersion); !engine) {
        lastError = QStringLiteral("the player engine is of another build: ") + path;
    }
    if (!engine) {
        Log::e(lastError);
        return nullptr;
    }
    lastError.clear();
    loadedTicks.store(std::chrono::steady_clock::now().time_since_epoch().count());
    engineLoaded.store(engine);
    Log::d(QStringLiteral("player engine loaded (%1)").arg(engine->version()));
    return engine;
}

} // namespace

PlayerEngine* load()
{
    asked.store(true);
    if (PlayerEngine* engine = engineLoaded.load()) return engine;
    std::lock_guard guard(loadLock);
    return loadLocked();
}

PlayerEngine* loaded() { return engineLoaded.load(); }

QString loadError()
{
    std::lock_guard guard(loadLock);
    return lastError;
}

bool loadAsked() { return asked.load(); }

std::optional<std::chrono::steady_clock::time_point> loadedAt()
{
    const auto ticks = loadedTicks.load();
    if (ticks == 0) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks));
}

QCoro::Task<void> preload()
{
    asked.store(true);
    if (engineLoaded.load()) co_return;
    // A thread of its own rather than the shared pool: loading takes the pool's slot for tens of
    // milliseconds. An application quitting meanwhile waits for it.
    auto loading = platform::onOwnThread([] { load(); });
    co_await loading;
}

QString libraryPath()
{
    return QDir(ownFolder()).filePath(QStringLiteral(VORA_PLAYER_ENGINE_FILE));
}

void setLibraryPath(const QString& path)
{
    std::lock_guard guard(loadLock);
    pathOverride = path;
}

} // namespace engine
