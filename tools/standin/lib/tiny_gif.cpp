/*
 * Writes a GIF byte by byte: the header, the logical screen size, a two-entry colour table, one
 * image descriptor placed at 0,0 with the frame's size, then fixed image data and the trailer.
 */
#include "tiny_gif.h"

namespace standin {
namespace {
// GIF stores 16-bit fields low byte first; for example, 300 is written as 0x2C then 0x01.
void putLittleEndian16(QByteArray& out, int value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}
} // namespace

QByteArray tinyGif(QSize screen, QSize frame)
{
    QByteArray out("GIF89a");
    putLittleEndian16(out, screen.width());
    putLittleEndian16(out, screen.height());
    out += QByteArray("\x80\x00\x00\x1e\x5c\x8c\xff\xff\xff", 9); // two colours
    // This opens the image descriptor, whose left and top offsets follow as zero.
    out += char(0x2C);
    putLittleEndian16(out, 0);
    putLittleEndian16(out, 0);
    putLittleEndian16(out, frame.width());
    putLittleEndian16(out, frame.height());
    out += char(0);
    out += QByteArray("\x02\x01\x2c\x00\x3b", 5); // the clear and end codes, the trailer
    return out;
}
} // namespace standin
