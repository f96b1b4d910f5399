#include "views/project/app_assets.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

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
    static QHash<QString, QPixmap> cache;
    const QString path = resourcePath(asset);
    if (path.isEmpty()) return {};
    if (!size.isValid()) size = naturalSize(asset);
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;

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
    cache.insert(key, result);
    return result;
}
