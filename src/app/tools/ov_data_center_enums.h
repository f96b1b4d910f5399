#pragma once

#include <QString>

// The data centre's report enumerations. Positions are sent as numbers (or written into cache
// file names): never reorder or insert.

// Order is stored: the position starts each cache file's name.
enum class OVDataCenterStatisticsType {
    OVDataCenterStatisticsTypeError,
    OVDataCenterStatisticsTypeLogin,
    OVDataCenterStatisticsTypeLogout,
    OVDataCenterStatisticsTypePlay,
    OVDataCenterStatisticsTypeAction,
    OVDataCenterStatisticsTypeAdPlay,
    OVDataCenterStatisticsTypeKVAction,
    OVDataCenterStatisticsTypeKVLogin,
    OVDataCenterStatisticsTypeKVLogout,
    OVDataCenterStatisticsTypeKVEnv,
    OVDataCenterStatisticsTypeKVPlay,
    OVDataCenterStatisticsTypeKVAd,
    OVDataCenterStatisticsTypeKVQuery,
    OVDataCenterStatisticsTypeKVError,
    OVDataCenterStatisticsTypeKVUnknow,
};

// Sent as "st".
enum class OVDCLoginStatus {
    OVDCLoginStatusLogin,
    OVDCLoginStatusLogout,
    OVDCLoginStatusLogin2UserCenter,
};

// Sent as "acode".
enum class OVDCActionCode {
    OVDCActionCodeLaunch = 11,
    OVDCActionCodeQuit = 12,
};

// Data-centre page codes ("pageid", the player's "ref").
enum class OVDCPageID {
    OVDCPageIDHalfPlayer = 31,
};

enum class OVDCActionPropertyCategory {
    OVDCActionPropertyCategoryUndefine,
    OVDCActionPropertyCategoryLoginGuide,
    OVDCActionPropertyCategoryIndexFocus,
    OVDCActionPropertyCategoryIndexBlock,
    OVDCActionPropertyCategoryIndexBlock_guessYouLike,
    OVDCActionPropertyCategoryIndexAppexchange,
    OVDCActionPropertyCategoryIndexBlockPic,
    OVDCActionPropertyCategoryIndexBlockPlayHistory,
    OVDCActionPropertyCategoryIndexRecommentPic,
    OVDCActionPropertyCategoryIndexLive1,
    OVDCActionPropertyCategoryIndexLive2,
    OVDCActionPropertyCategoryIndexShow,
    OVDCActionPropertyCategoryIndexPlayRecordShow,
    OVDCActionPropertyCategoryIndexImportRecommend,
    OVDCActionPropertyCategoryIndexSearch,
};

// Playback stages of the player's reports (2 and 3 have no named value).
enum class OVDCPlayStage {
    OVDCPlayStageLaunch = 0,
    OVDCPlayStageInit = 1,
    OVDCPlayStageLoadEnd = 4,
    OVDCPlayStagePlay = 5,
    OVDCPlayStageTime = 6,
    OVDCPlayStageBlock = 7,
    OVDCPlayStageEBlock = 8,
    OVDCPlayStageTg = 9,
    OVDCPlayStageDrag = 10,
    OVDCPlayStageEnd = 11,
    OVDCPlayStageFinish = 12,
    OVDCPlayStageADStart = 13,
    OVDCPlayStageADEnd = 14,
    OVDCPlayStagePA = 15,
    OVDCPlayStageResume = 16,
};

enum class OvMPPlayESTState {
    OvMPPlayESTStateDefault = 0,
    OvMPPlayESTStateRequestFinish = 1,
    OvMPPlayESTStateLinkShell = 2,
    OvMPPlayESTStateMoviePlay = 9,
    OvMPPlayESTStateMovieFinsh = 10,
};

enum class OVDCPlayType {
    OVDCPlayTypeUnknown,
    OVDCPlayTypeNormal,
};

enum class OVDCCodePlayExitError {
    OVDCCodePlayExitErrorNone,
};

enum class OVDCCodePlayExitStatus {
    OVDCCodePlayExitStatusEmpty = 0,
    OVDCCodePlayExitStatusFinishByUser = 2,
    OVDCCodePlayExitStatusFinishNormal = 3,
};

enum class OVPlayReplayType {
    OVPlayReplayTypePlayNew,
    OVPlayReplayTypeSwitchVideoCode,
};

namespace OVDCPageIDStr {
// Below 1 -> "100"; one digit -> "00" + digit; two digits -> "0" + digits; else the number.
QString formatPageIDEnumCode(int position);
inline QString formatPageIDEnumCode(OVDCPageID page) { return formatPageIDEnumCode(int(page)); }
} // namespace OVDCPageIDStr

namespace OVDCActionPropertyCategoryStr {
// The category's action code by its full name; "" for a category without one.
QString getActionCodeByActionCategory(OVDCActionPropertyCategory category);
} // namespace OVDCActionPropertyCategoryStr
