#include "views/home/channel_focus_view.h"

#include "base/user_info_server.h"
#include "my_app.h"
#include "tools/launch_vip_purchase.h"
#include "view_models/channel_view_model.h"
#include "view_models/user_view_model.h"
#include "views/home/home_widgets.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace {

// The member's status and the purchase button, beside the VIP channel's carousel.
class ChannelUserPanel : public QWidget {
public:
    explicit ChannelUserPanel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("channelUserPanel"));
        setFixedSize(228, 244);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 30, 0, 37);
        column->setSpacing(0);
        m_avatar = new QLabel(this);
        m_avatar->setFixedSize(52, 52);
        m_avatar->setAccessibleName(QStringLiteral("头像"));
        column->addWidget(m_avatar, 0, Qt::AlignHCenter);
        column->addSpacing(18);
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("userName"));
        m_name->setTextFormat(Qt::PlainText);
        m_name->setMaximumWidth(160);
        m_name->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
        m_vipMark = new QLabel(QStringLiteral("VIP"), this);
        m_vipMark->setStyleSheet(QStringLiteral("color: #DAB176; font-size: 11px; font-weight: 600;"));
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
            auto open = LaunchVipPurchase::launchVipPurchaseH5Page();
            Q_UNUSED(open);
        });
        column->addWidget(m_button, 0, Qt::AlignHCenter);
        refresh();
    }

    void refresh()
    {
        const bool login = UserInfoServer::isLogin(), vip = UserInfoServer::isUserVip();
        const QString name = UserInfoServer::getName();
        m_name->setText(name.isEmpty() ? QStringLiteral("点击登录") : name);
        const bool canLogIn = !login;
        m_name->setCursor(canLogIn ? Qt::PointingHandCursor : Qt::ArrowCursor);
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
        // The default avatar: a grey circle with a head and shoulders.
        QImage avatar(52, 52, QImage::Format_ARGB32_Premultiplied);
        avatar.fill(Qt::transparent);
        QPainter p(&avatar);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x55, 0x55, 0x5A));
        p.setPen(Qt::NoPen);
        p.drawEllipse(0, 0, 52, 52);
        p.setBrush(QColor(0xAA, 0xAA, 0xB0));
        p.drawEllipse(18, 10, 16, 16);
        p.drawChord(10, 30, 32, 28, 0, 180 * 16);
        p.end();
        m_avatar->setPixmap(QPixmap::fromImage(avatar));
        const QString picture = UserInfoServer::getHeadImg();
        if (!picture.isEmpty())
            HomeImages::load(picture, QSize(52, 52), m_avatar, [label = m_avatar](const QImage& image) {
                QImage round(52, 52, QImage::Format_ARGB32_Premultiplied);
                round.fill(Qt::transparent);
                QPainter rp(&round);
                rp.setRenderHint(QPainter::Antialiasing);
                QPainterPath circle;
                circle.addEllipse(0, 0, 52, 52);
                rp.setClipPath(circle);
                paintCover(rp, QRectF(0, 0, 52, 52), image);
                rp.end();
                label->setPixmap(QPixmap::fromImage(round));
            });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), 4, 4);
        p.fillPath(path, QColor(0, 0, 0, 0xBF));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        if (UserInfoServer::isLogin()) return;
        if (m_avatar->geometry().contains(at) || m_name->geometry().contains(at)) UserInfoServer::showLoginPage(this);
    }

private:
    QLabel* m_avatar;
    QLabel* m_name;
    QLabel* m_vipMark;
    QLabel* m_status;
    QPushButton* m_button;
};

} // namespace

ChannelFocusView::ChannelFocusView(ChannelViewModel* model, std::optional<int> block, QWidget* parent)
    : QWidget(parent), m_model(model), m_block(block)
{
    setObjectName(QStringLiteral("channelFocusView"));
    setAccessibleName(QStringLiteral("轮播图"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const int n = itemCount();
    m_images.resize(size_t(n));
    m_requested.resize(size_t(n));
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_slide = v.toDouble();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_from = -1;
        m_slide = 0;
        update();
    });
    m_autoplay.setInterval(5000);
    connect(&m_autoplay, &QTimer::timeout, this, &ChannelFocusView::next);
    if (n > 1) m_autoplay.start();
    if (m_model->isVipChannel()) {
        auto* panel = new ChannelUserPanel(this);
        m_userPanel = panel;
        if (UserViewModel* users = MyApp::of<UserViewModel>(parent))
            connect(users, &UserViewModel::changed, panel, [panel] { panel->refresh(); });
    }
}

int ChannelFocusView::itemCount() const
{
    return m_block ? m_model->blockContentCount(*m_block) : m_model->focusItemCount();
}

