/*
 * Draws the player's images by asset name. pixmap prefers a Qt resource file ":/" plus the asset,
 * scaled to the requested size. Otherwise it looks up the asset's file stem in a table of
 * painters, built once, and draws into a transparent pixmap at the device pixel ratio. The glyphs
 * share a 30×30 box scaled to the target. Each glyph has a plain white entry and a "_hover" entry
 * in the accent. naturalSize gives the table's size when the caller passes an empty size.
 */
#include "player/widget/player_images.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kAccent(0xE9, 0x18, 0x08);
const QColor kDisabled(0x66, 0x66, 0x66);
const QColor kGoldTop(0xEF, 0xC8, 0x8F);
const QColor kGoldBottom(0xC3, 0x96, 0x55);
const QColor kGoldText(0x3F, 0x2E, 0x09);

using Painter = std::function<void(QPainter&, const QRectF&)>;

// Path and extension are dropped: "images/vora_play_btn.png" gives "vora_play_btn", and "a.b.png"
// gives "a". Assets in different folders with the same file name share one entry.
QString stem(const QString& asset)
{
    QString name = asset.section(QLatin1Char('/'), -1);
    return name.section(QLatin1Char('.'), 0, 0);
}

// Glyphs are drawn in a 30×30 box and scaled to the requested size.
void playGlyph(QPainter& p, const QColor& c)
{
    QPainterPath path;
    // A right-pointing triangle from (10,7) to (23,15) to (10,23).
    path.moveTo(10, 7);
    path.lineTo(23, 15);
    path.lineTo(10, 23);
    path.closeSubpath();
    p.fillPath(path, c);
}

void pauseGlyph(QPainter& p, const QColor& c)
{
    // Two bars 4 wide and 16 tall with a 4-unit gap.
    p.fillRect(QRectF(9, 7, 4, 16), c);
    p.fillRect(QRectF(17, 7, 4, 16), c);
}

void nextGlyph(QPainter& p, const QColor& c)
{
    QPainterPath path;
    path.moveTo(8, 8);
    path.lineTo(19, 15);
    path.lineTo(8, 22);
    path.closeSubpath();
    p.fillPath(path, c);
    // The triangle ends at x 19, and the bar sits just right of it at x 20.
    p.fillRect(QRectF(20, 8, 3, 14), c);
}

