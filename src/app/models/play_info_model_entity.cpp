/*
 * Answers the player's stream and pay questions over a parsed play document. A fixed table maps
 * each quality code to its plain and HEVC stream members through member pointers, and every stream
 * lookup goes through that table: record by quality, usable qualities, menu list and fallback
 * choice. Because the table runs from lowest to highest quality, it also sets the order of the
 * returned lists. getVerifiedUrlByCodeRate picks a record, logs a masked copy of it, then asks the
 * record for its first usable address, which marks validity flags that later calls skip. The pay
 * checks read text fields of the rights block as whole numbers.
 */
#include "models/play_info_model_entity.h"

#include "base/app_config.h"
#include "tools/log.h"

#include <QRegularExpression>
#include <array>

namespace {

using Code = VideoCodeType;
using Infos = PlayInfoModelVideofileInfos;
using Slot = std::optional<PlayInfoModelVideofileInfosMp4> Infos::*;

// One row of the quality table. plain and hevc are pointers to optional members of the infos
// record, read with ->* by the lookup, so one row can name any stream member. plain is set in
// every row, so the lookup dereferences it without a check.
struct StreamKeys {
    Code code;
    Slot plain;
    Slot hevc;          // null: the quality has no HEVC stream here
    bool plainFallback; // with HEVC preferred, the plain stream stands in for a missing HEVC one
};

// The streams of each quality. The lowest quality's HEVC stream, "mp4_800" and "mp4_1000_h265"
// are never used; 2K offers only its HEVC stream when HEVC is preferred.
const std::array<StreamKeys, 8> kStreams = {{
    {Code::VIDEO_CODE_ULD, &Infos::mp4_180, nullptr, true},
    {Code::VIDEO_CODE_LD, &Infos::mp4_350, &Infos::mp4_350_h265, true},
    {Code::VIDEO_CODE_SD, &Infos::mp4_1000, &Infos::mp4_800_h265, true},
    {Code::VIDEO_CODE_HD, &Infos::mp4_1300, &Infos::mp4_1300_h265, true},
    {Code::VIDEO_CODE_720P, &Infos::mp4_720p, &Infos::mp4_720p_h265, true},
    {Code::VIDEO_CODE_1080P, &Infos::mp4_1080p3m, &Infos::mp4_1080p3m_h265, true},
    {Code::VIDEO_CODE_2K, &Infos::mp4_2k, &Infos::mp4_2k_h265, false},
    {Code::VIDEO_CODE_4K, &Infos::mp4_4k, &Infos::mp4_4k_m_h265, true},
}};

// Linear search over the eight rows, returning a pointer into the table itself. Any code without a
// row yields null, and the lookup then returns a null record.
const StreamKeys* streamKeys(Code code)
{
    for (const StreamKeys& k : kStreams)
        if (k.code == code) return &k;
    return nullptr;
}

// Where to look when the wanted quality is not offered: down the ladder first; the lower
// qualities then go up, but never above HD.
QList<Code> fallbackRow(Code wanted)
{
    // Example: a wanted 720P, with only SD and ULD offered, tries HD first and then SD, which
    // verifyCodeType returns. A code with no case gets an empty row, so verifyCodeType answers
    // VIDEO_CODE_UNKNOWN for it.
    switch (wanted) {
    case Code::VIDEO_CODE_4K:
        return {Code::VIDEO_CODE_2K, Code::VIDEO_CODE_1080P, Code::VIDEO_CODE_720P, Code::VIDEO_CODE_HD,
                Code::VIDEO_CODE_SD, Code::VIDEO_CODE_LD, Code::VIDEO_CODE_ULD};
    case Code::VIDEO_CODE_2K:
        return {Code::VIDEO_CODE_1080P, Code::VIDEO_CODE_720P, Code::VIDEO_CODE_HD,
                Code::VIDEO_CODE_SD,    Code::VIDEO_CODE_LD,   Code::VIDEO_CODE_ULD};
    case Code::VIDEO_CODE_1080P:
        return {Code::VIDEO_CODE_720P, Code::VIDEO_CODE_HD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_LD,
                Code::VIDEO_CODE_ULD};
    case Code::VIDEO_CODE_720P:
        return {Code::VIDEO_CODE_HD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_LD, Code::VIDEO_CODE_ULD};
    case Code::VIDEO_CODE_HD: return {Code::VIDEO_CODE_SD, Code::VIDEO_CODE_LD, Code::VIDEO_CODE_ULD};
    // From SD down, the search first goes lower and then climbs. SD tries LD, ULD and only then
    // HD, so an SD request against an offer of only 1080P finds nothing.
    case Code::VIDEO_CODE_SD: return {Code::VIDEO_CODE_LD, Code::VIDEO_CODE_ULD, Code::VIDEO_CODE_HD};
    case Code::VIDEO_CODE_LD: return {Code::VIDEO_CODE_ULD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_HD};
    case Code::VIDEO_CODE_ULD: return {Code::VIDEO_CODE_LD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_HD};
    default: return {};
    }
}

// Group 1 keeps the "?token=" or "&token=" prefix, and the value up to the next '&' or '#' is
// consumed. The replacement "\1***" therefore masks only the value: "a?x=1&token=abc&y=2" becomes
// "a?x=1&token=***&y=2".
const QRegularExpression kTokenInQuery(QStringLiteral("([?&]token=)[^&#]*"));

// Absent text gives nullopt before any parsing; present text is converted by
// jsonconv::parseInteger, and its result is passed through unchanged to the pay checks.
std::optional<qint64> wholeNumber(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return jsonconv::parseInteger(text->toStdString());
}

} // namespace

