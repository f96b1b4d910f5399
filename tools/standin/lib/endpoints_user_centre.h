#pragma once

#include <QByteArray>
#include <QString>

namespace standin {
class Server;

// The user centre's update feed (its favourites are in endpoints_favourites.h).
void registerUserCentreEndpoints(Server& server);

namespace usercentre {

// Forgets all state: the feed is the older one.
void reset();

// The update feed's versions against the client's 1.0.2: "newer" names 1.0.3+5, "older" names
// 1.0.1, "enclosure" has no short version string and names
// 1.0.5 on its enclosure; "keyed" is "newer" with the user key kFeedUserKey in its download
// page's address. A request may pick one with the query "standin_feed".
enum class Feed { newer, older, enclosure, keyed };
inline constexpr auto kFeedUserKey = "uk-feed-31415926";
void setFeed(Feed feed);
QByteArray feedDocument(Feed feed);

} // namespace usercentre
} // namespace standin
