#pragma once
// Registration of the selection screens' components (robot, gun, mission, level) by name.

#include "platform/core/TypeRegistry.h"

/// Adds PlayerSelection, GunSelection, MissionSelection and LevelSelection to `registry`.
void registerSelectionTypes(ss::TypeRegistry& registry);
