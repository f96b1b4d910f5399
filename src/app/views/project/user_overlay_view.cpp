/*
 * Builds the signed-in user's pop-up from user information read once, in the constructor, and
 * connects its membership button and sign-out footer. The widget that had focus at construction
 * becomes the opener, and its key presses are filtered, so a bare Esc closes the pop-up from
 * either the opener or the pop-up itself. closeByKey and hideEvent hand focus back to the opener,
 * and focusNextPrevChild keeps Tab cycling inside the pop-up. m_closing ensures a keyboard close
 * runs only once.
 */
#include "views/project/user_overlay_view.h"

#include "base/user_info_server.h"
#include "tools/launch_vip_purchase.h"
#include "tools/log.h"
#include "views/project/app_assets.h"
#include "views/project/image_loader.h"
#include "views/project/key_focus.h"
#include "views/project/painted_button.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The user's picture in a 45-pixel circle; the default picture when there is no address.
class RoundPicture final : public QWidget {
public:
    RoundPicture(const QString& url, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(45, 45);
        setAccessibleName(QStringLiteral("头像"));
        // With an empty address nothing is loaded, and paintEvent keeps drawing the default
        // picture.
        if (url.isEmpty()) return;
        ImageLoader::instance().load(url, this, [this](const QImage& image) {
            m_image = image;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // Clipping to the ellipse makes both the default and the loaded picture round. A loaded
        // image is stretched to 45 × 45 without keeping its aspect ratio.
        painter.setClipPath(circle);
        if (m_image.isNull()) painter.drawPixmap(rect(), AppAssets::pixmap(QStringLiteral("assets/images/touxiang.png"), size(), devicePixelRatioF()));
        else painter.drawImage(QRectF(rect()), m_image);
    }

private:
    QImage m_image;
};

} // namespace

UserOverLayView::UserOverLayView(std::function<void()> close, QWidget* parent) : QWidget(parent), m_close(std::move(close))
{
    setObjectName(QStringLiteral("userOverLayView"));
    setAccessibleName(QStringLiteral("用户信息"));
    setFixedSize(kWidth, kHeight);
    // Read before any child exists, so this is whatever had focus when the pop-up was created.
    m_opener = QApplication::focusWidget();
    // Esc on the control that opened it (the avatar keeps the focus while the pop-up shows)
    // closes it too; a text field keeps its own Esc.
    if (m_opener && !m_opener->testAttribute(Qt::WA_InputMethodEnabled)) m_opener->installEventFilter(this);
    auto* column = new QVBoxLayout(this);
    // The top margin is the 7-pixel arrow strip painted by paintFrame plus 18 pixels of padding.
    column->setContentsMargins(0, 7 + 18, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout();
    head->setContentsMargins(18, 0, 0, 0);
    head->setSpacing(10);
    head->addWidget(new RoundPicture(UserInfoServer::getHeadImg(), this));
    auto* names = new QVBoxLayout();
    names->setSpacing(4);
    names->addStretch();
    QLabel* nickname = popup_parts::plainLabel(QString(), 15, Theme::white, this);
    nickname->setObjectName(QStringLiteral("nickname"));
    // The nickname is elided to 180 pixels in the label's own font, and the label is capped at the
    // same width, so a long nickname stays on one line and ends in an ellipsis.
    nickname->setText(QFontMetrics(nickname->font()).elidedText(UserInfoServer::getName(), Qt::ElideRight, 180));
    nickname->setMaximumWidth(180);
    names->addWidget(nickname);
    QLabel* uid = popup_parts::plainLabel(QStringLiteral("UID:") + UserInfoServer::getUid(), 13, Theme::secondaryText, this);
    uid->setObjectName(QStringLiteral("uid"));
    names->addWidget(uid);
    names->addStretch();
    head->addLayout(names, 1);
    auto* headBox = new QWidget(this);
    headBox->setFixedHeight(45);
    headBox->setLayout(head);
    column->addWidget(headBox);
    column->addSpacing(25);

    const bool member = UserInfoServer::isUserVip();
    const QString label = member ? QStringLiteral("立即续费") : QStringLiteral("开通会员");
    PaintedButton::Look look;
    look.size = QSize(234, 36);
    look.radius = 18;
    look.fill = Theme::membership;
    look.textColor = Theme::imageBackground;
    look.font = Theme::font(14);
    m_membership = new PaintedButton(label, look, this);
    // The lambda holds its own copy of `label`, so it stays valid after the constructor returns. A
    // click only logs and launches the purchase page.
    connect(m_membership, &QAbstractButton::clicked, this, [label] {
        Log::d(label);
        auto task = LaunchVipPurchase::launchVipPurchaseH5Page();
        Q_UNUSED(task); // the pop-up stays
    });
    column->addWidget(m_membership, 0, Qt::AlignHCenter);
    column->addSpacing(4);

    m_memberLine = new QLabel(this);
    m_memberLine->setObjectName(QStringLiteral("memberLine"));
    // The fixed 17-pixel height applies to non-members too, whose line stays empty, so the
    // separator and footer sit at the same height in both cases.
    m_memberLine->setFixedHeight(17);
    m_memberLine->setAlignment(Qt::AlignCenter);
    m_memberLine->setFont(Theme::font(12));
    if (member) {
        auto span = [](const QString& text, const QColor& colour) {
            // Kept spaces: the line reads "澜昱视频会员 <date> 到期".
            QString escaped = text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
            // colour.name() gives the #rrggbb form, which is used as the span's CSS colour.
            return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), escaped);
        };
        m_memberLine->setTextFormat(Qt::RichText); // built from escaped pieces only
        m_memberLine->setText(span(QStringLiteral("澜昱视频会员 "), Theme::secondaryText) +
                              span(UserInfoServer::getVipDate(), Theme::membership) + span(QStringLiteral(" 到期"), Theme::secondaryText));
    }
    column->addWidget(m_memberLine);
    column->addSpacing(10);
    column->addWidget(popup_parts::separator(this));

