/*
 * Implements Storage's preference helpers and the install-identifier file. Preference calls open a
 * fresh QSettings each time and finish without suspending. The file is read and written on the
 * thread pool through QtConcurrent, after the documents folder path has been awaited. The file is
 * a list of "key:value" lines that only ever grows.
 */
#include "tools/storage.h"

#include "tools/file_util.h"
#include "tools/log.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kVirtualLoginUUID = QStringLiteral("kVirtualLoginUUID");
const QString kVirtualLoginTime = QStringLiteral("kVirtualLoginTime");
const QString kPlayMode = QStringLiteral("kPlayMode");
const QString kInstallIdKey = QStringLiteral("appname_appver_installid");

// Each call opens the platform store itself (a QSettings). Every QSettings of the process on
// the same file shares one in-memory state, so what `Storages` wrote a moment ago reads back
// here at once, and the other way round.

struct ReadResult {
    bool ok = false;
    QString identifier;
};

ReadResult readInstallId(const QString& path)
{
    QFile file(path);
    // A missing file is a successful read with no identifier; only a failed open counts as an
    // error.
    if (!file.exists()) return {true, QString()};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {false, QString()};
    const QString content = QString::fromUtf8(file.readAll());
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The first matching line wins, so an identifier appended later never replaces one already
        // stored.
        if (!line.startsWith(kInstallIdKey)) continue;
        // The value is everything after the last colon, trimmed: "appname_appver_installid: abc "
        // gives "abc".
        return {true, line.mid(line.lastIndexOf(QLatin1Char(':')) + 1).trimmed()};
    }
    return {true, QString()};
}

bool appendInstallId(const QString& path, const QString& identifier)
{
    // Lines are only ever appended; the whole file is rewritten atomically so that a crash
    // mid-write never leaves half a line behind.
    QByteArray content;
    {
        QFile existing(path);
        if (existing.exists()) {
            if (!existing.open(QIODevice::ReadOnly)) return false;
            content = existing.readAll();
        }
    }
    // Guards against a last line that lacks its newline, which would otherwise merge with the new
    // line.
    if (!content.isEmpty() && !content.endsWith('\n')) content.append('\n');
    content.append((kInstallIdKey + QLatin1Char(':') + identifier + QLatin1Char('\n')).toUtf8());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Set on the temporary file before commit, so the file that replaces the old one is
    // owner-only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write discards the temporary file and leaves the old contents untouched.
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QCoro::Task<std::optional<QString>> Storage::getString()
{
    if (!QSettings().contains(kVirtualLoginUUID)) co_return std::nullopt;
    co_return QSettings().value(kVirtualLoginUUID).toString();
}

QCoro::Task<void> Storage::setString(const QString& value)
{
    QSettings().setValue(kVirtualLoginUUID, value);
    co_return;
}

QCoro::Task<void> Storage::setDouble(double value)
{
    // Text with full precision, as `Storages` writes and reads real numbers.
    QSettings().setValue(kVirtualLoginTime, QString::number(value, 'g', 17));
    co_return;
}

QCoro::Task<int> Storage::getInt()
{
    if (!QSettings().contains(kPlayMode)) co_return -1;
    bool ok = false;
    // Read as text and then converted, so a stored "7" and a stored 7 both give 7; anything
    // non-numeric gives -1.
    const int v = QSettings().value(kPlayMode).toString().trimmed().toInt(&ok);
    co_return ok ? v : -1;
}

QCoro::Task<void> Storage::setInt(int value)
{
    QSettings().setValue(kPlayMode, value);
    co_return;
}

QCoro::Task<std::optional<QString>> Storage::getPrivateData()
{
    const QString documents = co_await FileUtil::getApplicationDocumentsDirectoryPath();
    if (documents.isEmpty()) co_return std::nullopt;
    const QString path = QDir(documents).filePath(privateDataFileName());
    // Runs the file read off this thread; the coroutine resumes with its result.
    const ReadResult result = co_await QtConcurrent::run(readInstallId, path);
    if (!result.ok) {
        Log::e(QStringLiteral("cannot read %1").arg(path));
        co_return std::nullopt;
    }
    co_return result.identifier;
}

QCoro::Task<bool> Storage::setPrivateData(const QString& identifier)
{
    const QString documents = co_await FileUtil::getApplicationDocumentsDirectoryPath();
    // The folder is created owner-only here before the file is written into it.
    if (documents.isEmpty() || !FileUtil::ensureOwnerOnlyFolder(documents)) co_return false;
    const QString path = QDir(documents).filePath(privateDataFileName());
    const bool ok = co_await QtConcurrent::run(appendInstallId, path, identifier);
    if (!ok) Log::e(QStringLiteral("cannot write %1").arg(path));
    co_return ok;
}
