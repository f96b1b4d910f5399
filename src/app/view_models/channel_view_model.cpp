/*
 * Holds one channel page's data and answers the view's questions about it. requestChannelData
 * fetches the page and numbers each request so that only the latest answer is kept. It cleans the
 * data through validateChannelData, bumps m_dataVersion and emits changed() so views read it
 * again. The index-based readers return "" or nothing for any missing block, item or field.
 * clickAction turns an item's "at" value and entrance markers into a ChannelClickAction, which
 * clickChannelBlockContent carries out through the home page. Sign-in cleans loaded data again in
 * place; sign-out fetches it again.
 */
#include "view_models/channel_view_model.h"

#include "api/service/app_api_service.h"
#include "base/app_holders.h"
#include "base/user_info_server.h"
#include "player/player_page_helper.h"
#include "tools/launch_vip_purchase.h"
#include "tools/log.h"
#include "view_models/expand_pages.h"
#include "view_models/home_page_view_model.h"

#include <QPointer>
#include <QWidget>

namespace {
// Values of an item's "at" field. clickAction maps kAtPlay to playing, kAtBuyVip to the purchase
// page and kAtVipChannel to the VIP channel; isEntrance tests for kAtEntrance.
const QString kAtPlay = QStringLiteral("1");
const QString kAtBuyVip = QStringLiteral("12");
const QString kAtEntrance = QStringLiteral("7");
const QString kAtVipChannel = QStringLiteral("11");

// A block with no list and a block with an empty list both count as empty.
bool noItems(const ChannelModelBlock& b) { return !b.list || b.list->empty(); }
} // namespace

// Registers with UserInfoServer for sign-in and sign-out callbacks; the destructor removes the
// registration again.
ChannelViewModel::ChannelViewModel(QString channelId, QString pageId, QObject* parent)
    : QObject(parent), m_channelId(std::move(channelId)), m_pageId(std::move(pageId)),
      m_isVipChannel(m_channelId == QLatin1String("1000"))
{
    UserInfoServer::addVoraListener(this);
}

ChannelViewModel::~ChannelViewModel() { UserInfoServer::removeVoraListener(this); }

QCoro::Task<void> ChannelViewModel::requestChannelData(bool forceRefresh, std::function<void()> completion)
{
    // Without forceRefresh a failure sticks. If the first load fails, m_loadFailed is true and
    // every plain call returns at once, until a forced refresh.
    if (!forceRefresh && (m_channelData || m_isRequesting || m_loadFailed)) co_return;
    // A forced refresh clears m_loaded and notifies views first, while the old m_channelData stays
    // readable.
    if (forceRefresh) {
        m_loaded = false;
        Q_EMIT changed();
    }
    m_isRequesting = true;
    // Each request takes a new serial, and an answer is used only if no later request started
    // while it waited. Refresh A gets 1 and refresh B gets 2; when A's answer arrives it sees 2
    // and is dropped.
    const quint64 serial = ++m_requestSerial;
    QPointer<ChannelViewModel> self(this);
    const ApiBaseModel answer = co_await DynamicApiService::requestChannelData(m_channelId, m_pageId);
    // The QPointer is null if the model was destroyed during the wait. Then nothing is touched and
    // completion does not run.
    if (!self) co_return;
    if (serial != m_requestSerial) {
        // Overtaken by a newer request: its answer is dropped, but whoever asked still hears that
        // the request ended (a refresh waits for it to show its notice).
        if (completion) completion();
        co_return;
    }
    m_isRequesting = false;
    // An answer without an object body counts as a failure, but any earlier m_channelData is kept.
    if (!answer.body || !answer.body->is_object()) {
        m_loadFailed = true;
    } else {
        m_channelData = ChannelModelEntity::fromJson(*answer.body);
        // Cleaning runs before the page type is decided. It keeps "5" and "15" blocks even when
        // they are empty, so the single-empty-block test below can still see them.
        _validateChannelData();
        ++m_dataVersion;
        m_loaded = true;
        m_loadFailed = false;
        const auto& blocks = m_channelData->block;
        // The page type changes only for a page of exactly one empty block; otherwise it keeps its
        // earlier value.
        if (blocks && blocks->size() == 1 && noItems(blocks->front())) {
            if (blocks->front().contentStyle == QLatin1String("15"))
                m_pageType = ChannelPageType::subChannelLeaderBoard;
            else if (blocks->front().contentType == QLatin1String("5"))
                m_pageType = ChannelPageType::subChannelFilter;
        }
    }
    Q_EMIT changed();
    if (completion) completion();
}

// Moves the kept blocks into a new vector that replaces the list. For members, "12" items are
// removed before the emptiness test, so a block holding only such items disappears. A block with
// items at "1" and "12" stays with one item; a block of only "12" items is dropped.
void ChannelViewModel::validateChannelData(ChannelModelEntity& data, bool userIsVip)
{
    if (!data.block) return;
    auto& blocks = *data.block;
    std::vector<ChannelModelBlock> kept;
    kept.reserve(blocks.size());
    for (auto& b : blocks) {
        if (b.contentType == QLatin1String("5") || b.contentStyle == QLatin1String("15")) {
            kept.push_back(std::move(b));
            continue;
        }
        if (userIsVip && b.list)
            std::erase_if(*b.list, [](const ChannelModelBlockList& i) { return i.at == kAtBuyVip; });
        if (!noItems(b)) kept.push_back(std::move(b));
    }
    blocks = std::move(kept);
}

