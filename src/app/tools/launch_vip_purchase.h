#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Opens the service's purchase pages in the system browser; a signed-in user goes through the
// account service's cookie-sync address so the browser arrives signed in.
class LaunchVipPurchase {
public:
    static QCoro::Task<void> launchVipPurchaseH5Page();
    static QCoro::Task<void> launchTVODBuyH5Page(QString albumId);
    static QCoro::Task<void> launchAutoSubscribeH5Page();

    static QString webch();

private:
    static QCoro::Task<void> open(QString pageUrl);
};
