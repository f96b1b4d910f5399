/*
 * Serves the user centre's update feed as an RSS document, with the version entry chosen by the
 * request or taken from a stored default. The stored choice lives in a function-local State
 * guarded by one file-level mutex. reset and setFeed write it, and updateFeed reads it only when
 * the request names no known feed. feedDocument assembles the document from a shared head, an item
 * body for each feed and a shared tail.
 */
#include "endpoints_user_centre.h"

#include "standin_server.h"

#include <QMutex>

namespace standin {

namespace {

struct State {
    // Starts as older, the same value that reset restores.
    usercentre::Feed feed = usercentre::Feed::older;
};

QMutex mutex;

State& state()
{
    static State s;
    return s;
}

Reply updateFeed(const Request& r)
{
    const QString pick = r.queryValue(QStringLiteral("standin_feed"));
    usercentre::Feed feed;
    // A recognised standin_feed value applies to this request only and leaves the stored feed
    // unchanged. An absent or unknown value reads the stored feed under the lock.
    if (pick == QLatin1String("newer")) feed = usercentre::Feed::newer;
    else if (pick == QLatin1String("older")) feed = usercentre::Feed::older;
    else if (pick == QLatin1String("enclosure")) feed = usercentre::Feed::enclosure;
    else if (pick == QLatin1String("keyed")) feed = usercentre::Feed::keyed;
    else {
        QMutexLocker lock(&mutex);
        feed = state().feed;
    }
    Reply reply = Reply::text(usercentre::feedDocument(feed));
    // Reply::text sets an HTML content type, so it is overwritten with XML here.
    reply.contentType = "application/xml; charset=utf-8";
    return reply;
}

} // namespace

void registerUserCentreEndpoints(Server& server)
{
    // Only ctl=download together with act=getxml is served; any other query on this path returns
    // 404.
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
    // Replacing the whole State returns every field to its default.
    state() = State();
}

void setFeed(Feed feed)
{
    QMutexLocker lock(&mutex);
    state().feed = feed;
}

QByteArray feedDocument(Feed feed)
{
    // Only the keyed feed appends the user key to the download link; the other three feeds share
    // the bare link.
    const QByteArray link = feed == Feed::keyed ? "https://www.example.com/download?userkey=" + QByteArray(kFeedUserKey)
                                                : QByteArray("https://www.example.com/download");
    const QByteArray head = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>澜昱视频</title>
    <item>
      <title>新版本</title>
      <link>)" + link + R"(</link>
)";
    const QByteArray tail = R"(    </item>
  </channel>
</rss>
)";
    switch (feed) {
    case Feed::newer:
    // keyed shares newer's item body and differs only in the link built above.
    case Feed::keyed:
        return head + R"(      <sparkle:shortVersionString>1.0.3+5</sparkle:shortVersionString>
      <enclosure url="https://www.example.com/download/vora-1.0.3.dmg" sparkle:version="1.0.3" length="1024" type="application/octet-stream"/>
)" + tail;
    case Feed::older:
        return head + R"(      <sparkle:shortVersionString>1.0.1</sparkle:shortVersionString>
      <enclosure url="https://www.example.com/download/vora-1.0.1.dmg" sparkle:version="1.0.1" length="1024" type="application/octet-stream"/>
)" + tail;
    // enclosure omits the short version string, so the enclosure's version is the only version
    // given.
    case Feed::enclosure:
        return head + R"(      <enclosure url="https://www.example.com/download/vora-1.0.5.dmg" sparkle:version="1.0.5" length="1024" type="application/octet-stream"/>
)" + tail;
    }
    // Reached only for a value outside the four enumerators, and returns an empty document.
    return {};
}

} // namespace usercentre
} // namespace standin
