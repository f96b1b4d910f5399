#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

// The application's folders under the user's documents folder. Folders and files made here
// are owner-only. When the documents folder cannot be determined every path is "" and
// nothing is created anywhere else: the history database and the report cache are then
// unavailable for the run.
class FileUtil {
public:
    // The documents folder; "" (and a log line) when the platform cannot give one.
    static QCoro::Task<QString> getApplicationDocumentsDirectoryPath();
    // <documents>/cacheDataCenter, created when missing; "" when unavailable.
    static QCoro::Task<QString> appDataCenterCachePath();
    // <documents>/RuvuZave, created when missing; "" when unavailable.
    static QCoro::Task<QString> appSqlitePath();
    // Writes `text` (UTF-8, replacing the file) as `fileName` in the report cache folder.
    // A name that is not a plain file name is refused. False, after a log line, on failure.
    static QCoro::Task<bool> writeToFile(const QString& fileName, const QString& text);
    // True when a file (not a folder) exists at `path`.
    static bool fileExits(const QString& path);

    // Creates `path` (and missing parents) when needed; a folder made here is owner-only.
    static bool ensureOwnerOnlyFolder(const QString& path);

    // Replaces the platform's answer for the documents folder (tests only; empty restores).
    static void setDocumentsLocatorForTests(std::function<QString()> locator);

    static QString cacheFolderName() { return QStringLiteral("cacheDataCenter"); }
    static QString sqliteFolderName() { return QStringLiteral("RuvuZave"); }
};