// Only the first present address decides. If main is present but empty, the result is false even
// when a back-up address holds text, whereas getVerifiedUrl would go on to that back-up.
bool PlayInfoModelVideofileInfosMp4::isValidInfo() const
{
    // *address tests whether the optional is present: an absent address is passed over, and a
    // present one ends the loop either way.
    for (const auto* address : {&mainUrl, &backUrl0, &backUrl1, &backUrl2})
        if (*address) return !(*address)->isEmpty();
    return false;
}

// Writes the flags, so it needs a mutable record. Example: main absent and backUrl0 "u". Main is
// marked Invalid, backUrl0 is marked Valid, and "u" is returned. A second call skips main at once
// and returns "u" again.
QString PlayInfoModelVideofileInfosMp4::getVerifiedUrl()
{
    using V = OVVideoFileUrlValidityType;
    // Each address is paired with its flag so that a single loop both reads the address and writes
    // the verdict through the pointer.
    const std::array<std::pair<const std::optional<QString>*, std::optional<V>*>, 4> addresses = {{
        {&mainUrl, &flag_mainUrl},
        {&backUrl0, &flag_backUrl0},
        {&backUrl1, &flag_backUrl1},
        {&backUrl2, &flag_backUrl2},
    }};
    QString candidate;
    for (const auto& [address, flag] : addresses) {
        // The check sits at the top of each turn, so the turn after a hit stops before touching a
        // later flag. Addresses after the chosen one keep their flags.
        if (!candidate.isEmpty()) break;
        // An address already marked Invalid is not read again, even if its text has changed since.
        if (*flag == V::OVVideoFileUrlValidityTypeInvalid) continue;
        // An absent address reads as "" and is marked Invalid, the same as an empty one.
        candidate = address->value_or(QString());
        *flag = candidate.isEmpty() ? V::OVVideoFileUrlValidityTypeInvalid : V::OVVideoFileUrlValidityTypeValid;
    }
    return candidate;
}

// HEVC is tried only when it is preferred and the row has an HEVC member. A missing HEVC record
// falls through to the plain one unless the row forbids it. Example: 4K with HEVC preferred and
// only mp4_4k present returns mp4_4k, while 2K with only mp4_2k present returns null.
const PlayInfoModelVideofileInfosMp4* PlayInfoModelVideofileInfos::getVideoInfoMp4ItmeByCodeRate(VideoCodeType code,
                                                                                                  bool preferHevc) const
{
    const StreamKeys* keys = streamKeys(code);
    if (!keys) return nullptr;
    if (preferHevc && keys->hevc) {
        // The pointer addresses the value inside the optional member, so it lasts only while this
        // record exists and that member is not reset.
        if (const auto& hevc = this->*(keys->hevc)) return &*hevc;
        if (!keys->plainFallback) return nullptr;
    }
    if (const auto& plain = this->*(keys->plain)) return &*plain;
    return nullptr;
}

// Reuses the const body. The cast only removes the const that std::as_const added, because the
// record belongs to this non-const object, and callers such as getVerifiedUrlByCodeRate go on to
// write its flags.
PlayInfoModelVideofileInfosMp4* PlayInfoModelVideofileInfos::getVideoInfoMp4ItmeByCodeRate(VideoCodeType code,
                                                                                            bool preferHevc)
{
    return const_cast<PlayInfoModelVideofileInfosMp4*>(std::as_const(*this).getVideoInfoMp4ItmeByCodeRate(code, preferHevc));
}

