#include "player/entity/play_card_ztlist_album_entity.h"

// Registers each record's decoder under its class name.
VORA_JSON_REGISTER(PlayCardZtlistAlbumPicCollections)
VORA_JSON_REGISTER(PlayCardZtlistAlbumEntity)
