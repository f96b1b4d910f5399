#include "key_table.h"

#include "generated/json/vora_card_relateAlbums_info_entity_g.cpp"
