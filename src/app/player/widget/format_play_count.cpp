/*
 * Rounds a play count to three significant digits, then writes it with 万 or 亿 by exact integer
 * division, so no floating point enters the text.
 */
#include "player/widget/format_play_count.h"

namespace {

// Rounds to three significant digits, halves to even (the platform formatter's default mode).
quint64 roundToThreeDigits(quint64 n)
{
    // Example: for 123456 the scale becomes 1000, with head 123 and rest 456, below the half of
    // 500, so the result is 123000.
    quint64 scale = 1;
    while (n / scale >= 1000) scale *= 10;
    if (scale == 1) return n;
    const quint64 head = n / scale;
    const quint64 rest = n % scale;
    const quint64 half = scale / 2;
    quint64 rounded = head;
    // A tie rounds to even: 12350 has head 123 and rest 50, so it becomes 12400.
    if (rest > half || (rest == half && (head % 2) == 1)) ++rounded;
    return rounded * scale;
}

// `value` / `unit` as decimal text, without trailing fraction zeros.
QString divided(quint64 value, quint64 unit)
{
    QString text = QString::number(value / unit);
    quint64 fraction = value % unit;
    if (fraction == 0) return text;
    QString digits = QString::number(fraction);
    int width = 0;
    // width is the number of zeros in unit (4 for 10000), so a fraction of 300 pads to "0300" and
    // then trims to "03".
    for (quint64 u = unit; u > 1; u /= 10) ++width;
    digits = digits.rightJustified(width, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    return text + QLatin1Char('.') + digits;
}

} // namespace

QString formatPlayCount(qint64 count)
{
    const bool negative = count < 0;
    // Negating count + 1 keeps the smallest qint64 from overflowing.
    const quint64 magnitude = negative ? quint64(-(count + 1)) + 1 : quint64(count);
    const quint64 rounded = roundToThreeDigits(magnitude);
    QString text;
    if (rounded >= 100000000ull) text = divided(rounded, 100000000ull) + QStringLiteral("亿");
    else if (rounded >= 10000ull) text = divided(rounded, 10000ull) + QStringLiteral("万");
    else text = QString::number(rounded);
    return negative ? QLatin1Char('-') + text : text;
}
