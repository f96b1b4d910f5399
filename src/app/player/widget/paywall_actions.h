#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The four texts of the voucher dialog.
struct VoucherDialogTexts {
    QString nameCn;
    QString useCount = QStringLiteral("1");
    QString ticketCount = QStringLiteral("0");
    QString validTime;
};

// What the paywall strips and overlays of one page do when tapped: the purchase pages, the
// sign-in dialog and the voucher use. One voucher request at a time per page: while one is in
// flight every voucher button is disabled and a second confirmation spends nothing.
class PaywallActions : public QObject {
    Q_OBJECT
public:
    explicit PaywallActions(QObject* parent = nullptr);

    // Spends one voucher: "0" on success, the service's message on a refusal, none without answer.
    std::function<QCoro::Task<std::optional<QString>>()> useVucher;
    // Restarts the given video inside the page (after a voucher was used).
    std::function<void(const QString& vid, const QString& pid)> restartInPlace;
    // The voucher dialog: "立即使用" calls `onUse` (after the dialog closed); "取消" nothing.
    std::function<void(QWidget* context, const VoucherDialogTexts& texts, std::function<void()> onUse)>
        showVoucherDialog;
    // The failure dialog with one "确认".
    std::function<void(QWidget* context, const QString& title)> showErrorDialog;
    // The purchase and sign-in openers (the defaults open the browser and the login dialog).
    std::function<void()> openVipPurchase;
    std::function<void(const QString& albumId)> openTvodPurchase;
    std::function<void(QWidget* context)> openLogin;

    void purchaseVip();
    void purchaseTvod(const QString& albumId);
    void login(QWidget* context);
    // Opens the voucher dialog unless a voucher request is in flight.
    void openVoucherDialog(QWidget* context, const VoucherDialogTexts& texts, const QString& vid, const QString& pid);
    bool isVoucherBusy() const { return m_voucherBusy; }

    // The failure dialog's title for an answer: the message, or "使用观影券失败" when absent.
    static QString voucherFailureTitle(const std::optional<QString>& answer);

Q_SIGNALS:
    void voucherBusyChanged(bool busy);

private:
    QCoro::Task<void> spendVoucher(QPointer<QWidget> context, QString vid, QString pid);
    void setVoucherBusy(bool busy);

    bool m_voucherBusy = false;
};
