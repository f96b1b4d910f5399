#include "player/entity/cdn_url_entity.h"

// Registers every record of the document under its class name.
VORA_JSON_REGISTER(CdnUrlEntity)
VORA_JSON_REGISTER(CdnUrlNodelist)
