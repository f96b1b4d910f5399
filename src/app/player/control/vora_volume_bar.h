#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QSlider;

// The volume dialog of the control bar: the volume in percent over a vertical slider. It asks to
// close 2 s after it opens, 2 s after the pointer leaves it and 2 s after the window loses
// focus; the pointer resting on it keeps it open. One close timer, restarted, never stacked.
class VoraVolumeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 2000;
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 160;

    // `initialVolume` is a fraction 0..1.
    explicit VoraVolumeBar(double initialVolume, QWidget* parent = nullptr);
    ~VoraVolumeBar() override;

    double currentVolume() const { return m_currentVolume; }
    QString percentText() const;
    bool isHovered() const { return m_hovered; }
    bool isCloseTimerRunning() const { return m_hideTimer.isActive(); }
    QSlider* slider() const { return m_slider; }
    // Moves the slider as the user would (emits volumeChanged).
    void setSliderValue(double fraction);
    // A key changed the volume: the dialog stays another 2 s from now (unless the pointer rests
    // on it, which keeps it open anyway).
    void keepOpen();

Q_SIGNALS:
    // The player's volume on its 0–100 scale (the slider's fraction × 100).
    void volumeChanged(double percent);
    void closeRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startHideVolumeTimer();
    void cancelVolumeBarTimer();
    void onSliderMoved(int value);

    double m_currentVolume = 0;
    bool m_hovered = false;
    QTimer m_hideTimer;
    QLabel* m_percent;
    QSlider* m_slider;
    QPointer<QWidget> m_watchedWindow;
};