void ChannelViewModel::_validateChannelData()
{
    if (m_channelData) validateChannelData(*m_channelData, UserInfoServer::isUserVip());
}

// Cleans a loaded page again with the user's current membership, removing offers in place; before
// the first load nothing happens.
void ChannelViewModel::onLoginSuccess(const JsonValue&)
{
    Log::d(QStringLiteral("登录成功，通知到channel viewmodel"));
    if (!m_loaded) return;
    _validateChannelData();
    ++m_dataVersion;
    Q_EMIT changed();
}

// Offers erased while the user was a member are gone from the data, so local cleaning cannot bring
// them back; a forced fetch does.
void ChannelViewModel::onLogoutSuccess(const JsonValue&)
{
    Log::d(QStringLiteral("退出登录成功，通知到channel viewmodel"));
    if (!m_loaded) return;
    auto request = requestChannelData(true);
    Q_UNUSED(request); // runs on its own
}

// Returns a pointer into m_channelData that is valid only until the data is replaced or cleaned
// again. An index out of range or a missing list gives null.
const ChannelModelBlock* ChannelViewModel::block(int b) const
{
    if (!m_channelData || !m_channelData->block || b < 0 || b >= int(m_channelData->block->size())) return nullptr;
    return &(*m_channelData->block)[size_t(b)];
}

const ChannelModelBlockList* ChannelViewModel::item(int b, int i) const
{
    const ChannelModelBlock* blk = block(b);
    if (!blk || !blk->list || i < 0 || i >= int(blk->list->size())) return nullptr;
    return &(*blk->list)[size_t(i)];
}

const ChannelModelFocus* ChannelViewModel::focus(int f) const
{
    if (!m_channelData || !m_channelData->focus || f < 0 || f >= int(m_channelData->focus->size())) return nullptr;
    return &(*m_channelData->focus)[size_t(f)];
}

int ChannelViewModel::blocksCount() const
{
    return m_channelData && m_channelData->block ? int(m_channelData->block->size()) : 0;
}

int ChannelViewModel::blockContentCount(int b) const
{
    const ChannelModelBlock* blk = block(b);
    return blk && blk->list ? int(blk->list->size()) : 0;
}

int ChannelViewModel::focusItemCount() const
{
    return m_channelData && m_channelData->focus ? int(m_channelData->focus->size()) : 0;
}

// Each expansion defines a block reader that gives "" for a missing block or field.
#define VORA_BLOCK_TEXT(Name, Member)                                                                              \
    QString ChannelViewModel::Name(int b) const                                                                    \
    {                                                                                                              \
        const ChannelModelBlock* blk = block(b);                                                                   \
        return blk ? blk->Member.value_or(QString()) : QString();                                                  \
    }
VORA_BLOCK_TEXT(blockTitle, blockname)
VORA_BLOCK_TEXT(blockContentStyle, contentStyle)
#undef VORA_BLOCK_TEXT

QString ChannelViewModel::blockContentType() const
{
    // Reads the first block only; "" when the page has no blocks.
    const ChannelModelBlock* blk = block(0);
    return blk ? blk->contentType.value_or(QString()) : QString();
}

std::vector<JsonMap> ChannelViewModel::subChannelFilterField() const
{
    const ChannelModelBlock* blk = block(0);
    return blk && blk->redField ? *blk->redField : std::vector<JsonMap>{};
}

#define VORA_ITEM_TEXT(Name, Expr)                                                                                 \
    QString ChannelViewModel::Name(int b, int i) const                                                             \
    {                                                                                                              \
        const ChannelModelBlockList* it = item(b, i);                                                              \
        return it ? (Expr).value_or(QString()) : QString();                                                        \
    }
// Item readers give "" for a missing item or field. The image URL also falls back to "" when the
// item has no picture list.
VORA_ITEM_TEXT(blockContentTitle, it->nameCn)
VORA_ITEM_TEXT(blockContentSubTitle, it->subTitle)
VORA_ITEM_TEXT(blockContentImageURL, (it->picList ? it->picList->pic169 : std::nullopt))
VORA_ITEM_TEXT(blockContentVid, it->vid)
VORA_ITEM_TEXT(blockContentPid, it->pid)
VORA_ITEM_TEXT(blockContentCid, it->cid)
VORA_ITEM_TEXT(blockContentPageId, it->pageid)
VORA_ITEM_TEXT(blockContentAtValue, it->at)
#undef VORA_ITEM_TEXT

#define VORA_ITEM_OPTIONAL(Name, Member)                                                                           \
    std::optional<QString> ChannelViewModel::Name(int b, int i) const                                              \
    {                                                                                                              \
        const ChannelModelBlockList* it = item(b, i);                                                              \
        return it ? it->Member : std::nullopt;                                                                     \
    }
