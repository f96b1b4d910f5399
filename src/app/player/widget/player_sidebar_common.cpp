/*
 * Builds the sidebar's common page: a fixed tab strip over a StickySectionList. rebuild fills that
 * list with a title section, then the episode grid or the dated list depending on the card's show
 * style, then the outer clips, the recommendations and one section per CMS block. Each header is
 * passed as a factory while its content is built at once; a header tap moves the sidebar notifier
 * to the matching full-list style. select stores the chosen vid and queues rebuild. rebuild keeps
 * the favourite button and the scroll position, and gives the keyboard back to the same spot
 * through giveKeyboardLater.
 */
#include "player/widget/player_sidebar_common.h"

#include "base/user_info_server.h"
#include "generated/json/base/json_convert.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/side_panel_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/format_play_count.h"
#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_images.h"
#include "player/widget/sidebar_grid_view.h"
#include "player/widget/sidebar_helper.h"
#include "player/widget/sticky_section_list.h"
#include "player/widget/vora_collected_btn.h"
#include "tools/launch_vip_purchase.h"
#include "tools/log.h"
#include "views/project/hover_text.h"
#include "views/project/key_focus.h"
#include "views/project/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Decodes a UTF-8 literal, so non-ASCII texts come through intact.
QString s(const char* text) { return QString::fromUtf8(text); }

// Fixed to `size`, with the pixmap scaled for the parent's device pixel ratio, or 1.0 when there
// is no parent.
QLabel* imageLabel(const QString& asset, QSize size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(size);
    label->setPixmap(PlayerImages::pixmap(asset, size, parent ? parent->devicePixelRatioF() : 1.0));
    return label;
}

// The membership banner: its picture covering the box, the text centred on it.
class VipBanner : public QWidget {
public:
    // The tap and the keyboard stop run the same open action; the purchase task it returns is
    // discarded.
    VipBanner(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("vipBanner"));
        setAccessibleName(text);
        setFixedHeight(36);
        const auto open = [] {
            Log::d(QStringLiteral("会员运营位..."));
            auto task = LaunchVipPurchase::launchVipPurchaseH5Page();
            Q_UNUSED(task);
        };
        auto* gestures = new PlayerGestureDector(this);
        gestures->onTap = open;
        SidebarHelper::makeStop(this, text, open);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(rect(), PlayerImages::pixmap(QStringLiteral("assets/images/vora_vip_op_bg.png"), size(),
                                                  devicePixelRatioF()));
        p.setFont(Theme::font(14));
        p.setPen(Theme::vipBannerText);
        // The text is elided to the width less 16, the 8 pixels cut from each side: a 200-wide
        // banner leaves it 184 pixels.
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 16));
    }

private:
    QString m_text;
};
} // namespace

// The favourite button is made once, hidden and owned by the page; titleContent moves it into each
// rebuilt title section. rebuild runs last and fills the list.
PlayerSidebarCommon::PlayerSidebarCommon(const PlayerPageScope& scope, QWidget* parent)
    : QWidget(parent), m_scope(scope)
{
    setObjectName(name);
    SidebarHelper::paintPanel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The tab strip: one tab that reacts to nothing.
    auto* tab = new QWidget(this);
    tab->setFixedHeight(48);
    auto* tabText = SidebarHelper::label(s("视频"), Theme::accent, 15, tab);
    tabText->setFont(Theme::font(15, QFont::Bold));
    tabText->adjustSize();
    tabText->move(14, 14);
    auto* underline = imageLabel(QStringLiteral("assets/images/vora_siderbar_intro_divider.png"), QSize(12, 2), tab);
    // Centres the 12-wide underline under the text, 4 pixels below it: text 30 wide and 20 high at
    // (14,14) puts the underline at (23,38).
    underline->move(14 + (tabText->width() - 12) / 2, 14 + tabText->height() + 4);
    column->addWidget(tab);

    m_list = new StickySectionList(this);
    column->addWidget(m_list, 1);
    m_favourite = new VoraCollectedBtn(m_scope.viewModel, this);
    m_favourite->hide();
    rebuild();
}

