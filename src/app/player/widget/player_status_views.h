#pragma once

#include "base/enums.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
using VoraEnums::OvPlayMPErrorType;

// The ratio of the frame the player's views are held to: w ÷ h when w > h, else h ÷ w.
double calculateAspectRatio(double width, double height);

// The red round spinner of the loading view.
class PlayerSpinner : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_turn;
    int m_angle = 0;
};

// The waiting view while a video is fetched and opened.
class VoraPlayerLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit VoraPlayerLoadingView(QWidget* parent = nullptr);
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text;
};

// A red raised button of the status views ("重试", "退出").
QPushButton* makeStatusButton(const QString& text, QWidget* parent);

// The failure view: "播放失败，错误信息：" with the error's text and "重试". In full screen the page
// header stands above it and the column starts 200 pixels lower; otherwise it is centred.
class VoraPlayerError : public QWidget {
    Q_OBJECT
public:
    // `header` (may be null) is taken over and shown only in full screen.
    VoraPlayerError(OvPlayMPErrorType error, bool fullScreen, QWidget* header = nullptr, QWidget* parent = nullptr);
    static QString message(OvPlayMPErrorType error);
    QLabel* messageLabel() const { return m_message; }
    QPushButton* retryButton() const { return m_retry; }
    QWidget* header() const { return m_header; }

Q_SIGNALS:
    void retryClicked();

private:
    QLabel* m_message;
    QPushButton* m_retry;
    QWidget* m_header;
};

// The copyright view: its text and, for the errors that allow nothing here, "退出".
class VoraPlayerNoCopyRitht : public QWidget {
    Q_OBJECT
public:
    explicit VoraPlayerNoCopyRitht(OvPlayMPErrorType errorType, QWidget* parent = nullptr);
    static QString message(OvPlayMPErrorType errorType);
    static bool hasExit(OvPlayMPErrorType errorType);
    QLabel* messageLabel() const { return m_message; }
    QPushButton* exitButton() const { return m_exit; }

Q_SIGNALS:
    void exitClicked();

private:
    QLabel* m_message;
    QPushButton* m_exit = nullptr;
};

// Where the watermark sits over the video.
struct WaterMarkLayout {
    double top = 0;
    int right = 0;
    int height = 0;
};
// `windowWidth` the window's width; `videoSize` the last reported picture size, if any.
WaterMarkLayout waterMarkLayout(int windowWidth, bool sideBarVisible, bool fullScreen,
                                const std::optional<QSize>& videoSize);

// The service's watermark at the top right of the video. Without an image address it takes no
// room; while its image loads or after it failed it shows the #222222 placeholder box.
class PlayerWaterMarkView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWaterMarkView(QWidget* parent = nullptr);

    void setImageUrl(const QString& url);
    QString imageUrl() const { return m_url; }
    void setImage(const QPixmap& image);
    void setLayoutState(int windowWidth, bool sideBarVisible, bool fullScreen, const std::optional<QSize>& videoSize);
    WaterMarkLayout currentLayout() const { return m_layout; }
    // The image box inside this view (the view itself covers the video area).
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_url;
    QPixmap m_image;
    WaterMarkLayout m_layout;
};