VORA_ITEM_OPTIONAL(blockContentLeftCornerText, leftSubscipt)
VORA_ITEM_OPTIONAL(blockContentLeftCornerColorHex, leftSubsciptColor)
VORA_ITEM_OPTIONAL(blockContentExtendText, extendSubscript)
VORA_ITEM_OPTIONAL(blockContentRightCornerText, rightCorner)
#undef VORA_ITEM_OPTIONAL

#define VORA_FOCUS_TEXT(Name, Expr)                                                                                \
    QString ChannelViewModel::Name(int f) const                                                                    \
    {                                                                                                              \
        const ChannelModelFocus* it = focus(f);                                                                    \
        return it ? (Expr).value_or(QString()) : QString();                                                        \
    }
VORA_FOCUS_TEXT(focusTitle, it->nameCn)
VORA_FOCUS_TEXT(focusSubTitle, it->subTitle)
VORA_FOCUS_TEXT(focusImageURL, (it->picList ? it->picList->pic169 : std::nullopt))
VORA_FOCUS_TEXT(focusVid, it->vid)
VORA_FOCUS_TEXT(focusPid, it->pid)
VORA_FOCUS_TEXT(focusCid, it->cid)
VORA_FOCUS_TEXT(focusAtValue, it->at)
#undef VORA_FOCUS_TEXT

bool ChannelViewModel::isEntrance(int b, int i) const
{
    // Entrances count only in the carousel list and in entrance strips (content style "63").
    if (b < 0) return focus(i) && focusAtValue(i) == kAtEntrance;
    return blockContentStyle(b) == QLatin1String("63") && item(b, i) && blockContentAtValue(b, i) == kAtEntrance;
}

// Among entrances, subtitle "1" marks a filter entrance and any other subtitle a sub-channel
// entrance. A negative block index means the carousel item at index i.
bool ChannelViewModel::isBlockContentFilterEntrance(int b, int i) const
{
    if (!isEntrance(b, i)) return false;
    return (b < 0 ? focusSubTitle(i) : blockContentSubTitle(b, i)) == QLatin1String("1");
}

bool ChannelViewModel::isBlockContentSubChannelEntrance(int b, int i) const
{
    if (!isEntrance(b, i)) return false;
    return (b < 0 ? focusSubTitle(i) : blockContentSubTitle(b, i)) != QLatin1String("1");
}

ChannelClickAction ChannelViewModel::clickAction(int b, int i, bool isFocus) const
{
    using Kind = ChannelClickAction::Kind;
    ChannelClickAction action;
    // The block index must be negative exactly when isFocus is set; a mismatch yields Kind::none.
    if ((!isFocus && b < 0) || (isFocus && b >= 0)) return action;
    // The "at" value is tested before the entrance markers. An item with "at" "1" plays with its
    // vid, pid and cid, and one with "12" opens the purchase page.
    const QString at = isFocus ? focusAtValue(i) : blockContentAtValue(b, i);
    if (at == kAtPlay) {
        action.kind = Kind::play;
        action.vid = isFocus ? focusVid(i) : blockContentVid(b, i);
        action.pid = isFocus ? focusPid(i) : blockContentPid(b, i);
        action.cid = isFocus ? focusCid(i) : blockContentCid(b, i);
    } else if (at == kAtBuyVip) {
        action.kind = Kind::buyVip;
    } else if (isBlockContentFilterEntrance(b, i)) {
        action.kind = Kind::filterPage;
        action.cid = isFocus ? focusCid(i) : blockContentCid(b, i);
    } else if (b >= 0 && isBlockContentSubChannelEntrance(b, i)) {
        // Carousel items carry no page id, so only block entrances open a sub-channel page.
        action.kind = Kind::subChannelPage;
        action.cid = blockContentCid(b, i);
        action.pageId = blockContentPageId(b, i);
        action.title = blockContentTitle(b, i);
    } else if (at == kAtVipChannel) {
        action.kind = Kind::vipChannel;
    }
    return action;
}

void ChannelViewModel::clickChannelBlockContent(QWidget* context, int b, int i, bool isFocus)
{
    using Kind = ChannelClickAction::Kind;
    const ChannelClickAction action = clickAction(b, i, isFocus);
    // home may be null. Play and purchase do not need it, while the three page actions are quietly
    // skipped without it.
    HomePageViewModel* home = AppHolders::homePage(context);
    switch (action.kind) {
    case Kind::none: break;
    case Kind::play: PlayerPageHelper::enterInPlayerPage(context, action.vid, action.pid, action.cid); break;
    case Kind::buyVip: {
        auto open = LaunchVipPurchase::launchVipPurchaseH5Page();
        Q_UNUSED(open); // runs on its own
        break;
    }
    case Kind::filterPage:
        if (home) home->addHomePageExpandView(HomePageExpandViewType::filter, ExpandPages::videoFilterPage(action.cid));
        break;
    case Kind::subChannelPage:
        if (home)
            home->addHomePageExpandView(HomePageExpandViewType::subChannel,
                                        ExpandPages::subChannelPage(action.cid, action.pageId, action.title));
        break;
    case Kind::vipChannel:
        if (home) home->goToVipChannel();
        break;
    }
}
