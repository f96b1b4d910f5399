#pragma once

#include <QByteArray>
#include <QSize>

namespace standin {
// A GIF of a few dozen bytes: a logical screen of `screen` with one blank frame of `frame` in its
// corner. Decoders make the whole screen, so a hostile answer can ask for any number of pixels.
QByteArray tinyGif(QSize screen, QSize frame);
} // namespace standin
