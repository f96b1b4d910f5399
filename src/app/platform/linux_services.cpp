#include "platform/platform_services.h"

#include "tools/log.h"

#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

class LinuxWindowDrag final : public WindowDrag {
public:
    bool startDragging(QWidget* widget) override
    {
        if (!widget) return false;
        QWindow* handle = widget->window()->windowHandle();
        return handle && handle->startSystemMove();
    }
};

// There are no web-view title-bar sub-processes on Linux: every process is the main one.
class LinuxWebViewTitleBar final : public WebViewTitleBar {
public:
    bool runAsTitleBarSubWindow(const QStringList&) override { return false; }
};

// No update framework is shipped on Linux; updates come from the system's package manager.
class LinuxUpdateChannel final : public UpdateChannel {
public:
    QCoro::Task<std::optional<QString>> invokeMethod(const QString& method, const QVariant&) override
    {
        Log::d(QStringLiteral("update channel: %1 not available on this platform").arg(method));
        co_return std::nullopt;
    }
};

// The access point comes from NetworkManager on the system bus: the primary connection, when
// it is a Wi-Fi one, leads to its device's active access point and that point's hardware
// address. Without NetworkManager (or without Wi-Fi) there is none.
class LinuxWifiInfo final : public WifiInfo {
public:
    QCoro::Task<std::optional<QString>> wifiBSSID() override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) co_return std::nullopt;
        const QString nm = QStringLiteral("/org/freedesktop/NetworkManager");
        const auto primary = co_await objectPath(nm, QStringLiteral("org.freedesktop.NetworkManager"),
                                                 QStringLiteral("PrimaryConnection"));
        if (!primary) co_return std::nullopt;
        const auto type = co_await property(*primary, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
                                            QStringLiteral("Type"));
        if (!type || type->toString() != QLatin1String("802-11-wireless")) co_return std::nullopt;
        const auto devices = co_await property(
            *primary, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"), QStringLiteral("Devices"));
        if (!devices) co_return std::nullopt;
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(*devices);
        if (paths.isEmpty()) co_return std::nullopt;
        const auto accessPoint =
            co_await objectPath(paths.first().path(), QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
                                QStringLiteral("ActiveAccessPoint"));
        if (!accessPoint) co_return std::nullopt;
        const auto address = co_await property(
            *accessPoint, QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"), QStringLiteral("HwAddress"));
        if (!address || address->toString().isEmpty()) co_return std::nullopt;
        co_return address->toString();
    }

private:
    static QCoro::Task<std::optional<QVariant>> property(const QString& path, const QString& interface,
                                                         const QString& name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.NetworkManager"), path,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << interface << name;
        QDBusPendingCallWatcher watcher(QDBusConnection::systemBus().asyncCall(call, 2000));
        if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
        const QDBusMessage reply = watcher.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return std::nullopt;
        co_return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
    }

    static QCoro::Task<std::optional<QString>> objectPath(const QString& path, const QString& interface,
                                                          const QString& name)
    {
        const auto value = co_await property(path, interface, name);
        if (!value) co_return std::nullopt;
        const QString p = qvariant_cast<QDBusObjectPath>(*value).path();
        if (p.isEmpty() || p == QLatin1String("/")) co_return std::nullopt;
        co_return p;
    }
};

// The machine identifier of the system (/etc/machine-id and its kin).
class LinuxDeviceInfo final : public DeviceInfo {
public:
    QCoro::Task<std::optional<QString>> deviceId() override
    {
        const QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty()) co_return std::nullopt;
        co_return QString::fromLatin1(id);
    }
};

} // namespace

void registerLinuxServices()
{
    Services::registerWindowDrag(std::make_unique<LinuxWindowDrag>());
    Services::registerWebViewTitleBar(std::make_unique<LinuxWebViewTitleBar>());
    Services::registerUpdateChannel(std::make_unique<LinuxUpdateChannel>());
    Services::registerWifiInfo(std::make_unique<LinuxWifiInfo>());
    Services::registerDeviceInfo(std::make_unique<LinuxDeviceInfo>());
}

} // namespace platform
