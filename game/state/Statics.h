#pragma once
// Class-level state that survives scene loads but not a restart of the process
// lives in static members of the components that own them (LevelSelection::
// LevelSelect, GameSetup::timePassed, HealthManager::failcount, ...).
// resetAllStatics() puts every one of them back to 0 or false, as a fresh process has them.

void resetAllStatics();
