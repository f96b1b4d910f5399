/*
 * Converts play-history records between the struct, the stored row (column name and value pairs in
 * columnNames() order), JSON and the cloud-upload pairs; builds new records from play information
 * or a cloud item; and wraps the history lookups made through DatabaseHelper. Every row read goes
 * through fromCells, which reads the 33 columns in table order through a cells adapter: RowCells
 * for a Row already read, StatementCells for a statement being stepped. Any missing cell, NULL or
 * cell of the wrong kind makes the whole record unreadable. The update time is stored as
 * local-time text and parsed by hand, and one LocalDayOffsets is shared across a list read so that
 * each day costs at most one time-zone look-up. Lookups return nothing when a row is unreadable,
 * which is distinct from an empty list.
 */
#include "tools/database/video_player_record.h"

#include "base/user_info_server.h"
#include "tools/database/database_helper.h"
#include "tools/log.h"

#include <QTimeZone>
#include <tuple>
#include <sqlite3.h>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

QString orEmpty(const std::optional<QString>& v) { return v.value_or(QString()); }

// "Valid": present, not empty and not "0".
bool valid(const std::optional<QString>& v) { return v && !v->isEmpty() && *v != QLatin1String("0"); }

// A text read as a decimal integer (optional sign, nothing else).
std::optional<qint64> decimal(const std::optional<QString>& v)
{
    if (!v) return std::nullopt;
    bool ok = false;
    // Empty text or text with other characters fails the conversion and gives nothing: "12" gives
    // 12, "-3" gives -3, "12a" gives nothing.
    const qint64 n = v->toLongLong(&ok, 10);
    return ok ? std::optional(n) : std::nullopt;
}

// Prefers the 200x150 picture and falls back to 120x90; empty when neither is present or there is
// no picture set at all.
QString videoIcon(const PlayInfoModelVideoInfo& video)
{
    if (!video.picAll) return QString();
    if (video.picAll->pic200x150) return *video.picAll->pic200x150;
    return video.picAll->pic120x90.value_or(QString());
}

// The cell of column `index` (of columnNames()); nothing when the column is missing. The rows
// read here come in column order, so the cell at that position is tried first.
const QVariant* cell(const sqlite::Row& row, int index)
{
    // `index` must lie below the 33 names. For a row read in table order the check at `index` hits
    // at once; a row with other or fewer columns falls back to a linear search by name.
    const QString& key = VideoPlayerRecord::columnNames()[index];
    if (index < row.size() && row[index].first == key) return &row[index].second;
    for (const auto& pair : row)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

// A text column's text; nothing for a missing column, NULL or a value of another kind.
std::optional<QString> textCell(const sqlite::Row& row, int index)
{
    const QVariant* value = cell(row, index);
    // The type check is strict: an integer column whose cell holds text gives nothing here, and
    // fromCells then treats the whole row as unreadable.
    if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
    return value->toString();
}

// An integer column's integer; nothing for a missing column, NULL or a value of another kind.
std::optional<qint64> integerCell(const sqlite::Row& row, int index)
{
    const QVariant* value = cell(row, index);
    if (!value || value->typeId() != QMetaType::LongLong) return std::nullopt;
    return value->toLongLong();
}

HistoryRecords records(const std::vector<sqlite::Row>& rows)
{
    std::vector<VideoPlayerRecord> out;
    out.reserve(rows.size());
    // One cache for the whole list, so rows of the same day share a single offset look-up.
    VideoPlayerRecord::LocalDayOffsets offsets;
    for (const auto& row : rows) {
        auto record = VideoPlayerRecord::fromMap(row, &offsets);
        // One unreadable row fails the whole list instead of dropping just that row, so callers
        // can tell a failure apart from an empty result.
        if (!record) {
            Log::e(QStringLiteral("history: a stored row cannot be read as a record"));
            return std::nullopt;
        }
        out.push_back(std::move(*record));
    }
    return out;
}

} // namespace

