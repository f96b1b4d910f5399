#include "key_table.h"

#include "generated/json/leader_board_model_entity.g.cpp"
