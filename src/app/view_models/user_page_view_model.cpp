/*
 * Keeps the user page's history list and the result of the update check. loadHistory hands a
 * delivery callback to the replaceable loader and keeps only the answer of the latest load, by
 * serial. checkNewAppVersion awaits the replaceable fetcher and parses the body with readFeed. It
 * sets hasNewVersion when compareVersions puts the feed's version after the client's.
 * updateTapAddress then offers the feed's download page only when it is http or https. Both
 * asynchronous paths hold a guarded pointer, so an answer that arrives after the model is gone is
 * dropped.
 */
#include "view_models/user_page_view_model.h"

#include "api/http_transport.h"
#include "api/log_mask.h"
#include "tools/database/video_player_record_utils.h"
#include "tools/log.h"

#include <QPointer>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// The feed is a small document; anything larger is not read.
constexpr qsizetype kMaxFeedBytes = 1024 * 1024;

QCoro::Task<std::optional<QByteArray>> fetchFeed(QString url)
{
    // A client of its own, without the common query or signature.
    HttpTransport transport(HttpTransport::Logging::Headers);
    const HttpResult result = co_await transport.send("GET", QUrl(url), {});
    // A failed request or an empty body gives none; the text is re-encoded as UTF-8 for the XML
    // reader.
    if (result.failed || !result.body) co_return std::nullopt;
    co_return result.body->toText().toUtf8();
}

// One part of two versions: below, equal to or above zero.
int comparePart(QStringView x, QStringView y)
{
    const auto digits = [](QStringView part) {
        qsizetype n = 0;
        while (n < part.size() && part[n] >= QLatin1Char('0') && part[n] <= QLatin1Char('9')) ++n;
        return n;
    };
    const qsizetype xDigits = digits(x);
    const qsizetype yDigits = digits(y);
    // If either part starts with no digit, the whole parts compare as case-sensitive text.
    if (xDigits == 0 || yDigits == 0) return x.compare(y, Qt::CaseSensitive);
    // Numbers of any length by value: without leading zeros, the longer is the larger.
    auto xNumber = x.left(xDigits);
    auto yNumber = y.left(yDigits);
    while (xNumber.size() > 1 && xNumber.front() == QLatin1Char('0')) xNumber = xNumber.mid(1);
    while (yNumber.size() > 1 && yNumber.front() == QLatin1Char('0')) yNumber = yNumber.mid(1);
    // Example: "010" against "9" becomes "10" against "9"; two digits beat one, so 1.
    if (xNumber.size() != yNumber.size()) return xNumber.size() < yNumber.size() ? -1 : 1;
    if (const int order = xNumber.compare(yNumber, Qt::CaseSensitive)) return order;
    // With equal numbers the rest decides as text, so "2-beta" is after "2" because "-beta"
    // follows "".
    return x.mid(xDigits).compare(y.mid(yDigits), Qt::CaseSensitive);
}

} // namespace

UserPageViewModel::UserPageViewModel(QObject* parent) : QObject(parent)
{
    // The default history source, page 1; setLoader replaces it.
    m_loader = [](std::function<void(const Items&)> deliver) {
        VideoPlayerRecordUtils::instance().getRecordListFromClound(std::move(deliver), 1);
    };
    m_fetcher = fetchFeed;
}

