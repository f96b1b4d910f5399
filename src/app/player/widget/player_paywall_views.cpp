/*
 * Builds the paywall widgets shown over the player. PaywallLine is a horizontal row of text, link
 * and image segments. PlayerOverlayBottom fills a 30-pixel strip with preview tips chosen by the
 * TipsStyle and the PaywallState. PlayerOverlayBottomTips shows a single text in the same kind of
 * strip. PlayerPaywallOverlay dims the picture and centres a column of headline, buttons and lines
 * chosen by its Kind and the state. Every tappable segment goes through tappable, so the pointer
 * and the keyboard reach the same callback. Each action calls the optional PaywallActions only
 * when it is present. Voucher targets follow the actions' busy flag. segments, texts and target
 * read the built widgets back by text or object name.
 */
#include "player/widget/player_paywall_views.h"

#include "player/widget/paywall_actions.h"
#include "player/widget/player_gesture_dector.h"
#include "base/enums.h"
#include "player/widget/player_images.h"
#include "tools/log.h"
#include "views/project/key_focus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kWhite(Qt::white);
const QColor kGold = QColor::fromRgba(0xFFDAB176);
const QColor kPriceLink = QColor(0xC9, 0xA6, 0x63);
const QColor kGrey = QColor(0x99, 0x99, 0x99);

// Example: img("vora_buy_right_now") gives "assets/images/vora_buy_right_now.png", the form
// PlayerImages looks up.
QString img(const char* name) { return QStringLiteral("assets/images/") + QLatin1String(name) + QStringLiteral(".png"); }

QString textStyle(const QColor& color, int size)
{
    // HexArgb gives "#AARRGGBB", so the colour's alpha reaches the style sheet.
    return QStringLiteral("color: %1; font-size: %2px;").arg(color.name(QColor::HexArgb)).arg(size);
}

// A tap target of the pointer, and a control of the keyboard named `name` (reached by Tab only:
// a click leaves the keyboard where it was).
void tappable(QWidget* widget, std::function<void()> onTap, const QString& name)
{
    // onTap goes to the keyboard control before it is moved into the detector; reversing the two
    // would hand over a moved-from function.
    KeyFocus::makeControl(widget, name, onTap);
    // Set after makeControl, so only Tab gives these targets the keyboard.
    widget->setFocusPolicy(Qt::TabFocus);
    auto* gestures = new PlayerGestureDector(widget);
    gestures->onTap = std::move(onTap);
}

// What an image button says.
QString imageName(const QString& asset)
{
    // Matched by substring of the asset path. Any other asset gives an empty name.
    if (asset.contains(QLatin1String("open_vip"))) return QStringLiteral("开通会员");
    if (asset.contains(QLatin1String("use_tickets"))) return QStringLiteral("使用观影券");
    if (asset.contains(QLatin1String("buy_right_now"))) return QStringLiteral("立即购买");
    return QString();
}

// Greys out a voucher target while a request is in flight.
void followVoucherBusy(QWidget* target, PaywallActions* actions)
{
    // Without actions the target stays enabled.
    if (!actions) return;
    // The first state is read here, and the connection keeps it current afterwards. The target is
    // the connection's context, so the connection ends with the target.
    target->setEnabled(!actions->isVoucherBusy());
    QObject::connect(actions, &PaywallActions::voucherBusyChanged, target, [target](bool busy) {
        target->setEnabled(!busy);
    });
}

} // namespace

// Every text segment of this row uses this one font size.
PaywallLine::PaywallLine(int fontSize, QWidget* parent) : QWidget(parent), m_fontSize(fontSize)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
}

QLabel* PaywallLine::addText(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(textStyle(color, m_fontSize));
    m_row->addWidget(label);
    return label;
}

QLabel* PaywallLine::addLink(const QString& text, const QColor& color, std::function<void()> onTap)
{
    QLabel* label = addText(text, color);
    // Link texts carry leading spaces for spacing, and the keyboard name drops them. For example,
    // "  开通会员" is named "开通会员".
    tappable(label, std::move(onTap), text.trimmed());
    return label;
}

QLabel* PaywallLine::addImage(const QString& asset, std::function<void()> onTap)
{
    auto* label = new QLabel(this);
    // The asset path becomes the object name, so segments and segment can find image segments by
    // it.
    label->setObjectName(asset);
    const QSize natural = PlayerImages::naturalSize(asset);
    // Cover fit in the strip's 30-pixel height.
    const QSize size = natural.isEmpty() ? QSize(30, 30) : natural.scaled(QSize(1000, 30), Qt::KeepAspectRatio);
    label->setFixedSize(size);
    // An unknown asset gives a null pixmap, and segments then reports the label's empty text
    // instead of the asset path.
    label->setPixmap(PlayerImages::pixmap(asset, size, devicePixelRatioF()));
    tappable(label, std::move(onTap), imageName(asset));
    m_row->addWidget(label);
    return label;
}

