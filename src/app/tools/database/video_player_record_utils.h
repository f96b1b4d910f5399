#pragma once

#include "models/ovcloud_record_model.h"

#include <QObject>
#include <functional>
#include <vector>

// The play-history operations. Placeholder until the play-history store lands: the local
// history is empty and nothing is fetched.
class VideoPlayerRecordUtils : public QObject {
    Q_OBJECT
public:
    static VideoPlayerRecordUtils& instance();

    // Whole local history, newest first, after merging cloud page `page` when signed in and
    // online; the callback is called exactly once.
    void getRecordListFromClound(std::function<void(const std::vector<OVCloudRecordItemModel>&)> callback, int page = 1);

private:
    VideoPlayerRecordUtils() = default;
};
