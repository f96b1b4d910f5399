#pragma once

#include "player/entity/play_card_record_parts.h"

// One album of a subject card. Unlike the card's own albums, "isVipDownload" is text here.

struct PlayCardZtlistAlbumPicCollections : JsonGroupEntity<PlayCardZtlistAlbumPicCollections, AlbumPicCollectionsFields> {
    static constexpr const char* className = "PlayCardZtlistAlbumPicCollections";
};

struct PlayCardZtlistAlbumEntity : JsonEntity<PlayCardZtlistAlbumEntity>,
                                   AlbumRecordFields<PlayCardZtlistAlbumPicCollections, QString> {
    static constexpr const char* className = "PlayCardZtlistAlbumEntity";
    static constexpr auto jsonFields() { return fields<PlayCardZtlistAlbumEntity>(); }
};
