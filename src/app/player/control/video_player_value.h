#pragma once

#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <optional>

// One caption line; the player shows none, so only the empty caption exists.
struct Caption {
    int number = 0;
    qint64 start = 0; // ms
    qint64 end = 0;   // ms
    QString text;

    bool operator==(const Caption& other) const = default;
    QString toString() const;
};
size_t qHash(const Caption& caption, size_t seed = 0);

// The copy operation's marker for "keep the old error description".
inline const QString kDefaultErrorDescription = QStringLiteral("defaultErrorDescription");

// An immutable snapshot of one player. Durations are whole milliseconds. The volume is a
// percentage (0-100) everywhere: the snapshot, the adapter and the hand-over to the next video.
struct VideoPlayerValue {
    qint64 duration = 0;
    qint64 position = 0;
    qint64 wantseekto = 0;
    qint64 buffer = 0;
    Caption caption;
    qint64 captionOffset = 0;
    QList<QPair<qint64, qint64>> buffered;
    bool isPlaying = false;
    bool isPrepare = false;
    bool isInit = false;
    bool isCompleted = false;
    bool isLooping = false;
    bool isBuffering = false;
    double volume = 100.0;
    double playbackSpeed = 1.0;
    std::optional<QString> errorDescription;
    std::optional<QString> currTag;
    QSizeF size{0, 0};
    bool isInitialized = false;

    // Fields for copyWith; an unset member keeps the old value. `errorDescription` set to
    // kDefaultErrorDescription keeps the old message too; any other value (absent included)
    // replaces it.
    struct Changes {
        std::optional<std::optional<QString>> currTag{};
        std::optional<qint64> duration{};
        std::optional<std::optional<QString>> errorDescription{};
        std::optional<bool> isBuffering{};
        std::optional<bool> isCompeleted{};
        std::optional<bool> isInit{};
        std::optional<bool> isInitialized{};
        std::optional<bool> isPlaying{};
        std::optional<bool> isPrepare{};
        std::optional<double> playbackSpeed{};
        std::optional<qint64> position{};
        std::optional<QSizeF> size{};
        std::optional<double> volume{};
        std::optional<qint64> wantseekto{};
    };
    VideoPlayerValue copyWith(const Changes& changes) const;

    bool hasError() const { return errorDescription && *errorDescription != kDefaultErrorDescription; }
    bool operator==(const VideoPlayerValue& other) const;
    bool operator!=(const VideoPlayerValue& other) const { return !(*this == other); }
    QString toString() const;
};
size_t qHash(const VideoPlayerValue& value, size_t seed = 0);
