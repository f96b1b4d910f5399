/*
 * Implements the behaviour of the play-card records: picking a picture URL by size, reading the
 * episode-list style, building the episode-list models, searching the related and surround lists
 * by vid, and choosing the play-list type. The three list getters of PlayCardBodyVideoList build a
 * model from the raw map on first success and keep it in that block, so buildModels, the panel and
 * isPostiveVideo share one instance of each. getPlayListDataType relies on isPostiveVideo when
 * there is no ztList, and isPostiveVideo also builds the fragments model.
 */
#include "player/entity/play_card_entity.h"

#include "player/entity/play_card_varity_video_list_entity.h"

namespace {
// An absent optional and an empty string both count as no text.
bool hasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}
} // namespace

QString videoPicUrl(const VideoPicAllFields& pictures) {
    // Tries the sizes largest first and returns the first non-empty one; e.g. an empty pic400x225
    // with pic320x200 set gives pic320x200.
    for (const auto* candidate : {&pictures.pic400x225, &pictures.pic320x200, &pictures.pic200x150}) {
        if (hasText(*candidate)) return **candidate;
    }
    // The last resort is returned even when empty; with no size set the result is an empty
    // QString.
    return pictures.pic120x90.value_or(QString());
}

// ---- Episode-list block ---------------------------------------------------------------------

MovieShowStyle PlayCardBodyVideoList::getStyle() const {
    // A missing style is converted as "0".
    return movieShowStyleFromText(style.value_or(QStringLiteral("0")));
}

std::shared_ptr<PlayCardVideoListModel> PlayCardBodyVideoList::getCommonVideoList() {
    // Returns null without caching, so a later call still builds once videoList is set.
    if (!videoList) return nullptr;
    if (!commonVideoListModel)
        commonVideoListModel =
            std::make_shared<PlayCardVideoListModel>(PlayCardVideoListModel::fromJson(*videoList));
    return commonVideoListModel;
}

// Reads the same raw videoList as getCommonVideoList; both models may exist at once and are cached
// separately.
std::shared_ptr<PlayCardVarityShowVideoListModel> PlayCardBodyVideoList::getVarityShowVideoList() {
    if (!videoList) return nullptr;
    if (!varityShowVideoListModel) {
        varityShowVideoListModel = std::make_shared<PlayCardVarityShowVideoListModel>(
            PlayCardVarityShowVideoListModel::varityShowVideoListModelWithDict(*videoList));
    }
    return varityShowVideoListModel;
}

std::shared_ptr<PlayCardVideoListModel> PlayCardBodyVideoList::getFragmentsVideoList() {
    // An absent or empty fragments map gives null and caches nothing, so each call checks again.
    if (!fragments || jsonv::isEmpty(*fragments)) return nullptr;
    if (!fragmentsVideoListModel) {
        fragmentsVideoListModel = std::make_shared<PlayCardVideoListModel>(
            PlayCardVideoListModel::videoListModelWithFragmentsData(*fragments));
    }
    return fragmentsVideoListModel;
}

// Each getter returns early when its source is missing, so any subset of the three models may end
// up built.
void PlayCardBodyVideoList::buildModels() {
    getCommonVideoList();
    getVarityShowVideoList();
    getFragmentsVideoList();
}

// ---- Related block --------------------------------------------------------------------------

namespace {
// Other types, and type "3" with a missing or empty vid, are skipped by both searches below.
bool isSingleVideo(const PlayCardBodyRelateRecData& item) {
    return item.type == QStringLiteral("3") && hasText(item.vid);
}
} // namespace

// The first matching single video wins when the vid repeats; -1 when recData is absent or nothing
// matches.
int PlayCardBodyRelate::indexOfItemWithVid(const QString& vid) const {
    if (!recData) return -1;
    for (size_t i = 0; i < recData->size(); ++i) {
        const auto& item = (*recData)[i];
        if (isSingleVideo(item) && item.vid == vid) return int(i);
    }
    return -1;
}

