#pragma once
// Numbering of missions and levels: six missions of five levels, thirty in all.
// A level is named by its global number L (1..30); its mission M = (L-1) div 5 + 1
// and its position in the mission k = (L-1) mod 5 + 1, so L = k + 5(M-1).

namespace levels {

inline constexpr int kMissions = 6;
inline constexpr int kLevelsPerMission = 5;
inline constexpr int kLevels = kMissions * kLevelsPerMission;

/// Mission of global level L (for L >= 1).
constexpr int missionOf(int level) { return (level - 1) / kLevelsPerMission + 1; }
/// Position 1..5 of global level L within its mission (for L >= 1).
constexpr int positionOf(int level) { return (level - 1) % kLevelsPerMission + 1; }
/// Global level number of position k in mission M.
constexpr int globalLevel(int position, int mission) { return position + kLevelsPerMission * (mission - 1); }

}  // namespace levels
