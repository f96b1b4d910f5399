/*
 * Small building blocks for the navigation bar's pop-ups: a painter for the arrow-and-panel frame,
 * label and colour helpers, a clickable footer row, a one-pixel separator and a spinner that
 * turns. paintFrame treats the widget's top 7 pixels as the arrow strip, so a pop-up using it must
 * keep its content below that.
 */
#include "views/project/popup_parts.h"

#include "views/project/app_assets.h"
#include "views/project/key_focus.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace popup_parts {

void paintFrame(QWidget* widget, int arrowX)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The arrow is drawn at 14 × 7 along the top edge. The panel starts at y 7, directly beneath
    // it, so the two join.
    painter.drawPixmap(arrowX, 0, AppAssets::pixmap(QStringLiteral("assets/images/toparrow.png"), QSize(14, 7), widget->devicePixelRatioF()));
    QPainterPath panel;
    // The panel's height is the widget height minus the 7-pixel arrow strip, and its corners are
    // rounded at 6 pixels.
    panel.addRoundedRect(QRectF(0, 7, widget->width(), widget->height() - 7), 6, 6);
    painter.fillPath(panel, Theme::popupPanel);
}

void setTextColor(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QWidget* centredSpinner(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    // Centre alignment keeps the spinner at its fixed 32 × 32 in the middle of however large the
    // holder is stretched.
    layout->addWidget(new Spinner(holder), 0, Qt::AlignCenter);
    return holder;
}

QLabel* plainLabel(const QString& text, int size, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(size));
    setTextColor(label, colour);
    return label;
}

Footer::Footer(const QString& text, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(text, this)), m_onClick(std::move(onClick))
{
    setObjectName(QStringLiteral("popupFooter"));
    // Enter and Space act as a click does; a click leaves the focus where it was.
    KeyFocus::makeControl(this, text, [this] {
        if (m_onClick) m_onClick();
    });
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(43);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label->setFont(Theme::font(13));
    m_label->setAlignment(Qt::AlignCenter);
    setTextColor(m_label, Theme::white);
    layout->addWidget(m_label);
}

QColor Footer::textColor() const { return m_label->palette().color(QPalette::WindowText); }

void Footer::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setTextColor(m_label, Theme::accent);
}

void Footer::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setTextColor(m_label, Theme::white);
}

void Footer::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms a click; a press with any other button disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Footer::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press followed by a left release inside the widget, so dragging out
    // before releasing cancels it. m_pressed is reset before the callback runs.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click && m_onClick) m_onClick();
}

QWidget* separator(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::separator);
    line->setPalette(palette);
    return line;
}

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spinner"));
    setAccessibleName(QStringLiteral("加载中"));
    setFixedSize(32, 32);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accent, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree. Negating the angle moves the 270° arc clockwise
    // by 12° each tick: 30 ticks of 33 ms make one turn in about a second.
    painter.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), -m_angle * 16, 270 * 16);
}

void Spinner::timerEvent(QTimerEvent*)
{
    m_angle = (m_angle + 12) % 360;
    update();
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer id guard stops repeated show events from starting a second timer.
    if (!m_timer) m_timer = startTimer(33);
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Stopping on hide means a hidden spinner causes no repaints. Zeroing m_timer lets the next
    // show start a fresh timer.
    if (m_timer) killTimer(m_timer);
    m_timer = 0;
}

} // namespace popup_parts
