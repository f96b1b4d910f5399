#pragma once

#include "models/ovcloud_record_model.h"
#include "models/play_info_model_entity.h"
#include "tools/database/sqlite_db.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

struct VideoPlayerRecord;

// The records a lookup read, or nothing when the lookup failed because a stored row could not
// be read as a record (a failure, not "no row").
using HistoryRecords = std::optional<std::vector<VideoPlayerRecord>>;

// One row of the local play history ("ovPlayHistory"): which album and video were watched,
// how far and when, and the texts the history views show without asking the service again.
//
// The player builds it from the play information (`locoalPlayHistoryFrom` for a video without
// a row, `updateWithVideoInfo` once per second otherwise) and saves it through
// VideoPlayerRecordUtils::saveLocalRecord. Every text field holds a text, never null.
struct VideoPlayerRecord {
    qint64 ID = -1; // -1: not stored yet
    QString movie_id;
    QString nameCn;
    QString subTitle;
    QString icon;
    QString score;
    QString cid;
    QString type;
    qint64 at = -1;
    QString releaseDate;
    QString directory;
    QString starring;
    QString desc;
    QString area;
    QString subCategory;
    QString playTv;
    QString school;
    QString pid;
    QString vid;
    QString vnameCn;
    QString vmid;
    qint64 vepisode = 0;
    qint64 vporder = 0;
    QString vicon;
    QString vtype;
    QString pay;
    qint64 duration = 0;
    qint64 offset = 0; // seconds; -1 = watched to the end
    // Time of the last write, written as local time. `updateTimeMicros` is the part below the
    // millisecond (0-999), kept so that a row read back writes the same text again. "Now" is
    // taken in UTC: the local zone costs a look-up for every record made, every row read too.
    QDateTime updateTime = QDateTime::currentDateTimeUtc();
    int updateTimeMicros = 0;
    QString deviceFrom = QStringLiteral("9");
    QString videoKey;
    QString nvid;
    QString picUrl; // large picture of a row taken from the cloud; never stored
    QString shortFlag = QStringLiteral("0");
    bool skipCredits = false; // never stored

    // The 33 columns in table order.
    static const QStringList& columnNames();

    // The row form: the 33 columns in order; integers as qint64, `updateTime` as text.
    sqlite::Row toMap() const;
    // The JSON text of toMap().
    QString toJson() const;
    // The local offsets from UTC of whole days, each found once while a list of rows is read:
    // finding one costs a look-up of the platform's time zone (microseconds each).
    class LocalDayOffsets {
    public:
        // The offset that holds all day long on `date`; nothing on a day it changes.
        std::optional<int> of(const QDate& date);

    private:
        QHash<qint64, std::optional<int>> m_days;
    };

    // Reads a table row; nothing when a column is missing, NULL or holds a value of the other
    // kind (text where an integer belongs, or the reverse): such a row is no record.
    static std::optional<VideoPlayerRecord> fromMap(const sqlite::Row& row,
                                                    LocalDayOffsets* offsets = nullptr);
    // The rows a statement steps through (its columns named as the table's), read straight
    // into records; nothing when one is unreadable or the statement fails. On the thread that
    // owns the statement's connection.
    static HistoryRecords fromStatement(sqlite::Statement& statement);
    // The ten cloud-upload pairs: uid, vid, cid, pid, nvid, vtype, htime, from, upgc, utime.
    QList<QPair<QString, QVariant>> toCloudMap() const;

