#include "key_table.h"

#include "generated/json/search_guess_like_model_entity.g.cpp"
