#pragma once

#include "base/enums.h"
#include "models/play_info_model_entity.h"

#include <QList>
#include <QString>
#include <optional>

// The authorisation result of one play attempt.
struct PlayAuthItem {
    OVPlayProcessTrialState trialState = OVPlayProcessTrialState::OVPlayProcessTrialStateNone;
    std::optional<int> ticketCount;
    std::optional<QString> price;
    std::optional<QString> validTime;
    std::optional<bool> memberDiscounts;
    std::optional<QString> memberPrice;
    std::optional<QString> nameCn;
    std::optional<QString> uid;
    std::optional<qint64> tryTime;
    std::optional<bool> noTrial;
    std::optional<bool> isTVOD;

    // The price the paywall shows: the member price for a member with the member discount.
    QString playerVideoPrice() const;
};

// One request to play one video at one quality. A new attempt is always a new object.
struct PlayModelItem {
    QString token;
    std::optional<QString> pid;
    std::optional<QString> vid;
    int offSet = 0;
    // offSet is a resume point (the history row or the opening credits), not a position the page
    // was opened with.
    bool offSetFromHistory = false;
    PlayAuthItem playAuthItem;
    std::optional<PlayInfoModelEntity> playInfo;
    OvPlayMPErrorType error = OvPlayMPErrorType::OvMPErrorNone;
    QString playUrl;
    VideoCodeType codeType = VideoCodeType::VIDEO_CODE_UNKNOWN;
    QString ddUrl;

    bool isDataSuccessReady() const;
    bool isCopyRightError() const;
    QList<VideoCodeType> getSupportBitrate() const;
};
