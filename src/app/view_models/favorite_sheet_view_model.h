#pragma once

#include "api/http_transport.h"
#include "models/fav_model.h"
#include "view_models/sheet_view_model.h"

#include <QObject>
#include <functional>
#include <vector>

// The favourites sheet's state apart from its widgets: the pages loaded so far (20 a page), the
// edit bar, deleting at the service and what a click plays.
class FavoriteSheetViewModel : public SelectableSheetViewModel<FavItemModel> {
    Q_OBJECT
public:
    using Failure = std::function<void(int, const QString&)>;
    using Success = std::function<void(const HttpBody&)>;
    // The favourites list request (page, page size); exactly one callback runs.
    using Loader = std::function<void(QString page, QString pageSize, Failure failure, Success success)>;
    // The multi-delete request with the ids joined by ",".
    using Deleter = std::function<void(QString ids, Failure failure, Success success)>;

    explicit FavoriteSheetViewModel(QObject* parent = nullptr);

    struct PlayTarget {
        QString vid;
        QString pid;
        QString cid;
    };
    // The episode last played when known, else the favourite's own video.
    static PlayTarget playTarget(const FavItemModel& item);
    // "400*300" when not empty, else "200*150", else "".
    static QString pictureUrl(const FavItemModel& item);

    // What a delete asks for: the ids of the selected items (in list order) and the list
    // that stays once the service has deleted them. A selected item without an id cannot be
    // deleted and stays.
    struct DeletePlan {
        QStringList ids;
        Items remaining;
    };
    static DeletePlan planDelete(const Items& items);
    // The delete answer: true when the body's "code" is 200, false for another code, none
    // when the answer is no JSON object or has no body (ignored).
    static std::optional<bool> deleteAccepted(const HttpBody& reply);

    const Items& favItems() const { return m_items; }
    bool hasMore() const { return m_hasMore; }

    void load() override;
    void scrolled(int offset, int maxOffset) override;
    // After a video played from the sheet was closed: empty, then page 1 again.
    void resetAfterPlay() override;

    void deleClick() override;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setDeleter(Deleter deleter) { m_deleter = std::move(deleter); }

    static constexpr int kPageSize = 20;

private:
    void received(quint64 serial, const HttpBody& reply);
    void failed(quint64 serial);

    bool m_hasMore = true;
    Loader m_loader;
    Deleter m_deleter;
};
