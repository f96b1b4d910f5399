/*
 * Registers the user model's three records, each under its class name.
 */
#include "models/user_model_entity.h"

VORA_JSON_REGISTER(UserModelEntity)
VORA_JSON_REGISTER(UserModelVipinfo)
VORA_JSON_REGISTER(UserModelExperieceMember)
