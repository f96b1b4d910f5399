/*
 * Declares the records of one channel page. ChannelModelEntity holds lists of ChannelModelBlock
 * and ChannelModelFocus plus bootimg. A block carries its layout in ChannelModelBlockOutPutStyle
 * and its items as ChannelModelBlockList; block items and focus items each have a picture record.
 * The two picture records share one member set, ChannelPicListFields, through JsonGroupEntity, and
 * differ only in className. Every other record derives from JsonEntity with itself as argument and
 * pairs each member with its JSON key in jsonFields; all members are std::optional.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// One channel page: its carousel items and content blocks.

// Pictures of a block item or a carousel item.
struct ChannelPicListFields {
    // C++ names cannot begin with a digit, so the keys "300x300" and "400x300" are held in
    // x300x300 and x400x300; the key text in fields() keeps the digits.
    std::optional<QString> x300x300;
    std::optional<QString> x400x300;
    std::optional<QString> pic169;
    std::optional<QString> pic2;
    // Templated on Owner, the record that takes in these members. Each fieldOf<Owner> entry pairs
    // a key with a pointer into ChannelPicListFields, so one list serves both picture records
    // below.
    template <typename Owner> static constexpr auto fields() {
        using F = ChannelPicListFields;
        return std::tuple{fieldOf<Owner>("300x300", &F::x300x300), fieldOf<Owner>("400x300", &F::x400x300),
                          fieldOf<Owner>("pic169", &F::pic169), fieldOf<Owner>("pic2", &F::pic2)};
    }
};

// Pictures of a block item. Its members and keys come whole from ChannelPicListFields, so a key
// added there reaches both this record and ChannelModelFocusPicList.
struct ChannelModelBlockListPicList : JsonGroupEntity<ChannelModelBlockListPicList, ChannelPicListFields> {
    static constexpr const char* className = "ChannelModelBlockListPicList";
};

// Pictures of a focus item, with the same members and keys as ChannelModelBlockListPicList; only
// className tells them apart.
struct ChannelModelFocusPicList : JsonGroupEntity<ChannelModelFocusPicList, ChannelPicListFields> {
    static constexpr const char* className = "ChannelModelFocusPicList";
};

// Layout of a block. Most values are text, but cellSpace is a list of texts and id a 64-bit
// integer.
struct ChannelModelBlockOutPutStyle : JsonEntity<ChannelModelBlockOutPutStyle> {
    static constexpr const char* className = "ChannelModelBlockOutPutStyle";
    std::optional<QString> cellMargin;
    std::optional<QString> cellMaxRowCount;
    // A list of texts here, while ChannelModelBlockList keeps its own cellSpace as a single text.
    // Each type is set per record, so changing one leaves the other as it is.
    std::optional<QStringList> cellSpace;
    // The only number in this record.
    std::optional<qint64> id;
    std::optional<QString> rowHeight;
    std::optional<QString> sectionColumn;
    std::optional<QString> sectionHeaderHeight;
    std::optional<QString> sectionHeaderSpace;
    static constexpr auto jsonFields() {
        using T = ChannelModelBlockOutPutStyle;
        return std::tuple{field("cellMargin", &T::cellMargin),
                          field("cellMaxRowCount", &T::cellMaxRowCount),
                          field("cellSpace", &T::cellSpace),
                          field("id", &T::id),
                          field("rowHeight", &T::rowHeight),
                          field("sectionColumn", &T::sectionColumn),
                          field("sectionHeaderHeight", &T::sectionHeaderHeight),
                          field("sectionHeaderSpace", &T::sectionHeaderSpace)};
    }
};

// One item of a block. Members are text except picList (a nested record), playCount (a 64-bit
// integer) and showTagList (a list of JsonAny).
struct ChannelModelBlockList : JsonEntity<ChannelModelBlockList> {
    static constexpr const char* className = "ChannelModelBlockList";
    std::optional<QString> albumType;
    std::optional<QString> at;
    std::optional<QString> cellSpace;
    std::optional<QString> cid;
    std::optional<QString> cmsid;
    std::optional<QString> director;
    std::optional<QString> endDatetime;
    std::optional<QString> episode;
    // Each of the three extends_ keys is the member name verbatim, underscore included:
    // "extends_extendCid".
    std::optional<QString> extends_extendCid;
    std::optional<QString> extends_extendPid;
    std::optional<QString> extends_extendRange;
    std::optional<QString> external_url;
    std::optional<QString> isCoupon;
    std::optional<QString> isEnd;
    std::optional<QString> is_rec;
    std::optional<QString> mobilePic;
    std::optional<QString> nameCn;
    std::optional<QString> no_copyright;
    std::optional<QString> nowEpisodes;
    std::optional<QString> padPic;
    std::optional<QString> pageid;
    std::optional<QString> pay;
    std::optional<QString> payType;
    std::optional<ChannelModelBlockListPicList> picList;
    std::optional<QString> pid;
    // The item's one integer member; counts such as episode and nowEpisodes stay text.
    std::optional<qint64> playCount;
    std::optional<QString> playbill;
    std::optional<QString> remark;
    std::optional<QString> rightCorner;
    std::optional<QString> score;
    std::optional<QString> shorDesc;
    std::optional<std::vector<JsonAny>> showTagList;
    std::optional<QString> singer;
    std::optional<QString> starring;
    std::optional<QString> subTitle;
    std::optional<QString> sub_category;
    std::optional<QString> tag;
    std::optional<QString> type;
    std::optional<QString> varietyShow;
    std::optional<QString> vid;
    // Keys must match the member text exactly, so renaming leftSubscipt or leftSubsciptColor in
    // jsonFields changes which key is read.
    std::optional<QString> leftSubscipt;
    std::optional<QString> leftSubsciptColor;
    std::optional<QString> extendSubscript;
    static constexpr auto jsonFields() {
        using T = ChannelModelBlockList;
        // Entries follow the members one for one, in declaration order.
        return std::tuple{field("albumType", &T::albumType),
                          field("at", &T::at),
                          field("cellSpace", &T::cellSpace),
                          field("cid", &T::cid),
                          field("cmsid", &T::cmsid),
                          field("director", &T::director),
                          field("endDatetime", &T::endDatetime),
                          field("episode", &T::episode),
                          field("extends_extendCid", &T::extends_extendCid),
                          field("extends_extendPid", &T::extends_extendPid),
                          field("extends_extendRange", &T::extends_extendRange),
                          field("external_url", &T::external_url),
                          field("isCoupon", &T::isCoupon),
                          field("isEnd", &T::isEnd),
                          field("is_rec", &T::is_rec),
                          field("mobilePic", &T::mobilePic),
                          field("nameCn", &T::nameCn),
                          field("no_copyright", &T::no_copyright),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("padPic", &T::padPic),
                          field("pageid", &T::pageid),
                          field("pay", &T::pay),
                          field("payType", &T::payType),
                          field("picList", &T::picList),
                          field("pid", &T::pid),
                          field("playCount", &T::playCount),
                          field("playbill", &T::playbill),
                          field("remark", &T::remark),
                          field("rightCorner", &T::rightCorner),
                          field("score", &T::score),
                          field("shorDesc", &T::shorDesc),
                          field("showTagList", &T::showTagList),
                          field("singer", &T::singer),
                          field("starring", &T::starring),
                          field("subTitle", &T::subTitle),
                          field("sub_category", &T::sub_category),
                          field("tag", &T::tag),
                          field("type", &T::type),
                          field("varietyShow", &T::varietyShow),
                          field("vid", &T::vid),
                          field("leftSubscipt", &T::leftSubscipt),
                          field("leftSubsciptColor", &T::leftSubsciptColor),
                          field("extendSubscript", &T::extendSubscript)};
    }
};

// A content block of the page: header and redirect settings as text, layout in outPutStyle, items
// in list, plus redField, sub_block and num.
struct ChannelModelBlock : JsonEntity<ChannelModelBlock> {
    static constexpr const char* className = "ChannelModelBlock";
    std::optional<QString> area;
    std::optional<QString> blockname;
    std::optional<QString> blocknamePic;
    std::optional<QString> bucket;
    std::optional<QString> cid;
    std::optional<QString> contentId;
    // Text here, whereas ChannelListModelChannel keeps a nested style record under the same key
    // contentStyle.
    std::optional<QString> contentStyle;
    std::optional<QString> contentSubName;
    std::optional<QString> contentType;
    std::optional<QString> fragId;
    std::optional<QString> isLock;
    std::optional<QString> isPage;
    std::optional<ChannelModelBlockOutPutStyle> outPutStyle;
    std::optional<QString> pageid;
    // A list of JsonMap elements, the only such member in this file.
    std::optional<std::vector<JsonMap>> redField;
    std::optional<QString> redirectCid;
    std::optional<QString> redirectPageId;
    std::optional<QString> redirectType;
    std::optional<QString> redirectUrl;
    std::optional<QString> redirectVideoType;
    std::optional<QString> reid;
    std::optional<QString> type;
    std::optional<QString> vtype_flag;
    // cms_num is text while num is a 64-bit integer; the two keys are read separately.
    std::optional<QString> cms_num;
    std::optional<qint64> num;
    // The block's items, each of the ChannelModelBlockList type.
    std::optional<std::vector<ChannelModelBlockList>> list;
    std::optional<std::vector<JsonAny>> sub_block;
    static constexpr auto jsonFields() {
        using T = ChannelModelBlock;
        return std::tuple{field("area", &T::area),
                          field("blockname", &T::blockname),
                          field("blocknamePic", &T::blocknamePic),
                          field("bucket", &T::bucket),
                          field("cid", &T::cid),
                          field("contentId", &T::contentId),
                          field("contentStyle", &T::contentStyle),
                          field("contentSubName", &T::contentSubName),
                          field("contentType", &T::contentType),
                          field("fragId", &T::fragId),
                          field("isLock", &T::isLock),
                          field("isPage", &T::isPage),
                          field("outPutStyle", &T::outPutStyle),
                          field("pageid", &T::pageid),
                          field("redField", &T::redField),
                          field("redirectCid", &T::redirectCid),
                          field("redirectPageId", &T::redirectPageId),
                          field("redirectType", &T::redirectType),
                          field("redirectUrl", &T::redirectUrl),
                          field("redirectVideoType", &T::redirectVideoType),
                          field("reid", &T::reid),
                          field("type", &T::type),
                          field("vtype_flag", &T::vtype_flag),
                          field("cms_num", &T::cms_num),
                          field("num", &T::num),
                          field("list", &T::list),
                          field("sub_block", &T::sub_block)};
    }
};

// A carousel item, sharing many keys with ChannelModelBlockList. Every member is text except
// picList (its picture record), playCount (a 64-bit integer) and showTagList (a list of JsonAny).
struct ChannelModelFocus : JsonEntity<ChannelModelFocus> {
    static constexpr const char* className = "ChannelModelFocus";
    std::optional<QString> at;
    std::optional<QString> cellSpace;
    std::optional<QString> cmsid;
    std::optional<QString> endDatetime;
    std::optional<QString> extendSubscript;
    std::optional<QString> extends_extendCid;
    std::optional<QString> extends_extendPid;
    std::optional<QString> extends_extendRange;
    std::optional<QString> external_url;
    std::optional<QString> is_rec;
    std::optional<QString> mobChannel;
    std::optional<QString> mobilePic;
    std::optional<QString> nameCn;
    std::optional<QString> no_copyright;
    std::optional<QString> padPic;
    // A ChannelModelFocusPicList, which reads the same keys as the block item's picture record.
    std::optional<ChannelModelFocusPicList> picList;
    std::optional<qint64> playCount;
    std::optional<QString> remark;
    std::optional<QString> shorDesc;
    std::optional<std::vector<JsonAny>> showTagList;
    std::optional<QString> source;
    std::optional<QString> subTitle;
    std::optional<QString> webViewUrl;
    std::optional<QString> channelId;
    // Text in this record, whereas ChannelModelBlockOutPutStyle keeps its own id as a 64-bit
    // integer.
    std::optional<QString> id;
    std::optional<QString> pic1;
    std::optional<QString> skipPage;
    std::optional<QString> skipPlatform;
    std::optional<QString> url;
    std::optional<QString> albumType;
    std::optional<QString> cid;
    std::optional<QString> director;
    std::optional<QString> episode;
    std::optional<QString> isCoupon;
    std::optional<QString> isEnd;
    std::optional<QString> nowEpisodes;
    std::optional<QString> pay;
    std::optional<QString> payType;
    std::optional<QString> pid;
    std::optional<QString> playbill;
    std::optional<QString> rightCorner;
    std::optional<QString> score;
    std::optional<QString> singer;
    std::optional<QString> starring;
    std::optional<QString> sub_category;
    std::optional<QString> tag;
    std::optional<QString> type;
    std::optional<QString> varietyShow;
    std::optional<QString> guestImgUrl;
    std::optional<QString> homeImgUrl;
    std::optional<QString> liveid;
    std::optional<QString> streamCode;
    std::optional<QString> streamUrl;
    std::optional<QString> tm;
    // Read from the key "vtypeFlag", while ChannelModelBlock reads "vtype_flag"; the two records
    // match different spellings.
    std::optional<QString> vtypeFlag;
    std::optional<QString> vid;
    static constexpr auto jsonFields() {
        using T = ChannelModelFocus;
        // Entries follow the member declarations one for one.
        return std::tuple{field("at", &T::at),
                          field("cellSpace", &T::cellSpace),
                          field("cmsid", &T::cmsid),
                          field("endDatetime", &T::endDatetime),
                          field("extendSubscript", &T::extendSubscript),
                          field("extends_extendCid", &T::extends_extendCid),
                          field("extends_extendPid", &T::extends_extendPid),
                          field("extends_extendRange", &T::extends_extendRange),
                          field("external_url", &T::external_url),
                          field("is_rec", &T::is_rec),
                          field("mobChannel", &T::mobChannel),
                          field("mobilePic", &T::mobilePic),
                          field("nameCn", &T::nameCn),
                          field("no_copyright", &T::no_copyright),
                          field("padPic", &T::padPic),
                          field("picList", &T::picList),
                          field("playCount", &T::playCount),
                          field("remark", &T::remark),
                          field("shorDesc", &T::shorDesc),
                          field("showTagList", &T::showTagList),
                          field("source", &T::source),
                          field("subTitle", &T::subTitle),
                          field("webViewUrl", &T::webViewUrl),
                          field("channelId", &T::channelId),
                          field("id", &T::id),
                          field("pic1", &T::pic1),
                          field("skipPage", &T::skipPage),
                          field("skipPlatform", &T::skipPlatform),
                          field("url", &T::url),
                          field("albumType", &T::albumType),
                          field("cid", &T::cid),
                          field("director", &T::director),
                          field("episode", &T::episode),
                          field("isCoupon", &T::isCoupon),
                          field("isEnd", &T::isEnd),
                          field("nowEpisodes", &T::nowEpisodes),
                          field("pay", &T::pay),
                          field("payType", &T::payType),
                          field("pid", &T::pid),
                          field("playbill", &T::playbill),
                          field("rightCorner", &T::rightCorner),
                          field("score", &T::score),
                          field("singer", &T::singer),
                          field("starring", &T::starring),
                          field("sub_category", &T::sub_category),
                          field("tag", &T::tag),
                          field("type", &T::type),
                          field("varietyShow", &T::varietyShow),
                          field("guestImgUrl", &T::guestImgUrl),
                          field("homeImgUrl", &T::homeImgUrl),
                          field("liveid", &T::liveid),
                          field("streamCode", &T::streamCode),
                          field("streamUrl", &T::streamUrl),
                          field("tm", &T::tm),
                          field("vtypeFlag", &T::vtypeFlag),
                          field("vid", &T::vid)};
    }
};

// The page root: blocks, bootimg and carousel items, each an optional list under a key named like
// its member.
struct ChannelModelEntity : JsonEntity<ChannelModelEntity> {
    static constexpr const char* className = "ChannelModelEntity";
    std::optional<std::vector<ChannelModelBlock>> block;
    // Elements are JsonAny, not a record declared in this file.
    std::optional<std::vector<JsonAny>> bootimg;
    std::optional<std::vector<ChannelModelFocus>> focus;
    static constexpr auto jsonFields() {
        using T = ChannelModelEntity;
        return std::tuple{field("block", &T::block), field("bootimg", &T::bootimg),
                          field("focus", &T::focus)};
    }
};
