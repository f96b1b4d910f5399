/*
 * Fetches one channel's leader board with a coroutine and exposes its entries by index as text.
 * Each request raises a serial, and a reply is applied only if the object still exists and no
 * newer request has started. Every per-index accessor goes through entry(), so an index outside
 * the list yields empty text rather than an error.
 */
#include "view_models/filter_leader_board_view_model.h"

#include "api/service/app_api_service.h"

#include <QPointer>

FilterLeaderBoardViewModel::FilterLeaderBoardViewModel(QString cid, QObject* parent)
    : QObject(parent), m_cid(std::move(cid))
{
}

QCoro::Task<void> FilterLeaderBoardViewModel::requestLeaderBoardData()
{
    m_isRequesting = true;
    const quint64 serial = ++m_serial;
    QPointer<FilterLeaderBoardViewModel> self(this);
    const ApiBaseModel answer = co_await PomerApiService::requestLeaderBoardVideoList(m_cid);
    // An overtaken request leaves m_isRequesting true, because the newer request set it and will
    // clear it.
    if (!self || serial != m_serial) co_return; // gone, or overtaken by a newer request
    m_isRequesting = false;
    // On failure the board fetched before and the loaded flag are kept, so the page can still show
    // old entries.
    if (answer.code == 0 && answer.body) {
        m_leaderBoard = LeaderBoardModelEntity::fromJson(*answer.body);
        m_loaded = true;
        m_failed = false;
    } else {
        m_failed = true;
    }
    Q_EMIT changed();
}

const LeaderBoardModelList* FilterLeaderBoardViewModel::entry(int i) const
{
    // For a list of 3 entries, indices 0 to 2 are valid, and both -1 and 3 give null.
    if (!m_leaderBoard || !m_leaderBoard->list || i < 0 || i >= int(m_leaderBoard->list->size())) return nullptr;
    return &(*m_leaderBoard->list)[size_t(i)];
}

int FilterLeaderBoardViewModel::videosCount() const
{
    return m_leaderBoard && m_leaderBoard->list ? int(m_leaderBoard->list->size()) : 0;
}

// Expands to an accessor that maps an absent field to empty text; Expr is evaluated only once the
// entry exists.
#define VORA_ENTRY_TEXT(Name, Expr)                                                                                \
    QString FilterLeaderBoardViewModel::Name(int i) const                                                          \
    {                                                                                                              \
        const LeaderBoardModelList* e = entry(i);                                                                  \
        return e ? (Expr).value_or(QString()) : QString();                                                         \
    }
VORA_ENTRY_TEXT(videoTitleAt, e->name)
VORA_ENTRY_TEXT(videoSubtitleAt, e->subname)
VORA_ENTRY_TEXT(videoImageURLAt, (e->picall ? e->picall->x400x225 : std::nullopt))
VORA_ENTRY_TEXT(videoAidAt, e->pid)
VORA_ENTRY_TEXT(videoCidAt, e->cid)
#undef VORA_ENTRY_TEXT

std::optional<QString> FilterLeaderBoardViewModel::videoExtendTextAt(int i) const
{
    const LeaderBoardModelList* e = entry(i);
    // Kept optional, so a caller can tell an absent extend text from an empty one.
    return e ? e->extendSubscript : std::nullopt;
}
