#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Asynchronous helpers on a few fixed preference keys, and the install-identifier file
// "vora_data.dat" in the documents folder. They share the one preferences store with
// `Storages`, so a value written here reads back at once there.
class Storage {
public:
    // "kVirtualLoginUUID"; nothing when absent.
    static QCoro::Task<std::optional<QString>> getString();
    static QCoro::Task<void> setString(const QString& value);
    // "kVirtualLoginTime", milliseconds since the epoch.
    static QCoro::Task<void> setDouble(double value);
    // "kPlayMode"; -1 when absent.
    static QCoro::Task<int> getInt();
    static QCoro::Task<void> setInt(int value);

    // The install identifier from "vora_data.dat": "" when there is none, nothing when the
    // documents folder or the file cannot be read.
    static QCoro::Task<std::optional<QString>> getPrivateData();
    // Appends the identifier's line to "vora_data.dat" (created owner-only). False on failure.
    static QCoro::Task<bool> setPrivateData(const QString& identifier);

    static QString privateDataFileName() { return QStringLiteral("vora_data.dat"); }
};
