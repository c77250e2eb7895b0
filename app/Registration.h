#pragma once
// Which component types and engine systems the program has: one place, so the
// program and whole-game tests set the engine up alike.

#include "app/Options.h"
#include "app/Settings.h"
#include "platform/core/World.h"

namespace app {

/// Registers every engine and game component type by name.
void registerAllTypes(ss::TypeRegistry& registry);
/// Adds the engine systems: real backends, or null ones for --headless.
void addSystems(ss::World& world, const Options& options, const Settings& settings);

}  // namespace app
