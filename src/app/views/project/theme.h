#pragma once

#include "base/toast_colors.h"

#include <QColor>
#include <QFont>

// Named colours and text styles of the client.
namespace Theme {
inline const QColor primary = QColor(0x21, 0x96, 0xF3); // the blue primary swatch
inline const QColor windowBackground = QColor(0x16, 0x16, 0x1A);

// What the pointer rests on turns this red.
inline const QColor accent = QColor(0xE9, 0x18, 0x08);
inline const QColor white = QColor(0xFF, 0xFF, 0xFF);
inline const QColor imageBackground = QColor(0x22, 0x22, 0x22);
inline const QColor dialogPanel = QColor(0x1F, 0x1F, 0x1F);
inline const QColor popupPanel = QColor(0x2A, 0x2A, 0x2A);
inline const QColor separator = QColor(0x44, 0x44, 0x44);
inline const QColor secondaryText = QColor(0x99, 0x99, 0x99);
inline const QColor mutedText = QColor(0x66, 0x66, 0x66);
inline const QColor navigationBar = QColor(0x14, 0x14, 0x14);
// Behind the home, channel and filter pages, and the home page's channel column.
inline const QColor pageBackground = QColor(0x14, 0x14, 0x14);
inline const QColor channelColumn = QColor(0x22, 0x22, 0x22);
inline const QColor gold = QColor(0xC9, 0xA6, 0x63);
inline const QColor membership = QColor(0xDA, 0xB1, 0x76);
inline const QColor confirmStart = QColor(0xFF, 0x4B, 0x3A);
inline const QColor confirmEnd = QColor(0xF3, 0x11, 0x21);
// The player's side panel and its cells.
inline const QColor sidePanel = QColor(0x1D, 0x1D, 0x22);
inline const QColor sideCell = QColor(0xFF, 0xFF, 0xFF, 0x1A);
inline const QColor sideCellSelected = QColor(0xFF, 0xFF, 0xFF, 0x33);
inline const QColor vipBannerText = QColor(0x6F, 0x3E, 0x08);

// The UI font at `pixelSize` logical pixels.
inline QFont font(int pixelSize, int weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}
} // namespace Theme
