/*
 * Builds the purchase and subscription page addresses on the configured service hosts and hands
 * each one to open(). For a signed-in user, open() first awaits the user key and wraps the page in
 * the account host's cookie-sync address. It then asks the system browser to show the result.
 */
#include "tools/launch_vip_purchase.h"

#include "api/log_mask.h"
#include "api/request_params.h"
#include "api/service/app_common_server.h"
#include "base/app_config.h"
#include "base/service_config.h"
#include "base/user_info_server.h"
#include "tools/log.h"
#include "tools/util.h"

#include <QUrl>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
QString component(const QString& v) {
    return QString::fromLatin1(QUrl::toPercentEncoding(v));
}
} // namespace

QString LaunchVipPurchase::webch() {
    return AppConfig::webch();
}

QCoro::Task<void> LaunchVipPurchase::launchVipPurchaseH5Page() {
    const QString page = ServiceConfig::instance().host(ServiceConfig::Host::Purchase) +
                         s("/v2/buy/package-group.html?vipId=1&ref=") + s("pc_client") + s("&ch=") + webch();
    co_await open(page);
}

QCoro::Task<void> LaunchVipPurchase::launchTVODBuyH5Page(QString albumId) {
    const QString page = ServiceConfig::instance().host(ServiceConfig::Host::Purchase) +
                         s("/v2/buy/package-ondemind-group.html?moiveId=") + component(albumId) +
                         s("&vipId=1&ref=") + s("pc_client") + s("&ch=") + webch();
    co_await open(page);
}

QCoro::Task<void> LaunchVipPurchase::launchAutoSubscribeH5Page() {
    const QString page =
        ServiceConfig::instance().host(ServiceConfig::Host::Account) + s("/account?ref=ruzev&totab=2");
    co_await open(page);
}

// Callers pass the complete page address. The task finishes without waiting for the browser.
QCoro::Task<void> LaunchVipPurchase::open(QString pageUrl) {
    Log::d(pageUrl);
    QString address = pageUrl;
    if (UserInfoServer::isLogin()) {
        // The page itself travels percent-encoded as next_action, so its own query string survives
        // inside the outer address.
        const QString userKey = co_await APPCommonLoginServer::getUserkey();
        address = ServiceConfig::instance().host(ServiceConfig::Host::Account) +
                  s("/User/sysCookie?userkey=") + component(userKey) + s("&next_action=") +
                  component(pageUrl) + s("&plat=pc");
        // Masked because the address now carries the user key.
        Log::d(LogMask::maskQuery(address));
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!params::isWebUrl(url)) Log::e(QStringLiteral("refused to open %1").arg(LogMask::maskQuery(address)));
    // Not waited for; the viewer hears about a page that cannot be opened, whatever the reason.
    auto launch = Util::openInBrowser(url);
    Q_UNUSED(launch);
}
