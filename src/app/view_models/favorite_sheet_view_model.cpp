/*
 * Loads the favourites list page by page through a replaceable loader and deletes selected
 * favourites through a replaceable deleter. load() raises a serial before each request, so
 * failed() and received() drop replies from an overtaken load. Both callbacks hold a QPointer, so
 * nothing runs once the sheet is gone. Each received page is appended with its selection cleared,
 * and scrolled() asks for the next page only while idle and more is expected. On an accepted
 * delete, the current list is planned again rather than the one the request was built from.
 */
#include "view_models/favorite_sheet_view_model.h"

#include "api/api_base_model.h"
#include "api/service/app_common_server.h"

#include <QPointer>

FavoriteSheetViewModel::FavoriteSheetViewModel(QObject* parent) : SelectableSheetViewModel(parent)
{
    // The default loader forwards to the favourites service; setLoader replaces it, and the
    // returned task is held only until the lambda returns.
    m_loader = [](QString page, QString pageSize, Failure failure, Success success) {
        auto task = APPCommonServer::getUserCollection(page, pageSize, std::move(failure), std::move(success));
        Q_UNUSED(task);
    };
    m_deleter = [](QString ids, Failure failure, Success success) {
        auto task = APPCommonServer::delFavData(ids, std::move(failure), std::move(success));
        Q_UNUSED(task);
    };
}

FavoriteSheetViewModel::PlayTarget FavoriteSheetViewModel::playTarget(const FavItemModel& item)
{
    PlayTarget target;
    // A non-empty played-episode id wins, else the numeric video_id is turned to text, else vid
    // stays empty; e.g. an empty play_record id with video_id 42 gives "42".
    if (item.play_record && item.play_record->video_id && !item.play_record->video_id->isEmpty())
        target.vid = *item.play_record->video_id;
    else if (item.video_id)
        target.vid = QString::number(*item.video_id);
    if (item.play_id) target.pid = QString::number(*item.play_id);
    if (item.category) target.cid = QString::number(*item.category);
    return target;
}

QString FavoriteSheetViewModel::pictureUrl(const FavItemModel& item)
{
    if (!item.picAll) return {};
    // The larger picture is preferred; an absent or empty one falls through to the smaller size.
    if (item.picAll->x400x300 && !item.picAll->x400x300->isEmpty()) return *item.picAll->x400x300;
    if (item.picAll->x200x150 && !item.picAll->x200x150->isEmpty()) return *item.picAll->x200x150;
    return {};
}

FavoriteSheetViewModel::DeletePlan FavoriteSheetViewModel::planDelete(const Items& items)
{
    DeletePlan plan;
    for (const auto& item : items) {
        // Only a selected item with a favorite_id goes to the service. Every other item is kept,
        // its selection cleared; e.g. A (selected, id 7), B (not selected), C (selected, no id)
        // give ids "7" and remaining B, C.
        if (item.isSelected && item.favorite_id) {
            plan.ids << QString::number(*item.favorite_id);
            continue;
        }
        // Not selected, or nothing to name it by at the service: it stays.
        FavItemModel kept = item;
        kept.isSelected = false;
        plan.remaining.push_back(std::move(kept));
    }
    return plan;
}

std::optional<bool> FavoriteSheetViewModel::deleteAccepted(const HttpBody& reply)
{
    const JsonValue* object = reply.object();
    if (!object) return std::nullopt;
    const auto envelope = ApiBaseModel::fromJSON(*object);
    if (!envelope || !envelope->body) return std::nullopt;
    // A body that is not an object, a missing code or a non-numeric code all give false, not none.
    const JsonValue* code = envelope->body->is_object() ? jsonv::find(*envelope->body, "code") : nullptr;
    return code && code->is_number() && jsonv::numberOf(*code) == 200;
}

