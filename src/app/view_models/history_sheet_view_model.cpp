/*
 * Holds play-history sheet state. A replaceable loader delivers the whole local history, which
 * replaces the list rather than extending it, and a replaceable deleter removes selected records,
 * then reloads page 1. Static helpers turn a record's position, duration, device, update time and
 * pictures into a card's text, progress fill, image and day section. Loads carry a serial and a
 * QPointer, so replies from an older load or a closed sheet are dropped.
 */
#include "view_models/history_sheet_view_model.h"

#include "tools/database/video_player_record_utils.h"

#include <QPointer>

HistorySheetViewModel::HistorySheetViewModel(QObject* parent) : SelectableSheetViewModel(parent)
{
    // The default loader asks the record store for the page; setLoader replaces it.
    m_loader = [](int page, std::function<void(const Items&)> deliver) {
        VideoPlayerRecordUtils::instance().getRecordListFromClound(std::move(deliver), page);
    };
    m_deleter = [](Items items, std::function<void(int, const QString&)> failure, std::function<void(bool)> done) {
        auto task = VideoPlayerRecordUtils::instance().deleteSelectedCloundAndLocalData(std::move(items), std::move(failure),
                                                                                       std::move(done));
        Q_UNUSED(task); // runs on its own; the callbacks check the sheet
    };
}

QString HistorySheetViewModel::getPlayHistoryShowInfo(std::optional<qint64> htime, std::optional<qint64> vtime)
{
    const qint64 p = htime.value_or(0);
    const qint64 d = vtime.value_or(0);
    // Only the end marker reads as finished before the duration test; any other negative
    // position is spelt out like a positive one, its remainders taken as never negative.
    // Without a length only the end marker says the video was finished.
    const bool lengthKnown = d > 0;
    if (p == -1 || (lengthKnown && p >= d)) return QStringLiteral("观看结束");
    // A remainder that is never negative, so a negative position still yields minutes and seconds
    // in 0..59.
    const auto mod = [](qint64 value, qint64 by) { return (value % by + by) % by; };
    const qint64 h = p / 3600;
    const qint64 m = mod(p, 3600) / 60;
    const qint64 s = mod(p, 60);
    // When there are hours, seconds are dropped: 3725 gives 1 hour 2 minutes, and 3605 gives just
    // 1 hour.
    if (h > 0 && m > 0) return QStringLiteral("观看至%1小时%2分钟").arg(h).arg(m);
    if (h > 0) return QStringLiteral("观看至%1小时").arg(h);
    if (m > 0 && s > 0) return QStringLiteral("观看至%1分钟%2秒").arg(m).arg(s);
    if (m > 0) return QStringLiteral("观看至%1分钟").arg(m);
    if (s > 0 || !lengthKnown) return QStringLiteral("观看不足1分钟");
    // With a known length, a position of 0 ends here, e.g. htime 0 of vtime 100 reads as finished.
    return QStringLiteral("观看结束");
}

QString HistorySheetViewModel::deviceTag(std::optional<qint64> from)
{
    // An absent device maps to -1 and, like any unknown code, gets the web tag.
    switch (from.value_or(-1)) {
    case 2: return QStringLiteral("[手机]");
    case 3: return QStringLiteral("[Pad]");
    case 4: return QStringLiteral("[超级电视]");
    case 5: return QStringLiteral("[电脑]");
    case 9: return QStringLiteral("[Pc]");
    default: return QStringLiteral("[网页]");
    }
}

QString HistorySheetViewModel::detailText(const OVCloudRecordItemModel& item)
{
    return deviceTag(item.from) + QLatin1Char(' ') + getPlayHistoryShowInfo(item.htime, item.vtime);
}

bool HistorySheetViewModel::iSSameTime(std::optional<qint64> utime, const QDateTime& now)
{
    if (!utime) return false;
    // The digit count decides the unit: a 13-digit value is read as milliseconds, a 10-digit one
    // as seconds.
    const bool millis = QString::number(*utime).size() > 10;
    const QDateTime played = millis ? QDateTime::fromMSecsSinceEpoch(*utime) : QDateTime::fromSecsSinceEpoch(*utime);
    // Both times are compared in local time, so the day boundary follows the user's clock.
    return played.toLocalTime().date() == now.toLocalTime().date();
}

