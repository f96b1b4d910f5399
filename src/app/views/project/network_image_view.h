#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// How a picture fills its box.
enum class BoxFit {
    cover,   // fills the box, cropping what overflows, keeping the aspect ratio
    contain, // shows the whole picture, letter-boxed
    fill,    // stretched to the box
};

// A picture from the network over a dark box with a logo. The box stays while the picture
// loads; a failure (unusable address, network error, bytes that do not decode) shows the box
// with the error logo, never a hole.
class NetworkImageView : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };
    struct Options {
        BoxFit fit = BoxFit::cover;
        QString placeholderAsset;
        QString errorAsset;
        int fadeMs = 0; // the picture fades in over the placeholder
        qreal cornerRadius = 0;
    };

    NetworkImageView(QString url, Options options, QWidget* parent = nullptr);

    const QString& url() const { return m_url; }
    State state() const { return m_state; }
    const QImage& image() const { return m_image; }
    // How far the picture has faded in (1 when shown).
    qreal fadeProgress() const { return m_fade; }
    QSize sizeHint() const override;
    // Rounds the box's corners (the placeholder's too).
    void setCornerRadius(qreal radius);

    // The part of `picture` drawn and where it goes in `box`.
    static void fitRects(BoxFit fit, QSizeF picture, QRectF box, QRectF* source, QRectF* target);

Q_SIGNALS:
    void stateChanged(NetworkImageView::State state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void arrived(const QImage& image, bool synchronously);

    QString m_url;
    Options m_options;
    State m_state = State::loading;
    QImage m_image;
    qreal m_fade = 0;
    bool m_constructing = false;
    // The picture scaled for the last box it was drawn in: scrolling repaints without rescaling.
    QPixmap m_scaled;
    QRectF m_scaledTarget;
    QPointer<QVariantAnimation> m_animation;
};
