/*
 * Drives a filtered album listing. requestFilterList fetches the filter definitions and picks a
 * definition set by channel id, or the first set for the VIP library, then requests the first
 * listing page. Each condition row keeps one chosen item index in m_selectedIndexes. For the VIP
 * library, entry 0 holds the chosen set, so each type's entry sits one place further. filterPath
 * turns the choices plus the fixed conditions into the listing path. requestFilterVideoList
 * fetches pages and appends later pages to the first. Serial counters make every newer request
 * discard the answer of an older one.
 */
#include "view_models/video_filter_view_model.h"

#include "api/request_params.h"
#include "api/service/app_api_service.h"
#include "base/user_info_server.h"
#include "generated/json/base/json_entity.h"
#include "tools/log.h"

#include <QPointer>

namespace {

const QString kVipLibraryCid = QStringLiteral("1003");

// One fixed condition of a sub-channel filter page.
struct FixedCondition : JsonEntity<FixedCondition> {
    static constexpr const char* className = "FixedCondition";
    std::optional<QString> redFieldTypeList;
    std::optional<QString> redFieldDetailList;
    static constexpr auto jsonFields()
    {
        return std::tuple{field("redFieldTypeList", &FixedCondition::redFieldTypeList),
                          field("redFieldDetailList", &FixedCondition::redFieldDetailList)};
    }
};

// An absent list yields no conditions; each map is parsed separately.
std::vector<FixedCondition> conditionsOf(const std::optional<std::vector<JsonMap>>& maps)
{
    std::vector<FixedCondition> out;
    if (maps)
        for (const JsonMap& m : *maps) out.push_back(FixedCondition::fromJson(m));
    return out;
}

// A value from the service placed as one segment of the listing path.
std::optional<QString> segment(const std::optional<QString>& value)
{
    // An absent value becomes an empty string and goes through the same checks.
    const QString v = value.value_or(QString());
    // The checks run on the raw text, before params::pathSegment escapes it.
    if (v.contains(QLatin1Char('/')) || v.contains(QLatin1Char('?')) || v.contains(QLatin1Char('#')) ||
        v.contains(QLatin1String("..")))
        return std::nullopt;
    return params::pathSegment(v);
}

} // namespace

// m_cid is declared before m_isVipFilter, so it is already set when the flag is computed. The flag
// stays fixed even when selectSet later replaces m_cid.
VideoFilterViewModel::VideoFilterViewModel(QString cid, QObject* parent)
    : QObject(parent), m_cid(std::move(cid)), m_isVipFilter(m_cid == kVipLibraryCid)
{
}

const FilterListData* VideoFilterViewModel::selectedSet() const
{
    // Yields nullptr for no definitions, no sets, the -1 "none" index, or an index past the end.
    if (!m_filterList || !m_filterList->data || m_selectedSet < 0 || m_selectedSet >= int(m_filterList->data->size()))
        return nullptr;
    return &(*m_filterList->data)[size_t(m_selectedSet)];
}

// Edits the stored set in place, so a pruned type stays gone for that set. A type is dropped when
// it has no items, or when any item param equals a fixed condition in both key and value (absent
// counts as empty). filterPath appends that condition on its own.
void VideoFilterViewModel::pruneTypes(FilterListData& set) const
{
    if (!set.types) return;
    const std::vector<FixedCondition> fixed = conditionsOf(m_fixedFilterCondition);
    std::erase_if(*set.types, [&](const FilterListDataTypes& type) {
        if (!type.items || type.items->empty()) return true;
        for (const auto& item : *type.items) {
            if (!item.param) continue;
            for (const auto& p : *item.param)
                for (const auto& c : fixed)
                    if (p.key.value_or(QString()) == c.redFieldTypeList.value_or(QString()) &&
                        p.value.value_or(QString()) == c.redFieldDetailList.value_or(QString()))
                        return true;
        }
        return false;
    });
}

