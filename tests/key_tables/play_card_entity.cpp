#include "key_table.h"

#include "generated/json/play_card_entity_g.cpp"
