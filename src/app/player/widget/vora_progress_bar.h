#pragma once

#include <QColor>
#include <QWidget>

class PlayerGestureDector;

// The seek bar's paints; no paint for a buffered range, which the bar never draws.
struct VoraProgressColors {
    QColor playedColor = QColor::fromRgba(0xB2FF0000);
    QColor handleColor = QColor::fromRgba(0xFFFF0000);
    QColor backgroundColor = QColor::fromRgba(0x7FC8C8C8);
};

// The seek bar: a 2-pixel line with the played part and a round handle, the whole box taking
// the pointer. A tap-down seeks to the pointer; a horizontal drag pauses at its start, seeks on
// every move and plays at its end. Targets are duration × (x ÷ width), kept within [0, duration].
// A screen reader hears a slider in whole seconds (0 to the duration, the position as its value,
// told as it changes) and may set it, which seeks.
class VideoProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit VideoProgressBar(QWidget* parent = nullptr, VoraProgressColors colors = {});

    void setValue(qint64 positionMs, qint64 durationMs);
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    // The played width on a bar `width` wide, or -1 when nothing is painted past the background.
    static double playedWidth(qint64 positionMs, qint64 durationMs, double width);
    // The seek target for a pointer at local x.
    qint64 targetFor(double localX) const;

    QSize sizeHint() const override { return {200, 20}; }

Q_SIGNALS:
    void seekRequested(qint64 targetMs);
    // In this order at a drag's start: pause, then the start callback; at its end: play, then end.
    void pauseRequested();
    void dragStarted();
    void playRequested();
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void seekToGlobal(QPoint global);

    VoraProgressColors m_colors;
    qint64 m_position = 0;
    qint64 m_duration = 0;
};
