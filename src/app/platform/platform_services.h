#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Small layers over platform facilities that Qt does not offer here. The launcher registers
// one implementation of each; until then (and in tests that register none) each answers as
// a platform without the facility would.
namespace platform {

// Moves a frameless window with the pointer (the custom title areas drag the window).
class WindowDrag {
public:
    virtual ~WindowDrag() = default;
    // Starts a system move of `window`'s top-level window; false when the platform refuses.
    virtual bool startDragging(QWidget* window) = 0;
};

// The web-view window facility's title-bar entry: a process started as the title-bar
// sub-window of a web-view window runs only that title bar.
class WebViewTitleBar {
public:
    virtual ~WebViewTitleBar() = default;
    // True when `arguments` mark this process as such a sub-window (which it then runs).
    virtual bool runAsTitleBarSubWindow(const QStringList& arguments) = 0;
};

// The channel to the application update framework ("initWinSparkle" with "feedUrl",
// "checkWinUpdate", "checkMacUpdate"); reached through UpdateChecker.
class UpdateChannel {
public:
    virtual ~UpdateChannel() = default;
    // The framework's answer; nothing when there is no framework or it does not answer. The
    // argument is a map, a text or nothing (an invalid QVariant), as each method takes it.
    virtual QCoro::Task<std::optional<QString>> invokeMethod(const QString& method, const QVariant& argument) = 0;
};

// Network information: the Wi-Fi access point.
class WifiInfo {
public:
    virtual ~WifiInfo() = default;
    // The BSSID of the access point the machine is connected to; nothing when none.
    virtual QCoro::Task<std::optional<QString>> wifiBSSID() = 0;
};

// The platform's device identifier.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // Nothing when the platform has none.
    virtual QCoro::Task<std::optional<QString>> deviceId() = 0;
};

// The system's browser launcher.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Hands a web address to the browser; true once a browser has taken it, false when none
    // could. Never waits on the UI thread. A launcher that answers true before it is sure (its
    // opener still runs) calls `failedLater` on the UI thread if the opener fails after all;
    // never after answering false, and at most once.
    virtual QCoro::Task<bool> openUrl(QUrl url, std::function<void()> failedLater) = 0;
};

// The registered implementations. Never null: an unregistered service answers "no"; the
// browser launcher, unregistered, is the toolkit's own (which honours the URL handlers of
// QDesktopServices).
class Services {
public:
    static WindowDrag& windowDrag();
    static WebViewTitleBar& webViewTitleBar();
    static UpdateChannel& updateChannel();
    static WifiInfo& wifiInfo();
    static DeviceInfo& deviceInfo();
    static BrowserLauncher& browserLauncher();

    static void registerWindowDrag(std::unique_ptr<WindowDrag> service);
    static void registerWebViewTitleBar(std::unique_ptr<WebViewTitleBar> service);
    static void registerUpdateChannel(std::unique_ptr<UpdateChannel> service);
    static void registerWifiInfo(std::unique_ptr<WifiInfo> service);
    static void registerDeviceInfo(std::unique_ptr<DeviceInfo> service);
    static void registerBrowserLauncher(std::unique_ptr<BrowserLauncher> service);
};

// Registers this platform's implementations of every service above (the launcher's job).
void registerLinuxServices();

} // namespace platform
