#include "tools/storages.h"

#include "tools/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <memory>
#include <utility>

namespace {
struct StoreHolder {
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Storages> instance;
};
StoreHolder& holder()
{
    static StoreHolder h;
    return h;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file holds the profile and the device identifiers: only its owner may read it. Later
// writes replace it with a copy that keeps these permissions.
void makeOwnerOnly(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return; // reported with the first write
    }
    if (QFileInfo(path).isFile() && QFile::permissions(path) != kOwnerOnly) QFile::setPermissions(path, kOwnerOnly);
}

bool& unwritableReported()
{
    static bool reported = false;
    return reported;
}

void reportUnwritable(const QSettings& settings)
{
    if (std::exchange(unwritableReported(), true)) return;
    Log::e(QStringLiteral("preferences file %1 cannot be written; changes last only until the client quits")
               .arg(settings.fileName()));
}

// After a write: once the event loop is free, write the store through and report a failure.
void checkWritten()
{
    static bool scheduled = false;
    if (scheduled || unwritableReported() || !holder().settings) return;
    scheduled = true;
    QTimer::singleShot(0, [] {
        scheduled = false;
        QSettings* settings = holder().settings.get();
        if (!settings) return;
        settings->sync();
        if (settings->status() == QSettings::AccessError) reportUnwritable(*settings);
    });
}
} // namespace

QCoro::Task<Storages*> Storages::getInstance()
{
    // Loading is synchronous on this platform and everything runs on the UI thread, so
    // concurrent first calls cannot interleave: the first one loads, the rest reuse it.
    auto& h = holder();
    if (!h.instance) {
        h.settings = std::make_unique<QSettings>();
        makeOwnerOnly(h.settings->fileName());
        if (!h.settings->isWritable()) reportUnwritable(*h.settings);
        h.instance.reset(new Storages());
    }
    co_return h.instance.get();
}

bool Storages::isLoaded() { return holder().instance != nullptr; }

QSettings* Storages::store() { return holder().settings.get(); }

void Storages::unloadForTests()
{
    auto& h = holder();
    if (h.settings) h.settings->sync();
    h.instance.reset();
    h.settings.reset();
    unwritableReported() = false;
}

QString Storages::getString(const QString& key)
{
    auto* s = store();
    if (!isLoaded() || !s || !s->contains(key)) return QString();
    return s->value(key).toString();
}

void Storages::setString(const QString& key, const QString& value)
{
    if (auto* s = store(); isLoaded() && s) {
        s->setValue(key, value);
        checkWritten();
    }
}

int Storages::getInt(const QString& key)
{
    auto* s = store();
    if (!isLoaded() || !s || !s->contains(key)) return -1;
    bool ok = false;
    // The INI backend hands back text: convert explicitly.
    const int v = s->value(key).toString().trimmed().toInt(&ok);
    return ok ? v : -1;
}

void Storages::setInt(const QString& key, int value)
{
    if (auto* s = store(); isLoaded() && s) {
        s->setValue(key, value);
        checkWritten();
    }
}

double Storages::getDouble(const QString& key)
{
    auto* s = store();
    if (!isLoaded() || !s || !s->contains(key)) return 0;
    bool ok = false;
    const double v = s->value(key).toString().trimmed().toDouble(&ok);
    return ok ? v : 0;
}

void Storages::setDouble(const QString& key, double value)
{
    // Stored as text with full precision so that millisecond times survive the INI backend.
    if (auto* s = store(); isLoaded() && s) {
        s->setValue(key, QString::number(value, 'g', 17));
        checkWritten();
    }
}

std::optional<bool> Storages::getBool(const QString& key)
{
    auto* s = store();
    if (!isLoaded() || !s || !s->contains(key)) return std::nullopt;
    const QString t = s->value(key).toString();
    return t == QLatin1String("true") || t == QLatin1String("1");
}

void Storages::setBool(const QString& key, bool value)
{
    if (auto* s = store(); isLoaded() && s) {
        s->setValue(key, value);
        checkWritten();
    }
}

std::optional<QStringList> Storages::getStringList(const QString& key)
{
    auto* s = store();
    if (!isLoaded() || !s || !s->contains(key)) return std::nullopt;
    return s->value(key).toStringList();
}

void Storages::setStringList(const QString& key, const QStringList& value)
{
    if (auto* s = store(); isLoaded() && s) {
        s->setValue(key, value);
        checkWritten();
    }
}

bool Storages::contains(const QString& key)
{
    auto* s = store();
    return isLoaded() && s && s->contains(key);
}

void Storages::remove(const QString& key)
{
    if (auto* s = store(); isLoaded() && s) {
        s->remove(key);
        checkWritten();
    }
}
