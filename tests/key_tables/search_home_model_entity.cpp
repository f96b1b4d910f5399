#include "key_table.h"

#include "generated/json/search_home_model_entity.g.cpp"