    // The QPointer lets the footer callback detect that the pop-up has already been destroyed.
    QPointer<UserOverLayView> self(this);
    m_footer = new popup_parts::Footer(QStringLiteral("退出登录"), [self] {
        if (!self) return;
        Log::d(QStringLiteral("退出登录"));
        // The context widget is chosen before m_close runs. Afterwards only that context, not
        // `self`, is passed on to the sign-out call.
        QWidget* context = self->parentWidget() ? self->parentWidget() : self.data();
        if (self->m_close) self->m_close();
        UserInfoServer::outLoginPage(context);
    }, this);
    column->addWidget(m_footer);
    column->addStretch();
    // Arrow keys are handed to KeyFocus for moving among the entries; Tab is handled in
    // focusNextPrevChild.
    KeyFocus::moveWithArrows(this);
}

void UserOverLayView::closeByKey()
{
    // m_closing is never reset, so any later call, for example a second Esc, does nothing.
    if (m_closing) return;
    m_closing = true;
    // Whether focus is inside the pop-up is checked before m_close runs. Focus moves back only if
    // the opener still exists and is visible and enabled; otherwise it is left where it is.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    if (m_opener) m_opener->removeEventFilter(this);
    if (hadFocus && m_opener && m_opener->isVisible() && m_opener->isEnabled()) m_opener->setFocus(Qt::OtherFocusReason);
    if (m_close) m_close();
}

void UserOverLayView::takeKeyboard()
{
    layout()->activate(); // placed: the stops are taken in reading order
    const QList<QWidget*> stops = KeyFocus::stopsIn(this);
    // If the pop-up has no focus stops, nothing takes focus.
    if (!stops.isEmpty()) stops.first()->setFocus(Qt::TabFocusReason);
}

void UserOverLayView::keyPressEvent(QKeyEvent* event)
{
    // Only Esc without modifiers closes the pop-up; any other key goes to QWidget's handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeByKey();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool UserOverLayView::eventFilter(QObject* watched, QEvent* event)
{
    // The visibility and m_closing checks stop a hidden or closing pop-up from swallowing the
    // opener's Esc. Returning true keeps the opener from also handling that Esc.
    if (watched == m_opener && event->type() == QEvent::KeyPress && isVisible() && !m_closing) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            closeByKey();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UserOverLayView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Closed from under the focus (the pointer left it): the focus goes back, not on to
    // whatever follows in the window.
    if (m_opener && isAncestorOf(QApplication::focusWidget()) && m_opener->isVisible())
        m_opener->setFocus(Qt::OtherFocusReason);
}

bool UserOverLayView::focusNextPrevChild(bool next)
{
    // Tab goes round the pop-up's own entries, as in a menu.
    const QList<QWidget*> stops = KeyFocus::stopsIn(this);
    if (stops.isEmpty()) return QWidget::focusNextPrevChild(next);
    // Returning true tells Qt the move has been handled, so Tab never leaves the pop-up while it
    // has stops.
    KeyFocus::moveRound(stops, stops.indexOf(QApplication::focusWidget()), next);
    return true;
}

QString UserOverLayView::memberLine() const
{
    // The line is stored as rich text. Parsing it through QTextDocument drops the spans and
    // decodes the entities, and the non-breaking spaces produced by &nbsp; are turned back into
    // ordinary spaces. For non-members the text is empty, so an empty string is returned.
    QTextDocument document;
    document.setHtml(m_memberLine->text());
    return document.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
}

// The arrow's left edge sits 215 pixels in, so the 14-pixel arrow covers 215 to 229 of the
// pop-up's 270-pixel width.
void UserOverLayView::paintEvent(QPaintEvent*) { popup_parts::paintFrame(this, 215); }
