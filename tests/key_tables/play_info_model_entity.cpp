#include "key_table.h"

#include "generated/json/play_info_model_entity_g.cpp"