const QStringList& VideoPlayerRecord::columnNames()
{
    // Built once, on first use. The order must match toMap and the read order in fromCells, which
    // checks it only through Q_ASSERT in debug builds.
    static const QStringList names{
        s("ID"),        s("movie_id"),    s("nameCn"),   s("subTitle"), s("icon"),     s("score"),
        s("cid"),       s("type"),        s("at"),       s("releaseDate"), s("directory"), s("starring"),
        s("desc"),      s("area"),        s("subCategory"), s("playTv"), s("school"),   s("pid"),
        s("vid"),       s("vnameCn"),     s("vmid"),     s("vepisode"), s("vporder"),  s("vicon"),
        s("vtype"),     s("pay"),         s("duration"), s("offset"),   s("deviceFrom"), s("videoKey"),
        s("nvid"),      s("shortFlag"),   s("updateTime")};
    return names;
}

sqlite::Row VideoPlayerRecord::toMap() const
{
    // The integer fields go in as qint64 and every other value as QString; `updateTime` goes in as
    // its text, with the sub-millisecond digits when they are not 0.
    return {{s("ID"), ID},
            {s("movie_id"), movie_id},
            {s("nameCn"), nameCn},
            {s("subTitle"), subTitle},
            {s("icon"), icon},
            {s("score"), score},
            {s("cid"), cid},
            {s("type"), type},
            {s("at"), at},
            {s("releaseDate"), releaseDate},
            {s("directory"), directory},
            {s("starring"), starring},
            {s("desc"), desc},
            {s("area"), area},
            {s("subCategory"), subCategory},
            {s("playTv"), playTv},
            {s("school"), school},
            {s("pid"), pid},
            {s("vid"), vid},
            {s("vnameCn"), vnameCn},
            {s("vmid"), vmid},
            {s("vepisode"), vepisode},
            {s("vporder"), vporder},
            {s("vicon"), vicon},
            {s("vtype"), vtype},
            {s("pay"), pay},
            {s("duration"), duration},
            {s("offset"), offset},
            {s("deviceFrom"), deviceFrom},
            {s("videoKey"), videoKey},
            {s("nvid"), nvid},
            {s("shortFlag"), shortFlag},
            {s("updateTime"), updateTimeText()}};
}

QString VideoPlayerRecord::toJson() const
{
    JsonObject object;
    for (const auto& [name, value] : toMap()) {
        // toMap holds only qint64 and QString values, so integers become JSON numbers and
        // everything else becomes JSON strings.
        if (value.typeId() == QMetaType::LongLong) object[name.toStdString()] = value.toLongLong();
        else object[name.toStdString()] = value.toString().toStdString();
    }
    return QString::fromStdString(jsonv::print(JsonValue(std::move(object))));
}

// A record from the cells of one stored row, whatever holds them: `cells.text(i)` and
// `cells.integer(i)` give the value of column i of columnNames(), or nothing for a missing
// column, NULL or a value of the other kind.
template <typename Cells>
std::optional<VideoPlayerRecord> VideoPlayerRecord::fromCells(const Cells& cells, LocalDayOffsets* offsets)
{
    VideoPlayerRecord r;
    // Stays true only if every column yields a value. The reads go on after a failure, so `column`
    // keeps advancing.
    bool readable = true;
    // The fields below are read in column order: `column` is the position of the next one.
    int column = 0;
    const auto text = [&](const char* key, QString& field) {
        // The key is checked only in debug builds; in release the call order alone decides which
        // column is read, so reordering these calls or columnNames() silently misreads columns.
        Q_ASSERT(columnNames()[column] == QLatin1String(key));
        Q_UNUSED(key);
        // Advances even when the cell is missing, so each later call still reads its own column.
        auto value = cells.text(column++);
        if (value) field = std::move(*value);
        else readable = false;
    };
    const auto integer = [&](const char* key, qint64& field) {
        Q_ASSERT(columnNames()[column] == QLatin1String(key));
        Q_UNUSED(key);
        const auto value = cells.integer(column++);
        if (value) field = *value;
        else readable = false;
    };
    // One call per column, in exactly the order of columnNames(): ID is column 0, vid column 18,
    // updateTime column 32.
    integer("ID", r.ID);
    text("movie_id", r.movie_id);
    text("nameCn", r.nameCn);
    text("subTitle", r.subTitle);
    text("icon", r.icon);
    text("score", r.score);
    text("cid", r.cid);
    text("type", r.type);
    integer("at", r.at);
    text("releaseDate", r.releaseDate);
    text("directory", r.directory);
    text("starring", r.starring);
    text("desc", r.desc);
    text("area", r.area);
    text("subCategory", r.subCategory);
    text("playTv", r.playTv);
    text("school", r.school);
    text("pid", r.pid);
    text("vid", r.vid);
    text("vnameCn", r.vnameCn);
    text("vmid", r.vmid);
    integer("vepisode", r.vepisode);
    integer("vporder", r.vporder);
    text("vicon", r.vicon);
    text("vtype", r.vtype);
    text("pay", r.pay);
    integer("duration", r.duration);
    integer("offset", r.offset);
    text("deviceFrom", r.deviceFrom);
    text("videoKey", r.videoKey);
    text("nvid", r.nvid);
    text("shortFlag", r.shortFlag);
    // The time is read into a local text first and turned into a QDateTime only once the row is
    // known to be readable.
    QString time;
    text("updateTime", time);
    if (!readable) return std::nullopt;
    // An unparsable time text does not make the row unreadable; the time becomes the epoch with 0
    // micros.
    std::tie(r.updateTime, r.updateTimeMicros) = storedUpdateTime(time, offsets);
    return r;
}