void VideoFilterViewModel::selectSet(int index)
{
    m_selectedSet = index;
    // The pointer refers into m_filterList, which this object owns and may change.
    auto* set = const_cast<FilterListData*>(selectedSet());
    if (m_isVipFilter) {
        const QString setCid = set ? set->cid.value_or(QString()) : QString();
        // For the VIP library the channel id follows the chosen set; a missing or empty set cid
        // gives "1".
        m_cid = setCid.isEmpty() ? QStringLiteral("1") : setCid;
    }
    // Rebuilt on every selection. With no set it stays empty. Example: VIP with set 2 having three
    // types left after pruning gives {2,0,0,0}; a non-VIP set with three types gives {0,0,0}, the
    // first item of each type.
    m_selectedIndexes.clear();
    if (!set) return;
    pruneTypes(*set);
    if (m_isVipFilter) m_selectedIndexes.push_back(index);
    m_selectedIndexes.insert(m_selectedIndexes.end(), set->types ? set->types->size() : 0, 0);
}

QCoro::Task<void> VideoFilterViewModel::requestFilterList(std::optional<std::vector<JsonMap>> fixedFilterCondition)
{
    // Stored before the request so that pruneTypes and filterPath see the new fixed conditions.
    m_fixedFilterCondition = std::move(fixedFilterCondition);
    m_filterListRequesting = true;
    const quint64 serial = ++m_definitionsSerial;
    QPointer<VideoFilterViewModel> self(this);
    const ApiBaseModel answer = co_await AppApiService::requestFilterList(m_isVipFilter);
    // self is tested first because `this` may be gone after the await. A superseded call returns
    // here and leaves all state, including m_filterListRequesting, to the newer call.
    if (!self || serial != m_definitionsSerial) co_return;
    m_filterListRequesting = false;
    if (answer.body) {
        m_filterList = FilterListEntity::fromJson(*answer.body);
        int index = -1;
        const auto& sets = m_filterList->data;
        if (m_isVipFilter) {
            // Non-VIP channels search for the set whose cid equals m_cid; with no match index
            // stays -1 and selectSet clears every choice.
            index = sets && !sets->empty() ? 0 : -1;
        } else if (sets) {
            for (size_t k = 0; k < sets->size(); ++k)
                if ((*sets)[k].cid && *(*sets)[k].cid == m_cid) {
                    index = int(k);
                    break;
                }
        }
        selectSet(index);
        m_filterListLoaded = true;
    } else {
        // The failure flag stays set until clearFilterListFailed; m_filterListLoaded is not set on
        // this path.
        m_filterListFailed = true;
    }
    Q_EMIT changed();
    // Runs in both branches; with no selected set filterPath yields an empty path.
    co_await requestFilterVideoList();
}

void VideoFilterViewModel::changeSelectFilterAt(int item, int row)
{
    if (row < 0 || row >= filterTypesCount()) return;
    if (item < 0 || item >= filterTypeItemsCount(row)) return;
    // Choosing the item already chosen sends no signal and no request.
    if (isFilterTypeItemSelected(item, row)) return;
    if (m_isVipFilter && row == 0) {
        // Row 0 of the VIP library switches the definition set, which resets every other row to
        // its first item.
        selectSet(item);
    } else if (size_t(row) < m_selectedIndexes.size()) {
        m_selectedIndexes[size_t(row)] = item;
    } else {
        return;
    }
    Q_EMIT changed();
    // Starts a first-page listing without waiting; it supersedes any listing still running.
    auto request = requestFilterVideoList();
    Q_UNUSED(request); // runs on its own
}

void VideoFilterViewModel::changeCollapseFilter(bool collapse)
{
    if (m_collapseFilter == collapse) return;
    m_collapseFilter = collapse;
    Q_EMIT changed();
}

