/*
 * Declares reusable key groups for a play card's block headings and operated items. Each struct
 * holds optional members and a static fields<Owner>() that returns a tuple pairing each JSON key
 * with its member pointer, so an owning entity can take these keys as part of its own field list.
 * OperatedItemFields and OperatedListFields are templates, so each family that embeds them
 * supplies its own picture-list, extension and item types.
 */
#pragma once

#include "models/record_fields.h"

// Key groups of the play card's own blocks (headings and operated items); the video and album
// groups the card shares with other families are in models/record_fields.h.

// The largest picture that is there: 400*225, then 320*200, then 200*150; else 120*90 as sent.
QString videoPicUrl(const VideoPicAllFields& pictures);

// A block's heading: "title", "rows", "nStyle".
struct BlockHeadingFields {
    std::optional<QString> title;
    // The heading's "rows" is an integer here, while PlayCardVideoListModel keeps the same key as
    // text.
    std::optional<qint64> rows;
    std::optional<QString> nStyle;
    // Owner is the entity that embeds this group; it is passed on to each fieldOf so that member
    // pointers bind to that entity.
    template <typename Owner> static constexpr auto fields() {
        using F = BlockHeadingFields;
        return std::tuple{fieldOf<Owner>("title", &F::title), fieldOf<Owner>("rows", &F::rows),
                          fieldOf<Owner>("nStyle", &F::nStyle)};
    }
};

// Pictures of an operated item.
struct OperatedPicListFields {
    std::optional<QString> pic400x250;
    std::optional<QString> pic400x225;
    std::optional<QString> pic169;
    template <typename Owner> static constexpr auto fields() {
        using F = OperatedPicListFields;
        // The JSON keys "400x250" and "400x225" differ from the member names; keep the key strings
        // as sent when renaming members.
        return std::tuple{fieldOf<Owner>("400x250", &F::pic400x250),
                          fieldOf<Owner>("400x225", &F::pic400x225), fieldOf<Owner>("pic169", &F::pic169)};
    }
};

// The keys an operated item shares with a trans-list item ("cmsid" to "ext").
template <typename PicList, typename Ext> struct OperatedItemFields {
    std::optional<QString> cmsid;
    std::optional<QString> webViewUrl;
    std::optional<QString> nameCn;
    std::optional<QString> subTitle;
    std::optional<QString> shorDesc;
    std::optional<QString> at;
    std::optional<QString> mobilePic;
    std::optional<QString> padPic;
    std::optional<QString> interval;
    // Tags are kept as raw JSON values, with no per-element conversion.
    std::optional<std::vector<JsonAny>> showTagList;
    std::optional<QString> remark;
    std::optional<QString> mobChannel;
    std::optional<QString> is_rec;
    // The picture list's shape comes from the PicList template argument, for example
    // OperatedPicListFields.
    std::optional<PicList> picList;
    std::optional<QString> style;
    std::optional<QString> source;
    std::optional<QString> icon;
    std::optional<Ext> ext;

    // The keys are listed in the same order as the members above, from "cmsid" to "ext".
    template <typename Owner> static constexpr auto fields() {
        return std::tuple{fieldOf<Owner>("cmsid", &OperatedItemFields::cmsid),
                          fieldOf<Owner>("webViewUrl", &OperatedItemFields::webViewUrl),
                          fieldOf<Owner>("nameCn", &OperatedItemFields::nameCn),
                          fieldOf<Owner>("subTitle", &OperatedItemFields::subTitle),
                          fieldOf<Owner>("shorDesc", &OperatedItemFields::shorDesc),
                          fieldOf<Owner>("at", &OperatedItemFields::at),
                          fieldOf<Owner>("mobilePic", &OperatedItemFields::mobilePic),
                          fieldOf<Owner>("padPic", &OperatedItemFields::padPic),
                          fieldOf<Owner>("interval", &OperatedItemFields::interval),
                          fieldOf<Owner>("showTagList", &OperatedItemFields::showTagList),
                          fieldOf<Owner>("remark", &OperatedItemFields::remark),
                          fieldOf<Owner>("mobChannel", &OperatedItemFields::mobChannel),
                          fieldOf<Owner>("is_rec", &OperatedItemFields::is_rec),
                          fieldOf<Owner>("picList", &OperatedItemFields::picList),
                          fieldOf<Owner>("style", &OperatedItemFields::style),
                          fieldOf<Owner>("source", &OperatedItemFields::source),
                          fieldOf<Owner>("icon", &OperatedItemFields::icon),
                          fieldOf<Owner>("ext", &OperatedItemFields::ext)};
    }
};

// One operated list: its heading, then its items.
template <typename Item> struct OperatedListFields {
    // A list's heading uses the "blockname" key where BlockHeadingFields uses "title".
    std::optional<QString> blockname;
    std::optional<qint64> rows;
    std::optional<QString> nStyle;
    // Each element is decoded as the Item type chosen by the embedding family.
    std::optional<std::vector<Item>> list;
    template <typename Owner> static constexpr auto fields() {
        using F = OperatedListFields;
        return std::tuple{fieldOf<Owner>("blockname", &F::blockname), fieldOf<Owner>("rows", &F::rows),
                          fieldOf<Owner>("nStyle", &F::nStyle), fieldOf<Owner>("list", &F::list)};
    }
};
