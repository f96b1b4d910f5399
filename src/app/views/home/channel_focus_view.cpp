/*
 * Shows a paged carousel of posters for either the channel's focus items or one block's contents,
 * with a member panel beside it on the VIP channel. Pages are built on first use and kept;
 * layoutItems places the one or two visible pages from three states: a running slide (m_from set),
 * a pointer drag (m_drag non-zero), or rest. next and previous go through slideTo, which switches
 * m_index at once and lets the animation's value move both pages until its finished handler clears
 * m_from. A five-second timer calls next while there is more than one page; a drag pauses it and
 * keyboard focus stops it. The panel starts following account changes at the first showing.
 */
#include "views/home/channel_focus_view.h"

#include "base/user_info_server.h"
#include "base/app_holders.h"
#include "tools/launch_vip_purchase.h"
#include "view_models/channel_view_model.h"
#include "view_models/user_view_model.h"
#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/key_focus_accessible.h"
#include "views/project/shadow_arrow.h"
#include "views/project/theme.h"
#include "views/project/vora_placeholder_image.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

// The member's status and the purchase button, beside the VIP channel's carousel.
class ChannelUserPanel : public QWidget {
public:
    explicit ChannelUserPanel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("channelUserPanel"));
        // Fixed size; the carousel puts it 60 pixels from the right edge and keeps the page marks
        // 300 pixels clear of that edge.
        setFixedSize(228, 244);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 30, 0, 37);
        column->setSpacing(0);
        m_avatar = new QLabel(this);
        m_avatar->setFixedSize(52, 52);
        m_avatar->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/default_avatar.png"), QSize(52, 52),
                                              devicePixelRatioF()));
        m_avatar->setAccessibleName(QStringLiteral("头像"));
        column->addWidget(m_avatar, 0, Qt::AlignHCenter);
        column->addSpacing(18);
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("userName"));
        m_name->setTextFormat(Qt::PlainText);
        m_name->setMaximumWidth(160);
        m_name->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
        // Signing in from the keyboard, as a press on the name does.
        KeyFocus::makeControl(m_name, QString(), [this] {
            // Does nothing once signed in.
            if (!UserInfoServer::isLogin()) UserInfoServer::showLoginPage(this);
        });
        m_vipMark = new QLabel(this);
        m_vipMark->setPixmap(AppAssets::pixmap(QStringLiteral("assets/images/vip_icon_channel.png"), {}, devicePixelRatioF()));
        auto* nameRow = new QHBoxLayout;
        nameRow->addStretch();
        nameRow->addWidget(m_name);
        nameRow->addSpacing(6);
        nameRow->addWidget(m_vipMark);
        nameRow->addStretch();
        column->addLayout(nameRow);
        column->addSpacing(10);
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("userStatus"));
        m_status->setAlignment(Qt::AlignCenter);
        column->addWidget(m_status);
        column->addSpacing(10);
        column->addStretch();
        m_button = new QPushButton(this);
        m_button->setObjectName(QStringLiteral("vipButton"));
        m_button->setFixedSize(180, 34);
        m_button->setCursor(Qt::PointingHandCursor);
        m_button->setStyleSheet(QStringLiteral("QPushButton { background: #DAB176; color: #222222; border-radius: 17px;"
                                               " font-size: 14px; border: none; }"));
        QObject::connect(m_button, &QPushButton::clicked, this, [] {
            // The result of launching the purchase page is not used.
            auto open = LaunchVipPurchase::launchVipPurchaseH5Page();
            Q_UNUSED(open);
        });
        column->addWidget(m_button, 0, Qt::AlignHCenter);
        // Fills the texts now; the carousel calls refresh again on each account change after its
        // first showing.
        refresh();
    }

    void refresh()
    {
        const bool login = UserInfoServer::isLogin(), vip = UserInfoServer::isUserVip();
        const QString name = UserInfoServer::getName();
        // An empty name shows a fixed prompt in its place.
        m_name->setText(name.isEmpty() ? QStringLiteral("点击登录") : name);
        const bool canLogIn = !login;
        m_name->setCursor(canLogIn ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A button while it signs in, the account's name after.
        KeyFocus::setAccessible(m_name, canLogIn ? QAccessible::Button : QAccessible::StaticText);
        m_name->setAccessibleName(m_name->text());
        // A stop only while it signs in; a press leaves the focus where it was.
        m_name->setFocusPolicy(canLogIn ? Qt::TabFocus : Qt::NoFocus);
        m_avatar->setCursor(canLogIn ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_vipMark->setVisible(vip);
        if (vip)
            m_status->setText(QStringLiteral("<span style='color:#999999;font-size:13px'>澜昱视频会员 </span>"
                                             "<span style='color:#DAB176;font-size:13px'>%1</span>"
                                             "<span style='color:#999999;font-size:13px'> 到期</span>")
                                  .arg(UserInfoServer::getVipDate().toHtmlEscaped()));
        else
            m_status->setText(QStringLiteral("<span style='color:#999999;font-size:13px'>开会员独享大片</span>"));
        m_button->setText(vip ? QStringLiteral("立即续费") : QStringLiteral("开通会员"));
        m_button->setAccessibleName(m_button->text());
        // The user's picture over the default avatar, in a circle.
        delete m_picture;
        m_picture = nullptr;
        // Each refresh drops the previous picture view; with no picture only the default avatar
        // remains.
        const QString picture = UserInfoServer::getHeadImg();
        if (!picture.isEmpty()) {
            m_picture = VoraNetworkImage::network(picture, BoxFit::cover, 52, 52, m_avatar);
            // Half of the 52-pixel size, which makes the picture a circle.
            m_picture->setCornerRadius(26);
            m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A picture that fails leaves the default avatar, not the placeholder logo.
            QObject::connect(m_picture, &NetworkImageView::stateChanged, m_picture, [view = m_picture](NetworkImageView::State state) {
                view->setVisible(state == NetworkImageView::State::loaded);
            });
            // Covers a state the picture reached before the connection was made.
            m_picture->setVisible(m_picture->state() == NetworkImageView::State::loaded);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), 4, 4);
        // Translucent black with rounded corners behind the panel's content.
        p.fillPath(path, QColor(0, 0, 0, 0xBF));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        // Once signed in, a release does nothing; otherwise it opens sign-in only over the avatar
        // or the name.
        if (UserInfoServer::isLogin()) return;
        if (m_avatar->geometry().contains(at) || m_name->geometry().contains(at)) UserInfoServer::showLoginPage(this);
    }

private:
    QLabel* m_avatar;
    QLabel* m_name;
    QLabel* m_vipMark;
    QLabel* m_status;
    QPushButton* m_button;
    NetworkImageView* m_picture = nullptr;
};

