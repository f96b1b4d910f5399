#include "key_table.h"

#include "generated/json/channel_model_entity.g.cpp"