void ChannelFocusView::resizeEvent(QResizeEvent*)
{
    if (m_userPanel) m_userPanel->move(width() - 60 - m_userPanel->width(), (height() - m_userPanel->height()) / 2);
}

void ChannelFocusView::next()
{
    const int n = itemCount();
    if (n > 1) slideTo((m_index + 1) % n, 1);
}

void ChannelFocusView::previous()
{
    const int n = itemCount();
    if (n > 1) slideTo((m_index + n - 1) % n, -1);
}

void ChannelFocusView::slideTo(int index, int direction)
{
    m_from = m_index;
    m_index = index;
    m_direction = direction;
    m_animation->stop();
    m_animation->start();
}

QImage ChannelFocusView::imageOf(int index)
{
    const QString url = m_block ? m_model->blockContentImageURL(*m_block, index) : m_model->focusImageURL(index);
    const QSize want = size() * devicePixelRatioF();
    auto& requested = m_requested[size_t(index)];
    if (requested != want && !url.isEmpty()) {
        requested = want;
        m_images[size_t(index)] = HomeImages::cached(url, want);
        if (m_images[size_t(index)].isNull())
            HomeImages::load(url, want, this, [this, index](const QImage& image) {
                if (size_t(index) < m_images.size()) m_images[size_t(index)] = image;
                update();
            });
    }
    return m_images[size_t(index)];
}

void ChannelFocusView::paintItem(QPainter& p, int index, double x)
{
    const QRectF r(x, 0, width(), height());
    paintCover(p, r, imageOf(index));
    QLinearGradient g(0, height() - 73, 0, height() + 1);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 0xDD));
    p.fillRect(QRectF(x, height() - 73, width(), 74), g);
    const QString title = m_block ? m_model->blockContentTitle(*m_block, index) : m_model->focusTitle(index);
    const QString sub = m_block ? m_model->blockContentSubTitle(*m_block, index) : m_model->focusSubTitle(index);
    p.setPen(Qt::white);
    p.setFont(homeFont(18, 600));
    p.drawText(QRectF(x + 24, height() - 37 - 26, width() - 48, 26), Qt::AlignLeft | Qt::AlignBottom, title);
    p.setPen(QColor(0xC1, 0xC1, 0xC1));
    p.setFont(homeFont(14));
    p.drawText(QRectF(x + 24, height() - 14 - 20, width() - 48, 20), Qt::AlignLeft | Qt::AlignBottom, sub);
}

void ChannelFocusView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int n = itemCount();
    if (n == 0) return;
    const int w = width();
    if (m_from >= 0) {
        const double shift = m_slide * w * m_direction;
        paintItem(p, m_from, -shift);
        paintItem(p, m_index, m_direction * w - shift);
    } else if (m_drag != 0) {
        paintItem(p, m_index, m_drag);
        const int other = m_drag < 0 ? (m_index + 1) % n : (m_index + n - 1) % n;
        if (n > 1) paintItem(p, other, m_drag < 0 ? m_drag + w : m_drag - w);
    } else {
        paintItem(p, m_index, 0);
    }
    if (m_hovered) {
        paintShadowArrow(p, leftArrowRect(), true);
        paintShadowArrow(p, rightArrowRect(), false);
    }
    // Page marks, bottom right.
    const int right = m_model->isVipChannel() ? 300 : 26;
    int x = w - right - n * 16;
    for (int i = 0; i < n; ++i, x += 16)
        p.fillRect(QRect(x + 2, height() - 12 - 8, 12, 6), QColor(255, 255, 255, i == m_index ? 255 : 153));
}

void ChannelFocusView::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void ChannelFocusView::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void ChannelFocusView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    m_pressAt = e->position().toPoint();
    m_drag = 0;
}

void ChannelFocusView::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_pressAt || itemCount() < 2) return;
    const double dx = e->position().x() - m_pressAt->x();
    if (std::abs(dx) > 6 || m_drag != 0) {
        // Dragging pauses the automatic paging until it ends.
        m_autoplay.stop();
        m_drag = dx;
        update();
    }
}

void ChannelFocusView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_pressAt) return;
    const QPoint at = e->position().toPoint();
    const double dragged = m_drag;
    m_pressAt.reset();
    m_drag = 0;
    if (dragged != 0) {
        if (itemCount() > 1) m_autoplay.start();
        if (std::abs(dragged) > width() / 5.0) dragged < 0 ? next() : previous();
        update();
        return;
    }
    if (m_hovered && leftArrowRect().contains(at)) return previous();
    if (m_hovered && rightArrowRect().contains(at)) return next();
    if (m_block) m_model->clickChannelBlockContent(this, *m_block, m_index, false);
    else m_model->clickChannelBlockContent(this, -1, m_index, true);
}