std::optional<VideoPlayerRecord> VideoPlayerRecord::fromMap(const sqlite::Row& row, LocalDayOffsets* offsets)
{
    // Adapts a Row already read: cells are found by name, trying the column's own position first.
    struct RowCells {
        const sqlite::Row& row;
        std::optional<QString> text(int column) const { return textCell(row, column); }
        std::optional<qint64> integer(int column) const { return integerCell(row, column); }
    };
    return fromCells(RowCells{row}, offsets);
}

HistoryRecords VideoPlayerRecord::fromStatement(sqlite::Statement& statement)
{
    // Column i of the record is column at[i] of the statement (-1: missing).
    const QStringList& names = statement.columnNames();
    std::vector<int> at;
    at.reserve(columnNames().size());
    // indexOf gives -1 for a name the statement lacks. For a statement selecting "ID, vid", at[0]
    // is 0 and at[18] is 1, every other entry is -1, and each row is therefore unreadable.
    for (const QString& name : columnNames()) at.push_back(int(names.indexOf(name)));
    struct StatementCells {
        const sqlite::Statement& statement;
        const std::vector<int>& at;
        std::optional<QString> text(int column) const
        {
            return at[column] < 0 ? std::nullopt : statement.text(at[column]);
        }
        std::optional<qint64> integer(int column) const
        {
            return at[column] < 0 ? std::nullopt : statement.integer(at[column]);
        }
    };
    std::vector<VideoPlayerRecord> out;
    // Shared by every row of this statement, as in records().
    LocalDayOffsets offsets;
    const StatementCells cells{statement, at};
    int step;
    // The column map is built once; each step only reads the cells of the current row.
    while ((step = statement.step()) == SQLITE_ROW) {
        auto record = fromCells(cells, &offsets);
        if (!record) {
            Log::e(QStringLiteral("history: a stored row cannot be read as a record"));
            return std::nullopt;
        }
        out.push_back(std::move(*record));
    }
    // A step that ends in an error code rather than SQLITE_DONE fails the whole read, even when
    // some rows were already read.
    if (step != SQLITE_DONE) return std::nullopt;
    return out;
}

QList<QPair<QString, QVariant>> VideoPlayerRecord::toCloudMap() const
{
    // `htime` is the stored offset as text, so a video watched to the end uploads "-1"; `upgc` is
    // always "0"; `utime` is whole seconds from updateTimeSecs().
    return {{s("uid"), UserInfoServer::getUid()},
            {s("vid"), vid},
            {s("cid"), cid},
            {s("pid"), pid},
            {s("nvid"), nvid},
            {s("vtype"), vtype},
            {s("htime"), QString::number(offset)},
            {s("from"), deviceFrom},
            {s("upgc"), s("0")},
            {s("utime"), QString::number(updateTimeSecs())}};
}

