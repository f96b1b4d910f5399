/*
 * Gives the player snapshot value semantics: a partial-update copy, field-wise equality, a hash
 * and a readable dump. The helpers in the anonymous namespace format milliseconds, bools, doubles
 * and optional strings for both toString methods, so every duration prints as h:mm:ss plus six
 * fractional digits.
 */
#include "player/control/video_player_value.h"

#include <QHashFunctions>

namespace {
QString durationText(qint64 ms)
{
    // h:mm:ss.micro, the usual duration text.
    const qint64 us = ms * 1000;
    // Example: 3723004 ms is 3723004000 µs, giving h 1, m 2, s 3 and frac 4000, printed as
    // 1:02:03.004000; hours are not wrapped at 24.
    const qint64 h = us / 3600000000LL;
    const qint64 m = (us / 60000000LL) % 60;
    const qint64 s = (us / 1000000LL) % 60;
    const qint64 frac = us % 1000000LL;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(frac, 6, 10, QLatin1Char('0'));
}

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString doubleText(double d)
{
    // Fifteen significant digits; whole numbers get ".0" appended, so 100 prints as 100.0, while
    // 0.5, 1e+20, nan and inf stay as Qt wrote them.
    QString t = QString::number(d, 'g', 15);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1String("nan")) &&
        !t.contains(QLatin1String("inf")))
        t += QStringLiteral(".0");
    return t;
}

// An absent optional prints as the word null.
QString optText(const std::optional<QString>& t) { return t ? *t : QStringLiteral("null"); }
} // namespace

QString Caption::toString() const
{
    return QStringLiteral("Caption(number: %1, start: %2, end: %3, text: %4)")
        .arg(number)
        .arg(durationText(start), durationText(end), text);
}

size_t qHash(const Caption& c, size_t seed)
{
    // Mixes every field the defaulted operator== compares, so equal captions hash alike.
    return qHashMulti(seed, c.number, c.start, c.end, c.text);
}

VideoPlayerValue VideoPlayerValue::copyWith(const Changes& c) const
{
    // Starts from a default value, so fields that Changes has no member for (buffer, caption,
    // captionOffset, buffered, isLooping) take fresh defaults rather than this value's.
    VideoPlayerValue v;
    v.duration = c.duration.value_or(duration);
    v.position = c.position.value_or(position);
    v.wantseekto = c.wantseekto.value_or(wantseekto);
    v.isPlaying = c.isPlaying.value_or(isPlaying);
    v.isPrepare = c.isPrepare.value_or(isPrepare);
    v.isInit = c.isInit.value_or(isInit);
    // Changes spells this member isCompeleted; it feeds isCompleted.
    v.isCompleted = c.isCompeleted.value_or(isCompleted);
    v.isBuffering = c.isBuffering.value_or(isBuffering);
    v.volume = c.volume.value_or(volume);
    v.playbackSpeed = c.playbackSpeed.value_or(playbackSpeed);
    v.errorDescription = errorDescription;
    // The outer optional says a change was given, the inner one is the new message. Example: a
    // change holding kDefaultErrorDescription keeps the old text, one holding std::nullopt clears
    // it, and any other string replaces it.
    if (c.errorDescription && *c.errorDescription != std::optional<QString>(kDefaultErrorDescription))
        v.errorDescription = *c.errorDescription;
    // currTag has no marker: any given change, std::nullopt included, replaces it.
    v.currTag = c.currTag ? *c.currTag : currTag;
    v.size = c.size.value_or(size);
    v.isInitialized = c.isInitialized.value_or(isInitialized);
    return v;
}

bool VideoPlayerValue::operator==(const VideoPlayerValue& o) const
{
    // The identity shortcut makes a value equal to itself even when a NaN volume or speed would
    // fail the field comparison.
    if (this == &o) return true;
    // buffer, caption, captionOffset and isLooping are never compared. A NaN compares unequal.
    return duration == o.duration && position == o.position && wantseekto == o.wantseekto &&
           buffered == o.buffered && isPrepare == o.isPrepare && isPlaying == o.isPlaying &&
           isBuffering == o.isBuffering && volume == o.volume && playbackSpeed == o.playbackSpeed &&
           errorDescription == o.errorDescription && size == o.size && isInitialized == o.isInitialized &&
           currTag == o.currTag && isCompleted == o.isCompleted && isInit == o.isInit;
}

size_t qHash(const VideoPlayerValue& v, size_t seed)
{
    size_t h = qHashMulti(seed, v.duration, v.position, v.wantseekto, v.buffer, v.caption, v.captionOffset);
    // Ranges are folded in list order, so the same ranges in another order hash differently.
    for (const auto& r : v.buffered) h = qHashMulti(h, r.first, r.second);
    h = qHashMulti(h, v.isPlaying, v.isPrepare, v.isInit, v.isCompleted, v.isLooping, v.isBuffering, v.volume,
                   v.playbackSpeed);
    // Hashing has_value next to value_or keeps an absent string apart from a present empty one.
    h = qHashMulti(h, v.errorDescription.value_or(QString()), v.errorDescription.has_value(),
                   v.currTag.value_or(QString()), v.currTag.has_value(), v.size.width(), v.size.height(),
                   v.isInitialized);
    return h;
}

QString VideoPlayerValue::toString() const
{
    QStringList ranges;
    for (const auto& r : buffered)
        ranges << QStringLiteral("DurationRange(start: %1, end: %2)").arg(durationText(r.first), durationText(r.second));
    // Sizes go through doubleText, so a 1920×1080 size reads Size(1920.0, 1080.0).
    return QStringLiteral("VideoPlayerValue(duration: ") + durationText(duration) + QStringLiteral(", size: Size(") +
           doubleText(size.width()) + QStringLiteral(", ") + doubleText(size.height()) +
           QStringLiteral("), position: ") + durationText(position) + QStringLiteral(", wantseekto: ") +
           durationText(wantseekto) + QStringLiteral(", caption: ") + caption.toString() +
           QStringLiteral(", captionOffset: ") + durationText(captionOffset) + QStringLiteral(", buffered: [") +
           ranges.join(QStringLiteral(", ")) + QStringLiteral("], isInitialized: ") + boolText(isInitialized) +
           QStringLiteral(", isPlaying: ") + boolText(isPlaying) + QStringLiteral(", isLooping: ") +
           boolText(isLooping) + QStringLiteral(", isBuffering: ") + boolText(isBuffering) +
           QStringLiteral(", isPrepare: ") + boolText(isPrepare) + QStringLiteral(", volume: ") + doubleText(volume) +
           QStringLiteral(", playbackSpeed: ") + doubleText(playbackSpeed) + QStringLiteral(", currTag: ") +
           optText(currTag) + QStringLiteral(", isCompleted: ") + boolText(isCompleted) +
           QStringLiteral(", isInit: ") + boolText(isInit) + QStringLiteral(", buffer: ") + durationText(buffer) +
           QStringLiteral(", errorDescription: ") + optText(errorDescription) + QStringLiteral(")");
}
