#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>

// Enumerations shared by the player, the play data and the reports. Where a value's position
// leaves the process (a preference, a report field, a server field) the declared order is part
// of the contract: never reorder or insert into those (marked "order is stored/sent").
namespace VoraEnums {
Q_NAMESPACE

// Order is stored: the position is the "kPlayMode" preference.
enum class VideoCodeType {
    VIDEO_CODE_BEGIN,
    VIDEO_CODE_ULD,
    VIDEO_CODE_LD,
    VIDEO_CODE_SD,
    VIDEO_CODE_HD,
    VIDEO_CODE_720P,
    VIDEO_CODE_1080P,
    VIDEO_CODE_2K,
    VIDEO_CODE_4K,
    VIDEO_CODE_END,
    VIDEO_CODE_UNKNOWN,
};
Q_ENUM_NS(VideoCodeType)

// Order is sent: the answer's header "status" holds the position as text.
enum class VoraHttpStatus {
    dataNone,
    dataStatusNormal,
    dataStatusEmpty,
    dataStatusAbnormal,
    dataStatusNotChange,
    dataStatusTokenExpired,
    dataStatusIPShield,
};
Q_ENUM_NS(VoraHttpStatus)

// Order is sent: play-card and subject-card style fields hold the position as text.
enum class MovieShowStyle {
    MovieShowWithUnknown,
    MovieShowWithMatrix,
    MovieShowWithTable,
    MovieShowWithDate,
    MovieShowWithTotalNumberZero,
    MovieShowWithButton,
};
Q_ENUM_NS(MovieShowStyle)

// Order is sent: the subject card's "type" holds the position as text.
enum class OVSubjectType {
    OVSubjectTypeUnknown,
    OVSubjectTypeAlbum,
    OVSubjectTypeVideo,
};
Q_ENUM_NS(OVSubjectType)

// Order is sent: the launch report carries the position as "starttype".
enum class LaunchType {
    LaunchType_Normal,
    LaunchType_First,
};
Q_ENUM_NS(LaunchType)

enum class PlayerProcessState {
    PLAY_UNKNOWN_STATE,
    PLAY_IDL_STATE,
    PLAY_RECORD_STATE,
    PLAY_FETCH_STATE,
    PLAY_AUTH_STATE,
    PLAY_URLPARSE_STATE,
    PLAY_CALLPALY_STATE,
};
Q_ENUM_NS(PlayerProcessState)

enum class OVPlayProcessTrialState {
    OVPlayProcessTrialStateNone,
    OVPlayProcessTrialStateNoPass,
    OVPlayProcessTrialStateForbiddenUserId,
    OVPlayProcessTrialStateNotLogin,
    OVPlayProcessTrialStateNotVip,
    OVPlayProcessTrialStateNoTrial,
    OVPlayProcessTrialStateNoTrialNotLogin,
    OVPlayProcessTrialStateNoVoucher,
    OVPlayProcessTrialStateOwnVipVoucher,
    OVPlayProcessTrialStateTVODNeedPay,
    OVPlayProcessTrialStateNoTrialTVODNeedPay,
};
Q_ENUM_NS(OVPlayProcessTrialState)

enum class OvPlayMPErrorType {
    OvMPErrorNone,
    OvMPErrorMovieAvailableError,
    OvMPErrorMovieAvailableCoreError,
    OvMPErrorSwitchCodeFaild,
    OvMPErrorVideoFileInvalid,
    OvMPErrorParseUrlFailed,
    OvMPErrorCodeNoPlayCopyRightInnerJump,
    OvMPErrorCodeNoPlayCopyRightNoAll,
    OvMPErrorCodeNoPlayCopyRightToTv,
    OvMPErrorAreaCopyRightLimitation,
    OvMPErrorAreaCopyRightLimitationNoWeb,
};
Q_ENUM_NS(OvPlayMPErrorType)

enum class OvPlayNextType {
    OvPlayNextTypeUnKnown,
    OvPlayNextTypeRecommendData,
    OvPlayNextTypeSurroundData,
    OvPlayNextTypeWatchFocusData,
    OvPlayNextTypeSubjectAlbumListData,
    OvPlayNextTypeSubjectVideoListData,
    OvPlayNextTypeBackRecommend,
};
Q_ENUM_NS(OvPlayNextType)

enum class OVPlayListDataType {
    OVPlayListDataVideoListType,
    OVPlayListDataSubjectListType,
    OVPlayListDataRecommendListType,
};
Q_ENUM_NS(OVPlayListDataType)

enum class OVVideoFileUrlValidityType {
    OVVideoFileUrlValidityTypeUnknown,
    OVVideoFileUrlValidityTypeValid,
    OVVideoFileUrlValidityTypeInvalid,
};
Q_ENUM_NS(OVVideoFileUrlValidityType)

enum class VStreamType {
    VStreamTypeH264,
    VStreamTypeHevc,
};
Q_ENUM_NS(VStreamType)

// The text form used in log lines: "VideoCodeType.VIDEO_CODE_SD".
template <typename E>
QString enumText(E value)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    const char* key = meta.valueToKey(int(value));
    return QStringLiteral("%1.%2").arg(QLatin1String(meta.enumName()),
                                       key ? QLatin1String(key) : QLatin1String("?"));
}

// The position of a value in its declared order.
template <typename E>
constexpr int enumIndex(E value)
{
    return int(value);
}

} // namespace VoraEnums

using VoraEnums::enumIndex;
using VoraEnums::enumText;
using VoraEnums::LaunchType;
using VoraEnums::MovieShowStyle;
using VoraEnums::OVPlayListDataType;
using VoraEnums::OVPlayProcessTrialState;
using VoraEnums::OvPlayMPErrorType;
using VoraEnums::OvPlayNextType;
using VoraEnums::OVSubjectType;
using VoraEnums::OVVideoFileUrlValidityType;
using VoraEnums::PlayerProcessState;
using VoraEnums::VideoCodeType;
using VoraEnums::VoraHttpStatus;
using VoraEnums::VStreamType;