// One page of the carousel: the picture, the dark band at its bottom, the title and the
// subtitle. The carousel handles the pointer.
class FocusItem : public QWidget {
public:
    FocusItem(const QString& url, QString title, QString subtitle, QWidget* parent)
        : QWidget(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle))
    {
        // The whole page ignores the pointer; the carousel handles presses and drags.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture = VoraNetworkImage::network(url, BoxFit::cover, std::nullopt, std::nullopt, this);
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_caption = new Caption(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_picture->setGeometry(rect());
        m_caption->setGeometry(rect());
    }

private:
    class Caption : public QWidget {
    public:
        explicit Caption(FocusItem* item) : QWidget(item), m_item(item) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            const int h = height(), w = width();
            // A 73-pixel fade at the bottom, from transparent to nearly opaque black, behind the
            // two lines of text.
            QLinearGradient g(0, h - 73, 0, h + 1);
            g.setColorAt(0, QColor(0, 0, 0, 0));
            g.setColorAt(1, QColor(0, 0, 0, 0xDD));
            p.fillRect(QRectF(0, h - 73, w, 74), g);
            p.setPen(Qt::white);
            p.setFont(Theme::font(18, QFont::DemiBold));
            // Both lines keep 24-pixel side margins; the title ends 37 pixels above the bottom,
            // the subtitle 14.
            p.drawText(QRectF(24, h - 37 - 26, w - 48, 26), Qt::AlignLeft | Qt::AlignBottom, m_item->m_title);
            p.setPen(QColor(0xC1, 0xC1, 0xC1));
            p.setFont(Theme::font(14));
            p.drawText(QRectF(24, h - 14 - 20, w - 48, 20), Qt::AlignLeft | Qt::AlignBottom, m_item->m_subtitle);
        }

    private:
        FocusItem* m_item;
    };

    QString m_title;
    QString m_subtitle;
    NetworkImageView* m_picture;
    Caption* m_caption;
};

// The page marks at the bottom right, above the pages and the arrows.
class FocusIndicators : public QWidget {
public:
    explicit FocusIndicators(ChannelFocusView* view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int n = m_view->itemCount();
        const int right = m_view->userPanel() ? 300 : 26; // clear of the VIP user panel
        // Marks are 16 pixels apart, right-aligned: 5 marks on a 1200-pixel view with no panel
        // start at 1200 - 26 - 80 = 1094.
        int x = width() - right - n * 16;
        for (int i = 0; i < n; ++i, x += 16)
            p.fillRect(QRect(x + 2, height() - 12 - 8, 12, 6), QColor(255, 255, 255, i == m_view->currentIndex() ? 255 : 153));
    }

private:
    ChannelFocusView* m_view;
};

} // namespace

