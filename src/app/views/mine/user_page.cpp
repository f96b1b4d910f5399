/*
 * Builds the user centre page: a stacked layout that switches between a spinner and a scrolling
 * list. The list holds the header, the history entry and strip, favourites, about, a credit-skip
 * switch and the update check. refresh redraws from the view model's changed signal and from
 * UserInfoServer's state. Listener callbacks, the navigation bar and a single-shot timer all lead
 * to refreshPage, which asks the model to reload. Sheets open through the Navigator and the player
 * through PlayerPageHelper, and each return arms the timer.
 */
#include "views/mine/user_page.h"

#include "base/app_config.h"
#include "base/user_info_server.h"
#include "platform/update_channel.h"
#include "player/player_page_helper.h"
#include "tools/launch_vip_purchase.h"
#include "tools/log.h"
#include "tools/ov_alert_msg_manager.h"
#include "tools/util.h"
#include "view_models/user_page_view_model.h"
#include "views/home/channel_view.h"
#include "views/mine/history_strip.h"
#include "views/mine/user_about_page.h"
#include "views/mine/user_favorite_page.h"
#include "views/mine/user_history_page.h"
#include "views/project/app_assets.h"
#include "views/project/cache_image.h"
#include "views/project/key_focus.h"
#include "views/project/navigation_bar.h"
#include "views/project/navigator.h"
#include "views/project/page_background.h"
#include "views/project/popup_parts.h"
#include "views/project/pressable.h"
#include "views/project/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The horizontal inset shared by the header, entries, dividers and strip, so their edges line up.
constexpr int kSideMargin = 40;
const QString kArrow = QStringLiteral("assets/images/myarrow.png");
const QString kArrowHovered = QStringLiteral("assets/images/myarrowsel.png");

// Makes a label of exactly size showing the asset scaled to that size.
QLabel* imageLabel(const QString& asset, QSize size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(size);
    // Without a parent the pixmap is made at ratio 1.0.
    label->setPixmap(AppAssets::pixmap(asset, size, parent ? parent->devicePixelRatioF() : 1.0));
    return label;
}

// Anything that acts on a left click.
using Clickable = Pressable<QWidget>;

// A text that acts on a left click.
class ClickLabel final : public Pressable<QLabel> {
public:
    // The same handler serves the mouse click and, through KeyFocus, the keyboard control named by
    // the text.
    ClickLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
        : Pressable<QLabel>(onClick, text, parent)
    {
        // Plain text, so any markup in the string is shown as typed.
        setTextFormat(Qt::PlainText);
        KeyFocus::makeControl(this, text, onClick);
    }
};

// One entry of the list: an optional icon, the text, what the entry adds at its right, and an
// arrow that turns red while the pointer is over the entry.
class EntryRow final : public Clickable {
public:
    EntryRow(const QString& icon, const QString& text, bool arrow, std::function<void()> onClick, QWidget* parent)
        : Clickable(onClick, parent)
    {
        setObjectName(QStringLiteral("userEntry"));
        // UserPage::entry finds a row by this property.
        setProperty("entryText", text);
        // A row that only holds a control of its own (the switch) is no stop itself.
        if (onClick) KeyFocus::makeControl(this, text, onClick);
        else setAccessibleName(text);
        setFixedHeight(56);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
        m_row->setSpacing(10);
        // An empty icon path adds nothing, so the text starts at the margin.
        if (!icon.isEmpty()) m_row->addWidget(imageLabel(icon, QSize(20, 20), this));
        m_row->addWidget(popup_parts::plainLabel(text, 16, Theme::white, this));
        m_extras = new QHBoxLayout();
        m_extras->setSpacing(10);
        // Stretch factor 1 lets the extras take all free room between the text and the arrow.
        m_row->addLayout(m_extras, 1);
        if (arrow) {
            m_arrow = imageLabel(kArrow, QSize(16, 16), this);
            m_arrow->setObjectName(QStringLiteral("entryArrow"));
            m_row->addWidget(m_arrow);
        }
    }
    QHBoxLayout* extras() const { return m_extras; }

protected:
    // Hovering anywhere on the row, not only over the arrow, switches it to the hovered asset.
    void enterEvent(QEnterEvent*) override { setArrow(kArrowHovered); }
    void leaveEvent(QEvent*) override { setArrow(kArrow); }

private:
    void setArrow(const QString& asset)
    {
        // Rows built without an arrow keep m_arrow null and ignore hovering.
        if (!m_arrow) return;
        m_arrow->setPixmap(AppAssets::pixmap(asset, QSize(16, 16), devicePixelRatioF()));
        // The property records which arrow is showing.
        m_arrow->setProperty("asset", asset);
    }
    QHBoxLayout* m_row;
    QHBoxLayout* m_extras;
    QLabel* m_arrow = nullptr;
};

