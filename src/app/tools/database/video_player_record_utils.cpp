#include "tools/database/video_player_record_utils.h"

#include <QTimer>

VideoPlayerRecordUtils& VideoPlayerRecordUtils::instance()
{
    static VideoPlayerRecordUtils utils;
    return utils;
}

void VideoPlayerRecordUtils::getRecordListFromClound(std::function<void(const std::vector<OVCloudRecordItemModel>&)> callback,
                                                     int page)
{
    Q_UNUSED(page);
    // Placeholder until the play-history store lands: an empty history, reported once from the loop.
    QTimer::singleShot(0, this, [callback = std::move(callback)] {
        if (callback) callback({});
    });
}
