#pragma once

#include <QByteArray>
#include <QSize>

namespace standin {
// A PNG of `size` pixels in 16-bit grey with alpha, every pixel `grey` at `alpha`. The toolkit
// cannot write this kind; its reader makes eight bytes of every pixel.
QByteArray greyAlpha16Png(QSize size, quint16 grey, quint16 alpha);
} // namespace standin
