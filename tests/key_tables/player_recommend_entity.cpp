#include "key_table.h"

#include "generated/json/player_recommend_entity_g.cpp"
