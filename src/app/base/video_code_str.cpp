/*
 * Translates an eight-step video-quality ladder between enum positions, display labels, request
 * keys and stream-file keys, and stores the preferred quality. ladderIndex turns a position into
 * an index into kQualities and hevcCodes(), and getVideoCodeTypeByVideoFileKey turns an index of
 * codeTypes() back into a position, so all three tables must keep the same ladder order. Category
 * codes, error messages and source-site names are separate fixed lookups that give an empty string
 * for anything unlisted. The preferred quality goes through Storage as the enum's integer and is
 * range-checked on both write and read.
 */
#include "base/video_code_str.h"

#include "tools/storage.h"

#include <QHash>
#include <array>

namespace {

struct Quality {
    const char16_t* display;
    const char16_t* shortName;
};

// Positions 1 to 8 of VideoCodeType.
const std::array<Quality, 8> kQualities = {{
    {u"极速", u"极速"},
    {u"流畅", u"流畅"},
    {u"标清", u"标清"},
    {u"高清 480P", u"高清"},
    {u"超清 720P", u"超清"},
    {u"蓝光 1080P", u"蓝光"},
    {u"2K", u"2K"},
    {u"影质超画 4K", u"超画"},
}};

// Subtracting 1 puts the lowest ladder position at index 0; for example, position 5 gives index 4,
// which hevcCodes() maps to "mp4_720p_h265". Values outside ULD..4K yield no index, and every
// caller then returns an empty string or does nothing.
std::optional<int> ladderIndex(VideoCodeType type)
{
    const int position = enumIndex(type);
    if (position < enumIndex(VideoCodeType::VIDEO_CODE_ULD) || position > enumIndex(VideoCodeType::VIDEO_CODE_4K))
        return std::nullopt;
    return position - 1;
}

struct Category {
    const char16_t* name;
    const char* code;
};

// Both lookups scan these pairs linearly with exact, case-sensitive comparison. Names and codes
// are each unique here, so either direction has at most one match.
const std::array<Category, 16> kCategories = {{
    {u"电影", "1"},    {u"电视剧", "2"}, {u"娱乐", "3"},   {u"动漫", "5"},   {u"音乐", "9"},   {u"综艺", "11"},
    {u"汽车", "14"},   {u"纪录片", "16"}, {u"风尚", "20"}, {u"旅游", "23"},  {u"热点", "30"},  {u"亲子", "34"},
    {u"广告", "36"},   {u"自频道", "101"}, {u"教育", "1021"}, {u"资讯", "1009"},
}};

} // namespace

const QList<QStringList>& VideoCodeStr::codeTypes()
{
    // Built once on first call. List i holds the stream-file keys of position i+1, and one key per
    // list, such as "mp4_800_h265", also appears in hevcCodes().
    static const QList<QStringList> lists = {
        {"mp4_180", "mp4_180_360", "mp4_180_h265", "drm_180_marlin"},
        {"mp4_350", "mp4_350_360", "mp4_350_h265", "drm_350_marlin"},
        {"mp4_1000", "mp4_800_360", "mp4_1000_360", "mp4_800_h265", "mp4_800_db", "drm_1000_marlin"},
        {"mp4_1300", "mp4_1300_h265", "mp4_1300_360", "mp4_1300_db", "drm_1300_marlin"},
        {"mp4_720p", "mp4_720p_h265", "mp4_720p_360", "mp4_720p_db", "drm_720p_marlin"},
        {"mp4_1080p3m", "mp4_1080p3m_h265", "mp4_1080p_360", "mp4_1080p6m_db", "drm_1080p3m_marlin"},
        {"mp4_2k", "mp4_2k_h265", "mp4_2k_360", "mp4_2k_db", "drm_2k_marlin"},
        {"mp4_4k", "mp4_4k_m_h265", "mp4_4k_360", "mp4_4k_db", "drm_4k_marlin"},
    };
    return lists;
}

const QStringList& VideoCodeStr::hevcCodes()
{
    static const QStringList codes = {"mp4_180_h265",  "mp4_350_h265",     "mp4_800_h265", "mp4_1300_h265",
                                      "mp4_720p_h265", "mp4_1080p3m_h265", "mp4_2k_h265",  "mp4_4k_m_h265"};
    return codes;
}

