#pragma once

#include <QColor>

// The toast's colours. They sit below the screens' theme so that the toast service, which the
// player and every screen call, needs nothing from the screens; the theme names them too.
namespace Theme {
inline const QColor toastBackground = QColor(0, 0, 0, 0xCC);
inline const QColor toastText = QColor(0xFF, 0xFF, 0xFF);
} // namespace Theme