std::optional<QString> VideoFilterViewModel::filterPath() const
{
    const FilterListData* set = selectedSet();
    // An empty path, unlike nullopt, still lets the listing be requested.
    if (!set || !set->types || set->types->empty()) return QString();
    QString path;
    // Skips the VIP set entry. Example: VIP indexes {2,1,0} make type 0 use entry 1 (item 1) and
    // type 1 use entry 2 (item 0).
    const size_t offset = m_isVipFilter ? 1 : 0;
    auto append = [&path](const std::optional<QString>& key, const std::optional<QString>& value) {
        const auto k = segment(key), v = segment(value);
        if (!k || !v) return false;
        if (!path.isEmpty()) path += QLatin1Char('/');
        path += *k + QLatin1Char('/') + *v;
        return true;
    };
    for (size_t k = 0; k < set->types->size(); ++k) {
        const auto& type = (*set->types)[k];
        if (!type.items) continue;
        const size_t entry = k + offset;
        // A missing entry falls back to the first item; an out-of-range choice leaves the type out
        // of the path.
        const int chosen = entry < m_selectedIndexes.size() ? m_selectedIndexes[entry] : 0;
        if (chosen < 0 || chosen >= int(type.items->size())) continue;
        const auto& item = (*type.items)[size_t(chosen)];
        if (!item.param) continue;
        for (const auto& p : *item.param)
            if (!append(p.key, p.value)) return std::nullopt;
    }
    for (const auto& c : conditionsOf(m_fixedFilterCondition)) {
        const auto k = segment(c.redFieldTypeList), v = segment(c.redFieldDetailList);
        if (!k || !v) return std::nullopt;
        // Fixed conditions always get a leading "/". Choices giving "a/1" plus a fixed condition
        // "b"/"2" produce "a/1/b/2"; with no chosen pair the result is "/b/2".
        path += QLatin1Char('/') + *k + QLatin1Char('/') + *v;
    }
    return path;
}

QCoro::Task<void> VideoFilterViewModel::requestFilterVideoList(bool nextPage)
{
    // A next page waits for the running request; a first page (a new choice, a refresh)
    // supersedes it, and the superseded answer is dropped.
    if (m_isRequesting && nextPage) co_return;
    m_isRequesting = true;
    const quint64 serial = ++m_listingSerial;
    // A first page shows as not loaded until its answer arrives; a next page keeps the current
    // list shown.
    m_videoListLoaded = nextPage;
    if (!nextPage) m_collapseFilter = false;
    Q_EMIT changed();
    // The page advances before the request and is rolled back below if the page is not delivered.
    m_page = nextPage ? m_page + 1 : 1;
    // Local copy, since a superseding call changes m_page while this one is suspended.
    const int page = m_page;

    const std::optional<QString> path = filterPath();
    std::optional<ApiBaseModel> answer;
    QPointer<VideoFilterViewModel> self(this);
    if (path) {
        answer = co_await PomerApiService::requestFilterVideoList(m_cid, *path, m_isVipFilter, page,
                                                                 UserInfoServer::getUid());
        // A superseded or destroyed caller returns here without clearing m_isRequesting, which
        // belongs to the newer call.
        if (!self || serial != m_listingSerial) co_return;
    } else {
        // No request is sent, so answer stays empty and the failure branches below apply.
        Log::e(QStringLiteral("filter listing refused: a condition value does not fit in a path segment"));
    }

    if (answer && answer->body) {
        FilterVideoListEntity list = FilterVideoListEntity::fromJson(*answer->body);
        // Page 1, or no stored list, replaces the listing; later pages append only their albums.
        if (page == 1 || !m_filterVideoList) {
            m_filterVideoList = std::move(list);
        } else if (list.album_list) {
            auto& albums = m_filterVideoList->album_list;
            if (!albums) albums.emplace();
            albums->insert(albums->end(), std::make_move_iterator(list.album_list->begin()),
                           std::make_move_iterator(list.album_list->end()));
        }
    } else if (nextPage) {
        // The page was not delivered: the next trigger asks for it again.
        m_page = page - 1;
    } else {
        // The stored listing belongs to an earlier choice: never show it under the new rows.
        m_filterVideoList.reset();
    }
    m_videoListLoaded = true;
    Q_EMIT changed();
    // Cleared after the signal, so handlers of changed still see a request running.
    m_isRequesting = false;
}

int VideoFilterViewModel::filterTypesCount() const
{
    const FilterListData* set = selectedSet();
    const int types = set && set->types ? int(set->types->size()) : 0;
    // The VIP library adds its set row in front of the types.
    return types + (m_isVipFilter ? 1 : 0);
}

const FilterListDataTypes* VideoFilterViewModel::typeOfRow(int row) const
{
    const FilterListData* set = selectedSet();
    // Converts a view row into a type index by removing the VIP set row.
    const int k = row - (m_isVipFilter ? 1 : 0);
    if (!set || !set->types || k < 0 || k >= int(set->types->size())) return nullptr;
    return &(*set->types)[size_t(k)];
}

