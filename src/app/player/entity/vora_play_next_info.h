#pragma once

#include "base/enums.h"

#include <QString>

// What plays next, and the playing video's settings carried over to the page that plays it.
// Pages share one descriptor (std::shared_ptr), so the receiver sees the giver's last writes.
// Speed and volume of -1 mean "not given": the receiving player takes only values above 0.
struct VoraPlayNextInfo {
    QString pid;
    QString vid;
    QString videoTypeKey;
    VideoCodeType codeType = VideoCodeType::VIDEO_CODE_UNKNOWN;
    double speed = -1;
    double volume = -1;

    static VoraPlayNextInfo infoWithPid(const QString& pid)
    {
        VoraPlayNextInfo info;
        info.pid = pid;
        return info;
    }

    static VoraPlayNextInfo infoWithVid(const QString& vid)
    {
        VoraPlayNextInfo info;
        info.vid = vid;
        return info;
    }
};
