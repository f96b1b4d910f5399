#include "endpoints_user_centre.h"

#include "endpoints_api.h"
#include "standin_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <optional>

namespace standin {

namespace {

struct State {
    std::optional<QList<QJsonObject>> favourites; // absent: seeded from the fixture
    int deleteCode = 200;
    QStringList deletes;
    usercentre::Feed feed = usercentre::Feed::older;
};

QMutex mutex;

State& state()
{
    static State s;
    return s;
}

QList<QJsonObject>& favouritesLocked()
{
    auto& list = state().favourites;
    if (!list) {
        list = QList<QJsonObject>();
        const auto fixture = QJsonDocument::fromJson(Server::fixture(QStringLiteral("fav_list.json"))).object();
        const auto items = fixture.value("body").toObject().value("data").toObject().value("items").toArray();
        for (const auto& item : items) list->append(item.toObject());
    }
    return *list;
}

QByteArray dump(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

Reply envelope(const QJsonObject& body)
{
    const QJsonObject header{{"status", "1"}, {"error", QJsonObject{{"code", 0}, {"content", ""}}}};
    return Reply::json(dump({{"header", header}, {"body", body}}));
}

// Session tokens the stand-in accepts begin "tk-".
bool signedIn(const Request& r) { return r.queryValue(QStringLiteral("sso_tk")).startsWith(QLatin1String("tk-")); }

Reply badSignature()
{
    const QJsonObject header{{"status", "0"}, {"error", QJsonObject{{"code", 403}, {"content", "invalid tk"}}}};
    return Reply::json(dump({{"header", header}}), 403);
}

Reply listFavourites(const Request& r)
{
    if (!apiTkValid(r)) return badSignature();
    if (!signedIn(r)) return envelope({{"code", 401}, {"msg", "not signed in"}});
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    const int size = std::max(1, r.queryValue(QStringLiteral("pagesize")).toInt());
    QMutexLocker lock(&mutex);
    const auto& all = favouritesLocked();
    QJsonArray items;
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && items.size() < size; ++i) items.append(all[i]);
    const QJsonObject data{{"page", page}, {"pagesize", size}, {"total", int(all.size())}, {"items", items}};
    return envelope({{"data", data}, {"code", 200}});
}

Reply deleteFavourites(const Request& r)
{
    if (!apiTkValid(r)) return badSignature();
    if (!signedIn(r)) return envelope({{"code", 401}, {"msg", "not signed in"}});
    QMutexLocker lock(&mutex);
    const QString ids = r.queryValue(QStringLiteral("favorite_id"));
    state().deletes.append(ids);
    if (state().deleteCode != 200) return envelope({{"code", state().deleteCode}, {"msg", "refused"}});
    const QStringList list = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QSet<QString> gone(list.begin(), list.end());
    favouritesLocked().removeIf([&](const QJsonObject& item) {
        return gone.contains(QString::number(qint64(item.value("favorite_id").toDouble())));
    });
    return envelope({{"code", 200}, {"msg", "ok"}});
}

Reply updateFeed(const Request& r)
{
    const QString pick = r.queryValue(QStringLiteral("standin_feed"));
    usercentre::Feed feed;
    if (pick == QLatin1String("newer")) feed = usercentre::Feed::newer;
    else if (pick == QLatin1String("older")) feed = usercentre::Feed::older;
    else if (pick == QLatin1String("enclosure")) feed = usercentre::Feed::enclosure;
    else {
        QMutexLocker lock(&mutex);
        feed = state().feed;
    }
    Reply reply = Reply::text(usercentre::feedDocument(feed));
    reply.contentType = "application/xml; charset=utf-8";
    return reply;
}

} // namespace

void registerUserCentreEndpoints(Server& server)
{
    server.route("GET", QStringLiteral("/favorite/listfavorite"), listFavourites);
    server.route("GET", QStringLiteral("/favorite/multidelete"), deleteFavourites);
    server.route("GET", QStringLiteral("/android/index.php"), [](const Request& r) {
        if (r.queryValue(QStringLiteral("ctl")) == QLatin1String("download") &&
            r.queryValue(QStringLiteral("act")) == QLatin1String("getxml"))
            return updateFeed(r);
        return Reply::text("not found", 404);
    });
}

namespace usercentre {

void reset()
{
    QMutexLocker lock(&mutex);
    state() = State();
}

QList<QJsonObject> favourites()
{
    QMutexLocker lock(&mutex);
    return favouritesLocked();
}

void setFavourites(const QList<QJsonObject>& items)
{
    QMutexLocker lock(&mutex);
    state().favourites = items;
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

void setFeed(Feed feed)
{
    QMutexLocker lock(&mutex);
    state().feed = feed;
}

QByteArray feedDocument(Feed feed)
{
    const QByteArray head = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>澜昱视频</title>
    <item>
      <title>新版本</title>
      <link>https://www.example.com/download</link>
)";
    const QByteArray tail = R"(    </item>
  </channel>
</rss>
)";
    switch (feed) {
    case Feed::newer:
        return head + R"(      <sparkle:shortVersionString>1.0.3+5</sparkle:shortVersionString>
      <enclosure url="https://www.example.com/download/vora-1.0.3.dmg" sparkle:version="1.0.3" length="1024" type="application/octet-stream"/>
)" + tail;
    case Feed::older:
        return head + R"(      <sparkle:shortVersionString>1.0.10</sparkle:shortVersionString>
      <enclosure url="https://www.example.com/download/vora-1.0.10.dmg" sparkle:version="1.0.10" length="1024" type="application/octet-stream"/>
)" + tail;
    case Feed::enclosure:
        return head + R"(      <enclosure url="https://www.example.com/download/vora-1.0.5.dmg" sparkle:version="1.0.5" length="1024" type="application/octet-stream"/>
)" + tail;
    }
    return {};
}

} // namespace usercentre
} // namespace standin