qreal HistorySheetViewModel::progress(std::optional<qint64> htime, std::optional<qint64> vtime)
{
    const qint64 duration = vtime.value_or(0);
    // A zero or negative duration gives no fill. The end marker -1 is clamped to 0 and a position
    // past the end to 1, e.g. 150 of 100 gives 1.0.
    if (duration < 1) return 0.0;
    return qBound(0.0, qreal(htime.value_or(0)) / qreal(duration), 1.0);
}

QString HistorySheetViewModel::pictureUrl(const OVCloudRecordItemModel& item)
{
    if (item.picAll && item.picAll->x400x225 && !item.picAll->x400x225->isEmpty()) return *item.picAll->x400x225;
    if (item.img && !item.img->isEmpty()) return *item.img;
    return {};
}

HistorySheetViewModel::Sections HistorySheetViewModel::getHistorySection(const Items& items, const QDateTime& now)
{
    Sections sections;
    for (int i = 0; i < int(items.size()); ++i)
        (iSSameTime(items[size_t(i)].utime, now) ? sections.today : sections.earlier).push_back(i);
    return sections;
}

void HistorySheetViewModel::load()
{
    if (m_editBar.isEditing) return;
    m_loadIdle = false;
    const quint64 serial = ++m_loadSerial;
    QPointer<HistorySheetViewModel> self(this);
    m_loader(m_currentPage, [self, serial](const Items& items) {
        if (self) self->received(serial, items); // the sheet may have closed meanwhile
    });
}

void HistorySheetViewModel::received(quint64 serial, const Items& items)
{
    // A reply overtaken by a later load never replaces that load's list.
    if (serial != m_loadSerial) return;
    // The delivered list replaces the old one whole, since the loader returns all local history.
    m_items = items;
    if (m_editBar.isEditing) m_editBar.itemChage(m_items);
    m_loadIdle = true;
    m_isLoaded = true;
    m_isLoading = false;
    Q_EMIT changed();
}

void HistorySheetViewModel::scrolled(int offset, int maxOffset)
{
    if (offset <= maxOffset - kPagingSlack || !m_loadIdle) return;
    // There is no end-of-list test, so each near-end scroll while idle advances the page.
    ++m_currentPage;
    load();
}

void HistorySheetViewModel::resetAfterPlay()
{
    m_currentPage = 1;
    // Marks the sheet as loading so the spinner shows until the new delivery arrives.
    m_isLoaded = false;
    m_isLoading = true;
    Q_EMIT changed();
    load();
}

void HistorySheetViewModel::deleClick()
{
    if (!m_editBar.canDelete || m_items.empty() || m_deleting) return;
    Items selected;
    // Copies of the selected records go to the deleter, and m_items stays untouched until the
    // reload.
    for (const auto& item : m_items)
        if (item.isSelected) selected.push_back(item);
    m_deleting = true;
    QPointer<HistorySheetViewModel> self(this);
    m_deleter(
        std::move(selected),
        [self](int, const QString&) {
            if (!self) return;
            self->m_deleting = false;
            Q_EMIT self->toastRequested(QStringLiteral("删除播放记录失败"));
        },
        [self](bool deleted) {
            if (!self) return;
            self->m_deleting = false;
            if (!deleted) {
                // The rows stayed in the local table: a failure, in edit mode with the selection.
                Q_EMIT self->toastRequested(QStringLiteral("删除播放记录失败"));
                return;
            }
            // On success the rows are not removed here; the edit bar is reset and page 1 is loaded
            // again.
            if (self->m_editBar.isEditing) self->m_editBar.changeEditState(self->m_items);
            self->m_currentPage = 1;
            Q_EMIT self->changed();
            self->load();
        });
}