QString VideoCodeStr::toDisPlayStr(VideoCodeType type)
{
    const auto i = ladderIndex(type);
    return i ? QString::fromUtf16(kQualities[size_t(*i)].display) : QString();
}

QString VideoCodeStr::toShortDisPlayStr(VideoCodeType type)
{
    const auto i = ladderIndex(type);
    return i ? QString::fromUtf16(kQualities[size_t(*i)].shortName) : QString();
}

QString VideoCodeStr::getCodeRateFromCodeType(VideoCodeType type)
{
    const auto i = ladderIndex(type);
    return i ? hevcCodes().at(*i) : QString();
}

VideoCodeType VideoCodeStr::getVideoCodeTypeByVideoFileKey(const QString& key)
{
    const auto& lists = codeTypes();
    // Scans from the lowest step and returns the first list that holds the key; for example,
    // "mp4_800_360" sits in list 2 and gives VideoCodeType(3).
    for (int i = 0; i < lists.size(); ++i)
        if (lists.at(i).contains(key)) return VideoCodeType(i + 1);
    return VideoCodeType::VIDEO_CODE_UNKNOWN;
}

QCoro::Task<VideoCodeType> VideoCodeStr::getDefaultBitrateOfPlay()
{
    const int stored = co_await Storage::getInt();
    // A stored integer outside ULD..4K, negative ones included, falls back to SD rather than
    // becoming an enum value that no table covers.
    if (stored >= enumIndex(VideoCodeType::VIDEO_CODE_ULD) && stored <= enumIndex(VideoCodeType::VIDEO_CODE_4K))
        co_return VideoCodeType(stored);
    co_return VideoCodeType::VIDEO_CODE_SD;
}

void VideoCodeStr::setDefaultBitrateOfPlay(VideoCodeType type)
{
    // Rejects exactly the values that ladderIndex rejects, so only values that
    // getDefaultBitrateOfPlay accepts are ever written.
    if (!ladderIndex(type)) return;
    Storage::setInt(enumIndex(type));
}

QString VideoCodeStr::getVideoCateageIDCode(const QString& name)
{
    for (const auto& c : kCategories)
        if (name == QStringView(c.name)) return QString::fromLatin1(c.code);
    return QString();
}

QString VideoCodeStr::getVideoCateageName(const QString& code)
{
    for (const auto& c : kCategories)
        if (code == QLatin1String(c.code)) return QString::fromUtf16(c.name);
    return QString();
}

QString OvPlayMPErrorTypyStr::toErrorMsg(OvPlayMPErrorType type)
{
    switch (type) {
    case OvPlayMPErrorType::OvMPErrorMovieAvailableError: return QStringLiteral("鉴权失败");
    case OvPlayMPErrorType::OvMPErrorSwitchCodeFaild: return QStringLiteral("播放失败了");
    case OvPlayMPErrorType::OvMPErrorVideoFileInvalid: return QStringLiteral("视频信息请求失败");
    case OvPlayMPErrorType::OvMPErrorParseUrlFailed: return QStringLiteral("播放地址解析失败");
    case OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightInnerJump:
    case OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightNoAll:
    case OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightToTv:
    case OvPlayMPErrorType::OvMPErrorAreaCopyRightLimitation:
    case OvPlayMPErrorType::OvMPErrorAreaCopyRightLimitationNoWeb: return QStringLiteral("版权限制");
    case OvPlayMPErrorType::OvMPErrorNone:
    case OvPlayMPErrorType::OvMPErrorMovieAvailableCoreError: return QString();
    }
    return QString();
}

QString VideoSourceStr::getVideoSource(const QString& key)
{
    static const QHash<QString, QString> sources = {
        {QStringLiteral("vora"), QStringLiteral("澜昱网")},     {QStringLiteral("iqiyi"), QStringLiteral("爱奇艺")},
        {QStringLiteral("nets"), QStringLiteral("互联网")},     {QStringLiteral("ifeng"), QStringLiteral("凤凰网")},
        {QStringLiteral("funshion"), QStringLiteral("风行")}, {QStringLiteral("huashiwangju"), QStringLiteral("华视网聚")},
    };
    // An unknown key yields an empty, default-constructed QString from QHash::value.
    return sources.value(key);
}
