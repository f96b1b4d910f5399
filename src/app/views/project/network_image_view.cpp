#include "views/project/network_image_view.h"

#include "views/project/app_assets.h"
#include "views/project/image_loader.h"
#include "views/project/theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

NetworkImageView::NetworkImageView(QString url, Options options, QWidget* parent)
    : QWidget(parent), m_url(std::move(url)), m_options(std::move(options))
{
    // Square corners and a picture that covers the box paint every pixel; a letter-boxed
    // picture leaves its bands to what is behind.
    setAttribute(Qt::WA_OpaquePaintEvent, m_options.cornerRadius <= 0 && m_options.fit != BoxFit::contain);
    // A picture in the memory cache arrives during this call, before the first paint.
    m_constructing = true;
    ImageLoader::instance().load(m_url, this, [this](const QImage& image) { arrived(image, m_constructing); });
    m_constructing = false;
}

QSize NetworkImageView::sizeHint() const { return QSize(86, 48); }

void NetworkImageView::setCornerRadius(qreal radius)
{
    m_options.cornerRadius = radius;
    setAttribute(Qt::WA_OpaquePaintEvent, radius <= 0 && m_options.fit != BoxFit::contain);
    update();
}

void NetworkImageView::arrived(const QImage& image, bool synchronously)
{
    if (image.isNull()) {
        m_state = State::failed;
    } else {
        m_state = State::loaded;
        m_image = image;
        m_scaled = QPixmap();
        m_fade = 1;
        if (m_options.fadeMs > 0 && !synchronously) {
            // A picture already in memory shows at once; one that arrives fades in.
            m_fade = 0;
            auto* animation = new QVariantAnimation(this);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setDuration(m_options.fadeMs);
            connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_fade = v.toReal();
                update();
            });
            m_animation = animation;
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    update();
    Q_EMIT stateChanged(m_state);
}

void NetworkImageView::fitRects(BoxFit fit, QSizeF picture, QRectF box, QRectF* source, QRectF* target)
{
    *source = QRectF(QPointF(), picture);
    *target = box;
    if (picture.isEmpty() || box.isEmpty() || fit == BoxFit::fill) return;
    const qreal pictureRatio = picture.width() / picture.height();
    const qreal boxRatio = box.width() / box.height();
    if (fit == BoxFit::cover) {
        QSizeF part = picture;
        if (pictureRatio > boxRatio) part.setWidth(picture.height() * boxRatio);
        else part.setHeight(picture.width() / boxRatio);
        *source = QRectF(QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part);
    } else {
        QSizeF size = box.size();
        if (pictureRatio > boxRatio) size.setHeight(box.width() / pictureRatio);
        else size.setWidth(box.height() * pictureRatio);
        *target = QRectF(QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), size);
    }
}

void NetworkImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (m_options.cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, m_options.cornerRadius, m_options.cornerRadius);
        painter.setClipPath(clip);
    }

    // The picture fades in with an ease-in curve while the placeholder fades out with ease-out.
    const qreal pictureOpacity = m_state == State::loaded ? QEasingCurve(QEasingCurve::InQuad).valueForProgress(m_fade) : 0.0;
    const qreal placeholderOpacity =
        m_state == State::loaded ? 1.0 - QEasingCurve(QEasingCurve::OutQuad).valueForProgress(m_fade) : 1.0;

    if (placeholderOpacity > 0) {
        painter.setOpacity(placeholderOpacity);
        painter.fillRect(box, Theme::imageBackground);
        const QString asset = m_state == State::failed ? m_options.errorAsset : m_options.placeholderAsset;
        const QPixmap logo = AppAssets::pixmap(asset, {}, devicePixelRatioF());
        if (!logo.isNull()) {
            const QSizeF logoSize = logo.deviceIndependentSize();
            painter.drawPixmap(QPointF(box.center().x() - logoSize.width() / 2, box.center().y() - logoSize.height() / 2), logo);
        }
    }
    if (pictureOpacity > 0) {
        painter.setOpacity(pictureOpacity);
        QRectF source, target;
        fitRects(m_options.fit, m_image.size(), box, &source, &target);
        const qreal ratio = devicePixelRatioF();
        if (m_scaled.isNull() || m_scaledTarget != target || !qFuzzyCompare(m_scaled.devicePixelRatio(), ratio)) {
            m_scaled = QPixmap::fromImage(m_image.copy(source.toAlignedRect())
                                              .scaled((target.size() * ratio).toSize(), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(ratio);
            m_scaledTarget = target;
        }
        painter.drawPixmap(target.topLeft(), m_scaled);
    }
}
