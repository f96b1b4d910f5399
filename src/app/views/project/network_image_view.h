#pragma once

#include "views/project/image_loader.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// A picture from the network over a dark box with a logo. The box stays while the picture
// loads; a failure (unusable address, network error, bytes that do not decode) shows the box
// with the error logo, never a hole.
// The picture is asked for at the size the view is shown at (times the device pixel ratio) and
// held at no more: once the view is first shown, or at once when its size is given up front. A
// view grown past what it holds (or shrunk far below) asks again.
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
        // The size it is shown at, in logical pixels, when known at its making: the picture is
        // then asked for at once, even while the view is hidden.
        QSize shownSize;
    };

    NetworkImageView(QString url, Options options, QWidget* parent = nullptr);

    const QString& url() const { return m_url; }
    State state() const { return m_state; }
    const QImage& image() const { return m_image; }
    // How far the picture has faded in (1 when shown).
    qreal fadeProgress() const { return m_fade; }
    // Whether it holds the picture scaled for the box it was last drawn in (tests).
    bool holdsScaledCopy() const { return !m_scaled.isNull(); }
    QSize sizeHint() const override;
    // Rounds the box's corners (the placeholder's too).
    void setCornerRadius(qreal radius);

    // The part of `picture` drawn and where it goes in `box`.
    static void fitRects(BoxFit fit, QSizeF picture, QRectF box, QRectF* source, QRectF* target);

Q_SIGNALS:
    void stateChanged(NetworkImageView::State state);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ImageLoader::Shown shownNow() const;
    void request(ImageLoader::Shown shown);
    // Asks again when the box has outgrown the picture held, or shrunk far below it.
    void checkShownSize();
    void arrived(const QImage& image, bool synchronously);

    QString m_url;
    Options m_options;
    State m_state = State::loading;
    QImage m_image;
    qreal m_fade = 0;
    bool m_requesting = false;
    // What was last asked for; each answer to an older request is ignored.
    std::optional<ImageLoader::Shown> m_requested;
    int m_generation = 0;
    bool m_recheckScheduled = false;
    // The picture scaled for the last box it was drawn in: scrolling repaints without rescaling.
    // Let go while the view is hidden.
    QPixmap m_scaled;
    QRectF m_scaledTarget;
    QPointer<QVariantAnimation> m_animation;
};
