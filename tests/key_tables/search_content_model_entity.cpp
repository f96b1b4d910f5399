#include "key_table.h"

#include "generated/json/search_content_model_entity.g.cpp"
