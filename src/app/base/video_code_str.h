#pragma once

#include "base/enums.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// The video-quality ladder: display names, request keys, stream-file keys and the stored
// preferred quality ("kPlayMode").
class VideoCodeStr {
public:
    static QString toDisPlayStr(VideoCodeType type);
    static QString toShortDisPlayStr(VideoCodeType type);
    // The quality sent with the play-information request; "" outside positions 1 to 8.
    static QString getCodeRateFromCodeType(VideoCodeType type);
    // The quality whose stream-file keys hold `key` (exact match), else VIDEO_CODE_UNKNOWN.
    static VideoCodeType getVideoCodeTypeByVideoFileKey(const QString& key);

    // Stored preferred quality; VIDEO_CODE_SD when nothing usable is stored.
    static QCoro::Task<VideoCodeType> getDefaultBitrateOfPlay();
    // Bounds and VIDEO_CODE_UNKNOWN are not qualities and leave the stored value alone.
    static void setDefaultBitrateOfPlay(VideoCodeType type);

    // Channel categories of the search tabs: name <-> code; "" when not in the table.
    static QString getVideoCateageIDCode(const QString& name);
    static QString getVideoCateageName(const QString& code);

    // Stream-file keys of positions 1 to 8, in ladder order.
    static const QList<QStringList>& codeTypes();
    // Request keys of positions 1 to 8, in ladder order.
    static const QStringList& hevcCodes();
};

class OvPlayMPErrorTypyStr {
public:
    // The text the player's error view shows for a failed play attempt.
    static QString toErrorMsg(OvPlayMPErrorType type);
};

class VideoSourceStr {
public:
    // Site name of a search result's source key; "" for unknown keys.
    static QString getVideoSource(const QString& key);
};
