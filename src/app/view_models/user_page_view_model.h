#pragma once

#include "api/common_params.h"
#include "models/ovcloud_record_model.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

// The user page's state apart from its widgets: the history strip's list, the full-page
// spinner, and the update feed's verdict. Lives as long as the page.
class UserPageViewModel : public QObject {
    Q_OBJECT
public:
    using Items = std::vector<OVCloudRecordItemModel>;
    using Loader = std::function<void(std::function<void(const Items&)> deliver)>;
    // The feed's body, or none when it could not be fetched.
    using FeedFetcher = std::function<QCoro::Task<std::optional<QByteArray>>(QString url)>;

    explicit UserPageViewModel(QObject* parent = nullptr);

    // The client version the feed is compared with.
    static constexpr auto kClientVersion = CommonParams::kClientVersion;

    struct FeedInfo {
        QString version;      // cut before the first "+"; "" when the feed names none
        QString downloadPage; // the first item's "link", "" when none
    };
    // Reads the update feed: the first "sparkle:shortVersionString" element, else the first
    // enclosure's "sparkle:version" attribute. Values are taken as plain text; a document with a
    // DTD is refused (no entity of it is expanded or fetched) and gives an empty result.
    static FeedInfo readFeed(const QByteArray& body);
    // Whether the feed's version is after the client's (compareVersions).
    static bool isNewerVersion(const QString& version);
    // Below, equal to or above zero as `a` is before, the same as or after `b`. Versions are
    // compared part by part between the dots (a missing part counts as "0"): the numbers a
    // part starts with by value, then whatever follows them as text; a part that starts with
    // no number compares as text. So "1.0.10" is after "1.0.2" and "1.0.2-beta" after "1.0.2".
    static int compareVersions(const QString& a, const QString& b);
    // `text` as an address to open in the browser, only when it is http or https.
    static std::optional<QUrl> openableAddress(const QString& text);
    // Where a strip arrow scrolls to from `offset`: one list width (300 before the list has a
    // size) towards its end, held within 0..maxOffset.
    static int stripTarget(bool right, int offset, int maxOffset, int listWidth);

    const Items& historyItems() const { return m_items; }
    bool historyLoaded() const { return m_historyLoaded; }
    bool isLoading() const { return m_isLoading; }
    bool hasNewVersion() const { return m_hasNewVersion; }
    const FeedInfo& feed() const { return m_feed; }

    // Back behind the spinner and the history asked again.
    void refreshPage();
    // Asks the history store for the strip's list (page 1).
    void loadHistory();
    // Fetches and reads the update feed once.
    QCoro::Task<void> checkNewAppVersion(QString feedUrl);
    // The address the update entry opens in the browser besides asking the update framework:
    // the feed's download page when it names a newer version and the page is http or https.
    std::optional<QUrl> updateTapAddress() const;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setFeedFetcher(FeedFetcher fetcher) { m_fetcher = std::move(fetcher); }

Q_SIGNALS:
    void changed();

private:
    Items m_items;
    bool m_historyLoaded = false;
    bool m_isLoading = true;
    bool m_hasNewVersion = false;
    FeedInfo m_feed;
    // Every load counts; an answer overtaken by a later load is dropped.
    quint64 m_loadSerial = 0;
    Loader m_loader;
    FeedFetcher m_fetcher;
};
