#pragma once
// The scenes the game loads, by name and by build index. The build list itself
// is assets/scenes/build.json; these are the names and indices the code uses.

namespace scenes {

inline constexpr const char* Consent = "consent";                    // build index 0
inline constexpr const char* SplashScreen = "SplashScreen";          // build index 1
inline constexpr const char* Main = "main";                          // build index 2
inline constexpr const char* RobotSelection = "robotSelection";      // build index 3
inline constexpr const char* GunSelection = "gunSelection";          // build index 4
inline constexpr const char* MissionSelection = "missionSelection";  // build index 5
inline constexpr const char* LevelSelection = "levelSelection";      // build index 6
inline constexpr const char* Levels = "levels";                      // the gameplay scene, after 6

inline constexpr int kConsentIndex = 0;
inline constexpr int kSplashIndex = 1;
inline constexpr int kMainIndex = 2;
inline constexpr int kRobotSelectionIndex = 3;
inline constexpr int kGunSelectionIndex = 4;
inline constexpr int kMissionSelectionIndex = 5;
inline constexpr int kLevelSelectionIndex = 6;

/// The whole build order, index by index.
inline constexpr const char* kBuildOrder[] = {Consent,      SplashScreen,     Main,           RobotSelection,
                                              GunSelection, MissionSelection, LevelSelection, Levels};

}  // namespace scenes