// An on/off switch: a 44 × 24 track, red while on, inside a margin that keeps the keyboard's
// outline apart from the track (the outline is red too). A checkable button: Space, Enter and a
// click turn it, and a screen reader hears its state and each change.
class ToggleSwitch final : public QAbstractButton {
public:
    static constexpr int kMargin = 4;
    static constexpr QSize kTrack{44, 24};

    ToggleSwitch(bool on, std::function<void(bool)> onChange, QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setChecked(on);
        // The widget is 52 × 32: the 44 × 24 track plus 4 on each side.
        setFixedSize(kTrack.grownBy(QMargins(kMargin, kMargin, kMargin, kMargin)));
        setCursor(Qt::PointingHandCursor);
        // StrongFocus lets both Tab and a click give it the keyboard.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("自动跳过片头片尾"));
        KeyFocus::setOwnRing(this);
        // toggled fires for clicks, keys and setChecked alike; the constructor's setChecked runs
        // before this connection, so the starting state is not reported back.
        connect(this, &QAbstractButton::toggled, this, [onChange = std::move(onChange)](bool now) {
            if (onChange) onChange(now);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect track(QPoint(kMargin, kMargin), kTrack);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? Theme::accent : QColor(0x55, 0x55, 0x5A));
        // A radius of 12, half the track's height, makes the ends fully round.
        painter.drawRoundedRect(track, 12, 12);
        painter.setBrush(Theme::white);
        // The track spans x 4 to 47, so the 20-wide knob sits at x 26 when on, 2 short of the
        // right end, and at x 6 when off.
        const int x = isChecked() ? track.right() - 21 : track.left() + 2;
        painter.drawEllipse(QRect(x, track.top() + 2, 20, 20));
        // Round the track with the page showing between.
        if (KeyFocus::ringShown(this)) KeyFocus::paintRing(painter, rect(), height() / 2.0);
    }
};

// The membership card in gold: two lines and an arrow.
class MembershipCard final : public Clickable {
public:
    MembershipCard(std::function<void()> onClick, QWidget* parent) : Clickable(onClick, parent)
    {
        setObjectName(QStringLiteral("membershipCard"));
        setFixedSize(250, 76);
        KeyFocus::makeControl(this, QString(), onClick);
        // Matches the 8 corners painted below.
        KeyFocus::setRingRadius(this, 8);
    }
    void setTexts(const QString& first, const QString& second)
    {
        m_first = first;
        m_second = second;
        setAccessibleName(first);
        // A screen reader gets the first line as the name and the second as the description.
        setAccessibleDescription(second);
        update();
    }
    QStringList texts() const { return {m_first, m_second}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(rect().topLeft(), rect().bottomRight());
        fill.setColorAt(0, QColor(0x3A, 0x30, 0x22));
        fill.setColorAt(1, QColor(0x25, 0x20, 0x19));
        painter.setPen(QPen(QColor(0xDA, 0xB1, 0x76, 0x80), 1));
        painter.setBrush(fill);
        // Inset by half a pixel so the 1-wide border falls on whole pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        QFont first = Theme::font(17, QFont::Medium);
        painter.setFont(first);
        painter.setPen(Theme::membership);
        // The arrow follows the first line: for a 68-wide text it starts at x 18 + 68 + 4 = 90.
        const int firstWidth = QFontMetrics(first).horizontalAdvance(m_first);
        painter.drawText(QRect(18, 12, width() - 36, 26), Qt::AlignLeft | Qt::AlignVCenter, m_first);
        painter.drawPixmap(QRect(18 + firstWidth + 4, 19, 12, 12),
                           AppAssets::pixmap(QStringLiteral("assets/images/yellowarrow.png"), QSize(12, 12),
                                             devicePixelRatioF()));
        QFont second = Theme::font(13);
        painter.setFont(second);
        painter.setPen(QColor(0xDA, 0xB1, 0x76, 0xC0));
        // Only the second line is elided, at the 214 left between the 18 insets on both sides.
        painter.drawText(QRect(18, 42, width() - 36, 22), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(second).elidedText(m_second, Qt::ElideRight, width() - 36));
    }

private:
    QString m_first;
    QString m_second;
};

// The round avatar: the default picture, the account's picture over it when it has one.
class AvatarView final : public Clickable {
public:
    AvatarView(std::function<void()> onClick, QWidget* parent) : Clickable(onClick, parent)
    {
        setObjectName(QStringLiteral("userAvatar"));
        KeyFocus::makeControl(this, QStringLiteral("头像"), onClick);
        // A ring radius of 36, half the 72 size, makes the focus ring a circle.
        KeyFocus::setRingRadius(this, 36);
        setFixedSize(72, 72);
    }
    void setUrl(const QString& url)
    {
        // The same URL keeps the current picture instead of loading it again.
        if (url == m_url) return;
        m_url = url;
        // Deleting through the QPointer does nothing when there is no picture; an empty URL then
        // leaves only the default painted below.
        delete m_picture;
        if (url.isEmpty()) return;
        m_picture = new CachedNetImg(url, QStringLiteral("assets/images/default_avatar.png"),
                                     QStringLiteral("assets/images/default_avatar.png"), this, 36);
        m_picture->setGeometry(rect());
        // Clicks pass through the picture to the avatar.
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture->show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // Clipping to the circle rounds the default picture; the network picture, a child widget,
        // draws over it.
        painter.setClipPath(circle);
        painter.drawPixmap(rect(), AppAssets::pixmap(QStringLiteral("assets/images/default_avatar.png"), size(),
                                                     devicePixelRatioF()));
    }

private:
    QString m_url;
    QPointer<CachedNetImg> m_picture;
};

QWidget* divider(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    // The separator is inset by the side margin like the entries.
    row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    row->addWidget(popup_parts::separator(holder));
    return holder;
}

} // namespace

