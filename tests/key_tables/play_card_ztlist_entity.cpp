#include "key_table.h"

#include "generated/json/play_card_ztlist_entity_g.cpp"
