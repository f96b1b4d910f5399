#include "key_table.h"

#include "generated/json/cdn_url_entity_g.cpp"
