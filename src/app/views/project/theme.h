#pragma once

#include <QColor>

// Named colours of the client.
namespace Theme {
inline const QColor primary = QColor(0x21, 0x96, 0xF3); // the blue primary swatch
inline const QColor windowBackground = QColor(0x16, 0x16, 0x1A);
inline const QColor toastBackground = QColor(0, 0, 0, 0xCC);
inline const QColor toastText = QColor(0xFF, 0xFF, 0xFF);
} // namespace Theme
