/*
 * Finds the documents folder, makes owner-only subfolders under it and writes text files into the
 * cache subfolder. getApplicationDocumentsDirectoryPath feeds subFolder, which relies on
 * ensureOwnerOnlyFolder to create any missing parents. writeToFile checks the name, resolves the
 * cache folder and hands the disk write to a worker thread. Every path-returning step reports
 * failure as an empty string, and each caller stops when it gets one.
 */
#include "tools/file_util.h"

#include "tools/log.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::function<QString()>& locatorOverride()
{
    // Shared by setDocumentsLocatorForTests and locateDocuments. While it is empty, the platform's
    // documents location is used.
    static std::function<QString()> locator;
    return locator;
}

QString locateDocuments()
{
    if (locatorOverride()) return locatorOverride()();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QCoro::Task<QString> subFolder(const QString& name)
{
    const QString documents = co_await FileUtil::getApplicationDocumentsDirectoryPath();
    if (documents.isEmpty()) {
        // Never fall back to a folder at the file-system root.
        Log::e(QStringLiteral("documents folder unknown: %1 unavailable").arg(name));
        co_return QString();
    }
    const QString path = documents + QLatin1Char('/') + name;
    if (!FileUtil::ensureOwnerOnlyFolder(path)) {
        Log::e(QStringLiteral("cannot create %1").arg(path));
        co_return QString();
    }
    co_return path;
}

bool isPlainFileName(const QString& name)
{
    // The name must stay one entry inside the cache folder, so separators, NUL and the dot entries
    // are refused.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString writeFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // write leaves any existing file as it was. The function returns an empty string on success
    // and the error text otherwise.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(content) != content.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return QString();
}

} // namespace

void FileUtil::setDocumentsLocatorForTests(std::function<QString()> locator)
{
    locatorOverride() = std::move(locator);
}

QCoro::Task<QString> FileUtil::getApplicationDocumentsDirectoryPath()
{
    const QString path = locateDocuments();
    // A relative or root answer is no documents folder: files would land in the working
    // folder or at the file-system root.
    if (path.isEmpty() || QDir::isRelativePath(path) || QDir(path).isRoot()) {
        Log::e(QStringLiteral("cannot determine the documents folder"));
        co_return QString();
    }
    co_return QDir::cleanPath(path);
}

QCoro::Task<QString> FileUtil::appDataCenterCachePath() { co_return co_await subFolder(cacheFolderName()); }

QCoro::Task<QString> FileUtil::appSqlitePath() { co_return co_await subFolder(sqliteFolderName()); }

QCoro::Task<bool> FileUtil::writeToFile(const QString& fileName, const QString& text)
{
    if (!isPlainFileName(fileName)) {
        Log::e(QStringLiteral("writeToFile: refused file name %1").arg(fileName));
        co_return false;
    }
    const QString folder = co_await appDataCenterCachePath();
    if (folder.isEmpty()) co_return false;
    const QString path = QDir(folder).filePath(fileName);
    // The content goes to disk as UTF-8 on a worker thread, so the calling thread only waits on
    // the future.
    const QString error = co_await QtConcurrent::run(writeFile, path, text.toUtf8());
    if (!error.isEmpty()) {
        Log::e(QStringLiteral("writeToFile %1 failed: %2").arg(path, error));
        co_return false;
    }
    co_return true;
}

// Only regular files count; a directory or an empty path gives false.
bool FileUtil::fileExits(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool FileUtil::ensureOwnerOnlyFolder(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir()) return true;
    if (info.exists()) return false;
    // Parents that already exist keep their permissions; the ones made here are owner-only.
    QStringList missing;
    // This walks up from the absolute path, collecting each missing ancestor. For example,
    // /h/u/Docs/cache with only /h/u existing collects [/h/u/Docs, /h/u/Docs/cache], creating them
    // parent first.
    for (QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(p);
         p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QDir(p).isRoot()) break;
    }
    for (const QString& folder : missing)
        if (!QDir().mkdir(folder, kOwnerOnlyFolder) && !QFileInfo(folder).isDir()) return false;
    return QFileInfo(path).isDir();
}