// Only VStreamTypeHevc turns on the HEVC preference; any other stream type never consults the HEVC
// members.
QString PlayInfoModelVideofileInfos::getVerifiedUrlByCodeRate(VideoCodeType code, VStreamType stream)
{
    PlayInfoModelVideofileInfosMp4* record =
        getVideoInfoMp4ItmeByCodeRate(code, stream == VStreamType::VStreamTypeHevc);
    // A quality with no record returns "" before anything is logged.
    if (!record) return {};
    // Play tokens never reach the log: the record's own and the one in its addresses' queries.
    JsonValue shownValue = record->toJson();
    JsonObject& shown = shownValue.as_object();
    // A null token stays null; any other token value, including empty text, becomes "***".
    if (!shown["token"].is_null()) shown["token"] = "***";
    // Only address keys holding strings are rewritten, and every token query parameter in each of
    // them is masked.
    for (const char* key : {"mainUrl", "backUrl0", "backUrl1", "backUrl2"}) {
        JsonValue& address = shown[key];
        if (const auto* text = address.if_string())
            address = jsonconv::Converter<QString>::encode(
                jsonconv::qtext(*text).replace(kTokenInQuery, QStringLiteral("\\1***")));
    }
    Log::d(QStringLiteral("videoFileItem is ") + QString::fromStdString(jsonv::print(shownValue)));
    // Logging comes before this check, so a record with no usable address is still logged. This is
    // also where a present-but-empty main address ends the call with "", whatever the back-up
    // addresses hold.
    if (!record->isValidInfo()) return {};
    const QString url = record->getVerifiedUrl();
    if (url.isEmpty()) return {};
    // The two parameters are joined with '&', never '?', whatever the address already contains.
    return url + QStringLiteral("&pcode=") + AppConfig::pcode() + QStringLiteral("&version=") +
           QStringLiteral(VORA_CLIENT_VERSION);
}

// Walks the table from lowest quality up, so the list is ascending. A quality counts only if its
// preferred record passes isValidInfo. Example: mp4_350_h265 present with an empty first address
// and mp4_350 valid leaves LD out, because the HEVC record shadows the plain one.
QList<VideoCodeType> PlayInfoModelVideofileInfos::getNotEmptyBitrate() const
{
    QList<VideoCodeType> codes;
    for (const StreamKeys& k : kStreams) {
        const auto* record = getVideoInfoMp4ItmeByCodeRate(k.code, true);
        if (record && record->isValidInfo()) codes.append(k.code);
    }
    return codes;
}

// Unlike getNotEmptyBitrate, a record that has no usable address still lists its quality. The
// reverse walk makes both the log text and the list run from 4K down.
QList<VideoCodeType> PlayInfoModelVideofileInfos::getDisPlaySupportedBitrate() const
{
    QList<VideoCodeType> codes;
    QStringList texts;
    for (auto k = kStreams.rbegin(); k != kStreams.rend(); ++k) {
        if (!getVideoInfoMp4ItmeByCodeRate(k->code, true)) continue;
        codes.append(k->code);
        texts.append(enumText(k->code));
    }
    Log::d(QStringLiteral("码流list is [") + texts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    return codes;
}

// The order of steps matters. An empty offer gives UNKNOWN first, an offered code is returned as
// it is, then BEGIN and END map to ULD without checking that ULD is offered, and only then is the
// fallback row searched. Example: offered [LD, HD] with SD wanted walks LD, ULD, HD and returns
// LD.
VideoCodeType PlayInfoModelVideofileInfos::verifyCodeType(VideoCodeType code) const
{
    const QList<VideoCodeType> offered = getNotEmptyBitrate();
    if (offered.isEmpty()) return Code::VIDEO_CODE_UNKNOWN;
    if (offered.contains(code)) return code;
    if (code == Code::VIDEO_CODE_BEGIN || code == Code::VIDEO_CODE_END) return Code::VIDEO_CODE_ULD;
    for (VideoCodeType candidate : fallbackRow(code))
        if (offered.contains(candidate)) return candidate;
    return Code::VIDEO_CODE_UNKNOWN;
}

// An absent "pay" gives nullopt, which never equals 1, so the video counts as not paid.
bool PlayInfoModelVideoInfo::isPay() const { return wholeNumber(pay) == 1; }

// True only when video info is present and paid, the rights block carries data, and tryTime parses
// to 0. When the rights data is missing the result is false, so that paid video is not reported
// here as blocked.
bool PlayInfoModelEntity::isPayVideoNotAllowedTrail() const
{
    if (!videoInfo || !videoInfo->isPay()) return false;
    if (!validate || !validate->data) return false;
    // A "tryTime" that is not a whole number counts as not given, not as a zero-length preview.
    return wholeNumber(validate->data->tryTime) == 0;
}

// Reads the same field as isPayVideoNotAllowedTrail but folds a missing or unparsable value into
// 0, so a result of 0 does not by itself mean that no preview is allowed.
qint64 PlayInfoModelEntity::getTryTime() const
{
    if (!validate || !validate->data) return 0;
    return wholeNumber(validate->data->tryTime).value_or(0);
}
