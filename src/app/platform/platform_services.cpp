/*
 * Keeps one implementation of each platform service for the process, reached through Services.
 * Every slot starts with a fallback that does nothing and answers with nothing, except the browser
 * launcher, which hands the address to the toolkit's desktop services. A platform's registration
 * replaces a slot with its own service. The accessors return whatever is installed at that moment,
 * so registration belongs before any caller keeps a reference: replacing a slot destroys the
 * object it held.
 */
#include "platform/platform_services.h"

#include <QDesktopServices>

namespace platform {
namespace {

class NoWindowDrag final : public WindowDrag {
public:
    bool startDragging(QWidget*) override { return false; }
};

class NoWebViewTitleBar final : public WebViewTitleBar {
public:
    bool runAsTitleBarSubWindow(const QStringList&) override { return false; }
};

class NoUpdateChannel final : public UpdateChannel {
public:
    QCoro::Task<std::optional<QString>> invokeMethod(const QString&, const QVariant&) override
    {
        co_return std::nullopt;
    }
};

class NoWifiInfo final : public WifiInfo {
public:
    QCoro::Task<std::optional<QString>> wifiBSSID() override { co_return std::nullopt; }
};

class NoDeviceInfo final : public DeviceInfo {
public:
    QCoro::Task<std::optional<QString>> deviceId() override { co_return std::nullopt; }
};

// The failure callback is never called: the toolkit's call answers once, at once, and reports
// nothing later.
class ToolkitBrowserLauncher final : public BrowserLauncher {
public:
    QCoro::Task<bool> openUrl(QUrl url, std::function<void()>) override { co_return QDesktopServices::openUrl(url); }
};

struct Registry {
    std::unique_ptr<WindowDrag> windowDrag = std::make_unique<NoWindowDrag>();
    std::unique_ptr<WebViewTitleBar> webViewTitleBar = std::make_unique<NoWebViewTitleBar>();
    std::unique_ptr<UpdateChannel> updateChannel = std::make_unique<NoUpdateChannel>();
    std::unique_ptr<WifiInfo> wifiInfo = std::make_unique<NoWifiInfo>();
    std::unique_ptr<DeviceInfo> deviceInfo = std::make_unique<NoDeviceInfo>();
    std::unique_ptr<BrowserLauncher> browserLauncher = std::make_unique<ToolkitBrowserLauncher>();
};

// Built on first use as a function-local static, so a registration made early in start-up still
// finds its fallbacks in place.
Registry& registry()
{
    static Registry r;
    return r;
}

// A null service leaves the slot as it was, so no slot is ever empty and the accessors below
// dereference without a check.
template <typename T>
void install(std::unique_ptr<T>& slot, std::unique_ptr<T> service)
{
    if (service) slot = std::move(service);
}

} // namespace

WindowDrag& Services::windowDrag() { return *registry().windowDrag; }
WebViewTitleBar& Services::webViewTitleBar() { return *registry().webViewTitleBar; }
UpdateChannel& Services::updateChannel() { return *registry().updateChannel; }
WifiInfo& Services::wifiInfo() { return *registry().wifiInfo; }
DeviceInfo& Services::deviceInfo() { return *registry().deviceInfo; }
BrowserLauncher& Services::browserLauncher() { return *registry().browserLauncher; }

void Services::registerWindowDrag(std::unique_ptr<WindowDrag> s) { install(registry().windowDrag, std::move(s)); }
void Services::registerWebViewTitleBar(std::unique_ptr<WebViewTitleBar> s)
{
    install(registry().webViewTitleBar, std::move(s));
}
void Services::registerUpdateChannel(std::unique_ptr<UpdateChannel> s)
{
    install(registry().updateChannel, std::move(s));
}
void Services::registerWifiInfo(std::unique_ptr<WifiInfo> s) { install(registry().wifiInfo, std::move(s)); }
void Services::registerDeviceInfo(std::unique_ptr<DeviceInfo> s) { install(registry().deviceInfo, std::move(s)); }
void Services::registerBrowserLauncher(std::unique_ptr<BrowserLauncher> s)
{
    install(registry().browserLauncher, std::move(s));
}

} // namespace platform
