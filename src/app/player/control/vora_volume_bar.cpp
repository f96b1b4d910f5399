/*
 * Builds the volume dialog: a percentage label over a vertical slider that holds the volume in
 * thousandths and reports each move as volumeChanged on a 0–100 scale. One single-shot timer
 * drives closing: construction, pointer leave, window deactivation and focus leaving the slider
 * restart it, pointer entry stops it, and its timeout emits closeRequested unless the slider is in
 * keyboard use. A filter on the slider turns arrow and page keys into tenth steps; a filter on the
 * top-level window, installed on first show, watches activation.
 */
#include "player/control/vora_volume_bar.h"

#include "player/widget/player_hover_views.h"
#include "tools/log.h"
#include "views/project/key_focus.h"

#include <QKeyEvent>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kName = QStringLiteral("VoraVolumeBar");
// Fine enough that 0.005 reaches the player as 0.5 on its 0–100 scale.
constexpr int kSliderSteps = 1000;
} // namespace

VoraVolumeBar::VoraVolumeBar(double initialVolume, QWidget* parent) : QWidget(parent)
{
    setObjectName(kName);
    setAccessibleName(QStringLiteral("音量"));
    setAttribute(Qt::WA_Hover);
    setFixedSize(kWidth, kHeight);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    m_hideTimer.setInterval(kHideDelayMs);
    // A timeout during keyboard use is dropped, and since the timer is single-shot it stays idle
    // until focus-out or another event restarts it.
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        // The viewer is setting the volume on the keyboard: the dialog waits for Esc or Tab away.
        if (m_slider->hasFocus() && KeyFocus::keyboardMode()) return;
        if (isVisible()) Q_EMIT closeRequested();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 10);
    column->setSpacing(10);
    m_percent = new QLabel(this);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    column->addWidget(m_percent);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setAccessibleName(QStringLiteral("音量调节"));
    m_slider->setRange(0, kSliderSteps);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical { width: 4px; border-radius: 2px; background: #99999999; }"
        "QSlider::add-page:vertical { width: 4px; border-radius: 2px; background: #E91808; }"
        "QSlider::sub-page:vertical { width: 4px; border-radius: 2px; background: #99999999; }"
        "QSlider::handle:vertical { background: white; width: 12px; height: 12px; margin: 0 -4px;"
        " border-radius: 6px; }"));
    column->addWidget(m_slider, 1, Qt::AlignHCenter);

    // Out-of-range input is clamped, so 1.4 starts at 1.0 and −0.2 at 0.
    m_currentVolume = std::clamp(initialVolume, 0.0, 1.0);
    // Example: 0.567 sets the slider to 567 and the label to 56%.
    m_slider->setValue(qRound(m_currentVolume * kSliderSteps));
    m_percent->setText(percentText());
    // Connected after the initial setValue, so building the dialog emits no volumeChanged.
    connect(m_slider, &QSlider::valueChanged, this, &VoraVolumeBar::onSliderMoved);
    // On the keyboard the slider steps by 10 %, as the player's own volume keys do; its own
    // steps (a thousandth) would not be felt. It takes the keyboard only from the volume button.
    m_slider->setFocusPolicy(Qt::TabFocus);
    m_slider->installEventFilter(this);
    // The close count runs from construction, not from the first show.
    startHideVolumeTimer();
}

VoraVolumeBar::~VoraVolumeBar()
{
    m_hideTimer.stop();
    // The QPointer is null once the window is destroyed, so no filter is removed from a deleted
    // object.
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
}

QString VoraVolumeBar::percentText() const
{
    // The whole-number part: 0.567 reads 56 %. The small bias keeps 0.29 × 100 from reading 28.
    return QString::number(int(std::floor(m_currentVolume * 100 + 1e-9))) + QLatin1Char('%');
}

// QSlider emits valueChanged only when the rounded value differs, so setting the current value
// emits nothing.
void VoraVolumeBar::setSliderValue(double fraction) { m_slider->setValue(qRound(fraction * kSliderSteps)); }

void VoraVolumeBar::keepOpen()
{
    // While hovered the timer is already stopped and stays so; leaving restarts it.
    if (!m_hovered) startHideVolumeTimer();
}

void VoraVolumeBar::onSliderMoved(int value)
{
    // Example: slider value 5 gives 0.005 and emits 0.5.
    m_currentVolume = double(value) / kSliderSteps;
    m_percent->setText(percentText());
    Log::d(kName + QStringLiteral(":_currentVolume:") + QString::number(m_currentVolume));
    Q_EMIT volumeChanged(m_currentVolume * 100);
}

void VoraVolumeBar::startHideVolumeTimer()
{
    Log::d(QStringLiteral("音量条定时器:start()..."));
    m_hideTimer.start(); // restarts a running one
}

void VoraVolumeBar::cancelVolumeBarTimer()
{
    Log::d(QStringLiteral("音量条定时器:cancel()..."));
    m_hideTimer.stop();
}

void VoraVolumeBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Listen for the window losing focus while the dialog exists.
    if (!m_watchedWindow && window() != this) {
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
}

bool VoraVolumeBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_slider && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
            step = 1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_PageDown:
            step = -1;
            break;
        case Qt::Key_Home:
            setSliderValue(0);
            return true;
        case Qt::Key_End:
            setSliderValue(1);
            return true;
        default:
            // Other keys, Tab included, reach the slider unchanged.
            return false;
        }
        // With 1000 steps a tenth is 100: Up at 950 gives 1050, clamped to 1000.
        const int tenth = m_slider->maximum() / 10;
        m_slider->setValue(std::clamp(m_slider->value() + step * tenth, 0, m_slider->maximum()));
        return true;
    }
    // Focus leaving the slider restarts the close count, since the keyboard exception in the
    // timeout no longer holds.
    if (watched == m_slider && event->type() == QEvent::FocusOut) keepOpen();
    if (watched == m_watchedWindow) {
        if (event->type() == QEvent::WindowDeactivate) {
            Log::d(QStringLiteral("音量条失去焦点..."));
            startHideVolumeTimer();
        } else if (event->type() == QEvent::WindowActivate) {
            Log::d(QStringLiteral("音量条获取焦点..."));
        }
    }
    // Window events are only observed and always passed on.
    return QWidget::eventFilter(watched, event);
}

void VoraVolumeBar::enterEvent(QEnterEvent* event)
{
    // Hovering stops the timer, so the dialog stays open however long the pointer rests.
    m_hovered = true;
    Log::d(QStringLiteral("音量条...onEnter:true"));
    cancelVolumeBarTimer();
    QWidget::enterEvent(event);
}

void VoraVolumeBar::leaveEvent(QEvent* event)
{
    m_hovered = false;
    Log::d(QStringLiteral("音量条...onExit:false"));
    startHideVolumeTimer();
    QWidget::leaveEvent(event);
}

void VoraVolumeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(0xF22A2A2A));
}
