/*
 * Draws the seek bar and turns pointer gestures and screen-reader input into seek requests.
 * Gesture callbacks map the global point to local x, targetFor turns it into milliseconds and
 * seekRequested carries it out; a drag also emits pause before its seeks and play after them.
 * setValue stores position and duration, repaints and tells assistive tools when the whole-second
 * value changes. ProgressAccessible is installed once per process through a factory; it exposes
 * the bar as a slider in seconds and emits seekRequested when its value is set.
 */
#include "player/widget/vora_progress_bar.h"

#include "player/widget/format_duration.h"
#include "player/widget/player_gesture_dector.h"
#include "tools/log.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
const QString kName = QStringLiteral("VideoProgressBar");
constexpr double kBarHeight = 2;
constexpr double kHandleRadius = 4;
// What a key seek moves, and so the slider's step.
constexpr int kStepSeconds = 5;

// Negative milliseconds count as 0, and the division truncates, so 4999 ms is second 4.
qint64 seconds(qint64 ms) { return std::max<qint64>(0, ms) / 1000; }

class ProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressAccessible(VideoProgressBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        return formatDuration(bar()->position()) + QStringLiteral(" / ") + formatDuration(bar()->duration());
    }
    QVariant currentValue() const override { return seconds(bar()->position()); }
    QVariant maximumValue() const override { return seconds(bar()->duration()); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return kStepSeconds; }
    void setCurrentValue(const QVariant& value) override
    {
        const qint64 end = std::max<qint64>(0, bar()->duration());
        // A value in seconds, fractions allowed, becomes milliseconds kept in [0, duration]: 12.5
        // gives 12500, and anything past the end gives the duration.
        Q_EMIT bar()->seekRequested(std::clamp<qint64>(qint64(value.toDouble() * 1000), 0, end));
    }

private:
    VideoProgressBar* bar() const { return static_cast<VideoProgressBar*>(widget()); }
};

QAccessibleInterface* progressAccessible(const QString& className, QObject* object)
{
    // The factory answers only for this class name; returning null leaves every other widget to
    // the other factories.
    auto* bar = className == QLatin1String("VideoProgressBar") ? qobject_cast<VideoProgressBar*>(object) : nullptr;
    return bar ? new ProgressAccessible(bar) : nullptr;
}
} // namespace

VideoProgressBar::VideoProgressBar(QWidget* parent, VoraProgressColors colors) : QWidget(parent), m_colors(colors)
{
    // The static initialiser installs the factory once per process, when the first bar is built.
    static const bool installed = [] {
        QAccessible::installFactory(progressAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(kName);
    setAccessibleName(QStringLiteral("播放进度"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* gestures = new PlayerGestureDector(this);
    // A tap-down seeks at once, before the pointer is released.
    gestures->onTapDown = [this](QPoint global) {
        Log::d(kName + QStringLiteral(",点击进度条...") + QStringLiteral("%1,%2").arg(global.x()).arg(global.y()));
        seekToGlobal(global);
    };
    gestures->onHorizontalDragStart = [this](QPoint) {
        Log::d(kName + QStringLiteral(",水平拖拽开始..."));
        Q_EMIT pauseRequested();
        Q_EMIT dragStarted();
    };
    gestures->onHorizontalDragUpdate = [this](QPoint global) {
        Log::d(kName + QStringLiteral(",水平拖拽过程中..."));
        seekToGlobal(global);
    };
    gestures->onHorizontalDragEnd = [this] {
        Log::d(kName + QStringLiteral(",水平拖拽结束..."));
        Q_EMIT playRequested();
        Q_EMIT dragEnded();
    };
}

void VideoProgressBar::setValue(qint64 positionMs, qint64 durationMs)
{
    // Unchanged values skip the repaint and the accessibility event.
    if (positionMs == m_position && durationMs == m_duration) return;
    // told is computed against the old values before they are overwritten: 4200 to 4900 ms stays
    // in second 4 and is not told, but 4900 to 5100 ms is.
    const bool told = seconds(positionMs) != seconds(m_position) || seconds(durationMs) != seconds(m_duration);
    m_position = positionMs;
    m_duration = durationMs;
    update();
    // A screen reader hears the value as a slider's, a whole second at a time.
    if (told && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, seconds(m_position));
        QAccessible::updateAccessibility(&event);
    }
}

double VideoProgressBar::playedWidth(qint64 positionMs, qint64 durationMs, double width)
{
    // On a 200-wide bar: 0 of 0 gives -1 (no played part and no handle), 30000 of 60000 gives 100,
    // 70000 of 60000 gives 200, and a negative position gives 0.
    if (durationMs == 0 && positionMs == 0) return -1; // 0 ÷ 0: only the background
    if (durationMs <= 0) return width;                 // a position over no duration is past the end
    const double fraction = double(positionMs) / double(durationMs);
    return fraction > 1 ? width : std::max(0.0, fraction * width);
}

qint64 VideoProgressBar::targetFor(double localX) const
{
    if (width() <= 0) return 0;
    const double fraction = localX / width();
    // Rounded to the microsecond, then kept inside the clip as the player would.
    const double micros = std::round(double(m_duration) * 1000.0 * fraction);
    const qint64 target = qint64(std::llround(micros / 1000.0));
    // max keeps the clamp's upper bound at or above 0 when the duration is negative, as std::clamp
    // requires.
    return std::clamp<qint64>(target, 0, std::max<qint64>(0, m_duration));
}

void VideoProgressBar::seekToGlobal(QPoint global)
{
    const QPoint local = mapFromGlobal(global);
    const qint64 target = targetFor(local.x());
    Log::d(kName + QStringLiteral(",tapPos:%1,%2,relative:%3,position:%4")
                       .arg(local.x())
                       .arg(local.y())
                       .arg(width() > 0 ? double(local.x()) / width() : 0.0)
                       .arg(target));
    Q_EMIT seekRequested(target);
}

void VideoProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colors.backgroundColor);
    painter.drawRoundedRect(QRectF(0, middle - kBarHeight / 2, w, kBarHeight), 4, 4);

    const double played = playedWidth(m_position, m_duration, w);
    // When playedWidth returns -1, only the background line is painted.
    if (played < 0) return;
    painter.setBrush(m_colors.playedColor);
    painter.drawRoundedRect(QRectF(0, middle - kBarHeight / 2, played, kBarHeight), 4, 4);
    // A faint shadow under the handle.
    painter.setBrush(QColor(0, 0, 0, 60));
    // The shadow sits half a pixel lower and is half a pixel larger in radius than the 4-pixel
    // handle.
    painter.drawEllipse(QPointF(played, middle + 0.5), 4.5, 4.5);
    painter.setBrush(m_colors.handleColor);
    painter.drawEllipse(QPointF(played, middle), kHandleRadius, kHandleRadius);
}