// Made without a parent, for the sticky list to place.
QWidget* PlayerSidebarCommon::sectionHeader(const QString& title, const QString& link, std::function<void()> onTap)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setAccessibleName(title);
    SidebarHelper::paintPanel(header);
    header->setFixedHeight(54);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(0);
    auto* text = SidebarHelper::elided(title, Qt::white, 16, 1, header);
    text->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With an Ignored horizontal policy the title gives up width and elides, rather than pushing
    // the link and the arrow out of the row.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text, 1);
    auto* more = SidebarHelper::label(link, Theme::secondaryText, 12, header);
    more->setObjectName(QStringLiteral("sectionLink"));
    row->addWidget(more);
    row->addWidget(imageLabel(QStringLiteral("assets/images/vora_intro.png"), QSize(12, 12), header));
    // makeStop gets a copy of onTap before the next lines move it into the gesture detector;
    // swapping the two would give makeStop the moved-from function.
    SidebarHelper::makeStop(header, title, onTap);
    auto* gestures = new PlayerGestureDector(header);
    gestures->onTap = std::move(onTap);
    return header;
}

QWidget* PlayerSidebarCommon::titleHeader()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    const QString albumName = card && card->albumInfo ? card->albumInfo->nameCn.value_or(QString()) : QString();
    const QString countText = card && card->videoInfo ? card->videoInfo->playCount.value_or(QString()) : QString();
    // A missing or unparseable count reads as 0 before it is formatted.
    const QString playCount = formatPlayCount(jsonconv::parseInteger(countText.toStdString()).value_or(0));
    Log::d(name + s(" _buildTitle...playCount:") + playCount);
    // A missing score shows as 10.
    const QString score = card && card->albumInfo && card->albumInfo->score ? *card->albumInfo->score : s("10");

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("titleHeader"));
    header->setAccessibleName(albumName);
    SidebarHelper::paintPanel(header);
    header->setFixedHeight(46);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(14, 0, 14, 0);
    column->setSpacing(4);
    auto* title = SidebarHelper::elided(albumName, Qt::white, 17, 1, header);
    title->setObjectName(QStringLiteral("albumName"));
    // Fixed to one line of the title font, so the 46-high header keeps room for the count row
    // below it.
    title->setFixedHeight(QFontMetrics(title->font()).height());
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* count = SidebarHelper::label(playCount + s("次播放"), Theme::secondaryText, 13, header);
    count->setObjectName(QStringLiteral("playCount"));
    row->addWidget(count);
    row->addSpacing(7);
    row->addWidget(imageLabel(QStringLiteral("assets/images/vora_sidebar_divider.png"), QSize(4, 12), header));
    row->addSpacing(7);
    auto* scoreLabel = SidebarHelper::label(score + s("分"), Theme::secondaryText, 13, header);
    scoreLabel->setObjectName(QStringLiteral("score"));
    row->addWidget(scoreLabel);
    row->addSpacing(18);
    row->addWidget(imageLabel(QStringLiteral("assets/images/vora_intro.png"), QSize(12, 12), header));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    auto* gestures = new PlayerGestureDector(header);
    const PlayerPageScope scope = m_scope;
    gestures->onTap = [scope] {
        Log::d(s("跳转简介..."));
        if (scope.sidebarNotifier) scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::IntroStyle);
    };
    // Called after onTap is set, so the keyboard stop gets the same switch to the intro page.
    SidebarHelper::makeStop(header, albumName, gestures->onTap);
    return header;
}

