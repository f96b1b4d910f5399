/*
 * Builds the player page's top bar: a title label and a back control (an icon and a text), placed
 * by hand on each resize and painted either as a solid bar or as a gradient. The back control
 * emits backHomeClicked from a pointer tap through the gesture detector or from Enter or Space
 * through the keyboard control hook. An event filter on the control tracks hover, and refreshBack
 * swaps the icon asset and the text colour to match. setDocked sets the fixed height and the
 * background mode and then repaints. The constructor calls it with true, so the bar starts docked.
 */
#include "player/widget/player_page_header.h"

#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_images.h"
#include "tools/log.h"
#include "views/project/key_focus.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {
// The docked colour is used only by the solid fill in paintEvent; the hover colour is used only
// for the back text while the pointer is over the control.
const QColor kDockedColor = QColor::fromRgba(0xFF19191E);
const QColor kHoverColor = QColor::fromRgba(0xFFE91808);
// The cutoff for shortTitle, counted in QString::size units.
constexpr int kTitleLimit = 50;
} // namespace

PlayerPageHeader::PlayerPageHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerPageHeader"));
    m_title = new QLabel(this);
    // Plain text, so a video name that contains markup is shown as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));

    m_back = new QWidget(this);
    m_back->setObjectName(QStringLiteral("backHome"));
    m_back->setAccessibleName(QStringLiteral("打开主界面"));
    m_back->setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(m_back);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_backIcon = new QLabel(m_back);
    m_backIcon->setFixedSize(18, 18);
    m_backText = new QLabel(QStringLiteral("打开主界面"), m_back);
    m_backText->setFixedWidth(80);
    row->addWidget(m_backIcon);
    row->addWidget(m_backText);
    row->addStretch(1);
    // The header filters the control's own events so that eventFilter sees its Enter and Leave.
    m_back->installEventFilter(this);
    // The detector is parented to the control. Its pointer is kept because isBackPressed asks it
    // for the press state.
    auto* gestures = m_backGestures = new PlayerGestureDector(m_back);
    gestures->onTap = [this] {
        Log::d(QStringLiteral("点击「打开主界面」..."));
        Q_EMIT backHomeClicked();
    };
    // On the keyboard: Enter or Space goes back as a click does.
    KeyFocus::makeControl(m_back, QStringLiteral("打开主界面"), [this] {
        Log::d(QStringLiteral("按键「打开主界面」..."));
        Q_EMIT backHomeClicked();
    });
    // Gives the first height (54) and the solid fill. refreshBack then sets the non-hover icon and
    // the white text before the bar is first shown.
    setDocked(true);
    refreshBack();
}

bool PlayerPageHeader::isBackPressed() const
{
    // Both conditions must hold: the detector reports a press, and the left button is down at the
    // moment of the query.
    return m_backGestures->isPressed() && (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

QString PlayerPageHeader::shortTitle(const QString& name)
{
    // Example: a 60-unit name gives its first 50 units plus "...", 53 in all. A name of exactly 50
    // units is returned unchanged.
    return name.size() > kTitleLimit ? name.left(kTitleLimit) + QStringLiteral("...") : name;
}

void PlayerPageHeader::setTitle(const QString& name) { m_title->setText(shortTitle(name)); }

QString PlayerPageHeader::title() const { return m_title->text(); }

void PlayerPageHeader::setDocked(bool docked)
{
    m_docked = docked;
    // 54 pixels when docked, 120 when overlaid.
    setFixedHeight(docked ? kDockedHeight : kOverlaidHeight);
    // Over the picture the header must not swallow clicks outside its button.
    setAttribute(Qt::WA_TranslucentBackground, !docked);
    update();
}

QString PlayerPageHeader::backImage() const
{
    return m_backHovered ? QStringLiteral("assets/images/vora_back_main_btn_hover.png")
                         : QStringLiteral("assets/images/vora_back_main_btn.png");
}

QColor PlayerPageHeader::backTextColor() const { return m_backHovered ? kHoverColor : QColor(Qt::white); }

void PlayerPageHeader::refreshBack()
{
    // The 18x18 logical icon is rendered at the widget's device pixel ratio. A missing resource
    // file is drawn by PlayerImages.
    m_backIcon->setPixmap(PlayerImages::pixmap(backImage(), QSize(18, 18), devicePixelRatioF()));
    // QColor::name gives "#RRGGBB" for the style sheet.
    m_backText->setStyleSheet(QStringLiteral("color: %1;").arg(backTextColor().name()));
}

bool PlayerPageHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_back && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // Enter sets the flag and Leave clears it; either one restyles the control.
        m_backHovered = event->type() == QEvent::Enter;
        refreshBack();
    }
    // The event always goes on to the base class, so the control still receives it.
    return QWidget::eventFilter(watched, event);
}

void PlayerPageHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // 17 pixels free at the top; the title centred across, the button 95 from the left edge.
    const int rowHeight = 22;
    // The title spans the full width, so it is centred across the whole bar. The back control sits
    // over its left part, at x 95 and 120 wide.
    m_title->setGeometry(0, 17, width(), rowHeight);
    m_back->setGeometry(95, 17, 120, rowHeight);
}

void PlayerPageHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_docked) {
        painter.fillRect(rect(), kDockedColor);
        return;
    }
    // Vertical gradient over the 120 overlaid pixels: mostly opaque black at the top, fading to
    // transparent at the bottom.
    QLinearGradient gradient(0, 0, 0, kOverlaidHeight);
    gradient.setColorAt(0, QColor::fromRgba(0xCC000000));
    gradient.setColorAt(1, Qt::transparent);
    painter.fillRect(QRect(0, 0, width(), kOverlaidHeight), gradient);
}
