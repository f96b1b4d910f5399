#include "key_table.h"

#include "generated/json/filter_video_list_entity.g.cpp"
