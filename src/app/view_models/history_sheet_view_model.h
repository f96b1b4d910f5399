#pragma once

#include "models/ovcloud_record_model.h"
#include "view_models/sheet_view_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

// The play-history sheet's state apart from its widgets: the delivered local history, its day
// sections, paging, the edit bar and deleting. Views draw it and call the operations below.
class HistorySheetViewModel : public SelectableSheetViewModel<OVCloudRecordItemModel> {
    Q_OBJECT
public:
    // Delivers the whole local history after merging cloud page `page` (the history store).
    using Loader = std::function<void(int page, std::function<void(const Items&)> deliver)>;
    // Deletes in the cloud and locally; exactly one of the callbacks runs.
    using Deleter = std::function<void(Items items, std::function<void(int, const QString&)> failure,
                                       std::function<void(bool)> done)>;

    explicit HistorySheetViewModel(QObject* parent = nullptr);

    // "观看结束", "观看至1小时2分钟", "观看至2分钟5秒", "观看不足1分钟"…; absent values count as 0.
    // Only −1 marks the end: another negative position is spelt out (−61 of 100: "观看至58分钟59秒").
    // Without a length (0) only −1 reads as finished; a position of 0 then is "观看不足1分钟".
    static QString getPlayHistoryShowInfo(std::optional<qint64> htime, std::optional<qint64> vtime);
    // "[手机]", "[Pad]", "[超级电视]", "[电脑]", "[Pc]", else "[网页]".
    static QString deviceTag(std::optional<qint64> from);
    // The line under a card's title: the device tag, a space and the position text.
    static QString detailText(const OVCloudRecordItemModel& item);
    // Whether `utime` (seconds, or milliseconds when longer than ten digits) falls on `now`'s
    // local calendar date.
    static bool iSSameTime(std::optional<qint64> utime, const QDateTime& now);
    // The progress bar's fill, 0..1; 0 without a duration and for the end marker.
    static qreal progress(std::optional<qint64> htime, std::optional<qint64> vtime);
    // "400*225" when not empty, else `img`, else "".
    static QString pictureUrl(const OVCloudRecordItemModel& item);
    // Indices of `items` for "今天" and for "更早", in list order.
    struct Sections {
        std::vector<int> today;
        std::vector<int> earlier;
    };
    static Sections getHistorySection(const Items& items, const QDateTime& now);

    const Items& allItems() const { return m_items; }

    // Starts a load of `currentPage` (nothing in edit mode).
    void load() override;
    // The list was scrolled to `offset` of `maxOffset`: pages on near the end.
    void scrolled(int offset, int maxOffset) override;
    // After a video played from the sheet was closed: page 1 again, behind the spinner.
    void resetAfterPlay() override;

    // Deletes the selected items; only while something is selected.
    void deleClick() override;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setDeleter(Deleter deleter) { m_deleter = std::move(deleter); }

private:
    void received(quint64 serial, const Items& items);

    Loader m_loader;
    Deleter m_deleter;
};
