#include "player/entity/play_card_common_video_list_entity.h"

// Registers each record's decoder under its class name.
VORA_JSON_REGISTER(PlayCardBodyVideoListVideoList)