QString VideoPlayerRecord::updateTimeText(const QDateTime& time, int micros)
{
    // The text is always written in local time, whatever time spec `time` carries; the parser
    // reads it back as local time.
    const QDateTime local = time.toLocalTime();
    QString out = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The micros are padded to three digits, so 7 gives "…09.120007" (26 characters), while 0
    // gives the 23-character form.
    if (micros > 0) out += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return out;
}

std::pair<QDateTime, int> VideoPlayerRecord::storedUpdateTime(const QString& text, LocalDayOffsets* offsets)
{
    // Text that does not parse gives the epoch with 0 micros instead of failing.
    if (auto parsed = parseUpdateTime(text, offsets)) return *parsed;
    return {QDateTime::fromMSecsSinceEpoch(0), 0};
}

QString VideoPlayerRecord::updateTimeText() const { return updateTimeText(updateTime, updateTimeMicros); }

std::optional<int> VideoPlayerRecord::LocalDayOffsets::of(const QDate& date)
{
    // Keyed by Julian day. A day with no single offset is cached as nothing too, so it is not
    // looked up again.
    const qint64 day = date.toJulianDay();
    const auto known = m_days.constFind(day);
    if (known != m_days.constEnd()) return *known;
    const QDateTime first(date, QTime(0, 0));
    // Equal offsets at the first and last millisecond of the day are taken to mean no change that
    // day. If either moment is invalid in local time, or the offsets differ, the result is
    // nothing.
    const QDateTime last(date, QTime(23, 59, 59, 999));
    std::optional<int> offset;
    if (first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc())
        offset = first.offsetFromUtc();
    m_days.insert(day, offset);
    return offset;
}

std::optional<std::pair<QDateTime, int>> VideoPlayerRecord::parseUpdateTime(const QString& text,
                                                                           LocalDayOffsets* offsets)
{
    // "yyyy-MM-dd HH:mm:ss.zzz" (23 characters), optionally three more digits. Read by hand:
    // every row of a list goes through here, and a general parser with a format costs tens of
    // microseconds a row.
    const qsizetype size = text.size();
    // Only the two fixed lengths pass, so every index read below lies inside the text.
    if (size != 23 && size != 26) return std::nullopt;
    const QChar* c = text.constData();
    bool ok = true;
    // ASCII digits only (QChar::isDigit takes other scripts' digits too).
    const auto number = [c, &ok](int from, int count) {
        int value = 0;
        // The loop keeps going after a bad character; the value is then meaningless, but `ok` is
        // false and the caller discards it.
        for (int i = from; i < from + count; ++i) {
            const char16_t u = c[i].unicode();
            if (u < u'0' || u > u'9') ok = false;
            value = value * 10 + int(u - u'0');
        }
        return value;
    };
    const auto separator = [c, &ok](int at, char16_t expected) {
        if (c[at].unicode() != expected) ok = false;
    };
    // Fixed positions: year 0-3, month 5-6, day 8-9, hour 11-12, minute 14-15, second 17-18,
    // milliseconds 20-22 and optional micros 23-25.
    const int year = number(0, 4);
    separator(4, u'-');
    const int month = number(5, 2);
    separator(7, u'-');
    const int day = number(8, 2);
    separator(10, u' ');
    const int hour = number(11, 2);
    separator(13, u':');
    const int minute = number(14, 2);
    separator(16, u':');
    const int second = number(17, 2);
    separator(19, u'.');
    const int ms = number(20, 3);
    const int micros = size == 26 ? number(23, 3) : 0;
    if (!ok) return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // Digits that are well-formed but out of range, such as month 13 or hour 24, give an invalid
    // date or time and so nothing.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    if (offsets) {
        // Fast path: a fixed-offset QDateTime stands for the same moment as the local time without
        // a zone look-up of its own. A day that changes its offset falls through to the local-time
        // path.
        if (const auto offset = offsets->of(date))
            return std::pair{QDateTime(date, time, Qt::OffsetFromUTC, *offset), micros};
    }
    // Without a cache, or on a day the cache gives nothing for, the time is built in local time
    // and checked for validity.
    const QDateTime local(date, time);
    if (!local.isValid()) return std::nullopt;
    return std::pair{local, micros};
}

