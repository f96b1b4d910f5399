#include "platform/platform_services.h"

#include "api/log_mask.h"
#include "tools/log.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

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

// One run of the desktop's opener (xdg-open) for one address. Nothing it prints reaches the
// console as it is: both outputs are read, masked and logged line by line. Its exit status
// says whether a browser took the page. Some openers keep running as long as the browser they
// started (a browser in their foreground): one still running after kSettleMs is taken to have
// a browser, and is read on until it ends; should it fail then after all, `failedLater` is
// called. The run deletes itself when the opener ends.
class OpenerRun final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 5000;
    // A line longer than this is not a message: it is dropped, not logged in masked pieces
    // (a secret cut in two would escape the masking).
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    OpenerRun(const QString& opener, const QUrl& url, std::function<void()> failedLater, QObject* parent)
        : QObject(parent), m_failedLater(std::move(failedLater))
    {
        m_process.setProgram(opener);
        m_process.setArguments({url.toString(QUrl::FullyEncoded)});
        m_process.setStandardInputFile(QProcess::nullDevice());
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { read(QProcess::StandardOutput); });
        connect(&m_process, &QProcess::readyReadStandardError, this, [this] { read(QProcess::StandardError); });
        connect(&m_process, &QProcess::finished, this, &OpenerRun::ended);
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            Log::e(QStringLiteral("browser: %1 could not be started").arg(m_process.program()));
            settle(false);
            release();
        });
        m_settle.setSingleShot(true);
        connect(&m_settle, &QTimer::timeout, this, [this] {
            Log::d(QStringLiteral("browser: the opener runs on with the browser"));
            settle(true);
        });
    }
    // An opener still running when the application ends is killed with the process object:
    // what that reports is no longer heard.
    ~OpenerRun() override { m_process.disconnect(this); }

    void start()
    {
        m_settle.start(kSettleMs);
        m_process.start();
    }
    std::optional<bool> outcome() const { return m_outcome; }

Q_SIGNALS:
    void settled(bool opened);

private:
    void settle(bool opened)
    {
        if (m_outcome) {
            // Taken for a browser's run, the opener failed after all.
            if (*m_outcome && !opened && m_failedLater) std::exchange(m_failedLater, {})();
            return;
        }
        m_outcome = opened;
        m_settle.stop();
        Q_EMIT settled(opened);
    }

    // Deleted once whoever awaits `settled` has heard it: that call is queued on this object, so
    // the deletion is queued behind it (a plain deleteLater can run first, inside a nested
    // event loop, and take the queued call with it).
    void release() { QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection); }

    // One output's bytes since its last line end, and whether the line they belong to has
    // already run over kMaxLineBytes (then the rest of it is dropped up to its end).
    struct Pending {
        QByteArray bytes;
        bool dropping = false;
    };

    Pending& pending(QProcess::ProcessChannel channel)
    {
        return channel == QProcess::StandardError ? m_pendingError : m_pendingOutput;
    }

    void read(QProcess::ProcessChannel channel)
    {
        m_process.setReadChannel(channel);
        Pending& p = pending(channel);
        p.bytes += m_process.readAll();
        qsizetype end;
        while ((end = p.bytes.indexOf('\n')) >= 0) {
            take(channel, p, end);
            p.bytes.remove(0, end + 1);
            p.dropping = false;
        }
        if (p.bytes.size() > kMaxLineBytes) {
            take(channel, p, p.bytes.size());
            p.bytes.clear();
        }
    }

    // The first `size` pending bytes, a line or the start of one: logged, or dropped when the
    // line is too long.
    static void take(QProcess::ProcessChannel channel, Pending& p, qsizetype size)
    {
        if (p.dropping) return;
        if (size > kMaxLineBytes) {
            Log::e(QStringLiteral("browser: a line of opener output over %1 bytes, not logged").arg(kMaxLineBytes));
            p.dropping = true;
            return;
        }
        log(channel, p.bytes.left(size));
    }

    static void log(QProcess::ProcessChannel channel, const QByteArray& line)
    {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (text.isEmpty()) return;
        // The opener may print a secret split over two lines (or a line cut by kMaxLineBytes).
        const QString masked = QStringLiteral("browser: ") + LogMask::maskQuery(text, LogMask::Cut::Both);
        if (channel == QProcess::StandardError) Log::e(masked);
        else Log::d(masked);
    }

    void ended(int exitCode, QProcess::ExitStatus status)
    {
        // The last line may have no line end.
        for (const auto channel : {QProcess::StandardOutput, QProcess::StandardError}) {
            read(channel);
            Pending& p = pending(channel);
            take(channel, p, p.bytes.size());
            p = {};
        }
        const bool opened = status == QProcess::NormalExit && exitCode == 0;
        if (!opened) {
            Log::e(status == QProcess::NormalExit ? QStringLiteral("browser: the opener failed (exit status %1)").arg(exitCode)
                                                  : QStringLiteral("browser: the opener crashed"));
        }
        settle(opened);
        release();
    }

    std::function<void()> m_failedLater;
    QProcess m_process;
    QTimer m_settle;
    Pending m_pendingOutput;
    Pending m_pendingError;
    std::optional<bool> m_outcome;
};

class LinuxBrowserLauncher final : public BrowserLauncher {
public:
    QCoro::Task<bool> openUrl(QUrl url, std::function<void()> failedLater) override
    {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            Log::e(QStringLiteral("browser: no xdg-open on the search path"));
            co_return false;
        }
        // Parented to the application: the run outlives this call when the opener runs on.
        QPointer<OpenerRun> run = new OpenerRun(opener, url, std::move(failedLater), QCoreApplication::instance());
        run->start();
        if (run && !run->outcome()) co_return co_await qCoro(run.data(), &OpenerRun::settled);
        co_return run && run->outcome().value_or(false);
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
    Services::registerBrowserLauncher(std::make_unique<LinuxBrowserLauncher>());
}

} // namespace platform

#include "linux_services.moc"