int VideoFilterViewModel::filterTypeItemsCount(int row) const
{
    // In the VIP library, the items of row 0 are the definition sets themselves.
    if (m_isVipFilter && row == 0) return m_filterList && m_filterList->data ? int(m_filterList->data->size()) : 0;
    const FilterListDataTypes* type = typeOfRow(row);
    return type && type->items ? int(type->items->size()) : 0;
}

QString VideoFilterViewModel::filterTypeNameAt(int row) const
{
    if (m_isVipFilter && row == 0) return QStringLiteral("内容");
    const FilterListDataTypes* type = typeOfRow(row);
    return type ? type->name.value_or(QString()) : QString();
}

QString VideoFilterViewModel::filterTypeItemNameAt(int item, int row) const
{
    if (m_isVipFilter && row == 0) {
        if (!m_filterList || !m_filterList->data || item < 0 || item >= int(m_filterList->data->size()))
            return QString();
        return (*m_filterList->data)[size_t(item)].name.value_or(QString());
    }
    const FilterListDataTypes* type = typeOfRow(row);
    if (!type || !type->items || item < 0 || item >= int(type->items->size())) return QString();
    return (*type->items)[size_t(item)].name.value_or(QString());
}

bool VideoFilterViewModel::isFilterTypeItemSelected(int item, int row) const
{
    // For VIP row 0 the stored value is the set index, so the chosen set reads as selected.
    return row >= 0 && size_t(row) < m_selectedIndexes.size() && m_selectedIndexes[size_t(row)] == item;
}

QString VideoFilterViewModel::currentFilterConditionText() const
{
    QString text;
    bool first = true;
    for (size_t i = 0; i < m_selectedIndexes.size(); ++i) {
        const int value = m_selectedIndexes[i];
        // Row 0 is always named; other rows only when a later item than the first is chosen.
        // Example: {0,2,0,1} names row 0 item 0, row 1 item 2 and row 3 item 1, joined by " · ".
        if (i != 0 && value <= 0) continue;
        if (!first) text += QStringLiteral(" · ");
        text += filterTypeItemNameAt(value, int(i));
        first = false;
    }
    return text;
}

const FilterVideoListAlbumList* VideoFilterViewModel::album(int i) const
{
    if (!m_filterVideoList || !m_filterVideoList->album_list || i < 0 ||
        i >= int(m_filterVideoList->album_list->size()))
        return nullptr;
    return &(*m_filterVideoList->album_list)[size_t(i)];
}

int VideoFilterViewModel::filterVideosCount() const
{
    return m_filterVideoList && m_filterVideoList->album_list ? int(m_filterVideoList->album_list->size()) : 0;
}

// Each generated accessor returns an empty string for an index out of range or an absent field.
#define VORA_ALBUM_TEXT(Name, Expr)                                                                                \
    QString VideoFilterViewModel::Name(int i) const                                                                \
    {                                                                                                              \
        const FilterVideoListAlbumList* a = album(i);                                                              \
        return a ? (Expr).value_or(QString()) : QString();                                                         \
    }
VORA_ALBUM_TEXT(filterVideoTitleAt, a->name)
VORA_ALBUM_TEXT(filterVideoSubtitleAt, a->subname)
VORA_ALBUM_TEXT(filterVideoImageURLAt, (a->images ? a->images->pic169 : std::nullopt))
VORA_ALBUM_TEXT(filterVideoVidAt, a->vid)
VORA_ALBUM_TEXT(filterVideoAidAt, a->aid)
VORA_ALBUM_TEXT(filterVideoCidAt, a->cid)
#undef VORA_ALBUM_TEXT

#define VORA_ALBUM_OPTIONAL(Name, Member)                                                                          \
    std::optional<QString> VideoFilterViewModel::Name(int i) const                                                 \
    {                                                                                                              \
        const FilterVideoListAlbumList* a = album(i);                                                              \
        return a ? a->Member : std::nullopt;                                                                       \
    }
VORA_ALBUM_OPTIONAL(filterVideoLeftCornerTextAt, leftSubscipt)
VORA_ALBUM_OPTIONAL(filterVideoLeftCornerColorHexAt, leftSubsciptColor)
VORA_ALBUM_OPTIONAL(filterVideoExtendTextAt, extendSubscript)
VORA_ALBUM_OPTIONAL(filterVideoRightCornerTextAt, rightCorner)
#undef VORA_ALBUM_OPTIONAL
