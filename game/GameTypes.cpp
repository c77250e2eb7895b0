#include "game/GameTypes.h"

void registerGameTypes(ss::TypeRegistry&) {}