qint64 VideoPlayerRecord::updateTimeSecs() const
{
    const qint64 ms = updateTime.toMSecsSinceEpoch();
    // Whole seconds, fraction dropped (toward zero, as an integer division of microseconds).
    const qint64 us = ms * 1000 + updateTimeMicros;
    return us / 1000000;
}

std::optional<VideoPlayerRecord> VideoPlayerRecord::locoalPlayHistoryFrom(
    const std::optional<PlayInfoModelAlbumInfo>& album, const std::optional<PlayInfoModelVideoInfo>& video)
{
    if (!album) return std::nullopt;
    const PlayInfoModelVideoInfo v = video.value_or(PlayInfoModelVideoInfo());
    VideoPlayerRecord r;
    r.ID = -1;
    // Movie id: the album's pid when valid (non-empty and not "0"), else the video's pid when
    // valid, else the video's vid, which may be empty.
    if (valid(album->pid)) r.movie_id = *album->pid;
    else if (valid(v.pid)) r.movie_id = *v.pid;
    else r.movie_id = orEmpty(v.vid);
    r.nameCn = orEmpty(album->nameCn);
    r.subTitle = orEmpty(album->subTitle);
    // The album's 150x200 picture, or empty when the album has no picture set.
    r.icon = album->picCollections ? orEmpty(album->picCollections->pic150x200) : QString();
    r.score = orEmpty(album->score);
    r.cid = orEmpty(album->cid);
    r.type = orEmpty(album->type);
    r.releaseDate = orEmpty(album->releaseDate);
    r.directory = orEmpty(album->directory);
    r.starring = orEmpty(album->starring);
    r.desc = orEmpty(album->description);
    r.area = orEmpty(album->area);
    r.subCategory = orEmpty(album->subCategory);
    r.playTv = orEmpty(album->playTv);
    r.school = orEmpty(album->school);
    r.pid = orEmpty(album->pid);
    // -1 when the album carries no `at` or its text is not a number.
    r.at = decimal(album->at).value_or(-1);
    r.vid = orEmpty(v.vid);
    r.vnameCn = orEmpty(v.nameCn);
    r.vmid = orEmpty(v.mid);
    r.vtype = orEmpty(v.videoType);
    r.pay = orEmpty(v.pay);
    r.videoKey = orEmpty(v.videoTypeKey);
    r.vicon = videoIcon(v);
    r.vporder = decimal(v.porder).value_or(0);
    // 0 for a missing, empty or non-numeric episode.
    r.vepisode = v.episode && !v.episode->isEmpty() ? decimal(v.episode).value_or(0) : 0;
    r.shortFlag = v.upgc.value_or(s("0"));
    r.duration = 0;
    r.offset = 0;
    // Fixed "9", the same value as the field's default.
    r.deviceFrom = s("9");
    r.nvid = QString();
    // Taken in local time here, unlike the field's UTC default.
    r.updateTime = QDateTime::currentDateTime();
    return r;
}

std::optional<VideoPlayerRecord>
VideoPlayerRecord::forPlayback(std::optional<VideoPlayerRecord> stored,
                               const std::optional<PlayInfoModelAlbumInfo>& album,
                               const PlayInfoModelVideoInfo& video, const QString& movieId, qint64 duration,
                               qint64 position, const QDateTime& now, bool skipCredits)
{
    // A player that knows no length yet gives no record, even when a stored row exists.
    if (duration <= 0) return std::nullopt;
    std::optional<VideoPlayerRecord> record = std::move(stored);
    if (!record) {
        record = locoalPlayHistoryFrom(album, video);
        if (!record) return std::nullopt;
        // A new record takes the caller's movie id in place of the one derived from the play
        // information, so the next save looks it up under the same id.
        record->movie_id = movieId;
    }
    // The stored row and the new one are refreshed alike.
    record->updateWithVideoInfo(video, duration, position, now, skipCredits);
    return record;
}

