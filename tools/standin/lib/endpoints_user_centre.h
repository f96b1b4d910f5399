#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace standin {
class Server;

// The user centre's requests with state: the favourites list (paged) and its multi-delete, and
// the update feed.
void registerUserCentreEndpoints(Server& server);

namespace usercentre {

// Forgets all state: the favourites start again from the fixture, deletes answer 200 and the
// feed is the older one.
void reset();
QList<QJsonObject> favourites();
void setFavourites(const QList<QJsonObject>& items);
// The body "code" of the next multi-delete answers (200 deletes; anything else refuses).
void setDeleteCode(int code);
// The favourite ids of every multi-delete received, as sent.
QStringList deleteRequests();

// The update feed's versions: "newer" names 1.0.3+5 (after 1.0.2 in text order), "older"
// names 1.0.10 (before it in text order), "enclosure" has no short version string and names
// 1.0.5 on its enclosure. A request may pick one with the query "standin_feed".
enum class Feed { newer, older, enclosure };
void setFeed(Feed feed);
QByteArray feedDocument(Feed feed);

} // namespace usercentre
} // namespace standin
