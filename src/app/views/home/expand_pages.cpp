/*
 * Builds the pages that open from a channel. One is a video filter page. The other is a
 * sub-channel page, which gets its own channel, filter and leader-board models, all made from the
 * same cid.
 */
#include "view_models/expand_pages.h"

#include "view_models/channel_view_model.h"
#include "view_models/filter_leader_board_view_model.h"
#include "view_models/video_filter_view_model.h"
#include "views/home/sub_channel_view.h"
#include "views/video_filter/video_filter_page.h"

namespace ExpandPages {

QWidget* videoFilterPage(const QString& cid)
{
    return new VideoFilterPage(new VideoFilterViewModel(cid));
}

QWidget* subChannelPage(const QString& cid, const QString& pageId, const QString& title)
{
    return new SubChannelView(title, new ChannelViewModel(cid, pageId), new VideoFilterViewModel(cid),
                              new FilterLeaderBoardViewModel(cid));
}

} // namespace ExpandPages
