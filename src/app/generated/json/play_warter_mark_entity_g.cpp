#include "player/entity/play_warter_mark_entity.h"

// Registers every record of the document under its class name.
VORA_JSON_REGISTER(PlayWarterMarkEntity)
VORA_JSON_REGISTER(PlayWarterMarkResult)
VORA_JSON_REGISTER(PlayWarterMarkResultData)