void VideoPlayerRecord::updateWithVideoInfo(const PlayInfoModelVideoInfo& video, qint64 duration_, qint64 position,
                                            const QDateTime& now, bool skipCredits_)
{
    vid = orEmpty(video.vid);
    vnameCn = orEmpty(video.nameCn);
    // Must be set before getPlayStatusByCurrentTime runs below, because that call reads this
    // member to choose which length counts.
    skipCredits = skipCredits_;
    vepisode = decimal(video.episode).value_or(0);
    vporder = decimal(video.porder).value_or(0);
    vicon = videoIcon(video);
    vtype = orEmpty(video.videoType);
    pay = orEmpty(video.pay);
    duration = duration_;
    // The stored offset is the position, or -1 near the end of the video.
    offset = getPlayStatusByCurrentTime(video, position, duration_);
    updateTime = now;
    updateTimeMicros = 0;
    videoKey = orEmpty(video.videoTypeKey);
    shortFlag = video.upgc.value_or(s("0"));
    deviceFrom = s("9");
    // With a vid and a valid pid, the record moves to the video's pid, so `movie_id` and `pid`
    // follow the video actually playing.
    if (!orEmpty(video.vid).isEmpty() && valid(video.pid)) {
        pid = *video.pid;
        movie_id = *video.pid;
        videoKey = orEmpty(video.videoTypeKey);
    }
}

qint64 VideoPlayerRecord::getPlayStatusByCurrentTime(const PlayInfoModelVideoInfo& video, qint64 position,
                                                     qint64 duration_) const
{
    // The length is the video's `etime` when skipping credits, else its `duration`, both read as
    // decimal text. When that is 0 or unreadable, the player's length is used instead.
    qint64 length = decimal(skipCredits ? video.etime : video.duration).value_or(0);
    if (length == 0 && duration_ != 0) length = duration_;
    // With no known length nothing says the video is over: keep the position.
    if (length <= 0) return position;
    // For length 1200, position 1195 gives -1 (1190 < 1195), while position 1190 stays 1190.
    return isWatchedToEnd(position, length) ? -1 : position;
}

VideoPlayerRecord VideoPlayerRecord::localPlayHistoryFromCloudRecordItem(const OVCloudRecordItemModel& item)
{
    VideoPlayerRecord r;
    // The fixed values below (ID -1, `at` 2, pay and shortFlag "0") are not taken from the item,
    // which is why cloudColumns leaves their columns out.
    r.ID = -1;
    r.movie_id = orEmpty(item.pid);
    r.pid = orEmpty(item.pid);
    r.vid = orEmpty(item.vid);
    r.cid = orEmpty(item.cid);
    r.type = orEmpty(item.type);
    r.nvid = orEmpty(item.nvid);
    // The album's own name where the record carries it; else the video's title stands in.
    r.nameCn = item.nameCn && !item.nameCn->isEmpty() ? *item.nameCn : orEmpty(item.title);
    r.vnameCn = orEmpty(item.title);
    r.vicon = orEmpty(item.img);
    // The icon is the 400x250 picture when present, else the item's image; `picUrl` takes the
    // 400x225 picture and is never stored.
    if (item.picAll && item.picAll->x400x250) r.icon = *item.picAll->x400x250;
    else r.icon = orEmpty(item.img);
    r.picUrl = item.picAll ? orEmpty(item.picAll->x400x225) : QString();
    r.videoKey = orEmpty(item.videoType);
    // Both the episode and the order come from `nc`, 0 when it is missing.
    r.vepisode = item.nc.value_or(0);
    r.vporder = item.nc.value_or(0);
    r.duration = item.vtime.value_or(0);
    r.offset = item.htime.value_or(0);
    r.at = 2;
    // A missing `utime` gives the epoch.
    r.updateTime = QDateTime::fromSecsSinceEpoch(item.utime.value_or(0)).toLocalTime();
    r.updateTimeMicros = 0;
    // The writer's number as text when present, else "9".
    r.deviceFrom = item.from ? QString::number(*item.from) : s("9");
    r.pay = s("0");
    r.shortFlag = s("0");
    r.skipCredits = false;
    return r;
}

