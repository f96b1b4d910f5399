#include "key_table.h"

#include "generated/json/filter_list_entity.g.cpp"