UserPage::UserPage(QWidget* parent) : QWidget(parent), m_model(new UserPageViewModel(this))
{
    setObjectName(QStringLiteral("userPage"));
    fillPageBackground(this);

    // Index 0 is the spinner and 1 the content; refresh and shownState rely on this order.
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(popup_parts::centredSpinner(this));

    auto* shown = new QWidget(this);
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The one callback given to the navigation bar here reloads the page.
    column->addWidget(new VoraNavigationBar(false, false, {}, {}, [this] { refreshPage(); }, {}, shown));
    m_scroll = new QScrollArea(shown);
    m_scroll->setObjectName(QStringLiteral("userPageList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChannelView::styleScrollBar(m_scroll);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus); // it scrolls to the control that has the keyboard
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    m_stack->addWidget(shown);

    // Created without a parent; setWidget below gives it to the scroll area.
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 24, 0, 0);
    lines->setSpacing(0);

    // 1. The header.
    auto* header = new QWidget(list);
    header->setObjectName(QStringLiteral("userHeader"));
    // Its middle column centres with stretches: without this the header would take a share of
    // the room a tall window leaves below the entries.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* headerRow = new QHBoxLayout(header);
    // The 24 bottom margin spaces the header from the history entry.
    headerRow->setContentsMargins(kSideMargin, 0, kSideMargin, 24);
    headerRow->setSpacing(18);
    m_avatar = new AvatarView([this] { jumpLogin(); }, header);
    headerRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto* middle = new QWidget(header);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    middleColumn->setSpacing(6);
    middleColumn->addStretch();
    m_name = popup_parts::plainLabel(QString(), 20, Theme::white, middle);
    m_name->setObjectName(QStringLiteral("userName"));
    m_name->setMinimumWidth(10);
    // Ignored lets a long name shrink instead of widening the header; the minimum keeps 10 of it.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middleColumn->addWidget(m_name);
    auto* uidRow = new QHBoxLayout();
    uidRow->setSpacing(14);
    m_uid = popup_parts::plainLabel(QString(), 13, Theme::secondaryText, middle);
    m_uid->setObjectName(QStringLiteral("userUid"));
    uidRow->addWidget(m_uid);
    // The task is started and left to run; the page does not wait for it.
    auto manageRenewal = [] {
        auto task = LaunchVipPurchase::launchAutoSubscribeH5Page();
        Q_UNUSED(task);
    };
    // The label and the arrow make one click target and one keyboard stop.
    auto* renew = new Clickable(manageRenewal, middle);
    renew->setObjectName(QStringLiteral("autoRenewEntry"));
    KeyFocus::makeControl(renew, QStringLiteral("管理自动续费"), manageRenewal);
    auto* renewRow = new QHBoxLayout(renew);
    renewRow->setContentsMargins(0, 0, 0, 0);
    renewRow->setSpacing(2);
    renewRow->addWidget(popup_parts::plainLabel(QStringLiteral("管理自动续费"), 13, Theme::membership, renew));
    renewRow->addWidget(imageLabel(QStringLiteral("assets/images/yellowarrow.png"), QSize(12, 12), renew));
    // refreshHeader shows it only for signed-in accounts with auto-subscription.
    m_autoRenew = renew;
    uidRow->addWidget(renew);
    uidRow->addStretch();
    middleColumn->addLayout(uidRow);
    auto* signIn = new ClickLabel(QStringLiteral("点击登录"), [this] { jumpLogin(); }, middle);
    signIn->setObjectName(QStringLiteral("signInText"));
    signIn->setFont(Theme::font(20));
    popup_parts::setTextColor(signIn, Theme::white);
    // Shown only while signed out; the name and UID take its place otherwise.
    m_signIn = signIn;
    middleColumn->addWidget(signIn);
    middleColumn->addStretch();
    // Stretch factor 1 gives the middle column the room between the avatar and the card.
    headerRow->addWidget(middle, 1);
    m_card = new MembershipCard(
        [] {
            Log::d(QStringLiteral("会员"));
            auto task = LaunchVipPurchase::launchVipPurchaseH5Page();
            Q_UNUSED(task);
        },
        header);
    headerRow->addWidget(m_card, 0, Qt::AlignVCenter);
    lines->addWidget(header);

    // 2, 3. The history entry and strip.
    lines->addWidget(new EntryRow(QString(), QStringLiteral("播放记录"), true, [this] {
        Log::d(QStringLiteral("播放记录"));
        auto task = jumpSubPage(VoraJumpPage::historyPage);
        Q_UNUSED(task);
    }, list));
    // A strip click plays that record at once, without opening the history sheet.
    m_strip = new HistoryStrip(list);
    m_strip->setOnClick([this](int index) {
        auto task = playFromStrip(index);
        Q_UNUSED(task);
    });
    // The holder carries the margins and is what refresh hides when the history is empty.
    auto* stripHolder = new QWidget(list);
    auto* stripRow = new QHBoxLayout(stripHolder);
    stripRow->setContentsMargins(kSideMargin, 0, kSideMargin, 16);
    stripRow->addWidget(m_strip);
    stripHolder->setObjectName(QStringLiteral("historyStripHolder"));
    lines->addWidget(stripHolder);
    lines->addWidget(divider(list));

    // 5-8. Favourites and about.
    lines->addWidget(new EntryRow(QStringLiteral("assets/images/myfavor.png"), QStringLiteral("我的收藏"), true, [this] {
        Log::d(QStringLiteral("我的收藏"));
        auto task = jumpSubPage(VoraJumpPage::collectedPage);
        Q_UNUSED(task);
    }, list));
    lines->addWidget(divider(list));
    lines->addWidget(new EntryRow(QStringLiteral("assets/images/myattention.png"), QStringLiteral("关于我们"), true, [this] {
        Log::d(QStringLiteral("关于我们"));
        auto task = jumpSubPage(VoraJumpPage::aboutPage);
        Q_UNUSED(task);
    }, list));
    lines->addWidget(divider(list));

    // 9. Credit skipping.
    auto* skip = new EntryRow(QStringLiteral("assets/images/jump_trail_icon.png"), QStringLiteral("自动跳过片头片尾"), false,
                              {}, list);
    skip->setCursor(Qt::ArrowCursor);
    // Starts from the stored setting and writes each change back through Util.
    m_switch = new ToggleSwitch(Util::operatorMovieJumpHeadTipIsAllowed(), [](bool on) {
        Log::d(QStringLiteral("switch value is ") + (on ? QStringLiteral("true") : QStringLiteral("false")));
        Util::saveOperatorMovieJumpHeadTipIsAllowed(on);
    }, skip);
    m_switch->setObjectName(QStringLiteral("creditSkipSwitch"));
    // The track lines up with the other entries' right edge; its margin lies beyond.
    skip->layout()->setContentsMargins(kSideMargin, 0, kSideMargin - ToggleSwitch::kMargin, 0);
    skip->extras()->addStretch();
    skip->extras()->addWidget(m_switch);
    lines->addWidget(skip);
    lines->addWidget(divider(list));

    // 11. The update check.
    auto* update = new EntryRow(QStringLiteral("assets/images/check_update_icon.png"), QStringLiteral("检查版本更新"), true,
                                [this] { checkUpdate(); }, list);
    // refreshUpdateEntry shows either this badge or the up-to-date text, never both.
    m_badge = imageLabel(QStringLiteral("assets/images/new_version_icon.png"), QSize(34, 16), update);
    m_badge->setObjectName(QStringLiteral("newVersionBadge"));
    m_badge->setAccessibleName(QStringLiteral("有新版本"));
    update->extras()->addWidget(m_badge);
    // The stretch keeps the badge beside the title and pushes the text to the right end.
    update->extras()->addStretch();
    m_latest = popup_parts::plainLabel(QStringLiteral("当前已是最新版本"), 14, Theme::secondaryText, update);
    m_latest->setObjectName(QStringLiteral("latestVersionText"));
    update->extras()->addWidget(m_latest);
    lines->addWidget(update);

    // 12-16. Room for the last entry to scroll clear of the window's bottom.
    lines->addSpacing(100);
    // The final stretch keeps the entries at the top when the window is taller than the list.
    lines->addStretch();
    m_scroll->setWidget(list);
    // The arrow keys move through the header's controls and down the entries; the strip takes
    // Left and Right for its cards.
    KeyFocus::moveWithArrows(list);

    // One timer serves every delayed reload; each start replaces a pending one, so quick returns
    // collapse into a single refreshPage.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_refreshTimer, &QTimer::timeout, this, &UserPage::refreshPage);
    // changed drives refresh, which redraws from the model without asking it to reload.
    connect(m_model, &UserPageViewModel::changed, this, &UserPage::refresh);

    // Start: the profile re-read without waiting, the listeners, the tip, the update feed.
    auto reread = UserInfoServer::refreshUserInfo();
    Q_UNUSED(reread);
    // Both registrations are undone in the destructor; their callbacks all lead to refreshPage.
    ListenerTool::addVoraListener(this);
    UserInfoServer::addVoraListener(this);
    // Read once here; refreshHeader puts it on the card for non-members.
    m_vipTipText = OVAlertMsgManager::_instance().getOVAlertMsgByAlertID();
    // Left running; refreshUpdateEntry reads its outcome through hasNewVersion.
    auto check = m_model->checkNewAppVersion(ConstConfig::appUpdateURL());
    Q_UNUSED(check);
    // refresh runs before loadHistory, so the header reflects the account at once.
    refresh();
    m_model->loadHistory();
}

UserPage::~UserPage()
{
    ListenerTool::removeVoraListener(this);
    UserInfoServer::removeVoraListener(this);
}

QString UserPage::shownState() const { return m_stack->currentIndex() == 0 ? QStringLiteral("loading") : QStringLiteral("shown"); }

QWidget* UserPage::entry(const QString& text) const
{
    // Looks up rows by object name and entryText; with two rows of the same text the first one
    // found wins, and no match gives nullptr.
    for (QWidget* row : findChildren<QWidget*>(QStringLiteral("userEntry")))
        if (row->property("entryText").toString() == text) return row;
    return nullptr;
}

QStringList UserPage::headerTexts() const
{
    // isVisible also needs every ancestor to be shown, so a page that is not on screen returns
    // only the card's two texts.
    QStringList out;
    if (m_name->isVisible()) out << m_name->text();
    if (m_uid->isVisible()) out << m_uid->text();
    if (m_autoRenew->isVisible()) out << QStringLiteral("管理自动续费");
    if (m_signIn->isVisible()) out << m_signIn->text();
    // The card's texts are added without a visibility check.
    out << static_cast<MembershipCard*>(m_card)->texts();
    return out;
}

void UserPage::refreshPage()
{
    // Only the model reloads here; the widgets change in refresh.
    m_model->refreshPage();
}

void UserPage::refresh()
{
    // The header and update entry refresh even while loading; only the strip waits for the data.
    refreshHeader();
    refreshUpdateEntry();
    if (m_model->isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    m_strip->setItems(m_model->historyItems());
    // An empty history takes no space.
    m_strip->parentWidget()->setVisible(!m_model->historyItems().empty());
    m_stack->setCurrentIndex(1);
}

void UserPage::refreshHeader()
{
    // Read from UserInfoServer on each refresh, not kept in the page.
    const bool signedIn = UserInfoServer::isLogin();
    const bool vip = UserInfoServer::isUserVip();
    static_cast<AvatarView*>(m_avatar)->setUrl(UserInfoServer::getHeadImg());
    // The texts are set in both states; visibility alone decides which ones show.
    m_name->setText(UserInfoServer::getName());
    m_uid->setText(QStringLiteral("UID:") + UserInfoServer::getUid());
    m_name->setVisible(signedIn);
    m_uid->setVisible(signedIn);
    m_autoRenew->setVisible(signedIn && UserInfoServer::isAutoSubscribe());
    m_signIn->setVisible(!signedIn);
    // A member sees "会员续费" and the expiry date followed by "到期"; anyone else sees "开通会员" with the
    // tip read at construction.
    static_cast<MembershipCard*>(m_card)->setTexts(vip ? QStringLiteral("会员续费") : QStringLiteral("开通会员"),
                                                   vip ? UserInfoServer::getVipDate() + QStringLiteral("到期") : m_vipTipText);
}

void UserPage::refreshUpdateEntry()
{
    m_badge->setVisible(m_model->hasNewVersion());
    m_latest->setVisible(!m_model->hasNewVersion());
}

void UserPage::checkUpdate()
{
    Log::d(QStringLiteral("检测更新"));
#ifdef Q_OS_MACOS
    UpdateChecker::checkMacUpdate();
#else
    UpdateChecker::checkWinUpdate();
#endif
    // Where no update framework answers, the feed's download page opens in the browser; the
    // client downloads and runs nothing itself.
    if (const auto address = m_model->updateTapAddress()) {
        auto open = Util::openInBrowser(*address); // runs on its own
        Q_UNUSED(open);
    }
}

void UserPage::jumpLogin()
{
    // The avatar and the sign-in text both land here: when signed in it opens the sign-out page,
    // otherwise the login page.
    if (UserInfoServer::isLogin()) UserInfoServer::outLoginPage(this);
    else UserInfoServer::showLoginPage(this);
}

QCoro::Task<void> UserPage::jumpSubPage(VoraJumpPage page)
{
    Navigator* navigator = Navigator::of(this);
    // Without a Navigator nothing is created, so no sheet is left without an owner.
    if (!navigator) co_return;
    QWidget* sheet = nullptr;
    switch (page) {
    // Each sheet is built fresh, and its constructor starts its own load each time it opens.
    case VoraJumpPage::historyPage: sheet = new UserHistoryPage(); break;
    case VoraJumpPage::collectedPage: sheet = new UserFavoritePage(); break;
    // The default branch serves aboutPage and any other value.
    default: sheet = new UserAboutPage(); break;
    }
    // The page can be gone by the time the sheet closes, so the pointer is checked after the wait.
    QPointer<UserPage> self(this);
    const QVariant closed = co_await navigator->pushAndWait(
        sheet, RouteOptions::transparentPage(RouteOptions::Transition::SlideFromBottom, 200, 100));
    Q_UNUSED(closed);
    // The reload is delayed by kSheetReloadMs through the shared timer.
    if (self) self->m_refreshTimer.start(kSheetReloadMs);
}

QCoro::Task<void> UserPage::playFromStrip(int index)
{
    const auto& items = m_model->historyItems();
    if (index < 0 || index >= int(items.size())) co_return;
    // Copied, so the ids survive changes to the list during the wait.
    const auto item = items[size_t(index)];
    QPointer<UserPage> self(this);
    const QVariant closed = co_await PlayerPageHelper::enterInPlayerPagesAsync(
        this, item.vid.value_or(QString()), item.pid.value_or(QString()), item.cid.value_or(QString()));
    Q_UNUSED(closed);
    // Returning from the player schedules the reload with kPlayReloadMs instead.
    if (self) self->m_refreshTimer.start(kPlayReloadMs);
}

// Each listener event reloads the page through the model; the arguments are ignored.
void UserPage::onHistoryRefresh(const QString&) { refreshPage(); }
void UserPage::onLoginSuccess(const JsonValue&) { refreshPage(); }
void UserPage::onLogoutSuccess(const JsonValue&) { refreshPage(); }
