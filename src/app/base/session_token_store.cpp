/*
 * Keeps the session token in the platform credential store through QtKeychain jobs, with a
 * process-wide memory copy that token returns without waiting. Each save and remove bumps a shared
 * sequence before it waits. A job's result reaches the memory copy only if no later save or
 * removal was asked for in the meantime. Saves and removals also queue on one lock, so their jobs
 * reach the store in call order; load takes no lock. Every job runs through runJob, which gives up
 * after ten seconds.
 */
#include "base/session_token_store.h"

#include "api/log_mask.h"
#include "tools/async_lock.h"
#include "tools/log.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

QString& memoryToken() {
    static QString token;
    return token;
}

// Sequence of the last write or deletion asked for; an older write that finishes late does
// not overwrite the memory copy.
quint64& lastOp() {
    static quint64 seq = 0;
    return seq;
}

// Store operations reach the store one at a time, in call order.
AsyncLock& storeLock() {
    static AsyncLock lock;
    return lock;
}

constexpr std::chrono::milliseconds kStoreTimeout{10000};

// The connection is made before start because a job can finish inside start. The flag then skips
// the wait, which would otherwise miss the signal and time out. nullopt means no answer within the
// timeout.
template <typename JobT> QCoro::Task<std::optional<JobT*>> runJob(JobT* job) {
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&finished] { finished = true; });
    job->start();
    if (!finished) {
        auto done = co_await qCoro(job, &QKeychain::Job::finished, kStoreTimeout);
        if (!done) co_return std::nullopt;
    }
    co_return job;
}

} // namespace

static QString& serviceNameRef() {
    static QString name;
    return name;
}

void SessionTokenStore::setServiceName(const QString& name) {
    serviceNameRef() = name;
}

QString SessionTokenStore::serviceName() {
    if (!serviceNameRef().isEmpty()) return serviceNameRef();
    const QString app = QCoreApplication::applicationName();
    return app.isEmpty() ? QStringLiteral("VoraDesktop") : app;
}

QString SessionTokenStore::token() {
    return memoryToken();
}

quint64 SessionTokenStore::revision() {
    return lastOp();
}

QCoro::Task<bool> SessionTokenStore::load() {
    // A write or deletion asked for meanwhile is newer than what the store holds now.
    const quint64 seq = lastOp();
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(serviceName());
    // Auto-delete is off so that the job survives its finished signal and its error and text can
    // be read afterwards; the unique_ptr deletes it.
    job->setAutoDelete(false);
    job->setKey(QString::fromLatin1(kItem));
    auto done = co_await runJob(job.get());
    if (!done) {
        Log::e(QStringLiteral("credential store did not answer; signed-in state not restored"));
        co_return false;
    }
    // Compares against the sequence taken before the wait. For example, if it started at 3 and a
    // save made it 4, the value read is stale and must not replace the memory copy.
    const bool current = seq == lastOp();
    if (job->error() == QKeychain::NoError) {
        // The token is registered even when stale, so it is masked in any log line.
        LogMask::registerSecret(job->textData());
        if (current) memoryToken() = job->textData();
        co_return true;
    }
    if (current) memoryToken().clear();
    // A missing entry is an answer, not a failure: nobody is signed in.
    if (job->error() == QKeychain::EntryNotFound) co_return true;
    Log::e(QStringLiteral("credential store read failed: %1").arg(job->errorString()));
    co_return false;
}

QCoro::Task<bool> SessionTokenStore::save(QString token) {
    LogMask::registerSecret(token);
    // The number is taken before the lock wait, in call order. If a removal is asked for after
    // this save, the numbers no longer match when the write ends, and the memory copy stays
    // cleared.
    const quint64 seq = ++lastOp();
    const AsyncLock::Guard turn = co_await storeLock().acquire();

    auto job = std::make_unique<QKeychain::WritePasswordJob>(serviceName());
    job->setAutoDelete(false);
    job->setKey(QString::fromLatin1(kItem));
    job->setTextData(token);
    auto done = co_await runJob(job.get());
    const bool ok = done && job->error() == QKeychain::NoError;
    if (!ok) {
        Log::e(QStringLiteral("credential store write failed: %1")
                   .arg(done ? job->errorString() : QStringLiteral("no answer")));
        co_return false;
    }
    if (seq == lastOp()) memoryToken() = token;
    co_return true;
}

QCoro::Task<bool> SessionTokenStore::remove() {
    ++lastOp();
    // The token is cleared before the store answers, so it reads empty at once, and the result of
    // the deletion never restores it.
    memoryToken().clear();
    const AsyncLock::Guard turn = co_await storeLock().acquire();

    auto job = std::make_unique<QKeychain::DeletePasswordJob>(serviceName());
    job->setAutoDelete(false);
    job->setKey(QString::fromLatin1(kItem));
    auto done = co_await runJob(job.get());
    // An entry that was already gone counts as removed.
    const bool ok = done && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
    if (!ok)
        Log::e(QStringLiteral("credential store delete failed: %1")
                   .arg(done ? job->errorString() : QStringLiteral("no answer")));
    co_return ok;
}
