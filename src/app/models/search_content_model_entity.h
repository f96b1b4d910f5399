/*
 * Declares the typed records a search answer is parsed into, from SearchContentModelEntity at the
 * root down to album episodes, subject videos, picture maps and platform maps. Each record derives
 * from JsonEntity<Self>, names itself in className and lists its keys in jsonFields(). Records
 * whose keys are exactly a shared group derive from JsonGroupEntity with that group and declare
 * nothing else. Members are std::optional, so an absent key leaves a member empty. Nested objects
 * and arrays become optional records or vectors of them, and parts not modelled stay JsonAny.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// A search result page (the whole answer body): album hits with their episodes, categories,
// subjects and single videos. Picture and platform maps are keyed by size or platform code.

// Download platforms by code; a single video lists "290005" before them.
struct SearchDownloadPlatformFields {
    // Members start with x because the keys are digit strings and a C++ identifier can't begin
    // with a digit. Only the key strings in the table are matched.
    std::optional<QString> x290003;
    std::optional<QString> x290001;
    std::optional<QString> x290002;
    // Owner is the record that inherits the group. Both download-platform classes of album hits
    // take their whole table from here, and the single video's class adds one key in front.
    template <typename Owner> static constexpr auto fields() {
        using F = SearchDownloadPlatformFields;
        return std::tuple{fieldOf<Owner>("290003", &F::x290003), fieldOf<Owner>("290001", &F::x290001),
                          fieldOf<Owner>("290002", &F::x290002)};
    }
};

// Hits of one category: in the navigation and in the statistics.
struct SearchCategoryCountFields {
    std::optional<qint64> dt;
    std::optional<QString> categoryName;
    // category and count are integers here, whereas album and single-video hits carry their
    // category as text.
    std::optional<qint64> category;
    std::optional<qint64> count;
    template <typename Owner> static constexpr auto fields() {
        using F = SearchCategoryCountFields;
        return std::tuple{fieldOf<Owner>("dt", &F::dt), fieldOf<Owner>("categoryName", &F::categoryName),
                          fieldOf<Owner>("category", &F::category), fieldOf<Owner>("count", &F::count)};
    }
};

// Pictures of a subject's video or of a single video, by size.
struct SearchImagesFields {
    // These 22 sizes serve the pictures of a subject's video and of a single video. Album hits use
    // a different set of their own.
    std::optional<QString> x128x96;
    std::optional<QString> x400x225;
    std::optional<QString> x100x100;
    std::optional<QString> x120x160;
    std::optional<QString> x400x300;
    std::optional<QString> x300x400;
    std::optional<QString> x300x300;
    std::optional<QString> x132x99;
    std::optional<QString> x160x120;
    std::optional<QString> x1080x608;
    std::optional<QString> x180x135;
    std::optional<QString> x200x150;
    std::optional<QString> x960x540;
    std::optional<QString> x90x120;
    std::optional<QString> x200x200;
    std::optional<QString> x120x90;
    std::optional<QString> x320x200;
    std::optional<QString> x150x200;
    std::optional<QString> x220x145;
    std::optional<QString> x400x250;
    std::optional<QString> x130x80;
    std::optional<QString> x1440x810;
    template <typename Owner> static constexpr auto fields() {
        using F = SearchImagesFields;
        return std::tuple{fieldOf<Owner>("128*96", &F::x128x96),   fieldOf<Owner>("400*225", &F::x400x225),
                          fieldOf<Owner>("100*100", &F::x100x100), fieldOf<Owner>("120*160", &F::x120x160),
                          fieldOf<Owner>("400*300", &F::x400x300), fieldOf<Owner>("300*400", &F::x300x400),
                          fieldOf<Owner>("300*300", &F::x300x300), fieldOf<Owner>("132*99", &F::x132x99),
                          fieldOf<Owner>("160*120", &F::x160x120), fieldOf<Owner>("1080*608", &F::x1080x608),
                          fieldOf<Owner>("180*135", &F::x180x135), fieldOf<Owner>("200*150", &F::x200x150),
                          fieldOf<Owner>("960*540", &F::x960x540), fieldOf<Owner>("90*120", &F::x90x120),
                          fieldOf<Owner>("200*200", &F::x200x200), fieldOf<Owner>("120*90", &F::x120x90),
                          fieldOf<Owner>("320*200", &F::x320x200), fieldOf<Owner>("150*200", &F::x150x200),
                          fieldOf<Owner>("220*145", &F::x220x145), fieldOf<Owner>("400*250", &F::x400x250),
                          fieldOf<Owner>("130*80", &F::x130x80),   fieldOf<Owner>("1440*810", &F::x1440x810)};
    }
};

// Fifteen pay-platform codes, each holding a text value in a member named after the code with an
// x.
struct SearchContentModelAlbumListPayPlatform : JsonEntity<SearchContentModelAlbumListPayPlatform> {
    // className equals the struct's own name, as it does in every record of this file.
    static constexpr const char* className = "SearchContentModelAlbumListPayPlatform";
    std::optional<QString> x141009;
    std::optional<QString> x141008;
    std::optional<QString> x141007;
    std::optional<QString> x141006;
    std::optional<QString> x141014;
    std::optional<QString> x141005;
    std::optional<QString> x141013;
    std::optional<QString> x141004;
    std::optional<QString> x141003;
    std::optional<QString> x141002;
    std::optional<QString> x141001;
    std::optional<QString> x141010;
    std::optional<QString> x141012;
    std::optional<QString> x141011;
    std::optional<QString> x141015;
    // Unlike the group tables, field takes no Owner parameter, because T is the record that
    // declares the members. The entries are not in numeric order, but each pairs a key with the
    // member of the same digits.
    static constexpr auto jsonFields() {
        using T = SearchContentModelAlbumListPayPlatform;
        return std::tuple{
            field("141009", &T::x141009), field("141008", &T::x141008), field("141007", &T::x141007),
            field("141006", &T::x141006), field("141014", &T::x141014), field("141005", &T::x141005),
            field("141013", &T::x141013), field("141004", &T::x141004), field("141003", &T::x141003),
            field("141002", &T::x141002), field("141001", &T::x141001), field("141010", &T::x141010),
            field("141012", &T::x141012), field("141011", &T::x141011), field("141015", &T::x141015)};
    }
};

// Declares no members. Its three download-platform codes all come from
// SearchDownloadPlatformFields through JsonGroupEntity.
struct SearchContentModelAlbumListVideoListDownloadPlatform : JsonGroupEntity<SearchContentModelAlbumListVideoListDownloadPlatform, SearchDownloadPlatformFields> {
    static constexpr const char* className = "SearchContentModelAlbumListVideoListDownloadPlatform";
};

// One episode within an album hit. isHomemade is an integer here, while the other scalar members,
// aorder and episodes among them, are text.
struct SearchContentModelAlbumListVideoList : JsonEntity<SearchContentModelAlbumListVideoList> {
    static constexpr const char* className = "SearchContentModelAlbumListVideoList";
    std::optional<QString> subName;
    std::optional<QString> releaseDate;
    std::optional<QString> aorder;
    std::optional<QString> name;
    std::optional<QString> poster;
    // Uses the same three codes as the album-level download platform, but through a class of its
    // own.
    std::optional<SearchContentModelAlbumListVideoListDownloadPlatform> downloadPlatform;
    std::optional<QString> episodes;
    std::optional<QString> vid;
    std::optional<QString> videoType;
    std::optional<QString> url;
    std::optional<qint64> isHomemade;
    static constexpr auto jsonFields() {
        using T = SearchContentModelAlbumListVideoList;
        // Eleven entries for eleven members; keep the two in step when adding a key.
        return std::tuple{field("subName", &T::subName),      field("releaseDate", &T::releaseDate),
                          field("aorder", &T::aorder),        field("name", &T::name),
                          field("poster", &T::poster),        field("downloadPlatform", &T::downloadPlatform),
                          field("episodes", &T::episodes),    field("vid", &T::vid),
                          field("videoType", &T::videoType),  field("url", &T::url),
                          field("isHomemade", &T::isHomemade)};
    }
};

struct SearchContentModelAlbumListDownloadPlatform : JsonGroupEntity<SearchContentModelAlbumListDownloadPlatform, SearchDownloadPlatformFields> {
    static constexpr const char* className = "SearchContentModelAlbumListDownloadPlatform";
};

// Nine push-flag codes, all text. The subject video's push flag reads a smaller set of six, and
// the single video's pushFlag is plain text, not an object.
struct SearchContentModelAlbumListPushFlag : JsonEntity<SearchContentModelAlbumListPushFlag> {
    static constexpr const char* className = "SearchContentModelAlbumListPushFlag";
    std::optional<QString> x420025;
    std::optional<QString> x420007;
    std::optional<QString> x420024;
    std::optional<QString> x420027;
    std::optional<QString> x420026;
    std::optional<QString> x420003;
    std::optional<QString> x420001;
    std::optional<QString> x420028;
    std::optional<QString> x420005;
    static constexpr auto jsonFields() {
        using T = SearchContentModelAlbumListPushFlag;
        // The table lists the nine entries in the same order as the members are declared.
        return std::tuple{
            field("420025", &T::x420025), field("420007", &T::x420007), field("420024", &T::x420024),
            field("420027", &T::x420027), field("420026", &T::x420026), field("420003", &T::x420003),
            field("420001", &T::x420001), field("420028", &T::x420028), field("420005", &T::x420005)};
    }
};

// Has its own table instead of using SearchImagesFields, as the album sizes differ: it adds
// 970*300, 96*128 and 600*800 and lacks 100*100, 200*200, 220*145, 300*300 and 130*80.
struct SearchContentModelAlbumListImages : JsonEntity<SearchContentModelAlbumListImages> {
    static constexpr const char* className = "SearchContentModelAlbumListImages";
    std::optional<QString> x128x96;
    std::optional<QString> x400x225;
    std::optional<QString> x970x300;
    std::optional<QString> x96x128;
    std::optional<QString> x120x160;
    std::optional<QString> x400x300;
    std::optional<QString> x300x400;
    std::optional<QString> x132x99;
    std::optional<QString> x160x120;
    std::optional<QString> x1080x608;
    std::optional<QString> x180x135;
    std::optional<QString> x200x150;
    std::optional<QString> x960x540;
    std::optional<QString> x90x120;
    std::optional<QString> x120x90;
    std::optional<QString> x150x200;
    std::optional<QString> x320x200;
    std::optional<QString> x400x250;
    std::optional<QString> x600x800;
    std::optional<QString> x1440x810;
    static constexpr auto jsonFields() {
        using T = SearchContentModelAlbumListImages;
        // Twenty entries, one for each of the twenty members.
        return std::tuple{
            field("128*96", &T::x128x96),     field("400*225", &T::x400x225),  field("970*300", &T::x970x300),
            field("96*128", &T::x96x128),     field("120*160", &T::x120x160),  field("400*300", &T::x400x300),
            field("300*400", &T::x300x400),   field("132*99", &T::x132x99),    field("160*120", &T::x160x120),
            field("1080*608", &T::x1080x608), field("180*135", &T::x180x135),  field("200*150", &T::x200x150),
            field("960*540", &T::x960x540),   field("90*120", &T::x90x120),    field("120*90", &T::x120x90),
            field("150*200", &T::x150x200),   field("320*200", &T::x320x200),  field("400*250", &T::x400x250),
            field("600*800", &T::x600x800),   field("1440*810", &T::x1440x810)};
    }
};

// One album hit, with mixed types. is_risk, enableClientCache and is_vip_download are booleans;
// ov_mobile_app_id, show_template and isHomemade are integers. The rest, including the episode
// counts, category and dataType, are text.
struct SearchContentModelAlbumList : JsonEntity<SearchContentModelAlbumList> {
    static constexpr const char* className = "SearchContentModelAlbumList";
    std::optional<QString> subSrc;
    std::optional<QString> isEnd;
    std::optional<QString> riskLevel;
    std::optional<QString> vora_original_id;
    std::optional<QString> jump_external_url;
    std::optional<QString> aid;
    std::optional<QString> episodes;
    // payPlatform and pushFlag are nested objects of code-keyed text values, while
    // downloadPlatform uses the shared three-code group.
    std::optional<SearchContentModelAlbumListPayPlatform> payPlatform;
    // The hit's episodes, each parsed as SearchContentModelAlbumListVideoList. An absent key
    // leaves the optional empty.
    std::optional<std::vector<SearchContentModelAlbumListVideoList>> videoList;
    std::optional<QString> varietyShow;
    std::optional<QString> categoryName;
    std::optional<QString> webSiteNum;
    std::optional<QString> releaseDate;
    std::optional<QString> name;
    // videoPlayUrls is a single string, not a list.
    std::optional<QString> videoPlayUrls;
    std::optional<QString> src;
    std::optional<qint64> ov_mobile_app_id;
    std::optional<bool> is_risk;
    std::optional<bool> enableClientCache;
    std::optional<QString> otherName;
    std::optional<QString> playMark;
    std::optional<QString> global_id;
    std::optional<qint64> show_template;
    std::optional<SearchContentModelAlbumListDownloadPlatform> downloadPlatform;
    std::optional<QString> provider;
    std::optional<QString> shortDesc;
    std::optional<QString> intro;
    std::optional<QString> url;
    std::optional<QString> videoType;
    std::optional<QString> nowEpisodes;
    std::optional<SearchContentModelAlbumListPushFlag> pushFlag;
    std::optional<QString> category;
    std::optional<QString> dataType;
    std::optional<QString> areaName;
    std::optional<QString> vidEpisode;
    std::optional<QString> directory;
    std::optional<bool> is_vip_download;
    std::optional<QString> poster;
    std::optional<SearchContentModelAlbumListImages> images;
    std::optional<QString> ispay;
    std::optional<QString> rating;
    std::optional<QString> payEpisode;
    std::optional<QString> starring;
    std::optional<qint64> isHomemade;
    std::optional<QString> subCategoryName;
    // Keys mix snake_case and camelCase as the service sends them. Each string equals its member's
    // name, and a renamed member must keep its old key string. The table has all 45 members once.
    static constexpr auto jsonFields() {
        using T = SearchContentModelAlbumList;
        return std::tuple{field("subSrc", &T::subSrc),
                          field("isEnd", &T::isEnd),
                          field("riskLevel", &T::riskLevel),
                          field("vora_original_id", &T::vora_original_id),
                          field("jump_external_url", &T::jump_external_url),
                          field("aid", &T::aid),
                          field("episodes", &T::episodes),
                          field("payPlatform", &T::payPlatform),
                          field("videoList", &T::videoList),
                          field("varietyShow", &T::varietyShow),
                          field("categoryName", &T::categoryName),
                          field("webSiteNum", &T::webSiteNum),
                          field("releaseDate", &T::releaseDate),
                          field("name", &T::name),
                          field("videoPlayUrls", &T::videoPlayUrls),
                          field("src", &T::src),
                          field("ov_mobile_app_id", &T::ov_mobile_app_id),
                          field("is_risk", &T::is_risk),
                          field("enableClientCache", &T::enableClientCache),
                          field("otherName", &T::otherName),
                          field("playMark", &T::playMark),
                          field("global_id", &T::global_id),
                          field("show_template", &T::show_template),
                          field("downloadPlatform", &T::downloadPlatform),
                          field("provider", &T::provider),
                          field("shortDesc", &T::shortDesc),
                          field("intro", &T::intro),
                          field("url", &T::url),
                          field("videoType", &T::videoType),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("pushFlag", &T::pushFlag),
                          field("category", &T::category),
                          field("dataType", &T::dataType),
                          field("areaName", &T::areaName),
                          field("vidEpisode", &T::vidEpisode),
                          field("directory", &T::directory),
                          field("is_vip_download", &T::is_vip_download),
                          field("poster", &T::poster),
                          field("images", &T::images),
                          field("ispay", &T::ispay),
                          field("rating", &T::rating),
                          field("payEpisode", &T::payEpisode),
                          field("starring", &T::starring),
                          field("isHomemade", &T::isHomemade),
                          field("subCategoryName", &T::subCategoryName)};
    }
};

// Uses the same category-count group as the statistics entries, but is declared as a separate
// class for the navigation list.
struct SearchContentModelNaviList : JsonGroupEntity<SearchContentModelNaviList, SearchCategoryCountFields> {
    static constexpr const char* className = "SearchContentModelNaviList";
};

struct SearchContentModelStatisticsAlbum : JsonGroupEntity<SearchContentModelStatisticsAlbum, SearchCategoryCountFields> {
    static constexpr const char* className = "SearchContentModelStatisticsAlbum";
};

// Only the album statistics are typed. Any other key in the statistics object has no member here.
struct SearchContentModelStatistics : JsonEntity<SearchContentModelStatistics> {
    static constexpr const char* className = "SearchContentModelStatistics";
    std::optional<std::vector<SearchContentModelStatisticsAlbum>> album;
    static constexpr auto jsonFields() {
        using T = SearchContentModelStatistics;
        return std::tuple{field("album", &T::album)};
    }
};

// Both flags are text, so checks on them compare strings.
struct SearchContentModelQueryInfo : JsonEntity<SearchContentModelQueryInfo> {
    static constexpr const char* className = "SearchContentModelQueryInfo";
    std::optional<QString> is_generalized;
    std::optional<QString> is_illegal;
    static constexpr auto jsonFields() {
        using T = SearchContentModelQueryInfo;
        return std::tuple{field("is_generalized", &T::is_generalized), field("is_illegal", &T::is_illegal)};
    }
};

// The push flag of a subject's video reads six of the album push-flag codes (420025, 420024,
// 420026, 420001, 420003, 420005). It has no member for the other three.
struct SearchContentModelSubjectListVideoListPushFlag
    : JsonEntity<SearchContentModelSubjectListVideoListPushFlag> {
    static constexpr const char* className = "SearchContentModelSubjectListVideoListPushFlag";
    std::optional<QString> x420025;
    std::optional<QString> x420024;
    std::optional<QString> x420026;
    std::optional<QString> x420001;
    std::optional<QString> x420003;
    std::optional<QString> x420005;
    static constexpr auto jsonFields() {
        using T = SearchContentModelSubjectListVideoListPushFlag;
        return std::tuple{field("420025", &T::x420025), field("420024", &T::x420024),
                          field("420026", &T::x420026), field("420001", &T::x420001),
                          field("420003", &T::x420003), field("420005", &T::x420005)};
    }
};

// Takes all 22 keys from SearchImagesFields, the same set as the single video's images.
struct SearchContentModelSubjectListVideoListImages : JsonGroupEntity<SearchContentModelSubjectListVideoListImages, SearchImagesFields> {
    static constexpr const char* className = "SearchContentModelSubjectListVideoListImages";
};

// One video inside a subject. category and dataType are integers here, unlike the text category
// and dataType of album and single-video hits.
struct SearchContentModelSubjectListVideoList : JsonEntity<SearchContentModelSubjectListVideoList> {
    static constexpr const char* className = "SearchContentModelSubjectListVideoList";
    std::optional<QString> video_pic;
    std::optional<qint64> id;
    std::optional<SearchContentModelSubjectListVideoListPushFlag> pushFlag;
    std::optional<qint64> category;
    std::optional<qint64> dataType;
    std::optional<QString> category_name;
    std::optional<QString> name;
    std::optional<SearchContentModelSubjectListVideoListImages> images;
    std::optional<QString> auto_video_pic;
    static constexpr auto jsonFields() {
        using T = SearchContentModelSubjectListVideoList;
        return std::tuple{field("video_pic", &T::video_pic),
                          field("id", &T::id),
                          field("pushFlag", &T::pushFlag),
                          field("category", &T::category),
                          field("dataType", &T::dataType),
                          field("category_name", &T::category_name),
                          field("name", &T::name),
                          field("images", &T::images),
                          field("auto_video_pic", &T::auto_video_pic)};
    }
};

// Subject images use five sizes of their own. Two of them, 400*300 and 300*400, also occur in the
// other image sets.
struct SearchContentModelSubjectListImages : JsonEntity<SearchContentModelSubjectListImages> {
    static constexpr const char* className = "SearchContentModelSubjectListImages";
    std::optional<QString> x1920x1080;
    std::optional<QString> x640x718;
    std::optional<QString> x400x300;
    std::optional<QString> x300x400;
    std::optional<QString> x1440x400;
    static constexpr auto jsonFields() {
        using T = SearchContentModelSubjectListImages;
        return std::tuple{field("1920*1080", &T::x1920x1080), field("640*718", &T::x640x718),
                          field("400*300", &T::x400x300), field("300*400", &T::x300x400),
                          field("1440*400", &T::x1440x400)};
    }
};

// One subject hit. album_list stays an array of untyped JsonAny, while video_list is typed per
// video. listOrder and list_order are two distinct keys with two text members.
struct SearchContentModelSubjectList : JsonEntity<SearchContentModelSubjectList> {
    static constexpr const char* className = "SearchContentModelSubjectList";
    std::optional<std::vector<JsonAny>> album_list;
    std::optional<QString> pubName;
    std::optional<QString> global_id;
    std::optional<QString> aid;
    std::optional<QString> listOrder;
    std::optional<QString> dataType;
    std::optional<QString> category;
    std::optional<QString> description;
    std::optional<QString> name;
    std::optional<QString> poster;
    std::optional<std::vector<SearchContentModelSubjectListVideoList>> video_list;
    std::optional<QString> list_order;
    std::optional<SearchContentModelSubjectListImages> images;
    std::optional<qint64> ov_mobile_app_id;
    static constexpr auto jsonFields() {
        using T = SearchContentModelSubjectList;
        // Fourteen entries, one per member, including both list-order spellings.
        return std::tuple{field("album_list", &T::album_list),
                          field("pubName", &T::pubName),
                          field("global_id", &T::global_id),
                          field("aid", &T::aid),
                          field("listOrder", &T::listOrder),
                          field("dataType", &T::dataType),
                          field("category", &T::category),
                          field("description", &T::description),
                          field("name", &T::name),
                          field("poster", &T::poster),
                          field("video_list", &T::video_list),
                          field("list_order", &T::list_order),
                          field("images", &T::images),
                          field("ov_mobile_app_id", &T::ov_mobile_app_id)};
    }
};

// Inherits SearchDownloadPlatformFields directly instead of through JsonGroupEntity, since it has
// a fourth key of its own. jsonFields puts that key first and appends the group's table,
// instantiated with this record as Owner.
struct SearchContentModelVideoListDownloadPlatform : JsonEntity<SearchContentModelVideoListDownloadPlatform>,
                                                     SearchDownloadPlatformFields {
    static constexpr const char* className = "SearchContentModelVideoListDownloadPlatform";
    // The one key this class adds, named with an x like the group's codes.
    std::optional<QString> x290005;
    static constexpr auto jsonFields() {
        using T = SearchContentModelVideoListDownloadPlatform;
        // std::tuple_cat yields one flat tuple of four entries. Without the group call the three
        // shared codes would have no entries.
        return std::tuple_cat(std::tuple{field("290005", &T::x290005)},
                              SearchDownloadPlatformFields::fields<T>());
    }
};

struct SearchContentModelVideoListImages : JsonGroupEntity<SearchContentModelVideoListImages, SearchImagesFields> {
    static constexpr const char* className = "SearchContentModelVideoListImages";
};

// One single-video hit. Unlike album hits, pushFlag is plain text; category and dataType are text,
// as in album hits.
struct SearchContentModelVideoList : JsonEntity<SearchContentModelVideoList> {
    static constexpr const char* className = "SearchContentModelVideoList";
    std::optional<QString> subSrc;
    std::optional<QString> otherName;
    std::optional<QString> global_id;
    std::optional<QString> vora_original_id;
    // This download platform has four codes, one more than an album hit's.
    std::optional<SearchContentModelVideoListDownloadPlatform> downloadPlatform;
    std::optional<QString> aid;
    std::optional<QString> videoType;
    std::optional<QString> url;
    std::optional<QString> pushFlag;
    std::optional<QString> categoryName;
    std::optional<QString> duration;
    std::optional<QString> category;
    std::optional<QString> dataType;
    std::optional<QString> releaseDate;
    std::optional<QString> source;
    std::optional<QString> name;
    std::optional<QString> poster;
    std::optional<SearchContentModelVideoListImages> images;
    std::optional<QString> src;
    std::optional<QString> vid;
    std::optional<qint64> ov_mobile_app_id;
    std::optional<qint64> isHomemade;
    static constexpr auto jsonFields() {
        using T = SearchContentModelVideoList;
        // Twenty-two entries, one for each of the twenty-two members.
        return std::tuple{field("subSrc", &T::subSrc),
                          field("otherName", &T::otherName),
                          field("global_id", &T::global_id),
                          field("vora_original_id", &T::vora_original_id),
                          field("downloadPlatform", &T::downloadPlatform),
                          field("aid", &T::aid),
                          field("videoType", &T::videoType),
                          field("url", &T::url),
                          field("pushFlag", &T::pushFlag),
                          field("categoryName", &T::categoryName),
                          field("duration", &T::duration),
                          field("category", &T::category),
                          field("dataType", &T::dataType),
                          field("releaseDate", &T::releaseDate),
                          field("source", &T::source),
                          field("name", &T::name),
                          field("poster", &T::poster),
                          field("images", &T::images),
                          field("src", &T::src),
                          field("vid", &T::vid),
                          field("ov_mobile_app_id", &T::ov_mobile_app_id),
                          field("isHomemade", &T::isHomemade)};
    }
};

// The root of a search answer. The album, navigation, subject and single-video lists are typed,
// while the star, promotion and live lists stay arrays of JsonAny. The counts are integers read as
// sent, and nothing here ties them to the lengths of the lists.
struct SearchContentModelEntity : JsonEntity<SearchContentModelEntity> {
    static constexpr const char* className = "SearchContentModelEntity";
    std::optional<std::vector<SearchContentModelAlbumList>> album_list;
    // star_list, promotion_list and live_list keep their elements as JsonAny, with no typed
    // members to read from.
    std::optional<std::vector<JsonAny>> star_list;
    std::optional<std::vector<SearchContentModelNaviList>> navi_list;
    std::optional<std::vector<JsonAny>> promotion_list;
    std::optional<QString> experiment_id;
    std::optional<qint64> promotion_count;
    std::optional<QString> correctedKey;
    std::optional<QString> eid;
    std::optional<QString> ec;
    std::optional<SearchContentModelStatistics> statistics;
    std::optional<qint64> album_count;
    std::optional<QString> is_trigger;
    std::optional<qint64> star_count;
    std::optional<SearchContentModelQueryInfo> query_info;
    std::optional<std::vector<SearchContentModelSubjectList>> subject_list;
    std::optional<qint64> live_count;
    std::optional<std::vector<JsonAny>> live_list;
    std::optional<qint64> promotion_count_v2;
    std::optional<qint64> server_current_time;
    std::optional<qint64> data_count;
    std::optional<std::vector<SearchContentModelVideoList>> video_list;
    std::optional<qint64> subject_count;
    std::optional<qint64> video_count;
    // Every member of the root appears once, 23 entries in all. A new list added to the struct
    // needs an entry here to have a key.
    static constexpr auto jsonFields() {
        using T = SearchContentModelEntity;
        return std::tuple{field("album_list", &T::album_list),
                          field("star_list", &T::star_list),
                          field("navi_list", &T::navi_list),
                          field("promotion_list", &T::promotion_list),
                          field("experiment_id", &T::experiment_id),
                          field("promotion_count", &T::promotion_count),
                          field("correctedKey", &T::correctedKey),
                          field("eid", &T::eid),
                          field("ec", &T::ec),
                          field("statistics", &T::statistics),
                          field("album_count", &T::album_count),
                          field("is_trigger", &T::is_trigger),
                          field("star_count", &T::star_count),
                          field("query_info", &T::query_info),
                          field("subject_list", &T::subject_list),
                          field("live_count", &T::live_count),
                          field("live_list", &T::live_list),
                          field("promotion_count_v2", &T::promotion_count_v2),
                          field("server_current_time", &T::server_current_time),
                          field("data_count", &T::data_count),
                          field("video_list", &T::video_list),
                          field("subject_count", &T::subject_count),
                          field("video_count", &T::video_count)};
    }
};