QWidget* PlayerSidebarCommon::titleContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 18, 14, 0);
    column->setSpacing(0);
    // Taken from the page, where rebuild parks it, into this content, and shown again because
    // rebuild hid it.
    m_favourite->setParent(content);
    m_favourite->show();
    column->addWidget(m_favourite, 0, Qt::AlignLeft);
    const bool member = UserInfoServer::isUserVip();
    // Members get 4 pixels below the button and never see the banner; others get 18, plus the
    // banner when the card names one.
    column->addSpacing(member ? 4 : 18);
    PlayCardVideoModel* card = m_scope.cardModel;
    const QString banner = card && card->cardBody && card->cardBody->vipBanner
                               ? card->cardBody->vipBanner->nameCn.value_or(QString())
                               : QString();
    if (!member && !banner.isEmpty()) {
        auto* wrap = new QWidget(content);
        auto* row = new QHBoxLayout(wrap);
        row->setContentsMargins(14, 0, 0, 0);
        row->addWidget(new VipBanner(banner, wrap));
        column->addWidget(wrap);
    }
    return content;
}

QWidget* PlayerSidebarCommon::gridContent()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    PlayerViewModel* vm = m_scope.viewModel;
    // Only called when rebuild's grid test passed, so list and its videoInfo exist and are not
    // empty; the loop below relies on this.
    auto list = card && card->videoList ? card->videoList->getCommonVideoList() : nullptr;
    // rebuild sets m_currentVid first; the card's own vid fills it in only when that came out
    // empty.
    if (m_currentVid.isEmpty()) {
        m_currentVid = card && card->videoInfo ? card->videoInfo->vid.value_or(QString()) : QString();
        Log::d(name + s(",当前播放的 vid:") + m_currentVid);
    }
    QStringList vids;
    if (list && list->videoInfo)
        for (const auto& item : *list->videoInfo) vids << item.vid.value_or(QString());
    const sidepanel::GridWindow window = sidepanel::gridWindow(vids, m_currentVid);
    Log::d(name + s(",index:") + QString::number(window.index) + s(",start:") + QString::number(window.start) +
           s(",end:") + QString::number(window.end));
    std::vector<GridCell> cells;
    // start and end are both inclusive: a window from 4 to 9 yields six cells.
    for (int i = window.start; i <= window.end; ++i) {
        const auto& item = (*list->videoInfo)[size_t(i)];
        GridCell cell;
        cell.cid = vm ? vm->cid : QString();
        cell.pid = vm && vm->pid ? *vm->pid : QString();
        cell.vid = item.vid.value_or(QString());
        cell.title = item.episode.value_or(QString());
        cell.isPreview = item.videoTypeKey.value_or(QString()) == s("180002");
        cell.isSelected = cell.vid == m_currentVid;
        cell.isVip = item.pay.value_or(QString()) == s("1");
        cells.push_back(std::move(cell));
    }
    Log::d(name + s(",修正后:index:") + QString::number(window.index) + s(",start:") + QString::number(window.start) +
           s(",end:") + QString::number(window.end) + s(",size:") + QString::number(int(cells.size())));
    auto* grid = new SidebarGridView(m_scope);
    grid->setCells(std::move(cells));
    // The grid holds a guarded pointer, so a tap after this page is gone does nothing.
    const QPointer<PlayerSidebarCommon> self(this);
    grid->onTap = [self](const QString& vid) {
        if (self) self->select(vid);
    };
    m_grid = grid;
    return grid;
}

void PlayerSidebarCommon::select(const QString& vid)
{
    Log::d(s("回调 selectVid:") + vid + s(",currentVid:") + m_currentVid);
    // Picking the playing video again neither stores nor rebuilds anything.
    if (vid == m_currentVid) return;
    m_currentVid = vid;
    // After the tap has returned: the row or cell that runs it is rebuilt. A post to this page
    // is dropped with it.
    QMetaObject::invokeMethod(this, &PlayerSidebarCommon::rebuild, Qt::QueuedConnection);
}

