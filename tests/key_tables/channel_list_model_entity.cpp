#include "key_table.h"

#include "generated/json/channel_list_model_entity.g.cpp"
