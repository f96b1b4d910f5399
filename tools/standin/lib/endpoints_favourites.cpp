/*
 * Keeps an in-memory favourites list for the client's favourite requests, seeded from the fav_list
 * fixture on first use. Every route goes through guarded: first the API signature, then an sso_tk
 * beginning "tk-", and only then the handler. Items are matched by a key built from play_id and
 * video_id, so a whole album counts as one favourite. One mutex guards the shared State; the
 * handlers and the favourites:: test helpers each take it, and itemsLocked must only run while it
 * is held. Tests can replace the list, force a refusal code for multi-delete, and read every
 * multi-delete id string received.
 */
#include "endpoints_favourites.h"

#include "endpoints_api.h"
#include "standin_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <optional>

namespace standin {

namespace {

struct State {
    // The list stays absent until first read; reset makes it absent again, so the fixture is
    // loaded afresh.
    std::optional<QList<QJsonObject>> items; // absent: seeded from the fixture
    // Any value other than 200 makes multi-delete refuse with that code, without removing
    // anything.
    int deleteCode = 200;
    QStringList deletes;
};

QMutex mutex;

State& state()
{
    static State s;
    return s;
}

QList<QJsonObject>& itemsLocked()
{
    auto& list = state().items;
    if (!list) {
        list = QList<QJsonObject>();
        const auto fixture =
            QJsonDocument::fromJson(Server::fixture(QStringLiteral("fav_list.json"))).object();
        const auto items =
            fixture.value("body").toObject().value("data").toObject().value("items").toArray();
        for (const auto& item : items) list->append(item.toObject());
    }
    return *list;
}

// Ids come as numbers in the list and as text in requests.
QString idText(const QJsonValue& value)
{
    // Numeric ids go through double to qint64, so 9100001 becomes "9100001" with no decimal part.
    return value.isString() ? value.toString() : QString::number(qint64(value.toDouble()));
}

// The service lists ids as numbers.
QJsonValue idValue(const QString& text)
{
    bool numeric = false;
    const qint64 id = text.toLongLong(&numeric);
    // Example: "123" becomes the number 123, "abc" stays text, and an empty parameter fails to
    // parse and is stored as "".
    return numeric ? QJsonValue(double(id)) : QJsonValue(text);
}

// Favourites are kept per album: any episode of a favourite album reads as one. A video without
// an album ("0") is kept by its own id.
QString keyOf(const QString& album, const QString& video)
{
    // Example: play_id "338001" gives "album/338001" whatever the video; play_id "0" or none with
    // video "18800001" gives "video/18800001".
    return album.isEmpty() || album == QLatin1String("0") ? QStringLiteral("video/") + video
                                                          : QStringLiteral("album/") + album;
}

QString keyOf(const QJsonObject& item)
{
    return keyOf(idText(item.value("play_id")), idText(item.value("video_id")));
}

QString keyOf(const Request& r)
{
    return keyOf(r.queryValue(QStringLiteral("play_id")), r.queryValue(QStringLiteral("video_id")));
}

QByteArray dump(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

Reply envelope(const QJsonObject& body)
{
    const QJsonObject header{{"status", "1"}, {"error", QJsonObject{{"code", 0}, {"content", ""}}}};
    return Reply::json(dump({{"header", header}, {"body", body}}));
}

Reply badSignature()
{
    const QJsonObject header{{"status", "0"},
                             {"error", QJsonObject{{"code", 403}, {"content", "invalid tk"}}}};
    return Reply::json(dump({{"header", header}}), 403);
}

// Not being signed in still gets a normal envelope; the 401 is only inside the body.
Reply notSignedIn() { return envelope({{"code", 401}, {"msg", "not signed in"}}); }

// Session tokens the stand-in accepts begin "tk-".
bool signedIn(const Request& r)
{
    return r.queryValue(QStringLiteral("sso_tk")).startsWith(QLatin1String("tk-"));
}

// A route that answers only to a valid API-form signature and a signed-in user.
Server::Handler guarded(std::function<Reply(const Request&)> handler)
{
    return [handler](const Request& r) {
        if (!apiTkValid(r)) return badSignature();
        if (!signedIn(r)) return notSignedIn();
        return handler(r);
    };
}

Reply add(const Request& r)
{
    QMutexLocker lock(&mutex);
    auto& all = itemsLocked();
    const QString key = keyOf(r);
    // Adding an existing key leaves the list unchanged but still answers ok.
    if (std::none_of(all.begin(), all.end(), [&](const QJsonObject& item) { return keyOf(item) == key; })) {
        // The new id is one more than the largest of 9100000 and every existing id, so an empty
        // list gets 9100001.
        qint64 id = 9100000;
        for (const auto& item : all) id = std::max(id, qint64(item.value("favorite_id").toDouble()));
        const QJsonObject item{{"favorite_id", double(id + 1)},
                               {"favorite_type", 1},
                               {"video_id", idValue(r.queryValue(QStringLiteral("video_id")))},
                               {"play_id", idValue(r.queryValue(QStringLiteral("play_id")))},
                               {"create_time", double(QDateTime::currentSecsSinceEpoch())}};
        // Prepended, so the newest favourite comes first in listings.
        all.prepend(item);
    }
    return envelope({{"code", 200}, {"msg", "ok"}});
}

Reply remove(const Request& r)
{
    QMutexLocker lock(&mutex);
    const QString key = keyOf(r);
    // Removes every item that shares the key, for example all stored episodes of one album.
    itemsLocked().removeIf([&](const QJsonObject& item) { return keyOf(item) == key; });
    return envelope({{"code", 200}, {"msg", "ok"}});
}

Reply isFavourite(const Request& r)
{
    QMutexLocker lock(&mutex);
    const auto& all = itemsLocked();
    const QString key = keyOf(r);
    // Found gives body code 200, and not found gives 404.
    const bool found =
        std::any_of(all.begin(), all.end(), [&](const QJsonObject& item) { return keyOf(item) == key; });
    // This answer comes as text, JSON inside.
    return Reply::text(dump({{"header", QJsonObject{{"status", "1"}}},
                             {"body", QJsonObject{{"code", found ? 200 : 404}}}}));
}

Reply list(const Request& r)
{
    // A missing, zero or negative page or pagesize becomes 1. Example: page 2 with size 10 covers
    // indices 10–19; a page past the end gives no items but still reports the total.
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    const int size = std::max(1, r.queryValue(QStringLiteral("pagesize")).toInt());
    QMutexLocker lock(&mutex);
    const auto& all = itemsLocked();
    QJsonArray items;
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && items.size() < size; ++i)
        items.append(all[i]);
    const QJsonObject data{{"page", page}, {"pagesize", size}, {"total", int(all.size())}, {"items", items}};
    return envelope({{"data", data}, {"code", 200}});
}

Reply multiDelete(const Request& r)
{
    QMutexLocker lock(&mutex);
    const QString ids = r.queryValue(QStringLiteral("favorite_id"));
    // The raw comma-separated ids are recorded before the refusal check, so refused requests show
    // up in deleteRequests too.
    state().deletes.append(ids);
    if (state().deleteCode != 200) return envelope({{"code", state().deleteCode}, {"msg", "refused"}});
    // Empty pieces are skipped, and ids matching no item are ignored.
    const QStringList list = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QSet<QString> gone(list.begin(), list.end());
    itemsLocked().removeIf(
        [&](const QJsonObject& item) { return gone.contains(idText(item.value("favorite_id"))); });
    return envelope({{"code", 200}, {"msg", "ok"}});
}

} // namespace

void registerFavouriteEndpoints(Server& server)
{
    server.route("GET", QStringLiteral("/favorite/add"), guarded(add));
    server.route("GET", QStringLiteral("/favorite/delete"), guarded(remove));
    server.route("GET", QStringLiteral("/favorite/isfavorite"), guarded(isFavourite));
    server.route("GET", QStringLiteral("/favorite/listfavorite"), guarded(list));
    server.route("GET", QStringLiteral("/favorite/multidelete"), guarded(multiDelete));
}

namespace favourites {

void reset()
{
    QMutexLocker lock(&mutex);
    // Clears everything: items go back to absent, deleteCode to 200, and the recorded deletes to
    // empty.
    state() = State();
}

QList<QJsonObject> items()
{
    QMutexLocker lock(&mutex);
    // Returns a copy, and seeds the list from the fixture if nothing has been read or set yet.
    return itemsLocked();
}

void setItems(const QList<QJsonObject>& items)
{
    QMutexLocker lock(&mutex);
    // A set list replaces the seed, so the fixture is not loaded afterwards.
    state().items = items;
}

void setDeleteCode(int code)
{
    QMutexLocker lock(&mutex);
    state().deleteCode = code;
}

QStringList deleteRequests()
{
    QMutexLocker lock(&mutex);
    return state().deletes;
}

} // namespace favourites
} // namespace standin
