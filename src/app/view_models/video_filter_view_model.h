#pragma once

#include "models/filter_list_entity.h"
#include "models/filter_video_list_entity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

// State behind a filtered album listing: the filter definitions, one chosen item per condition
// row, the listing address built from the choice, and the paged listing. Channel "1003" is the
// VIP library: its rows start with a "内容" row that chooses among the definition sets.
class VideoFilterViewModel : public QObject {
    Q_OBJECT
public:
    explicit VideoFilterViewModel(QString cid, QObject* parent = nullptr);

    QCoro::Task<void> requestFilterList(std::optional<std::vector<JsonMap>> fixedFilterCondition = std::nullopt);
    // A next page is dropped while a listing request runs; a first page supersedes it.
    QCoro::Task<void> requestFilterVideoList(bool nextPage = false);
    void changeSelectFilterAt(int item, int row);
    void changeCollapseFilter(bool collapse);

    int filterTypesCount() const;
    int filterTypeItemsCount(int row) const;
    QString filterTypeNameAt(int row) const;
    QString filterTypeItemNameAt(int item, int row) const;
    bool isFilterTypeItemSelected(int item, int row) const;
    QString currentFilterConditionText() const;

    int filterVideosCount() const;
    QString filterVideoTitleAt(int i) const;
    QString filterVideoSubtitleAt(int i) const;
    QString filterVideoImageURLAt(int i) const;
    QString filterVideoVidAt(int i) const;
    QString filterVideoAidAt(int i) const;
    QString filterVideoCidAt(int i) const;
    std::optional<QString> filterVideoLeftCornerTextAt(int i) const;
    std::optional<QString> filterVideoLeftCornerColorHexAt(int i) const;
    std::optional<QString> filterVideoExtendTextAt(int i) const;
    std::optional<QString> filterVideoRightCornerTextAt(int i) const;

    // The condition path of the current choice: per-segment escaped "key/value" pairs joined by
    // "/", then the fixed conditions. Nothing when a service-given segment could leave its place
    // in the address ("/", "?", "#" or "..").
    std::optional<QString> filterPath() const;

    QString cid() const { return m_cid; }
    bool isVipFilter() const { return m_isVipFilter; }
    int page() const { return m_page; }
    bool isRequesting() const { return m_isRequesting; }
    bool filterListLoaded() const { return m_filterListLoaded; }
    bool videoListLoaded() const { return m_videoListLoaded; }
    bool collapseFilter() const { return m_collapseFilter; }
    const std::vector<int>& selectedIndexes() const { return m_selectedIndexes; }
    // The definitions request: running, or failed (the page waits for its refresh button).
    bool isFilterListRequesting() const { return m_filterListRequesting; }
    bool filterListFailed() const { return m_filterListFailed; }
    void clearFilterListFailed() { m_filterListFailed = false; }

Q_SIGNALS:
    void changed();

private:
    const FilterListData* selectedSet() const;
    const FilterListDataTypes* typeOfRow(int row) const;
    void selectSet(int index);
    void pruneTypes(FilterListData& set) const;
    const FilterVideoListAlbumList* album(int i) const;

    QString m_cid;
    bool m_isVipFilter = false;
    std::optional<std::vector<JsonMap>> m_fixedFilterCondition;
    std::optional<FilterListEntity> m_filterList;
    int m_selectedSet = -1; // index into the definition sets; -1 when none is selected
    std::vector<int> m_selectedIndexes;
    int m_page = 1;
    bool m_isRequesting = false;
    bool m_filterListLoaded = false;
    bool m_videoListLoaded = false;
    bool m_collapseFilter = false;
    bool m_filterListRequesting = false;
    bool m_filterListFailed = false;
    std::optional<FilterVideoListEntity> m_filterVideoList;
    quint64 m_listingSerial = 0;
    quint64 m_definitionsSerial = 0;
};