void FavoriteSheetViewModel::load()
{
    // In edit mode nothing is requested and the idle flag is left as it was.
    if (m_editBar.isEditing) return;
    m_loadIdle = false;
    // Every load gets a fresh serial; only the callbacks of the newest load may change the sheet.
    const quint64 serial = ++m_loadSerial;
    QPointer<FavoriteSheetViewModel> self(this);
    m_loader(
        QString::number(m_currentPage), QString::number(kPageSize),
        [self, serial](int, const QString&) {
            if (self) self->failed(serial);
        },
        [self, serial](const HttpBody& reply) {
            if (self) self->received(serial, reply);
        });
}

void FavoriteSheetViewModel::failed(quint64 serial)
{
    // A failure of an overtaken load is ignored, so it cannot stop the spinner of the newer one.
    if (serial != m_loadSerial) return;
    // Loaded cards stay; scrolling does not retry (the load stays marked busy).
    m_isLoaded = true;
    m_isLoading = false;
    Q_EMIT changed();
}

void FavoriteSheetViewModel::received(quint64 serial, const HttpBody& reply)
{
    if (serial != m_loadSerial) return;
    const JsonValue* object = reply.object();
    if (!object) return; // not an answer at all: nothing changes
    const FavModel model = FavModel::fromJson(*object);
    if (model.body && model.body->data && model.body->data->items) {
        const Items& page = *model.body->data->items;
        for (const auto& item : page) {
            FavItemModel added = item;
            added.isSelected = false;
            m_items.push_back(std::move(added));
        }
        // A full page of 20 means another may follow, and the page number advances; 13 items end
        // the paging. The idle flag returns only when items were parsed.
        m_hasMore = int(page.size()) >= kPageSize;
        m_loadIdle = true;
        if (m_hasMore) ++m_currentPage;
        // While editing, the edit bar is given the grown list so its selection state covers the
        // new cards.
        if (m_editBar.isEditing) m_editBar.itemChage(m_items);
    }
    m_isLoaded = true;
    m_isLoading = false;
    Q_EMIT changed();
}

void FavoriteSheetViewModel::scrolled(int offset, int maxOffset)
{
    // The next page loads only when offset is past maxOffset minus kPagingSlack, no load is
    // pending and the last page was full.
    if (offset <= maxOffset - kPagingSlack || !m_loadIdle || !m_hasMore) return;
    load();
}

void FavoriteSheetViewModel::resetAfterPlay()
{
    // The new load's serial makes any reply still pending from before the reset be ignored.
    m_currentPage = 1;
    m_items.clear();
    Q_EMIT changed();
    load();
}

void FavoriteSheetViewModel::deleClick()
{
    // m_deleting blocks a second delete until the first one's callback has run.
    if (!m_editBar.canDelete || m_items.empty() || m_deleting) return;
    DeletePlan plan = planDelete(m_items);
    if (plan.ids.isEmpty()) {
        // Nothing selected can be named to the service.
        Q_EMIT toastRequested(QStringLiteral("删除收藏失败"));
        return;
    }
    m_deleting = true;
    QPointer<FavoriteSheetViewModel> self(this);
    m_deleter(
        plan.ids.join(QLatin1Char(',')),
        [self](int, const QString&) {
            if (!self) return;
            self->m_deleting = false;
            Q_EMIT self->toastRequested(QStringLiteral("删除收藏失败"));
        },
        [self](const HttpBody& reply) {
            if (!self) return;
            self->m_deleting = false;
            const auto accepted = deleteAccepted(reply);
            // With no JSON object or no body, the list stays as it is and nothing is shown; the
            // busy flag is already cleared.
            if (!accepted) return;
            if (!*accepted) {
                Q_EMIT self->toastRequested(QStringLiteral("删除收藏失败"));
                return;
            }
            // Planned again on the list as it is now: a page that arrived meanwhile stays.
            self->m_items = planDelete(self->m_items).remaining;
            // While editing, the edit bar is given the shortened list.
            if (self->m_editBar.isEditing) self->m_editBar.changeEditState(self->m_items);
            Q_EMIT self->changed();
        });
}