void speakerGlyph(QPainter& p, const QColor& c, bool muted)
{
    QPainterPath path;
    path.moveTo(6, 12);
    path.lineTo(10, 12);
    path.lineTo(15, 7);
    path.lineTo(15, 23);
    path.lineTo(10, 18);
    path.lineTo(6, 18);
    path.closeSubpath();
    p.fillPath(path, c);
    QPen pen(c, 1.8, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (muted) {
        // Muted shows a cross where the waves would be.
        p.drawLine(QPointF(18, 12), QPointF(24, 18));
        p.drawLine(QPointF(24, 12), QPointF(18, 18));
    } else {
        // Arc angles are in sixteenths of a degree: each wave spans -60° to +60°, the right side
        // of its box.
        p.drawArc(QRectF(12, 10, 8, 10), -60 * 16, 120 * 16);
        p.drawArc(QRectF(12, 6, 13, 18), -60 * 16, 120 * 16);
    }
}

void expandGlyph(QPainter& p, const QColor& c, bool inward)
{
    QPen pen(c, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Four corners; pointing out to enter full screen, in to leave it.
    const qreal a = 7, b = 23, l = 5;
    auto corner = [&](QPointF at, qreal dx, qreal dy) {
        p.drawLine(at, at + QPointF(dx * l, 0));
        p.drawLine(at, at + QPointF(0, dy * l));
    };
    if (!inward) {
        corner({a, a}, 1, 1);
        corner({b, a}, -1, 1);
        corner({a, b}, 1, -1);
        corner({b, b}, -1, -1);
    } else {
        corner({a + l, a + l}, -1, -1);
        corner({b - l, a + l}, 1, -1);
        corner({a + l, b - l}, -1, 1);
        corner({b - l, b - l}, 1, 1);
    }
}

void chevronGlyph(QPainter& p, const QColor& c, bool pointRight)
{
    QPen pen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (pointRight) {
        p.drawLine(QPointF(11, 7), QPointF(19, 15));
        p.drawLine(QPointF(19, 15), QPointF(11, 23));
    } else {
        p.drawLine(QPointF(19, 7), QPointF(11, 15));
        p.drawLine(QPointF(11, 15), QPointF(19, 23));
    }
}

void homeGlyph(QPainter& p, const QColor& c)
{
    QPen pen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // A roof from (5,14) up to (15,6) and down to (25,14), over a 12×10 body.
    path.moveTo(5, 14);
    path.lineTo(15, 6);
    path.lineTo(25, 14);
    p.drawPath(path);
    p.drawRect(QRectF(9, 14, 12, 10));
}

void goldButton(QPainter& p, const QRectF& r, const QString& text)
{
    // The gradient runs left to right across the width.
    QLinearGradient gradient(r.topLeft(), r.topRight());
    gradient.setColorAt(0, kGoldTop);
    gradient.setColorAt(1, kGoldBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    // A radius of half the height gives round ends. The text is 45% of the height: 30 gives
    // qRound(13.5) = 14 pixels.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    QFont font = p.font();
    font.setPixelSize(qRound(r.height() * 0.45));
    p.setFont(font);
    p.setPen(kGoldText);
    p.drawText(r, Qt::AlignCenter, text);
}

void badge(QPainter& p, const QRectF& r, const QString& text, const QColor& fill, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 2, 2);
    QFont font = p.font();
    // The text is 75% of the height but at least 6 pixels: a 12-tall badge gets 9.
    font.setPixelSize(qMax(6, qRound(r.height() * 0.75)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
}


void closeCross(QPainter& p, const QRectF& r, const QColor& c)
{
    // The pen is a ninth of the width, at least 1.4: 14 gives about 1.56. The cross is inset 15%
    // on each side.
    QPen pen(c, qMax<qreal>(1.4, r.width() / 9), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF in = r.adjusted(r.width() * 0.15, r.height() * 0.15, -r.width() * 0.15, -r.height() * 0.15);
    p.drawLine(in.topLeft(), in.bottomRight());
    p.drawLine(in.topRight(), in.bottomLeft());
}

void starShape(QPainter& p, const QRectF& r, const QColor& c, bool filled)
{
    QPainterPath path;
    const QPointF centre = r.center();
    // Ten points 36° apart, starting straight up and alternating outer and inner radius. At width
    // 22, the outer radius is about 10.3 and the inner about 4.7.
    const qreal outer = r.width() * 0.47, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const qreal radius = (i % 2) ? inner : outer;
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0) path.moveTo(at);
        else path.lineTo(at);
    }
    path.closeSubpath();
    if (filled) {
        p.fillPath(path, c);
    } else {
        p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

void smallChevron(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The chevron spans from 35% to 65% of the width and from 20% to 80% of the height.
    const qreal x = r.left() + r.width() * 0.35, w = r.width() * 0.3;
    p.drawLine(QPointF(x, r.top() + r.height() * 0.2), QPointF(x + w, r.center().y()));
    p.drawLine(QPointF(x + w, r.center().y()), QPointF(x, r.bottom() - r.height() * 0.2));
}

void noNetwork(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2A, 0x30));
    p.drawRoundedRect(r, r.width() * 0.28, r.width() * 0.28);
    const QColor ink(0x66, 0x66, 0x66);
    p.setPen(QPen(ink, r.width() / 18, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF base(r.center().x(), r.top() + r.height() * 0.68);
    for (int i = 1; i <= 3; ++i) {
        // Three arcs of 11%, 22% and 33% of the width, each a 90° sweep centred straight up from
        // the base at 68% height. At 72 the radii are about 7.9, 15.8 and 23.8.
        const qreal radius = r.width() * 0.11 * i;
        p.drawArc(QRectF(base.x() - radius, base.y() - radius, radius * 2, radius * 2), 45 * 16, 90 * 16);
    }
    p.setBrush(ink);
    p.drawEllipse(base, r.width() / 30, r.width() / 30);
    // An accent slash runs across, inset a quarter from the left and top, and from the right and
    // about a fifth from the bottom.
    p.setPen(QPen(kAccent, r.width() / 16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.25),
               QPointF(r.right() - r.width() * 0.25, r.bottom() - r.height() * 0.22));
}

// natural is the size used when a caller asks with an empty size; paint draws into the given
// rectangle.
struct Entry {
    QSize natural;
    Painter paint;
};

// Glyph painters work in a 30×30 box.
Entry glyph(std::function<void(QPainter&)> draw)
{
    // save and restore keep the translate and scale from leaking into later drawing. A 20×20
    // target scales by 20/30, about 0.67.
    return {QSize(30, 30), [draw](QPainter& p, const QRectF& r) {
                p.save();
                p.translate(r.topLeft());
                p.scale(r.width() / 30.0, r.height() / 30.0);
                draw(p);
                p.restore();
            }};
}

const QHash<QString, Entry>& table()
{
    // The table is built once, on the first call, as a function-local static.
    static const QHash<QString, Entry> entries = [] {
        QHash<QString, Entry> t;
        // Each pass of this loop adds the ten glyph names, plain on the first pass and with
        // "_hover" on the second.
        for (const bool hover : {false, true}) {
            const QColor c = hover ? kAccent : kWhite;
            const QString suffix = hover ? QStringLiteral("_hover") : QString();
            t.insert(QStringLiteral("vora_play_btn") + suffix, glyph([c](QPainter& p) { playGlyph(p, c); }));
            t.insert(QStringLiteral("vora_pause_btn") + suffix, glyph([c](QPainter& p) { pauseGlyph(p, c); }));
            t.insert(QStringLiteral("vora_play_next_btn") + suffix, glyph([c](QPainter& p) { nextGlyph(p, c); }));
            t.insert(QStringLiteral("vora_volume_btn") + suffix,
                     glyph([c](QPainter& p) { speakerGlyph(p, c, false); }));
            t.insert(QStringLiteral("vora_mute_btn") + suffix, glyph([c](QPainter& p) { speakerGlyph(p, c, true); }));
            t.insert(QStringLiteral("vora_half_expand_btn") + suffix,
                     glyph([c](QPainter& p) { expandGlyph(p, c, false); }));
            t.insert(QStringLiteral("vora_full_expand_btn") + suffix,
                     glyph([c](QPainter& p) { expandGlyph(p, c, true); }));
            t.insert(QStringLiteral("vora_sidebar_close_btn") + suffix,
                     glyph([c](QPainter& p) { chevronGlyph(p, c, true); }));
            t.insert(QStringLiteral("vora_sidebar_open_btn") + suffix,
                     glyph([c](QPainter& p) { chevronGlyph(p, c, false); }));
            t.insert(QStringLiteral("vora_back_main_btn") + suffix, glyph([c](QPainter& p) { homeGlyph(p, c); }));
        }
        // The disabled next glyph has only a grey entry, with no hover twin.
        t.insert(QStringLiteral("vora_play_next_btn_disable"), glyph([](QPainter& p) { nextGlyph(p, kDisabled); }));
        t.insert(QStringLiteral("code_vip_icon"),
                 {QSize(19, 12), [](QPainter& p, const QRectF& r) { badge(p, r, QStringLiteral("VIP"), kGoldTop, kGoldText); }});
        t.insert(QStringLiteral("vora_grid_vip_tag"),
                 {QSize(22, 12), [](QPainter& p, const QRectF& r) { badge(p, r, QStringLiteral("VIP"), kGoldTop, kGoldText); }});
        t.insert(QStringLiteral("vora_preview_icon"),
                 {QSize(22, 12), [](QPainter& p, const QRectF& r) { badge(p, r, QStringLiteral("预"), kAccent, kWhite); }});
        t.insert(QStringLiteral("vora_player_open_vip_btn"),
                 {QSize(96, 30), [](QPainter& p, const QRectF& r) { goldButton(p, r, QStringLiteral("开通会员")); }});
        t.insert(QStringLiteral("vora_player_use_tickets"),
                 {QSize(108, 30), [](QPainter& p, const QRectF& r) { goldButton(p, r, QStringLiteral("使用观影券")); }});
        t.insert(QStringLiteral("vora_buy_right_now"),
                 {QSize(96, 30), [](QPainter& p, const QRectF& r) { goldButton(p, r, QStringLiteral("立即购买")); }});
        // The side panel's marks.
        t.insert(QStringLiteral("vora_sidebar_close"),
                 {QSize(14, 14), [](QPainter& p, const QRectF& r) { closeCross(p, r, kWhite); }});
        t.insert(QStringLiteral("vora_collected"),
                 {QSize(22, 22), [](QPainter& p, const QRectF& r) { starShape(p, r, kAccent, true); }});
        t.insert(QStringLiteral("vora_not_collected"),
                 {QSize(22, 22), [](QPainter& p, const QRectF& r) { starShape(p, r, kWhite, false); }});
        t.insert(QStringLiteral("vora_intro"), {QSize(12, 12), [](QPainter& p, const QRectF& r) {
                     smallChevron(p, r, QColor(0x99, 0x99, 0x99));
                 }});
        t.insert(QStringLiteral("vora_sidebar_divider"), {QSize(4, 12), [](QPainter& p, const QRectF& r) {
                     // A 1-pixel grey line on the centre, inset 1 pixel at the top and bottom.
                     p.fillRect(QRectF(r.center().x() - 0.5, r.top() + 1, 1, r.height() - 2), QColor(0x55, 0x55, 0x55));
                 }});
        t.insert(QStringLiteral("vora_siderbar_intro_divider"),
                 {QSize(12, 2), [](QPainter& p, const QRectF& r) { p.fillRect(r, kAccent); }});
        t.insert(QStringLiteral("vora_sidebar_nonet"), {QSize(72, 72), [](QPainter& p, const QRectF& r) { noNetwork(p, r); }});
        t.insert(QStringLiteral("vora_vip_op_bg"), {QSize(272, 36), [](QPainter& p, const QRectF& r) {
                     QLinearGradient gradient(r.topLeft(), r.topRight());
                     gradient.setColorAt(0, kGoldTop);
                     gradient.setColorAt(1, kGoldBottom);
                     p.setPen(Qt::NoPen);
                     p.setBrush(gradient);
                     p.drawRoundedRect(r, 4, 4);
                 }});
        return t;
    }();
    return entries;
}

} // namespace

bool PlayerImages::isKnown(const QString& asset)
{
    // The table is matched by stem, the file by the full asset path.
    return table().contains(stem(asset)) || QFile::exists(QStringLiteral(":/") + asset);
}

QSize PlayerImages::naturalSize(const QString& asset)
{
    const auto it = table().constFind(stem(asset));
    // An unknown stem gives an empty QSize, so pixmap with an empty size then returns a null
    // pixmap.
    return it == table().constEnd() ? QSize() : it->natural;
}

QPixmap PlayerImages::pixmap(const QString& asset, const QSize& logicalSize, qreal devicePixelRatio)
{
    // A file-only asset has no natural size, so asking for it with an empty size gives a null
    // pixmap.
    const QSize size = logicalSize.isEmpty() ? naturalSize(asset) : logicalSize;
    if (size.isEmpty()) return {};
    const QString resource = QStringLiteral(":/") + asset;
    // A resource file wins over a table entry with the same stem.
    if (QFile::exists(resource)) {
        QPixmap file(resource);
        // Scaled in device pixels: 20×20 at ratio 2 becomes at most 40×40, keeping the file's
        // aspect ratio.
        QPixmap scaled = file.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatio);
        return scaled;
    }
    const auto it = table().constFind(stem(asset));
    if (it == table().constEnd()) return {};
    // Sized in device pixels: 30×30 at ratio 1.5 gives 45×45. Because the pixmap carries the
    // ratio, the painter works in logical units.
    QPixmap out(size * devicePixelRatio);
    out.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined, so it is cleared to transparent before painting.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    it->paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return out;
}
