/*
 * Parses a hexadecimal colour text into a QColor, with the alpha first.
 */
#include "tools/hex_color.h"

QColor HexColor::fromHex(const QString& text)
{
    QString digits;
    // Six digits, with or without "#", get "ff" put in front, so "#1F1F1F" becomes ff1F1F1F and is
    // fully opaque.
    if (text.size() == 6 || text.size() == 7) digits = QStringLiteral("ff");
    QString rest = text;
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0) rest.remove(hash, 1);
    digits += rest;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok) return QColor();
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}