QWidget* PlayerSidebarCommon::listContent()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    PlayerViewModel* vm = m_scope.viewModel;
    auto variety = card && card->videoList ? card->videoList->getVarityShowVideoList() : nullptr;
    // Bound to items when any link of the variety chain is missing, so the loop then runs zero
    // times.
    const std::vector<sidepanel::Video> empty;
    const auto& items = variety && variety->videoListModel && variety->videoListModel->videoInfo
                            ? *variety->videoListModel->videoInfo
                            : empty;
    QStringList vids;
    for (const auto& item : items) vids << item.vid.value_or(QString());
    // range.last is exclusive: with first 2 and last 5 the rows are 2, 3 and 4.
    const sidepanel::Range range = sidepanel::getSublist(int(items.size()), sidepanel::lastIndexOf(vids, m_currentVid));
    QList<QWidget*> rows;
    for (int i = range.first; i < range.last; ++i) {
        const auto& item = items[size_t(i)];
        ListItemArgs args;
        args.imageUrl = item.picAll ? item.picAll->getPicUrl() : QString();
        // The first row gets top padding 0 and the last row bottom padding 0, with 7 elsewhere, so
        // neighbouring rows sit 14 apart.
        args.paddingTop = i == range.first ? 0 : 7;
        args.pid = vm && vm->pid ? *vm->pid : QString();
        args.title = item.subTitle.value_or(QString());
        args.vid = item.vid.value_or(QString());
        // In this style the duration slot carries the release date.
        args.duration = item.releaseDate.value_or(QString());
        args.isSelected = args.vid == m_currentVid;
        args.cid = vm ? vm->cid : QString();
        args.paddingBottom = i == range.last - 1 ? 0 : 7;
        const QString vid = args.vid;
        const QPointer<PlayerSidebarCommon> self(this);
        // Guarded the same way as the grid's taps.
        args.onPressed = [self, vid] {
            if (self) self->select(vid);
        };
        rows << SidebarHelper::createListItem(m_scope, std::move(args));
    }
    return SidebarHelper::createListView(rows);
}

QWidget* PlayerSidebarCommon::outerContent()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    PlayerViewModel* vm = m_scope.viewModel;
    // Only called when rebuild's outer test passed, so every link of this chain is set and the
    // list is not empty. Unlike listContent, these rows set no onPressed.
    const auto& clips = *card->outerVideoList->otherVideos->videoInfo;
    QStringList vids;
    for (const auto& clip : clips) vids << clip.vid.value_or(QString());
    const sidepanel::Range range = sidepanel::getSublist(int(clips.size()), sidepanel::lastIndexOf(vids, m_currentVid));
    QList<QWidget*> rows;
    for (int i = range.first; i < range.last; ++i) {
        const auto& clip = clips[size_t(i)];
        ListItemArgs args;
        args.imageUrl = clip.picAll ? clip.picAll->getPicUrl() : QString();
        args.paddingTop = i == range.first ? 0 : 7;
        args.pid = vm && vm->pid ? *vm->pid : QString();
        args.title = clip.nameCn.value_or(QString());
        args.vid = clip.vid.value_or(QString());
        args.duration = clip.duration.value_or(QString());
        args.isSelected = args.vid == m_currentVid;
        args.cid = vm ? vm->cid : QString();
        args.paddingBottom = i == range.last - 1 ? 0 : 7;
        rows << SidebarHelper::createListItem(m_scope, std::move(args));
    }
    return SidebarHelper::createListView(rows);
}

QWidget* PlayerSidebarCommon::recContent()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    PlayerViewModel* vm = m_scope.viewModel;
    QList<QWidget*> rows;
    if (card && card->relate && card->relate->recData) {
        const auto& items = *card->relate->recData;
        // Shows at most the first three recommendations.
        for (size_t i = 0; i < items.size() && i < 3; ++i) {
            const auto& item = items[i];
            ListItemArgs args = SidebarHelper::recItemArgs(item, i);
            // A recommendation without its own ids stands for the playing video.
            if (!item.pid) args.pid = vm && vm->pid ? *vm->pid : QString();
            if (!item.vid) args.vid = vm && vm->vid ? *vm->vid : QString();
            rows << SidebarHelper::createListItem(m_scope, std::move(args));
        }
    }
    return SidebarHelper::createListView(rows);
}