const PlayCardBodyRelateRecData*
PlayCardBodyRelate::nextValidSingleVideoRecommendItemAfterItemWithVid(const QString& vid) const {
    if (!recData) return nullptr;
    const int index = indexOfItemWithVid(vid);
    // Starts after the match, or at 0 when the vid is not found; e.g. single videos at 1 and 4
    // with the vid at 1 give item 4.
    for (size_t i = index >= 0 ? size_t(index) + 1 : 0; i < recData->size(); ++i) {
        if (isSingleVideo((*recData)[i])) return &(*recData)[i];
    }
    return nullptr;
}

int PlayCardBodyOuterVideoListOtherVideos::indexOfVideoWithVid(const QString& vid) const {
    // An empty vid gives -1 at once, even if some video has an empty vid.
    if (vid.isEmpty() || !videoInfo) return -1;
    for (size_t i = 0; i < videoInfo->size(); ++i) {
        if ((*videoInfo)[i].vid == vid) return int(i);
    }
    return -1;
}

// ---- Operated items -------------------------------------------------------------------------

QString PlayCardBodyCmsOperateCmsOperateListList::getPicUrl() const {
    if (!picList) return {};
    // "400x225" is preferred although "400x250" comes first in the record.
    const std::optional<QString>& wide =
        hasText(picList->pic400x225) ? picList->pic400x225 : picList->pic400x250;
    if (hasText(wide)) return *wide;
    // pic169 is used only when both wide sizes are empty, and yields empty when it is missing too.
    return picList->pic169.value_or(QString());
}

// ---- The card -------------------------------------------------------------------------------

MovieShowStyle PlayCardBody::getEpisodeCardStyle() {
    // A ztList wins even when a videoList block is also present.
    if (ztList) return ztList->style();
    if (!videoList) return MovieShowStyle::MovieShowWithUnknown;
    return videoList->getStyle();
}

OVPlayListDataType PlayCardBody::getPlayListDataType() {
    if (ztList) return OVPlayListDataType::OVPlayListDataSubjectListType;
    return isPostiveVideo() ? OVPlayListDataType::OVPlayListDataVideoListType
                            : OVPlayListDataType::OVPlayListDataRecommendListType;
}

bool PlayCardBody::isPostiveVideo() {
    // A missing videoInfo or field becomes an empty string, which matches no channel list or key
    // below.
    const QString c = videoInfo ? videoInfo->cid.value_or(QString()) : QString();
    const QString k = videoInfo ? videoInfo->videoTypeKey.value_or(QString()) : QString();
    const QString v = videoInfo ? videoInfo->vid.value_or(QString()) : QString();
    static const QStringList featureChannels = {"2", "1", "5", "11", "1000", "16", "12", "34"};
    static const QStringList clipChannels = {"4", "22", "17"};
    const bool feature = k == QStringLiteral("180001");

    bool answer;
    // Here only the key decides; e.g. cid "2" with key "180001" gives true, with any other key
    // false.
    if (featureChannels.contains(c)) {
        answer = feature;
    } else {
        // Elsewhere albumInfo needs a non-empty varietyShow, and for cids in clipChannels the key
        // must also be "180001"; e.g. cid "4" with varietyShow set and key "182202" gives false.
        answer = albumInfo && hasText(albumInfo->varietyShow) && (!clipChannels.contains(c) || feature);
    }

    // Built whatever the answer: the first call caches the watch-focus model.
    const auto focus = videoList ? videoList->getFragmentsVideoList() : nullptr;
    const bool inFocusList = focus && focus->videoWithVid(v) != nullptr;
    // Turns the answer to true for cid "11" with key "182202" when the current vid is in the
    // fragments model; e.g. such a video is false by the featureChannels rule alone.
    if (c == QStringLiteral("11") && k == QStringLiteral("182202") && focus && focus->videoInfo &&
        inFocusList)
        return true;
    return answer;
}
