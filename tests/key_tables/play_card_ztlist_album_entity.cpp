#include "key_table.h"

#include "generated/json/play_card_ztlist_album_entity_g.cpp"
