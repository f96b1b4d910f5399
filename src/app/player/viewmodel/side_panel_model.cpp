/*
 * Pure helpers that turn player and card state into what the side panel shows: which page to
 * display, the playing video's ids and settings, what tapping a row does, and index windows over
 * episode lists. `playingOf` snapshots a `PlayerViewModel`, and `rowTap` turns that snapshot into
 * the hand-over for the next run. Two pager states share one flow: `labelClicked` moves
 * `currentPage` and reports whether that page still has to be fetched, and `select` writes the
 * chosen page into the held model before recording the vid. Grid pages are cached under 1-based
 * page numbers and year pages under their year label.
 */
#include "player/viewmodel/side_panel_model.h"

#include "models/play_info_model_entity.h"
#include "player/viewmodel/play_viewmodel.h"
#include "tools/log.h"

#include <algorithm>

namespace sidepanel {

namespace {
// Returns the first candidate that is present and non-empty, in argument order, or an empty string
// when none is.
QString nonEmpty(const std::optional<QString>& a, const std::optional<QString>& b, const std::optional<QString>& c)
{
    for (const auto* v : {&a, &b, &c})
        if (*v && !(*v)->isEmpty()) return **v;
    return QString();
}
} // namespace

// A no-network card error wins over visibility, so a hidden panel still reports Nonet; any style
// index outside the listed ones falls back to Common.
Page pageFor(CardErrorType cardError, bool visible, int styleIndex)
{
    if (cardError == CardErrorType::NoNet) return Page::Nonet;
    if (!visible) return Page::Hidden;
    switch (styleIndex) {
    case int(SidebarStyle::IntroStyle): return Page::Intro;
    case int(SidebarStyle::GridStyle): return Page::Grid;
    case int(SidebarStyle::ListStyle): return Page::List;
    case int(SidebarStyle::OuterStyle): return Page::Outer;
    case int(SidebarStyle::RecStyle): return Page::Rec;
    case int(SidebarStyle::CmsStyle): return Page::Cms;
    case int(SidebarStyle::Nonet): return Page::Nonet;
    default: return Page::Common;
    }
}

Playing playingOf(const PlayerViewModel& vm)
{
    Playing p;
    const PlayModelItem* item = vm.playItem.get();
    const PlayInfoModelVideoInfo* info =
        item && item->playInfo && item->playInfo->videoInfo ? &*item->playInfo->videoInfo : nullptr;
    // Each id is taken from the view model first, then the play item, then the play info's video
    // info, skipping empty values.
    p.pid = nonEmpty(vm.pid, item ? item->pid : std::nullopt, info ? info->pid : std::nullopt);
    p.vid = nonEmpty(vm.vid, item ? item->vid : std::nullopt, info ? info->vid : std::nullopt);
    if (vm.lastPlayerValue) {
        p.speed = vm.lastPlayerValue->playbackSpeed;
        p.volume = vm.lastPlayerValue->volume;
    }
    p.code = vm.codeType;
    return p;
}

RowTap rowTap(const Playing& playing, const QString& rowPid, const QString& rowVid, const QString& rowCid,
              bool isSelected)
{
    RowTap tap;
    if (isSelected) return tap; // the playing video is not restarted
    tap.vid = rowVid;
    tap.pid = rowPid;
    tap.cid = rowCid;
    // The hand-over carries the current video's settings; missing speed or volume is sent as -1.
    tap.handOver = VoraPlayNextInfo::infoWithPid(playing.pid);
    tap.handOver.vid = playing.vid;
    tap.handOver.speed = playing.speed.value_or(-1);
    tap.handOver.volume = playing.volume.value_or(-1);
    tap.handOver.codeType = playing.code;
    // A row of the same pid stays in this page; any other pid asks for a new page.
    tap.action = rowPid == playing.pid ? RowTap::Action::SwitchInPlace : RowTap::Action::ReplacePage;
    return tap;
}

int lastIndexOf(const QStringList& vids, const QString& vid)
{
    const int at = vids.lastIndexOf(vid);
    return at < 0 ? 0 : at;
}

// Builds a window of about 15 vids around the current one, clamped to the list. For 30 vids with
// the current one at 3, start is 0 and end becomes 14; at 28, end clamps to 29 and start moves
// back to 15; with 10 vids the window is 0..9.
GridWindow gridWindow(const QStringList& vids, const QString& currentVid)
{
    GridWindow w;
    const int count = int(vids.size());
    if (count == 0) return w;
    const auto clamp = [count](int v) { return std::clamp(v, 0, count - 1); };
    w.index = lastIndexOf(vids, currentVid);
    w.start = clamp(w.index - 7);
    w.end = clamp(w.index + 7);
    if (w.start != 0 && w.end == count - 1) w.start = clamp(w.end - 14);
    if (w.start == 0) w.end = clamp(14);
    return w;
}

// Picks three neighbours around `index`: for count 5, index 0 gives {0,3}, index 2 gives {1,4} and
// index 4 gives {2,5}; fewer than three entries give {0,count}.
Range getSublist(int count, int index)
{
    if (count < 3) return {0, std::max(count, 0)};
    if (index <= 0) return {0, 3};
    if (index < count - 1) return {index - 1, index + 2};
    return {count - 3, count};
}

EpisodesTap episodesTap(bool visible, SidebarStyle current, std::optional<MovieShowStyle> showStyle)
{
    EpisodesTap tap;
    // The episodes entry is hidden only while the panel is open on the grid or list style; the
    // style stays at its default unless the show style is matrix or date.
    tap.visible = !(visible && (current == SidebarStyle::GridStyle || current == SidebarStyle::ListStyle));
    if (showStyle == MovieShowStyle::MovieShowWithMatrix) tap.style = SidebarStyle::GridStyle;
    else if (showStyle == MovieShowStyle::MovieShowWithDate) tap.style = SidebarStyle::ListStyle;
    return tap;
}

QString favouriteToast(bool removing, bool answer)
{
    if (removing) return answer ? QStringLiteral("已取消收藏失败") : QStringLiteral("已取消收藏");
    return answer ? QStringLiteral("收藏成功") : QStringLiteral("收藏失败");
}

// The view model's vid is used only when non-empty; the card's vid is returned even if empty.
QString currentVidOf(const PlayerViewModel* vm, const PlayCardVideoModel* card)
{
    if (vm && vm->vid && !vm->vid->isEmpty()) return *vm->vid;
    if (card && card->videoInfo && card->videoInfo->vid) return *card->videoInfo->vid;
    return QString();
}

// Out-of-range labels change nothing.
bool PagerState::labelClicked(int i)
{
    if (i < 0 || i >= indicators.size()) return false;
    currentPage = i;
    // True means the page must be fetched. `pageOnItsWay` is only reached when `m_pages` is set
    // and `i` is in range, which both implementations rely on.
    return m_pages && !pageOnItsWay(i);
}

// The held model is updated before the vid check, so a page change is kept even when the same
// video is selected again.
bool PagerState::select(const QString& vid)
{
    holdCurrentPage();
    if (vid == currentVid) return false;
    currentVid = vid;
    return true;
}

// ---- grid pager ------------------------------------------------------------------------------

GridPagerState::GridPagerState(std::shared_ptr<PlayCardVideoListModel> held, PlayCardPagesModel* pages)
    : PagerState(pages), m_held(std::move(held))
{
    indicators = m_held && m_held->pagenavi ? *m_held->pagenavi : QStringList();
    currentPage = m_held ? m_held->getPagenum() : -1;
}

int GridPagerState::heldPage() const
{
    return m_held ? m_held->getPagenum() : -1;
}

// The held page is served from the held model; any other page comes only from the cache, keyed as
// `i + 1`.
const std::vector<Video>* GridPagerState::pageItems(int i) const
{
    if (i == heldPage()) return m_held && m_held->videoInfo ? &*m_held->videoInfo : nullptr;
    if (!m_pages) return nullptr;
    const auto it = m_pages->pageCache.constFind(i + 1);
    if (it == m_pages->pageCache.constEnd() || !it->videoInfo) return nullptr;
    return &*it->videoInfo;
}

bool GridPagerState::pageOnItsWay(int i) const
{
    return m_pages->pageCache.contains(i + 1) || m_pages->isPageLoading(i + 1);
}

void GridPagerState::holdCurrentPage()
{
    if (m_held) {
        // `pagenum` is stored 1-based as text, while `currentPage` is 0-based.
        const QString page = QString::number(currentPage + 1);
        if (m_held->pagenum.value_or(QString()) != page) {
            m_held->pagenum = page;
            const PlayCardVideoListModel* cached = nullptr;
            if (m_pages) {
                const auto it = m_pages->pageCache.constFind(currentPage + 1);
                if (it != m_pages->pageCache.constEnd()) cached = &*it;
            }
            // When the new page is not cached, the old page's videos are dropped rather than shown
            // under the new page number.
            if (cached) m_held->videoInfo = cached->videoInfo;
            else m_held->videoInfo.reset();
        }
    }
}

// ---- year pager ------------------------------------------------------------------------------

YearPagerState::YearPagerState(std::shared_ptr<PlayCardVarityShowVideoListModel> held, PlayCardPagesModel* pages)
    : PagerState(pages), m_held(std::move(held))
{
    // Year labels double as indicators, and the held `selectedIndex` gives the starting page (-1
    // when absent).
    indicators = m_held ? m_held->yearList : QStringList();
    currentPage = heldPage();
}

int YearPagerState::heldPage() const
{
    return m_held && m_held->selectedIndex ? *m_held->selectedIndex : -1;
}

const std::vector<Video>* YearPagerState::pageItems(int i) const
{
    if (i == heldPage())
        return m_held && m_held->videoListModel && m_held->videoListModel->videoInfo ? &*m_held->videoListModel->videoInfo
                                                                                      : nullptr;
    if (!m_pages || i < 0 || i >= indicators.size()) return nullptr;
    const auto it = m_pages->yearCache.constFind(indicators.at(i));
    if (it == m_pages->yearCache.constEnd() || !it->videoListModel || !it->videoListModel->videoInfo) return nullptr;
    return &*it->videoListModel->videoInfo;
}

bool YearPagerState::pageOnItsWay(int i) const
{
    // Uses `at`, so `i` must be a valid indicator index.
    const QString year = indicators.at(i);
    return m_pages->yearCache.contains(year) || m_pages->isYearLoading(year);
}

void YearPagerState::holdCurrentPage()
{
    if (m_held && currentPage >= 0 && currentPage < indicators.size()) {
        const QString year = indicators.at(currentPage);
        const QString heldYear =
            m_held->videoListModel ? m_held->videoListModel->year.value_or(QString()) : QString();
        Log::d(QStringLiteral("当前选中的年份:") + year + QStringLiteral(",列表中原来的年份：") + heldYear);
        if (year != heldYear) {
            // A missing list model is created so the selected year can be recorded.
            if (!m_held->videoListModel) m_held->videoListModel.emplace();
            m_held->videoListModel->year = year;
            m_held->selectedIndex = currentPage;
            const PlayCardVarityShowVideoListModel* cached = nullptr;
            if (m_pages) {
                const auto it = m_pages->yearCache.constFind(year);
                if (it != m_pages->yearCache.constEnd()) cached = &*it;
            }
            // Without a cached list for the year, an empty video list is stored instead of leaving
            // the previous year's items.
            if (cached && cached->videoListModel && cached->videoListModel->videoInfo)
                m_held->videoListModel->videoInfo = cached->videoListModel->videoInfo;
            else
                m_held->videoListModel->videoInfo = std::vector<Video>();
        }
    }
}

} // namespace sidepanel
