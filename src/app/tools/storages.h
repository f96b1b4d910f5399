#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

// The preferences store: the platform's native key-value store, loaded once at start-up and
// then read synchronously. Reads give "", -1 or 0 while the store is not loaded; writes are
// dropped until then. Writes reach memory at once and disk in the background.
class Storages {
public:
    static QCoro::Task<Storages*> getInstance();
    static bool isLoaded();

    static QString getString(const QString& key);
    static void setString(const QString& key, const QString& value);
    static int getInt(const QString& key);
    static void setInt(const QString& key, int value);
    static double getDouble(const QString& key);
    static void setDouble(const QString& key, double value);
    static std::optional<bool> getBool(const QString& key);
    static void setBool(const QString& key, bool value);
    static std::optional<QStringList> getStringList(const QString& key);
    static void setStringList(const QString& key, const QStringList& value);
    static bool contains(const QString& key);
    static void remove(const QString& key);

    // The one store instance shared with the asynchronous helpers of `Storage`.
    static QSettings* store();

    // Drops the loaded store so that the next getInstance() loads it again (tests only).
    static void unloadForTests();

private:
    Storages() = default;
};
