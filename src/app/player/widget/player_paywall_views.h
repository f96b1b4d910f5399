#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class PaywallActions;
class QHBoxLayout;
class QLabel;

namespace VoraPaywall {
Q_NAMESPACE
// The bottom strips of a preview or a purchased video, in index order.
enum class TipsStyle {
    OpenVipStyle,
    TakeALookOpenVipStyle,
    TakeALookUseTicketStyle,
    TakeALookBuyTicketStyle,
    UseTicketStyle,
    TakeALookTVODBuyStyle,
    UseTVODBuyStyle,
    LookValidDaysStype,
};
Q_ENUM_NS(TipsStyle)
} // namespace VoraPaywall
using VoraPaywall::TipsStyle;

// What the strips and overlays read when they are built.
struct PaywallState {
    bool isLogin = false;
    bool isVip = false;
    int tryTime = 0;     // the preview length in seconds
    int ticketCount = 0; // vouchers the viewer holds
    QString nameCn;      // the film's name
    QString validTime;   // the voucher's validity, as the service sends it
    QString price = QStringLiteral("0"); // the price this viewer pays, as received
    QString validityText; // until when a purchased video may be watched
    QString albumId;
    QString vid;

    int previewMinutes() const { return tryTime / 60; }
};

// One line of texts, links and images; links and images are tap targets with the hand cursor.
class PaywallLine : public QWidget {
    Q_OBJECT
public:
    explicit PaywallLine(int fontSize, QWidget* parent = nullptr);
    QLabel* addText(const QString& text, const QColor& color);
    QLabel* addLink(const QString& text, const QColor& color, std::function<void()> onTap);
    QLabel* addImage(const QString& asset, std::function<void()> onTap);
    void addStretch();
    // The texts in order (an image reads as its asset name).
    QStringList segments() const;
    QLabel* segment(const QString& text) const;

private:
    int m_fontSize;
    QHBoxLayout* m_row;
};

// The preview and rights strip at the bottom left of the video.
class PlayerOverlayBottom : public QWidget {
    Q_OBJECT
public:
    PlayerOverlayBottom(TipsStyle style, const PaywallState& state, PaywallActions* actions, QWidget* parent = nullptr);
    TipsStyle tipStyle() const { return m_style; }
    PaywallLine* line() const { return m_line; }
    // The voucher targets, disabled while a voucher request is in flight.
    QList<QWidget*> voucherTargets() const { return m_voucherTargets; }

private:
    void openVoucher();

    TipsStyle m_style;
    PaywallState m_state;
    QPointer<PaywallActions> m_actions;
    PaywallLine* m_line;
    QList<QWidget*> m_voucherTargets;
};

// A plain white line at the bottom left (the quality-switch messages).
class PlayerOverlayBottomTips : public QWidget {
    Q_OBJECT
public:
    explicit PlayerOverlayBottomTips(const QString& tips, QWidget* parent = nullptr);
    QString tips() const;

private:
    QLabel* m_text;
};

// The centre overlays once a preview has ended: membership, pay-per-view and voucher.
class PlayerPaywallOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Kind { OpenVip, BuyTovd, UseTicket };
    PlayerPaywallOverlay(Kind kind, const PaywallState& state, PaywallActions* actions, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }
    // Every text shown, top to bottom (buttons included).
    QStringList texts() const;
    // The tap target showing `text`, or null.
    QWidget* target(const QString& text) const;
    QList<QWidget*> voucherTargets() const { return m_voucherTargets; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addHeadline(const QString& text, int maxLines = 1);
    QLabel* addSecondLine(const QString& text, const QColor& color);
    QLabel* addButton(const QString& text, std::function<void()> onTap);
    PaywallLine* addLine();
    void openVoucher();

    Kind m_kind;
    PaywallState m_state;
    QPointer<PaywallActions> m_actions;
    QWidget* m_column;
    QList<QWidget*> m_voucherTargets;
};