QWidget* PlayerSidebarCommon::cmsContent(int block)
{
    PlayCardVideoModel* card = m_scope.cardModel;
    // Only called from rebuild's CMS loop, so cmsOperateList exists and `block` is a valid index.
    const auto& blocks = *card->cmsOperate->cmsOperateList;
    QList<QWidget*> rows;
    if (blocks[size_t(block)].list) {
        const auto& items = *blocks[size_t(block)].list;
        // At most three items per block here; PlayerSidebarCmsList shows a block's whole list.
        for (size_t i = 0; i < items.size() && i < 3; ++i) {
            rows << SidebarHelper::createListItem(m_scope, SidebarHelper::cmsItemArgs(items[i], i));
        }
    }
    return SidebarHelper::createListView(rows);
}

void PlayerSidebarCommon::rebuild()
{
    PlayCardVideoModel* card = m_scope.cardModel;
    PlayerViewModel* vm = m_scope.viewModel;
    // A video chosen from the keyboard rebuilds the list it was chosen in (once or more): the
    // keyboard goes on to the same stop of the new list (the chosen row, the grid's same episode),
    // or it would be left on nothing (and Esc, Tab and the arrows with it) once the old list goes.
    // A click leaves the keyboard on the list itself, which stays: the player's keys go on there.
    if (QWidget* focused = QApplication::focusWidget(); focused && m_list->column()->isAncestorOf(focused)) {
        // Kept only when the focused widget maps to a spot; otherwise any spot recorded earlier
        // stays.
        if (const PanelSpot spot = SidebarHelper::spotOf(m_list->column(), focused); !spot.isNull()) m_keyboardSpot = spot;
        // Held by nothing meanwhile, rather than passed on to the picture as the old list hides.
        focused->clearFocus();
    }
    // Keeps the favourite button (and its state) across rebuilds.
    m_favourite->hide();
    m_favourite->setParent(this);
    // Read before clear and set again once every section is in. A value past the new content's
    // range is clamped by the scroll bar.
    const int scroll = m_list->verticalScrollBar()->value();
    m_list->clear();
    // The grid goes with the old sections; gridContent sets it again when a grid section is built.
    m_grid = nullptr;

    m_currentVid = sidepanel::currentVidOf(vm, card);
    // Without a video list the style is the table, which matches neither the grid test nor the
    // dated test.
    m_style = card && card->videoList ? card->videoList->getStyle() : MovieShowStyle::MovieShowWithTable;
    const auto commonList = card && card->videoList ? card->videoList->getCommonVideoList() : nullptr;
    const auto variety = card && card->videoList ? card->videoList->getVarityShowVideoList() : nullptr;
    // A matrix style with no episodes builds no grid section, yet the spacing below still treats
    // it as episodic.
    const bool grid = m_style == MovieShowStyle::MovieShowWithMatrix && commonList && commonList->videoInfo &&
                      !commonList->videoInfo->empty();
    const bool dated = m_style == MovieShowStyle::MovieShowWithDate && variety && variety->videoListModel &&
                       variety->videoListModel->videoInfo && !variety->videoListModel->videoInfo->empty();
    const bool outer = card && card->outerVideoList && card->outerVideoList->otherVideos &&
                       card->outerVideoList->otherVideos->videoInfo &&
                       !card->outerVideoList->otherVideos->videoInfo->empty();
    const bool cms = card && card->cmsOperate && card->cmsOperate->cmsOperateList &&
                     !card->cmsOperate->cmsOperateList->empty();
    // Every relate count passes the presence test: the section is always there.
    const bool rec = true;
    Log::d(name + s(",视频类型：") + enumText(m_style) + s(",有周边视频:") + (outer ? s("true") : s("false")) +
           s(",有猜你喜欢:") + (rec ? s("true") : s("false")) + s(",有cms:") + (cms ? s("true") : s("false")));

    const PlayerPageScope scope = m_scope;
    // Captures a copy of the scope, so header taps need nothing from this page.
    const auto switchTo = [scope](SidebarStyle style, int index = 0) {
        if (scope.sidebarNotifier) scope.sidebarNotifier->changeSidebarStyle(style, index);
    };
    const QString listTitle = card && card->videoList ? card->videoList->title.value_or(QString()) : QString();

    m_list->addSpacing(10);
    // The header factory calls back into this page, while the content is built now and moves the
    // favourite button into it.
    m_list->addSection([this] { return titleHeader(); }, titleContent());
    m_list->addSpacing(4);
    if (grid) {
        // The album's corner mark serves as the grid header's link text.
        const QString corner = card->albumInfo ? card->albumInfo->cornerMark.value_or(QString()) : QString();
        m_list->addSection([=, this] { return sectionHeader(listTitle, corner, [=] { switchTo(SidebarStyle::GridStyle); }); },
                           gridContent());
    }
    if (dated)
        m_list->addSection(
            [=, this] { return sectionHeader(listTitle, s("更多 "), [=] { switchTo(SidebarStyle::ListStyle); }); },
            listContent());
    const bool episodic = m_style == MovieShowStyle::MovieShowWithMatrix || m_style == MovieShowStyle::MovieShowWithDate;
    // 8 pixels after the episode styles and 4 otherwise, whether or not that section was built.
    m_list->addSpacing(episodic ? 8 : 4);
    if (outer) {
        const QString title = card->outerVideoList->title.value_or(QString());
        m_list->addSection([=, this] {
            return sectionHeader(title, s("更多"), [=] {
                Log::d(s("更多周边视频..."));
                switchTo(SidebarStyle::OuterStyle);
            });
        }, outerContent());
    }
    if (rec) {
        // Spaced 8 pixels above, whether or not an outer section came before.
        m_list->addSpacing(8);
        const QString title = card && card->relate ? card->relate->title.value_or(QString()) : QString();
        m_list->addSection([=, this] {
            return sectionHeader(title, s("更多"), [=] {
                Log::d(s("更多猜你喜欢..."));
                switchTo(SidebarStyle::RecStyle);
            });
        }, recContent());
    }
    if (cms) {
        m_list->addSpacing(8);
        const auto& blocks = *card->cmsOperate->cmsOperateList;
        // Each block's header passes its own i with CmsStyle; PlayerSidebarCmsList picks its block
        // by the notifier's index.
        for (int i = 0; i < int(blocks.size()); ++i) {
            const QString title = blocks[size_t(i)].blockname.value_or(QString());
            m_list->addSection([=, this] {
                return sectionHeader(title, s("更多"), [=] {
                    Log::d(s("更多 cms 运营,运营位数据:") + QString::number(i));
                    switchTo(SidebarStyle::CmsStyle, i);
                });
            }, cmsContent(i));
        }
    }
    m_list->verticalScrollBar()->setValue(scroll);
    // The first attempt comes a turn later, with up to ten retries after it.
    if (!m_keyboardSpot.isNull()) giveKeyboardLater(10);
}

