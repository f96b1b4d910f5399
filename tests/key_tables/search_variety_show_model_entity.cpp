#include "key_table.h"

#include "generated/json/search_variety_show_model_entity.g.cpp"
