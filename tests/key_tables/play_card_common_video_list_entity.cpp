#include "key_table.h"

#include "generated/json/play_card_common_video_list_entity_g.cpp"