ChannelFocusView::ChannelFocusView(ChannelViewModel* model, std::optional<int> block, QWidget* parent)
    : QWidget(parent), m_model(model), m_block(block)
{
    setObjectName(QStringLiteral("channelFocusView"));
    // Enter or Space opens the page shown, Left and Right turn the pages (its arrows are the
    // pointer's).
    KeyFocus::makeControl(this, QStringLiteral("轮播图"), [this] { open(); });
    setFocusPolicy(Qt::TabFocus); // a press leaves the focus where it was
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred); // the layout gives it its height for its width
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const int n = itemCount();
    // Sized once from the count at construction; each slot stays empty until itemView builds its
    // page.
    m_items.resize(size_t(n), nullptr);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // Each frame re-lays the pages with the slide fraction running from 0 to 1.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_slide = v.toDouble();
        layoutItems();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // Clearing m_from returns layoutItems to showing the current page alone.
        m_from = -1;
        m_slide = 0;
        layoutItems();
    });
    m_autoplay.setInterval(5000);
    connect(&m_autoplay, &QTimer::timeout, this, &ChannelFocusView::next);
    // A single page never pages itself.
    if (n > 1) m_autoplay.start();
    m_leftArrow = new ShadowArrow(ShadowArrowDirection::left, [this] { previous(); }, this);
    m_rightArrow = new ShadowArrow(ShadowArrowDirection::right, [this] { next(); }, this);
    // The arrows appear only while the pointer is over the carousel.
    m_leftArrow->hide();
    m_rightArrow->hide();
    m_indicators = new FocusIndicators(this);
    // Only the VIP channel has a panel; the page marks move left to clear it.
    if (m_model->isVipChannel()) m_userPanel = new ChannelUserPanel(this);
    layoutItems();
    describe();
}

void ChannelFocusView::describe()
{
    const int n = itemCount();
    if (n == 0) return;
    const QString title = m_block ? m_model->blockContentTitle(*m_block, m_index) : m_model->focusTitle(m_index);
    // The second of five pages reads as "2/5" followed by its title.
    setAccessibleDescription(QStringLiteral("%1/%2 %3").arg(m_index + 1).arg(n).arg(title));
}

void ChannelFocusView::open()
{
    if (itemCount() == 0) return;
    // A block's content is opened by its block index; a focus item by block -1 with the last
    // argument true.
    if (m_block) m_model->clickChannelBlockContent(this, *m_block, m_index, false);
    else m_model->clickChannelBlockContent(this, -1, m_index, true);
}

void ChannelFocusView::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is ignored so keypad arrows count; any other modifier passes the key on.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && itemCount() > 1 && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        // With one page, Left and Right fall through to the base handler.
        e->key() == Qt::Key_Left ? previous() : next();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ChannelFocusView::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The pages hold still while the keyboard is on them: Enter opens the one the viewer reads.
    if (KeyFocus::keyboardMode()) m_autoplay.stop();
}

void ChannelFocusView::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    // Restarts only with more than one page, no press in progress, and the timer not already
    // running.
    if (itemCount() > 1 && !m_pressAt && !m_autoplay.isActive()) m_autoplay.start();
}

int ChannelFocusView::itemCount() const
{
    return m_block ? m_model->blockContentCount(*m_block) : m_model->focusItemCount();
}

QWidget* ChannelFocusView::itemView(int index)
{
    // Out-of-range indices give null.
    if (index < 0 || size_t(index) >= m_items.size()) return nullptr;
    QWidget*& item = m_items[size_t(index)];
    if (!item) {
        if (m_block)
            item = new FocusItem(m_model->blockContentImageURL(*m_block, index), m_model->blockContentTitle(*m_block, index),
                                 m_model->blockContentSubTitle(*m_block, index), this);
        else
            item = new FocusItem(m_model->focusImageURL(index), m_model->focusTitle(index), m_model->focusSubTitle(index), this);
        item->lower(); // under the arrows, the marks and the user panel
    }
    return item;
}

