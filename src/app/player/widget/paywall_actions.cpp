/*
 * Holds the paywall's outward steps as replaceable function members, filled with defaults here;
 * the player page sets useVucher and restartInPlace. A voucher spend runs openVoucherDialog and
 * then showVoucherDialog, whose confirm button calls spendVoucher. That awaits useVucher, then
 * either restarts the video in place on the answer "0" or shows an error dialog. m_voucherBusy,
 * reported through voucherBusyChanged, keeps a second dialog or spend from starting while a
 * request is out.
 */
#include "player/widget/paywall_actions.h"

#include "base/user_info_server.h"
#include "tools/launch_vip_purchase.h"
#include "tools/log.h"
#include "views/project/alert_view.h"
#include "views/project/alert_view_voucher.h"
#include "views/project/navigator.h"

#include <QWidget>

PaywallActions::PaywallActions(QObject* parent) : QObject(parent)
{
    openVipPurchase = [] {
        auto task = LaunchVipPurchase::launchVipPurchaseH5Page(); // runs on its own
        Q_UNUSED(task);
    };
    openTvodPurchase = [](const QString& albumId) {
        auto task = LaunchVipPurchase::launchTVODBuyH5Page(albumId);
        Q_UNUSED(task);
    };
    openLogin = [](QWidget* context) { UserInfoServer::showLoginPage(context); };
    showVoucherDialog = [](QWidget* context, const VoucherDialogTexts& texts, std::function<void()> onUse) {
        // The buttons are built before the view exists; they reach it through this shared pointer,
        // which is set once the view is made and turns null if the view has gone.
        auto dialog = std::make_shared<QPointer<QWidget>>();
        QList<AlertViewAction> actions{
            {AlertViewActionType::cancel, QStringLiteral("取消"), [dialog] { Navigator::popFrom(*dialog); }},
            {AlertViewActionType::destructive, QStringLiteral("立即使用"), [dialog, onUse] {
                 // Closed first; the request runs after.
                 Navigator::popFrom(*dialog);
                 if (onUse) onUse();
             }}};
        auto* view = new AlertViewVoucher(QStringLiteral("用券观看完整影片"), actions,
                                          {texts.nameCn, texts.useCount, texts.ticketCount, texts.validTime});
        *dialog = view;
        auto task = AlertView::present(context, view);
        Q_UNUSED(task);
    };
    showErrorDialog = [](QWidget* context, const QString& title) {
        auto dialog = std::make_shared<QPointer<QWidget>>();
        auto* view = new AlertView(title, {{AlertViewActionType::destructive, QStringLiteral("确认"),
                                            [dialog] { Navigator::popFrom(*dialog); }}});
        *dialog = view;
        auto task = AlertView::present(context, view);
        Q_UNUSED(task);
    };
}

void PaywallActions::purchaseVip()
{
    if (openVipPurchase) openVipPurchase();
}

void PaywallActions::purchaseTvod(const QString& albumId)
{
    if (openTvodPurchase) openTvodPurchase(albumId);
}

void PaywallActions::login(QWidget* context)
{
    if (openLogin) openLogin(context);
}

QString PaywallActions::voucherFailureTitle(const std::optional<QString>& answer)
{
    // Any answer text becomes the title as it stands; only a missing answer gets the fixed text.
    return answer ? *answer : QStringLiteral("使用观影券失败");
}

void PaywallActions::setVoucherBusy(bool busy)
{
    // Setting the same value again emits nothing.
    if (busy == m_voucherBusy) return;
    m_voucherBusy = busy;
    Q_EMIT voucherBusyChanged(busy);
}

void PaywallActions::openVoucherDialog(QWidget* context, const VoucherDialogTexts& texts, const QString& vid,
                                       const QString& pid)
{
    if (m_voucherBusy) return;
    if (!showVoucherDialog) {
        Log::e(QStringLiteral("PaywallActions: no voucher dialog"));
        return;
    }
    // Guarded pointers, because the confirmation comes later, when the context or these actions
    // may be gone.
    QPointer<QWidget> where(context);
    QPointer<PaywallActions> self(this);
    showVoucherDialog(context, texts, [self, where, vid, pid] {
        // A dialog opened before an earlier confirmation was answered spends nothing.
        if (!self || self->m_voucherBusy) return;
        auto task = self->spendVoucher(where, vid, pid);
        Q_UNUSED(task);
    });
}

QCoro::Task<void> PaywallActions::spendVoucher(QPointer<QWidget> context, QString vid, QString pid)
{
    // Taken before the await: the object may be destroyed while the request is suspended, and then
    // nothing below may touch it.
    QPointer<PaywallActions> self(this);
    setVoucherBusy(true);
    std::optional<QString> answer;
    // Without useVucher the answer stays empty, and the failure dialog shows the fixed title.
    if (useVucher) answer = co_await useVucher();
    if (!self) co_return; // the page went while the request was out
    setVoucherBusy(false);
    // Only the text "0" counts as success; the vid and pid are those captured when the dialog
    // opened.
    if (answer && *answer == QStringLiteral("0")) {
        if (restartInPlace) restartInPlace(vid, pid);
        co_return;
    }
    // If the context widget has gone, the failure is not shown.
    if (showErrorDialog && context) showErrorDialog(context, voucherFailureTitle(answer));
}
