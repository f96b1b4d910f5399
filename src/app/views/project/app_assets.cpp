#include "views/project/app_assets.h"

#include <QCache>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace {

QString resourcePath(const QString& asset)
{
    QString path = QStringLiteral(":/") + asset;
    if (QFile::exists(path)) return path;
    // Drawings named as bitmaps are stored as vectors.
    if (path.endsWith(QLatin1String(".png"))) {
        path.chop(4);
        path += QLatin1String(".svg");
        if (QFile::exists(path)) return path;
    }
    return {};
}

// The drawn assets kept for reuse, by path, size and pixel ratio, bounded by the pixels they
// hold: the assets are few, but some are drawn at the size of the widget that shows them (an
// avatar, a close tile), and a window resized all evening would otherwise keep every size.
constexpr int kDrawnAssetCacheKiB = 8 * 1024;

QCache<QString, QPixmap>& drawnAssets()
{
    static QCache<QString, QPixmap> cache(kDrawnAssetCacheKiB);
    return cache;
}

} // namespace

QSize AppAssets::naturalSize(const QString& asset)
{
    const QString path = resourcePath(asset);
    if (path.isEmpty()) return {};
    if (path.endsWith(QLatin1String(".svg"))) return QSvgRenderer(path).defaultSize();
    return QImage(path).size();
}

QPixmap AppAssets::pixmap(const QString& asset, QSize size, qreal devicePixelRatio)
{
    const QString path = resourcePath(asset);
    if (path.isEmpty()) return {};
    if (!size.isValid()) size = naturalSize(asset);
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    if (const QPixmap* kept = drawnAssets().object(key)) return *kept;

    QPixmap result;
    if (path.endsWith(QLatin1String(".svg"))) {
        QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(path).render(&painter);
        painter.end();
        result = QPixmap::fromImage(image);
    } else {
        result = QPixmap(path).scaled(size * devicePixelRatio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    // A drawing larger than the whole bound is drawn again when asked for again.
    const qsizetype kib = std::max<qsizetype>(1, qsizetype(result.width()) * result.height() * 4 / 1024);
    if (kib <= kDrawnAssetCacheKiB) drawnAssets().insert(key, new QPixmap(result), kib);
    return result;
}