    // "2023-05-04 21:07:09.120", with three more digits when the sub-millisecond part is not 0.
    QString updateTimeText() const;
    static QString updateTimeText(const QDateTime& time, int micros);
    // Parses that form (local time); nothing when the text is not one. With `offsets`, a time
    // on a day whose offset does not change comes back at that day's offset from UTC (the same
    // moment and the same local digits, without a time-zone look-up of its own).
    static std::optional<std::pair<QDateTime, int>> parseUpdateTime(const QString& text,
                                                                     LocalDayOffsets* offsets = nullptr);
    // The time a stored row's text reads as: the parsed time, or the epoch when the text is
    // not one.
    static std::pair<QDateTime, int> storedUpdateTime(const QString& text, LocalDayOffsets* offsets = nullptr);
    // Whole seconds since the Unix epoch of `updateTime`.
    qint64 updateTimeSecs() const;

    // A new, unsaved record for a video without a history row; nothing without album information.
    static std::optional<VideoPlayerRecord> locoalPlayHistoryFrom(const std::optional<PlayInfoModelAlbumInfo>& album,
                                                                   const std::optional<PlayInfoModelVideoInfo>& video);
    // The row a save during playback writes: the video's stored row or, without one, a new row
    // from the play information (its movie id the one the save looked it up with, so the next
    // save finds it), either way refreshed from the player's length and position. Nothing while
    // the player knows no length: the video has not started, and a row would record nothing.
    // Nothing either for a new row without album information.
    static std::optional<VideoPlayerRecord>
    forPlayback(std::optional<VideoPlayerRecord> stored, const std::optional<PlayInfoModelAlbumInfo>& album,
                const PlayInfoModelVideoInfo& video, const QString& movieId, qint64 duration, qint64 position,
                const QDateTime& now, bool skipCredits);
    // Refreshes the record from the current play information and the player's position.
    void updateWithVideoInfo(const PlayInfoModelVideoInfo& video, qint64 duration, qint64 position,
                             const QDateTime& now, bool skipCredits);
    // The last seconds of a video that count as watched to the end.
    static constexpr qint64 kWatchedToEndSeconds = 10;
    // Whether `position` lies within those last seconds of a video `length` long, or past its end
    // (never while the length is unknown).
    static bool isWatchedToEnd(qint64 position, qint64 length)
    {
        return length > 0 && length - kWatchedToEndSeconds < position;
    }
    // The offset to store: -1 when fewer than 10 seconds are left, else the position. While
    // the length is unknown the position is kept as it is.
    qint64 getPlayStatusByCurrentTime(const PlayInfoModelVideoInfo& video, qint64 position, qint64 duration) const;
    // A new, unsaved record from one cloud history item.
    static VideoPlayerRecord localPlayHistoryFromCloudRecordItem(const OVCloudRecordItemModel& item);
    // The columns of that record which hold a value of the item's own: taken from a key that is
    // present and not empty (a length or an episode of 0 is none). The other columns hold only
    // the record's defaults, and a merge keeps what the client knew of them.
    static QStringList cloudColumns(const OVCloudRecordItemModel& item);
    // The columns that describe the video (the rest describe its album, "ID" aside).
    static bool isVideoColumn(const QString& column);

    // Insert or update: an `ID` of a stored row updates it (result: rows changed); otherwise a
    // new row is inserted (result: the new row id; this record's `ID` stays as it is).
    QCoro::Task<qint64> update() const;
    // Lookups; each fails (nothing) when a row it read cannot be read as a record.
    // At most one record of (movie id, video-type key).
    static QCoro::Task<HistoryRecords> queryRowsWithCondition(QString movieId, QString videoKey);
    static QCoro::Task<HistoryRecords> queryRowsWithConditionVid(QString vid);
    static QCoro::Task<HistoryRecords> queryRowsWithConditionPVV(QString pid, QString vid, QString videoKey);
    // All records, newest first.
    static QCoro::Task<HistoryRecords> queryAllRows();

private:
    template <typename Cells>
    static std::optional<VideoPlayerRecord> fromCells(const Cells& cells, LocalDayOffsets* offsets);

public:
    // The properties views read on several entity types.
    const QString& getVid() const { return vid; }
    qint64 getDuration() const { return duration; }
    const QString& getReleaseDate() const { return releaseDate; }
};