QStringList VideoPlayerRecord::cloudColumns(const OVCloudRecordItemModel& item)
{
    const VideoPlayerRecord r = localPlayHistoryFromCloudRecordItem(item);
    QStringList columns;
    const std::pair<const char*, const QString*> texts[] = {
        {"movie_id", &r.movie_id}, {"pid", &r.pid},         {"vid", &r.vid},       {"cid", &r.cid},
        {"type", &r.type},         {"nvid", &r.nvid},       {"vnameCn", &r.vnameCn},
        {"vicon", &r.vicon},       {"icon", &r.icon},       {"videoKey", &r.videoKey}};
    // A text column counts only when its value in the built record is not empty. For an item with
    // pid and vid only, that gives movie_id, pid and vid.
    for (const auto& [column, value] : texts)
        if (!value->isEmpty()) columns << s(column);
    // A video's title standing in for the album's name is no album name: it fills a blank one only.
    if (item.nameCn && !item.nameCn->isEmpty()) columns << s("nameCn");
    // An episode of 0 counts as none, and since vporder comes from the same `nc` it is added or
    // left out together with vepisode.
    if (r.vepisode > 0) columns << s("vepisode") << s("vporder");
    if (r.duration > 0) columns << s("duration");
    // A position of 0 is a position; a missing time or writer is not.
    if (item.htime) columns << s("offset");
    if (item.utime) columns << s("updateTime");
    if (item.from) columns << s("deviceFrom");
    return columns;
}

bool VideoPlayerRecord::isVideoColumn(const QString& column)
{
    // Fifteen names. Every other column of columnNames() except ID describes the album.
    static const QStringList video{s("vid"),      s("vnameCn"), s("vmid"),     s("vepisode"),   s("vporder"),
                                   s("vicon"),    s("vtype"),   s("pay"),      s("duration"),   s("offset"),
                                   s("deviceFrom"), s("videoKey"), s("nvid"), s("shortFlag"), s("updateTime")};
    return video.contains(column);
}

QCoro::Task<qint64> VideoPlayerRecord::update() const
{
    sqlite::Row row = toMap();
    // DatabaseHelper decides between update and insert from the row's ID. The record itself is not
    // changed, so a new row's ID stays -1 here.
    co_return co_await DatabaseHelper::instance().insertOrUpdate(std::move(row));
}

// Conditions are built before the co_await: g++ 12 mishandles braced lists inside one.
QCoro::Task<HistoryRecords> VideoPlayerRecord::queryRowsWithCondition(QString movieId, QString videoKey)
{
    // The 1 caps the result at one record, as the declaration states.
    const DatabaseHelper::Condition where{{s("movie_id"), movieId}, {s("videoKey"), videoKey}};
    // An unreadable stored row makes the result nothing instead of an empty list.
    co_return records(co_await DatabaseHelper::instance().queryAllRowsWithCondition(where, 1));
}

QCoro::Task<HistoryRecords> VideoPlayerRecord::queryRowsWithConditionVid(QString vid)
{
    const DatabaseHelper::Condition where{{s("vid"), vid}};
    co_return records(co_await DatabaseHelper::instance().queryAllRowsWithCondition(where));
}

QCoro::Task<HistoryRecords> VideoPlayerRecord::queryRowsWithConditionPVV(QString pid, QString vid, QString videoKey)
{
    auto& db = DatabaseHelper::instance();
    // Without a vid or a key, the pid alone selects, with at most one record.
    if (vid.isEmpty() && videoKey.isEmpty()) {
        const DatabaseHelper::Condition where{{s("movie_id"), pid}};
        co_return records(co_await db.queryAllRowsWithCondition(where, 1));
    }
    if (!vid.isEmpty()) {
        const DatabaseHelper::Condition where{{s("movie_id"), pid}, {s("vid"), vid}};
        auto found = records(co_await db.queryAllRowsWithCondition(where));
        // A failure (nothing) or a hit is returned as it is; only an empty result goes on to the
        // key lookup.
        if (!found || !found->empty()) co_return found;
    }
    if (!videoKey.isEmpty()) {
        const DatabaseHelper::Condition where{{s("movie_id"), pid}, {s("videoKey"), videoKey}};
        co_return records(co_await db.queryAllRowsWithCondition(where));
    }
    // Reached when a vid was given, matched nothing, and there is no key to try.
    co_return std::vector<VideoPlayerRecord>();
}

QCoro::Task<HistoryRecords> VideoPlayerRecord::queryAllRows()
{
    // The helper already returns records, so no row conversion happens here.
    co_return co_await DatabaseHelper::instance().queryAllRecords();
}