void ChannelFocusView::showEvent(QShowEvent*)
{
    // The page is built before it sits under the frame: follow the user from the first showing.
    auto* panel = static_cast<ChannelUserPanel*>(m_userPanel);
    if (!panel || m_followsUsers) return;
    // Without a user model nothing is connected and the flag stays false, so the next showing
    // tries again.
    if (UserViewModel* users = AppHolders::users(this)) {
        connect(users, &UserViewModel::changed, panel, [panel] { panel->refresh(); });
        m_followsUsers = true;
        panel->refresh();
    }
}

void ChannelFocusView::resizeEvent(QResizeEvent*)
{
    m_leftArrow->setGeometry(0, 0, ShadowArrow::kWidth, height());
    m_rightArrow->setGeometry(width() - ShadowArrow::kWidth, 0, ShadowArrow::kWidth, height());
    m_indicators->setGeometry(rect());
    // The panel sits 60 pixels from the right edge, centred vertically.
    if (m_userPanel) m_userPanel->move(width() - 60 - m_userPanel->width(), (height() - m_userPanel->height()) / 2);
    layoutItems();
}

void ChannelFocusView::layoutItems()
{
    const int n = itemCount();
    if (n == 0) return;
    const int w = width();
    std::vector<std::pair<int, int>> shown; // index, x
    if (m_from >= 0) {
        // On a 1000-pixel view halfway through a forward slide, the old page sits at -500 and the
        // new one at 500; backwards they sit at 500 and -500.
        const int shift = int(m_slide * w * m_direction);
        shown = {{m_from, -shift}, {m_index, m_direction * w - shift}};
    } else if (m_drag != 0 && n > 1) {
        // Dragging left reveals the next page to the right, dragging right the previous one to the
        // left: at index 0 of 4, a 100-pixel drag right shows page 3 at -900.
        const int other = m_drag < 0 ? (m_index + 1) % n : (m_index + n - 1) % n;
        shown = {{m_index, int(m_drag)}, {other, int(m_drag < 0 ? m_drag + w : m_drag - w)}};
    } else {
        shown = {{m_index, 0}};
    }
    // Pages out of view are hidden but kept for later.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] && std::none_of(shown.begin(), shown.end(), [i](const auto& s) { return size_t(s.first) == i; }))
            m_items[i]->hide();
    for (const auto& [index, x] : shown) {
        QWidget* item = itemView(index);
        item->setGeometry(x, 0, w, height());
        item->show();
    }
    m_indicators->update();
}

void ChannelFocusView::next()
{
    const int n = itemCount();
    // Wraps around: the next page after index 3 of 4 is 0.
    if (n > 1) slideTo((m_index + 1) % n, 1);
}

void ChannelFocusView::previous()
{
    const int n = itemCount();
    // Wraps around: the page before index 0 of 4 is 3.
    if (n > 1) slideTo((m_index + n - 1) % n, -1);
}

void ChannelFocusView::slideTo(int index, int direction)
{
    // A slide already running is cut short; the new slide starts from the page that was current.
    m_from = m_index;
    m_index = index;
    describe();
    m_direction = direction;
    m_animation->stop();
    m_animation->start();
}

void ChannelFocusView::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    m_leftArrow->show();
    m_rightArrow->show();
}

void ChannelFocusView::leaveEvent(QEvent*)
{
    m_hovered = false;
    m_leftArrow->hide();
    m_rightArrow->hide();
}

void ChannelFocusView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // Only a left press starts tracking; any earlier drag distance is reset.
    m_pressAt = e->position().toPoint();
    m_drag = 0;
}

void ChannelFocusView::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_pressAt || itemCount() < 2) return;
    const double dx = e->position().x() - m_pressAt->x();
    // The pointer must move more than 6 pixels before a drag starts; once started it follows the
    // pointer even back under that distance.
    if (std::abs(dx) > 6 || m_drag != 0) {
        // Dragging pauses the automatic paging until it ends.
        m_autoplay.stop();
        m_drag = dx;
        layoutItems();
    }
}

void ChannelFocusView::mouseReleaseEvent(QMouseEvent* e)
{
    // A release without a tracked left press is ignored.
    if (!m_pressAt) return;
    Q_UNUSED(e);
    const double dragged = m_drag;
    m_pressAt.reset();
    m_drag = 0;
    if (dragged != 0) {
        if (itemCount() > 1) m_autoplay.start();
        // A drag past a fifth of the width turns the page: 200 pixels on a 1000-pixel view;
        // dragging left goes forward.
        if (std::abs(dragged) > width() / 5.0) dragged < 0 ? next() : previous();
        // A shorter drag snaps back to the current page.
        layoutItems();
        return;
    }
    // A press whose pointer moved 6 pixels or less counts as a tap and opens the page shown.
    open();
}
