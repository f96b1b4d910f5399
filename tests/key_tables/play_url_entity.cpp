#include "key_table.h"

#include "generated/json/play_url_entity_g.cpp"
