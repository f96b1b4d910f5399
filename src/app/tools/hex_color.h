#pragma once

#include <QColor>
#include <QString>

// Colours from the hexadecimal texts the screens use: "#1F1F1F" and "1F1F1F" are opaque,
// "#991F1F1F" carries its alpha first.
class HexColor {
public:
    // An invalid QColor when the text is not hexadecimal.
    static QColor fromHex(const QString& text);
};
