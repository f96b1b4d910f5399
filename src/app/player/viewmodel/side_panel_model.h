#pragma once

#include "base/enums.h"
#include "player/entity/play_card_varity_video_list_entity.h"
#include "player/entity/play_card_video_list_model.h"
#include "player/entity/vora_play_next_info.h"
#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "player/viewmodel/play_viewmodel.h"

// The side panel's decisions, apart from its widgets: what a tap means, which cells and rows a
// window shows, which page the panel shows, and the pagers' state. Everything here is a plain
// value or a small holder, so tables drive it without a window.
namespace sidepanel {

// The page the panel shows.
enum class Page { Hidden, Common, Intro, Grid, List, Outer, Rec, Cms, Nonet };

// A failed offline card turns the whole panel into the no-network page, whatever the flag; a
// style outside the table shows the common page.
Page pageFor(CardErrorType cardError, bool visible, int styleIndex);

// The playing video as a tap hands it on.
struct Playing {
    QString pid;
    QString vid;
    std::optional<double> speed;
    std::optional<double> volume;
    VideoCodeType code = VideoCodeType::VIDEO_CODE_UNKNOWN;
};
Playing playingOf(const PlayerViewModel& viewModel);

// What a tap on a list row does.
struct RowTap {
    enum class Action { None, SwitchInPlace, ReplacePage };
    Action action = Action::None;
    QString vid;
    QString pid;
    QString cid;
    VoraPlayNextInfo handOver; // for ReplacePage: the speed, volume and quality kept
};
RowTap rowTap(const Playing& playing, const QString& rowPid, const QString& rowVid, const QString& rowCid,
              bool isSelected);

// The 15-cell window of the common view's episode grid: cells start..end, both included (none when
// end < start). `index` is the last position of the playing vid, 0 when it is not there.
struct GridWindow {
    int index = 0;
    int start = 0;
    int end = -1;
};
GridWindow gridWindow(const QStringList& vids, const QString& currentVid);

// The three-item window of the list sections: items [first, last).
struct Range {
    int first = 0;
    int last = 0;
};
Range getSublist(int count, int index);

// The last position of `vid` among `vids`, 0 when it is not there.
int lastIndexOf(const QStringList& vids, const QString& vid);

// The control bar's episodes button: whether the panel shows afterwards and the page it selects
// (none for a style that is neither the grid nor the dated list).
struct EpisodesTap {
    bool visible = true;
    std::optional<SidebarStyle> style;
};
EpisodesTap episodesTap(bool visible, SidebarStyle current, std::optional<MovieShowStyle> showStyle);

// The toast after a favourite add or remove.
QString favouriteToast(bool removing, bool answer);

// The selected video of the side panel's pages: the view model's vid, else the card's.
QString currentVidOf(const PlayerViewModel* viewModel, const PlayCardVideoModel* card);

using Video = PlayCardVideoListModel::Video;

// What the panel's two pagers share: one page per label, the held list (the card's own list
// object, which the next-video choice also reads) fills the page it names, the pages model the
// others; the selection follows the tapped video.
class PagerState {
public:
    virtual ~PagerState() = default;

    QStringList indicators;
    int currentPage = -1;
    QString currentVid;

    // The held list's page (counted from 0), -1 without one.
    virtual int heldPage() const = 0;
    // The items that page `i` shows; null when not loaded.
    virtual const std::vector<Video>* pageItems(int i) const = 0;
    // A label was clicked: the page shows; true when its page must be requested (not loaded and
    // not already on its way).
    bool labelClicked(int i);
    // A row was chosen on the shown page: the held list becomes that page, so the next video is
    // chosen from it; the selection follows `vid`. True when the selection changed.
    bool select(const QString& vid);

protected:
    explicit PagerState(PlayCardPagesModel* pages) : m_pages(pages) {}
    // Makes the held list the shown page's.
    virtual void holdCurrentPage() = 0;
    // Whether the pages model holds page `i` or is loading it.
    virtual bool pageOnItsWay(int i) const = 0;

    QPointer<PlayCardPagesModel> m_pages;
};

// The episode grid pager: one page per number.
class GridPagerState : public PagerState {
public:
    GridPagerState(std::shared_ptr<PlayCardVideoListModel> held, PlayCardPagesModel* pages);

    int heldPage() const override;
    const std::vector<Video>* pageItems(int i) const override;

protected:
    void holdCurrentPage() override;
    bool pageOnItsWay(int i) const override;

private:
    std::shared_ptr<PlayCardVideoListModel> m_held;
};

// The dated list pager: one page per year.
class YearPagerState : public PagerState {
public:
    YearPagerState(std::shared_ptr<PlayCardVarityShowVideoListModel> held, PlayCardPagesModel* pages);

    int heldPage() const override;
    const std::vector<Video>* pageItems(int i) const override;

protected:
    void holdCurrentPage() override;
    bool pageOnItsWay(int i) const override;

private:
    std::shared_ptr<PlayCardVarityShowVideoListModel> m_held;
};

} // namespace sidepanel
