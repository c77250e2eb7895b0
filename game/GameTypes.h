#pragma once
// Registers every game component by name (fields for scene files, methods for
// buttons, delayed calls and messages).

#include "platform/core/TypeRegistry.h"

void registerGameTypes(ss::TypeRegistry& registry);
