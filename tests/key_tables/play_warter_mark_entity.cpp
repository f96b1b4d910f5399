#include "key_table.h"

#include "generated/json/play_warter_mark_entity_g.cpp"
