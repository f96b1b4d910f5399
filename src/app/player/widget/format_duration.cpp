/*
 * Formats times as zero-padded clock text and speeds as decimal text; formatDuration truncates
 * milliseconds to whole seconds for formatSeconds, which clamps negatives to zero.
 */
#include "player/widget/format_duration.h"

#include <cmath>

QString formatDuration(qint64 milliseconds)
{
    return formatSeconds(milliseconds / 1000);
}

QString formatSeconds(qint64 count)
{
    const qint64 total = std::max<qint64>(0, count);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString tail = two(minutes) + QLatin1Char(':') + two(seconds);
    return hours > 0 ? two(hours) + QLatin1Char(':') + tail : tail;
}

QString speedText(double speed)
{
    // Whole finite speeds get ".0" appended; any other value uses up to 12 significant digits.
    if (std::isfinite(speed) && speed == std::floor(speed)) return QString::number(qint64(speed)) + QStringLiteral(".0");
    return QString::number(speed, 'g', 12);
}