UserPageViewModel::FeedInfo UserPageViewModel::readFeed(const QByteArray& body)
{
    FeedInfo info;
    // Too large a body gives an empty version and download page.
    if (body.size() > kMaxFeedBytes) return info;
    QXmlStreamReader reader(body);
    std::optional<QString> shortVersion;
    std::optional<QString> enclosureVersion;
    bool inItem = false;
    bool sawEnclosure = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD) return {}; // a feed needs no entity declarations
        if (token == QXmlStreamReader::EndElement && reader.qualifiedName() == QLatin1String("item")) inItem = false;
        if (token != QXmlStreamReader::StartElement) continue;
        const auto name = reader.qualifiedName();
        if (name == QLatin1String("item")) {
            inItem = true;
        } else if (name == QLatin1String("enclosure") && !sawEnclosure) {
            // Only the first enclosure is read; when it lacks the attribute, its version is empty.
            sawEnclosure = true;
            for (const auto& attribute : reader.attributes())
                if (attribute.qualifiedName() == QLatin1String("sparkle:version"))
                    enclosureVersion = attribute.value().toString();
            if (!enclosureVersion) enclosureVersion = QString();
        } else if (name == QLatin1String("sparkle:shortVersionString") && !shortVersion) {
            shortVersion = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == QLatin1String("link") && inItem && info.downloadPage.isEmpty()) {
            info.downloadPage = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
    }
    // A document that is not well-formed XML names no version.
    if (reader.hasError()) return {};
    // The short version wins wherever it appears; e.g. "2.3.1+45" is cut to "2.3.1".
    QString version = shortVersion ? *shortVersion : enclosureVersion.value_or(QString());
    const qsizetype plus = version.indexOf(QLatin1Char('+'));
    if (plus >= 0) version.truncate(plus);
    info.version = version;
    return info;
}

bool UserPageViewModel::isNewerVersion(const QString& version)
{
    return compareVersions(version, QLatin1String(kClientVersion)) > 0;
}

int UserPageViewModel::compareVersions(const QString& a, const QString& b)
{
    // Deliberately not text order, where "1.0.10" would come before "1.0.2".
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const QString zero = QStringLiteral("0");
    // Missing parts read as "0", so "1.0" and "1.0.0" compare equal.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString& x = i < left.size() ? left[i] : zero;
        const QString& y = i < right.size() ? right[i] : zero;
        const int order = comparePart(x, y);
        if (order != 0) return order;
    }
    return 0;
}


std::optional<QUrl> UserPageViewModel::openableAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url;
}

int UserPageViewModel::stripTarget(bool right, int offset, int maxOffset, int listWidth)
{
    const int step = listWidth > 0 ? listWidth : 300;
    // Offset 250, max 600, width 400: right gives 600 (650 capped), left gives 0 (−150 floored).
    return right ? std::min(offset + step, maxOffset) : std::max(offset - step, 0);
}

void UserPageViewModel::refreshPage()
{
    m_historyLoaded = false;
    m_isLoading = true;
    // Emitted before the load so the spinner shows even when the loader delivers at once.
    Q_EMIT changed();
    loadHistory();
}

void UserPageViewModel::loadHistory()
{
    Log::d(QStringLiteral("gogogo"));
    const quint64 serial = ++m_loadSerial;
    QPointer<UserPageViewModel> self(this);
    m_loader([self, serial](const Items& items) {
        // Dropped once the page is gone, and when a later load was asked meanwhile.
        if (!self || serial != self->m_loadSerial) return;
        self->m_items = items;
        self->m_historyLoaded = true;
        self->m_isLoading = false;
        Q_EMIT self->changed();
    });
}

QCoro::Task<void> UserPageViewModel::checkNewAppVersion(QString feedUrl)
{
    QPointer<UserPageViewModel> self(this);
    const auto body = co_await m_fetcher(feedUrl);
    // Checked before any member is touched, since the model may be gone after the wait.
    if (!self || !body) co_return;
    const FeedInfo info = readFeed(*body);
    // A user key in the download page's address goes out with it to the opener, which may print
    // it without its name.
    LogMask::registerNamedSecrets(info.downloadPage);
    Log::d(QStringLiteral("newversion: ") + info.version);
    // The feed is kept even when its version is not newer.
    self->m_feed = info;
    // hasNewVersion is only set here and never cleared.
    if (!isNewerVersion(info.version)) co_return;
    Log::d(QStringLiteral("需要升级"));
    self->m_hasNewVersion = true;
    Q_EMIT self->changed();
}

std::optional<QUrl> UserPageViewModel::updateTapAddress() const
{
    if (!m_hasNewVersion) return std::nullopt;
    return openableAddress(m_feed.downloadPage);
}
