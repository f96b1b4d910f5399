#include "player/entity/vora_card_relateAlbums_info_entity.h"

// Registers each record's decoder under its class name.
VORA_JSON_REGISTER(VoraCardRelateAlbumsInfoPicCollections)
VORA_JSON_REGISTER(VoraCardRelateAlbumsInfoEntity)