// A stretch item has no widget, so segments and segment skip it.
void PaywallLine::addStretch() { m_row->addStretch(1); }

QStringList PaywallLine::segments() const
{
    QStringList texts;
    for (int i = 0; i < m_row->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(m_row->itemAt(i)->widget()))
            texts << (label->pixmap().isNull() ? label->text() : label->objectName());
    return texts;
}

QLabel* PaywallLine::segment(const QString& text) const
{
    for (int i = 0; i < m_row->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(m_row->itemAt(i)->widget()))
            if (label->text() == text || label->objectName() == text) return label;
    return nullptr;
}

PlayerOverlayBottom::PlayerOverlayBottom(TipsStyle style, const PaywallState& state, PaywallActions* actions,
                                         QWidget* parent)
    : QWidget(parent), m_style(style), m_state(state), m_actions(actions)
{
    setObjectName(QStringLiteral("PlayerOverlayBottom"));
    // The strip's height matches the 30-pixel image segments. The line sits at the bottom left,
    // and the stretch takes the rest of the width.
    setFixedHeight(30);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(12, 0, 0, 0);
    m_line = new PaywallLine(14, this);
    frame->addWidget(m_line, 0, Qt::AlignLeft | Qt::AlignBottom);
    frame->addStretch(1);
    Log::d(QStringLiteral("PlayerOverlayBottom _buildTips:") + enumText(style));

    const QString minutes = QString::number(state.previewMinutes());
    // Each callback checks m_actions when it is tapped, not when it is built.
    const auto vip = [this] {
        if (m_actions) m_actions->purchaseVip();
    };
    const auto tvod = [this] {
        if (m_actions) m_actions->purchaseTvod(m_state.albumId);
    };
    const auto login = [this] {
        if (m_actions) m_actions->login(this);
    };
    const auto voucher = [this] { openVoucher(); };
    // Example: a preview of 6 minutes gives "试看6分钟，".
    const QString lead = QStringLiteral("试看") + minutes + QStringLiteral("分钟，");
    PaywallLine* l = m_line;
    switch (style) {
    case TipsStyle::OpenVipStyle:
        l->addImage(img("vora_player_open_vip_btn"), vip);
        break;
    case TipsStyle::TakeALookOpenVipStyle:
        l->addText(lead + QStringLiteral("观看全片请"), kWhite);
        l->addLink(QStringLiteral("  开通会员"), kGold, vip);
        // Only a viewer who is not logged in also gets the login link.
        if (!state.isLogin) {
            l->addText(QStringLiteral("  已是会员"), kWhite);
            l->addLink(QStringLiteral("  立即登录"), kGold, login);
        }
        break;
    case TipsStyle::TakeALookUseTicketStyle:
        if (state.isLogin) {
            l->addText(lead + QStringLiteral("观看全片请使用1张观影券"), kWhite);
            // Only the 立即使用 link joins the voucher targets in this branch.
            m_voucherTargets << l->addLink(QStringLiteral("  立即使用"), kGold, voucher);
        } else {
            l->addText(lead, kWhite);
            l->addLink(QStringLiteral("  开通会员"), kGold, vip);
            l->addText(QStringLiteral("赠券观看全片，已有券 "), kWhite);
            l->addLink(QStringLiteral("  登录观看"), kGold, login);
        }
        break;
    case TipsStyle::TakeALookBuyTicketStyle:
        l->addText(lead, kWhite);
        l->addLink(QStringLiteral("  开通会员"), kGold, vip);
        if (state.isLogin) {
            l->addText(QStringLiteral("赠券观看全片"), kWhite);
        } else {
            l->addText(QStringLiteral("赠券观看全片，已有券 "), kWhite);
            l->addLink(QStringLiteral("  登录观看"), kGold, login);
        }
        break;
    case TipsStyle::UseTicketStyle:
        // The voucher image appears only for a VIP with at least one ticket. Otherwise, for
        // example a VIP with 0 tickets, the open-VIP image is shown.
        if (state.isVip && state.ticketCount > 0) m_voucherTargets << l->addImage(img("vora_player_use_tickets"), voucher);
        else l->addImage(img("vora_player_open_vip_btn"), vip);
        break;
    case TipsStyle::TakeALookTVODBuyStyle:
        l->addText(lead + QStringLiteral("观看全片请"), kWhite);
        l->addLink(QStringLiteral("  立即购买"), kGold, tvod);
        if (!state.isLogin) {
            l->addText(QStringLiteral("  已购买可"), kWhite);
            l->addLink(QStringLiteral("  登录观看"), kGold, login);
        }
        break;
    case TipsStyle::UseTVODBuyStyle:
        l->addImage(img("vora_buy_right_now"), tvod);
        break;
    case TipsStyle::LookValidDaysStype:
        l->addText(QStringLiteral("观影有效期至："), kWhite);
        l->addText(state.validityText, kGold); // shown, not tappable
        break;
    }
    // Done after the switch so that every voucher target added above follows the busy flag.
    for (QWidget* target : m_voucherTargets) followVoucherBusy(target, m_actions);
}