void PlayerSidebarCommon::takeKeyboard(const PanelSpot& spot)
{
    // Used from outside to move the keyboard onto a spot of this page, with the same deferred
    // tries as after a rebuild.
    m_keyboardSpot = spot;
    giveKeyboardLater(10);
}

void PlayerSidebarCommon::giveKeyboardLater(int tries)
{
    // The new list shows a turn later, and only a shown widget takes the focus.
    QTimer::singleShot(0, this, [this, tries] {
        if (m_keyboardSpot.isNull()) return;
        // Still on the old list, on nothing, or on the page holding the panel (the picture): the
        // viewer has not gone on elsewhere.
        const QWidget* focused = QApplication::focusWidget();
        // The spot is dropped once the keyboard has gone somewhere that is neither inside this
        // page nor an ancestor of it.
        if (focused && !isAncestorOf(focused) && !focused->isAncestorOf(this)) {
            m_keyboardSpot = {};
            return;
        }
        // A hidden page, or a spot that will not take the focus, costs one try: a first call with
        // 10 allows 11 attempts before the spot is dropped.
        if (!isVisible() || !SidebarHelper::giveKeyboard(m_list->column(), m_keyboardSpot)) {
            if (tries > 0) giveKeyboardLater(tries - 1);
            else m_keyboardSpot = {};
            return;
        }
        // Cleared on success, so a later rebuild does not move the keyboard again.
        m_keyboardSpot = {};
    });
}
