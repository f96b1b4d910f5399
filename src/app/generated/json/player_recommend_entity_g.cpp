#include "player/dao/player_recommend_entity.h"

// Registers every record of the document under its class name.
VORA_JSON_REGISTER(PlayerRecommendEntity)
VORA_JSON_REGISTER(PlayerRecommendBlock)
VORA_JSON_REGISTER(PlayerRecommendBlockList)
VORA_JSON_REGISTER(PlayerRecommendBlockListPicList)
