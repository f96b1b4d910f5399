#include "views/project/network_image_view.h"

#include "views/project/app_assets.h"
#include "views/project/image_loader.h"
#include "views/project/theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

NetworkImageView::NetworkImageView(QString url, Options options, QWidget* parent)
    : QWidget(parent), m_url(std::move(url)), m_options(std::move(options))
{
    // Square corners and a picture that covers the box paint every pixel; a letter-boxed
    // picture leaves its bands to what is behind.
    setAttribute(Qt::WA_OpaquePaintEvent, m_options.cornerRadius <= 0 && m_options.fit != BoxFit::contain);
    // Asked for now when its size is known (or nothing can be fetched): a picture in the memory
    // cache then arrives during this call, before the first paint. Else once it is shown.
    if (!m_options.shownSize.isEmpty() || !ImageLoader::isFetchable(m_url)) request(shownNow());
}

QSize NetworkImageView::sizeHint() const { return QSize(86, 48); }

void NetworkImageView::setCornerRadius(qreal radius)
{
    m_options.cornerRadius = radius;
    setAttribute(Qt::WA_OpaquePaintEvent, radius <= 0 && m_options.fit != BoxFit::contain);
    update();
}

ImageLoader::Shown NetworkImageView::shownNow() const
{
    const QSize logical = isVisible() || m_options.shownSize.isEmpty() ? size() : m_options.shownSize;
    const qreal ratio = devicePixelRatioF();
    const QSize box(int(std::ceil(logical.width() * ratio - 1e-6)), int(std::ceil(logical.height() * ratio - 1e-6)));
    return {box, m_options.fit};
}

void NetworkImageView::request(ImageLoader::Shown shown)
{
    // An earlier ask still waiting is answered by this one.
    if (m_requested) ImageLoader::instance().withdraw(m_url, this);
    m_requested = shown;
    const int generation = ++m_generation;
    m_requesting = true;
    ImageLoader::instance().load(
        m_url, this,
        [this, generation](const QImage& image) {
            if (generation == m_generation) arrived(image, m_requesting);
        },
        shown);
    m_requesting = false;
}

void NetworkImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Laid out by now: asked for at the size it is shown at.
    if (!m_requested) request(shownNow());
}

void NetworkImageView::checkShownSize()
{
    const auto outgrown = [this] {
        if (!m_requested || m_state == State::failed) return false;
        const ImageLoader::Shown now = shownNow();
        const QSize box = now.box;
        const QSize asked = m_requested->box;
        if (box == asked || box.isEmpty()) return false;
        if (asked.isEmpty()) return true;
        if (box.width() * 2 < asked.width() && box.height() * 2 < asked.height()) return true;
        // A cover keeps only what its box showed: a box of another shape needs other parts.
        const qreal shape = qreal(box.width()) / box.height(), askedShape = qreal(asked.width()) / asked.height();
        if (m_options.fit == BoxFit::cover && std::abs(shape - askedShape) > 0.02 * askedShape) return true;
        if (box.width() <= asked.width() && box.height() <= asked.height()) return false;
        if (m_state != State::loaded) return true;
        // Grown: worth asking again only when the picture has more pixels to give.
        QSize needed = ImageLoader::scaledSize(ImageLoader::pictureSize(m_image), now);
        if (m_options.fit == BoxFit::cover) needed = needed.boundedTo(box);
        return needed.width() > m_image.width() || needed.height() > m_image.height();
    };
    if (m_recheckScheduled || !outgrown()) return;
    // Once the layout has settled: a resize in steps asks once.
    m_recheckScheduled = true;
    QTimer::singleShot(0, this, [this, outgrown] {
        m_recheckScheduled = false;
        if (outgrown()) request(shownNow());
    });
}

void NetworkImageView::arrived(const QImage& image, bool synchronously)
{
    const State before = m_state;
    if (image.isNull()) {
        if (m_state == State::loaded) return; // asked again at another size: what it shows stays
        m_state = State::failed;
    } else {
        m_state = State::loaded;
        m_image = image;
        m_scaled = QPixmap();
        if (before == State::loaded) {
            update();
            return;
        }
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
    if (m_state != before) Q_EMIT stateChanged(m_state);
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

void NetworkImageView::hideEvent(QHideEvent* event)
{
    // A page kept behind another (the home's channels while the player shows) holds its pictures,
    // not also their copies scaled to the box: a wide one is megabytes in a large window, and a
    // long evening visits dozens of pages. The first paint once shown again scales anew.
    m_scaled = QPixmap();
    QWidget::hideEvent(event);
}

void NetworkImageView::paintEvent(QPaintEvent*)
{
    // Painted unshown (grabbed, say): asked for at the size painted.
    if (!m_requested) request(shownNow());
    else checkShownSize();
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
