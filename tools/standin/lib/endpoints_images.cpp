/*
 * Draws placeholder pictures for /images/ requests, and the last path segment picks the answer. A
 * name starting with poster or avatar and ending in .png or .webp is drawn anew on each request
 * and encoded in that format. broken.png returns text labelled as PNG, and any other name gets
 * 404. Each picture answer, including the broken one, allows caching for a day.
 */
#include "endpoints_images.h"

#include "standin_server.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace standin {

namespace {

// A recognisable picture: a diagonal gradient with a light disc, so screenshots show it.
QImage drawPicture(const QString& name)
{
    const bool square = name.startsWith(QLatin1String("avatar"));
    // An avatar is 120×120 with its own colours; anything else is 400×225.
    QImage image(square ? QSize(120, 120) : QSize(400, 225), QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, square ? QColor(0x3F, 0x7F, 0xBF) : QColor(0x1E, 0x5C, 0x8C));
    gradient.setColorAt(1, square ? QColor(0xBF, 0x7F, 0x3F) : QColor(0x8C, 0x2E, 0x5C));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 0x99));
    painter.setPen(Qt::NoPen);
    // The disc is half the image height across and centred. At 400×225 it is 112 pixels at (144,
    // 56); at 120×120 it is 60 pixels at (30, 30).
    const int d = image.height() / 2;
    painter.drawEllipse(QRect((image.width() - d) / 2, (image.height() - d) / 2, d, d));
    return image;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of save is ignored, so the bytes are empty when Qt has no writer for the format.
    image.save(&buffer, format);
    return bytes;
}

Reply picture(const QByteArray& bytes, const QByteArray& type)
{
    Reply reply;
    reply.body = bytes;
    reply.contentType = type;
    reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
    return reply;
}

} // namespace

void registerImageEndpoints(Server& server)
{
    server.route("GET", QStringLiteral("/images/*"), [](const Request& request) {
        // Only the last segment counts, so /images/a/poster_1.png answers as poster_1.png.
        const QString name = request.path.section(QLatin1Char('/'), -1);
        if (name == QLatin1String("broken.png")) return picture("this is not a picture", "image/png");
        const bool known = name.startsWith(QLatin1String("poster")) || name.startsWith(QLatin1String("avatar"));
        if (known && name.endsWith(QLatin1String(".png"))) return picture(encode(drawPicture(name), "PNG"), "image/png");
        if (known && name.endsWith(QLatin1String(".webp"))) return picture(encode(drawPicture(name), "WEBP"), "image/webp");
        return Reply::text("not found", 404);
    });
}

} // namespace standin
