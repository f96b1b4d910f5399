#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class PlayerHoverImageButton;
class PlayerPageHeader;
class PlayerWaterMarkView;
class ReziVevidozUdedovov;
class VoraPlayerLoadingView;

// What a key of the player page asks of the player.
enum class PlayerKey { PlayPause, FullScreen, Escape, SeekBack, SeekForward, VolumeUp, VolumeDown, Back };

// The side-panel toggle at the right edge of the video: a 29×75 tab with its two left corners
// rounded, holding the 14×14 open or close image.
class PlayerSidebarButton : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSidebarButton(QWidget* parent = nullptr);
    void setSideBarVisible(bool visible);
    PlayerHoverImageButton* button() const { return m_button; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerHoverImageButton* m_button;
};

// The video region of the player page: the picture, the watermark, the control bar, the side-panel
// button, one overlay (error over centre over bottom), the in-player header and the loading view.
// Full layout (full screen or side panel hidden): everything over the picture. Half layout: the
// control bar gets a 90-pixel strip of its own below the picture. The whole lies in the largest
// box of the window's proportions that fits, centred on black.
class VoraPlayerWithControls : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 90;
    static constexpr int kBottomLiftFull = 102;
    static constexpr int kBottomLiftHalf = 12;

    explicit VoraPlayerWithControls(QWidget* parent = nullptr);
    ~VoraPlayerWithControls() override;

    // The picture (the video view) is taken over; null leaves black.
    void setPicture(QWidget* picture);
    QWidget* picture() const { return m_picture; }
    // The picture leaves this view, no longer its to lay out or delete.
    QWidget* takePicture()
    {
        QWidget* picture = m_picture;
        m_picture = nullptr;
        return picture;
    }
    ReziVevidozUdedovov* controlBar() const { return m_controlBar; }
    PlayerWaterMarkView* waterMark() const { return m_waterMark; }
    PlayerSidebarButton* sidebarButton() const { return m_sidebarButton; }
    PlayerPageHeader* header() const { return m_header; }
    VoraPlayerLoadingView* loadingView() const { return m_loading; }

    // The overlay slots; each takes the widget over and deletes the one it replaces.
    void setErrorOverlay(QWidget* overlay);
    void setCenterOverlay(QWidget* overlay);
    void setBottomOverlay(QWidget* overlay);
    QWidget* errorOverlay() const { return m_error; }
    QWidget* centerOverlay() const { return m_center; }
    QWidget* bottomOverlay() const { return m_bottom; }
    // The one overlay that shows, if any.
    QWidget* shownOverlay() const;

    // The window's size gives the proportions of the box.
    void setLayoutState(bool fullScreen, bool sideBarVisible, bool loading, const QSize& windowSize);
    bool isFullLayout() const { return m_fullScreen || !m_sideBarVisible; }
    QRect layoutBox() const;
    // The picture's region inside the box (the whole box in the full layout).
    QRect pictureRegion() const;

    // The controls that Tab stops at, in reading order: the header's 打开主界面 (full layout),
    // an overlay's links and buttons, the control bar (seek bar, then its buttons left to right)
    // and the side-panel toggle; only those shown. Call syncTabStops after the control bar's
    // state changed (the next button counts only while there is a next video).
    QList<QWidget*> tabStops() const;
    // The control bar's controls, in reading order, shown or not.
    QList<QWidget*> controlStops() const;
    void syncTabStops();
    // A key acted on the player: in full screen the control bar shows again, as on a pointer move.
    void showControlsForKey();

Q_SIGNALS:
    void sidebarToggleClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void replace(QPointer<QWidget>& slot, QWidget* overlay);

    bool m_fullScreen = false;
    bool m_sideBarVisible = true;
    bool m_loadingOn = true;
    QSize m_windowSize;
    QPointer<QWidget> m_picture;
    PlayerWaterMarkView* m_waterMark;
    ReziVevidozUdedovov* m_controlBar;
    PlayerSidebarButton* m_sidebarButton;
    QPointer<QWidget> m_error;
    QPointer<QWidget> m_center;
    QPointer<QWidget> m_bottom;
    PlayerPageHeader* m_header;
    VoraPlayerLoadingView* m_loading;
};
