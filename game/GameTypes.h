#pragma once
// Registers every game component by name (fields for scene files, methods for
// buttons, delayed calls and messages, class-level statics), and puts the
// class-level statics back as a fresh process has them.
//
// Class-level state that survives scene loads but not a restart of the process
// lives in static members of the components that own them (LevelSelection::
// LevelSelect, GameSetup::timePassed, HealthManager::failcount, ...); each class
// registers its own with classStatic() in its bind().

#include "platform/core/TypeRegistry.h"

void registerGameTypes(ss::TypeRegistry& registry);

/// The game's types as registerGameTypes() gives them, built once for the process.
const ss::TypeRegistry& gameTypes();

/// Puts every registered class-level static back to the value its declaration gives it.
void resetAllStatics();
