/*
 * Builds a PNG of one repeated 16-bit grey-and-alpha pixel. The raw rows are compressed with
 * `qCompress` and stored in IHDR, IDAT and IEND chunks, which `putChunk` frames with a big-endian
 * length and a CRC.
 */
#include "tiny_png.h"

#include <array>

namespace standin {
namespace {
// Computes the table-driven CRC-32 that PNG chunks carry. The table is built once, on the first
// call.
quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putBigEndian32(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

// The CRC covers the four type bytes and the data, but not the length in front of them.
void putChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putBigEndian32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    putBigEndian32(out, crc32(typed));
}
} // namespace

QByteArray greyAlpha16Png(QSize size, quint16 grey, quint16 alpha)
{
    QByteArray header;
    putBigEndian32(header, quint32(size.width()));
    putBigEndian32(header, quint32(size.height()));
    header += QByteArray("\x10\x04\x00\x00\x00", 5); // 16 bits, grey with alpha, no interlacing
    QByteArray pixel;
    pixel += char(grey >> 8);
    pixel += char(grey & 0xFF);
    pixel += char(alpha >> 8);
    pixel += char(alpha & 0xFF);
    // Each row is one filter byte 0 followed by 4 bytes per pixel, so a row 3 pixels wide takes 13
    // bytes.
    const QByteArray row = QByteArray(1, '\0') + pixel.repeated(size.width()); // each row unfiltered
    // The toolkit's compression makes a zlib stream after four bytes of length.
    const QByteArray data = qCompress(row.repeated(size.height()), 9).mid(4);
    // These are the eight signature bytes that every PNG begins with.
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", data);
    putChunk(out, "IEND", {});
    return out;
}
} // namespace standin
