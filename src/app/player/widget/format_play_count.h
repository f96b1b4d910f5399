#pragma once

#include <QString>

// A play count in the short compact form of Chinese: three significant digits, no grouping,
// 万 from ten thousand and 亿 from a hundred million, trailing fraction zeros dropped
// (1234 → "1230", 9999 → "1万", 123456 → "12.3万", 123456789 → "1.23亿").
QString formatPlayCount(qint64 count);
