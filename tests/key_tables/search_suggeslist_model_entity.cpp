#include "key_table.h"

#include "generated/json/search_suggeslist_model_entity.g.cpp"
