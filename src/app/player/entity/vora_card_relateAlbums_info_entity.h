/*
 * Declares the related-album record: the shared album fields, with picture collections and qint64,
 * followed by a "playCount" text key.
 */
#pragma once

#include "player/entity/play_card_record_parts.h"

// An album related to the playing one, listed in the card's related block.

struct VoraCardRelateAlbumsInfoPicCollections : JsonGroupEntity<VoraCardRelateAlbumsInfoPicCollections, AlbumPicCollectionsFields> {
    static constexpr const char* className = "VoraCardRelateAlbumsInfoPicCollections";
};

struct VoraCardRelateAlbumsInfoEntity : JsonEntity<VoraCardRelateAlbumsInfoEntity>,
                                        AlbumRecordFields<VoraCardRelateAlbumsInfoPicCollections, qint64> {
    static constexpr const char* className = "VoraCardRelateAlbumsInfoEntity";
    std::optional<QString> playCount;
    static constexpr auto jsonFields() {
        using T = VoraCardRelateAlbumsInfoEntity;
        // tuple_cat puts the shared album keys first and "playCount" after them; fields<T> is the
        // AlbumRecordFields template, reached through the base.
        return std::tuple_cat(fields<T>(), std::tuple{field("playCount", &T::playCount)});
    }
};