void PlayerOverlayBottom::openVoucher()
{
    if (!m_actions) return;
    // The dialog texts come from the state this widget holds.
    VoucherDialogTexts texts{m_state.nameCn, QStringLiteral("1"), QString::number(m_state.ticketCount), m_state.validTime};
    m_actions->openVoucherDialog(this, texts, m_state.vid, m_state.albumId);
}

PlayerOverlayBottomTips::PlayerOverlayBottomTips(const QString& tips, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerOverlayBottomTips"));
    setFixedHeight(30);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(12, 0, 0, 0);
    m_text = new QLabel(tips, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(textStyle(kWhite, 14));
    frame->addWidget(m_text, 0, Qt::AlignLeft | Qt::AlignBottom);
    frame->addStretch(1);
}

QString PlayerOverlayBottomTips::tips() const { return m_text->text(); }

PlayerPaywallOverlay::PlayerPaywallOverlay(Kind kind, const PaywallState& state, PaywallActions* actions,
                                           QWidget* parent)
    : QWidget(parent), m_kind(kind), m_state(state), m_actions(actions)
{
    // Indexed by the enumeration's integer value, so this array's order must follow Kind.
    static const char* names[] = {"PlayerOverlayOpenVip", "PlayerOverlayBuyTovd", "PlayerOverlayUseTicket"};
    setObjectName(QLatin1String(names[int(kind)]));
    auto* outer = new QVBoxLayout(this);
    // Stretches above and below centre the column vertically; AlignHCenter centres it across.
    outer->addStretch(1);
    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setSpacing(16);
    column->setContentsMargins(20, 0, 20, 0);
    outer->addWidget(m_column, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    const auto vip = [this] {
        if (m_actions) m_actions->purchaseVip();
    };
    const auto tvod = [this] {
        if (m_actions) m_actions->purchaseTvod(m_state.albumId);
    };
    const auto login = [this] {
        if (m_actions) m_actions->login(this);
    };

    switch (kind) {
    case Kind::OpenVip:
        addHeadline(QStringLiteral("本片为会员专享内容，继续观看请开通会员"));
        addButton(QStringLiteral("开通会员"), vip);
        if (!state.isLogin) {
            PaywallLine* line = addLine();
            line->addText(QStringLiteral("已是会员 "), kWhite);
            line->addLink(QStringLiteral("  请登录观看"), kGold, login);
        }
        break;
    case Kind::BuyTovd:
        addHeadline(QStringLiteral("试看已结束，应版权方要求，完整视频需购买观看"));
        // Example: a price of "12" gives "12元购买本片".
        addButton(state.price + QStringLiteral("元购买本片"), tvod);
        if (!state.isLogin) {
            PaywallLine* line = addLine();
            line->addText(QStringLiteral("已购买 "), kWhite);
            line->addLink(QStringLiteral("  请登录观看"), kGold, login);
        }
        break;
    case Kind::UseTicket:
        // Three cases: not logged in; logged in without tickets; logged in with at least one
        // ticket.
        if (!state.isLogin) {
            addHeadline(QStringLiteral("试看已结束，开通会员即可用券观看"));
            addSecondLine(QStringLiteral("开通会员赠送观影券"), kGrey);
            addButton(QStringLiteral("开通会员免费看"), vip);
            PaywallLine* line = addLine();
            line->addText(QStringLiteral("若已有券，"), kWhite);
            line->addLink(QStringLiteral("请登录观看"), kGold, login);
        } else if (state.ticketCount < 1) {
            // maxLines 2 turns on word wrap, capped at 520 pixels.
            addHeadline(QStringLiteral("试看已结束，您当前无可用观影券观看完整观看，可续费会员用券观看或购买单片"), 2);
            addButton(QStringLiteral("续费会员用券观看"), vip);
            PaywallLine* line = addLine();
            line->addText(QStringLiteral("或 "), kWhite);
            // A VIP sees 会员价 and any other viewer 原价, each followed by the currency sign, the
            // price and 购买.
            const QString price = (state.isVip ? QStringLiteral("会员价") : QStringLiteral("原价")) +
                                  QChar(0xFFE5) + state.price + QStringLiteral("购买");
            line->addLink(price, kPriceLink, tvod);
        } else {
            addHeadline(QStringLiteral("试看已结束，使用观影券即可完整观看"));
            PaywallLine* line = addLine();
            line->addText(QStringLiteral("您有"), kWhite);
            line->addText(QString::number(state.ticketCount) + QStringLiteral("张"), kGold);
            line->addText(QStringLiteral("观影券"), kWhite);
            // In this overlay only this button follows the voucher busy flag.
            m_voucherTargets << addButton(QStringLiteral("使用观影券观看"), [this] { openVoucher(); });
        }
        break;
    }
    for (QWidget* target : m_voucherTargets) followVoucherBusy(target, m_actions);
}

QLabel* PlayerPaywallOverlay::addHeadline(const QString& text, int maxLines)
{
    auto* label = new QLabel(text, m_column);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // A single-line headline never wraps and has no width cap.
    label->setWordWrap(maxLines > 1);
    if (maxLines > 1) label->setMaximumWidth(520);
    label->setStyleSheet(textStyle(kWhite, 16));
    m_column->layout()->addWidget(label);
    return label;
}

QLabel* PlayerPaywallOverlay::addSecondLine(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text, m_column);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(textStyle(color, 14));
    m_column->layout()->addWidget(label);
    return label;
}

QLabel* PlayerPaywallOverlay::addButton(const QString& text, std::function<void()> onTap)
{
    auto* button = new QLabel(text, m_column);
    button->setTextFormat(Qt::PlainText);
    button->setAlignment(Qt::AlignCenter);
    // A height of 38 and a radius of 19 make a pill shape, and the focus ring uses the same
    // radius. The disabled style shows the busy state.
    button->setFixedHeight(38);
    button->setMinimumWidth(180);
    button->setStyleSheet(QStringLiteral("QLabel { color: #3F2E09; font-size: 15px; border-radius: 19px; padding: 0 28px;"
                                         " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #EFC88F,"
                                         " stop:1 #C39655); }"
                                         "QLabel:disabled { color: #7F6E49; }"));
    tappable(button, std::move(onTap), text);
    KeyFocus::setRingRadius(button, 19);
    // The cast holds because the constructor gives m_column a QVBoxLayout.
    static_cast<QVBoxLayout*>(m_column->layout())->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

PaywallLine* PlayerPaywallOverlay::addLine()
{
    auto* line = new PaywallLine(14, m_column);
    static_cast<QVBoxLayout*>(m_column->layout())->addWidget(line, 0, Qt::AlignHCenter);
    return line;
}

QStringList PlayerPaywallOverlay::texts() const
{
    QStringList out;
    for (int i = 0; i < m_column->layout()->count(); ++i) {
        QWidget* w = m_column->layout()->itemAt(i)->widget();
        // A plain label reports its text. A PaywallLine reports its segments joined with no
        // separator, where an image segment adds its asset path.
        if (auto* label = qobject_cast<QLabel*>(w)) out << label->text();
        else if (auto* line = qobject_cast<PaywallLine*>(w)) out << line->segments().join(QString());
    }
    return out;
}

QWidget* PlayerPaywallOverlay::target(const QString& text) const
{
    for (QLabel* label : m_column->findChildren<QLabel*>())
        if (label->text() == text && label->cursor().shape() == Qt::PointingHandCursor) return label;
    return nullptr;
}

void PlayerPaywallOverlay::openVoucher()
{
    if (!m_actions) return;
    VoucherDialogTexts texts{m_state.nameCn, QStringLiteral("1"), QString::number(m_state.ticketCount), m_state.validTime};
    m_actions->openVoucherDialog(this, texts, m_state.vid, m_state.albumId);
}

void PlayerPaywallOverlay::paintEvent(QPaintEvent*)
{
    // Fills the whole widget, so the picture behind it is dimmed evenly.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 178)); // black at 70 %
}
