#include "key_table.h"

#include "generated/json/user_model_entity.g.cpp"
