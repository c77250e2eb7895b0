#pragma once
// Every preference-store key the game reads or writes. Absent integers read 0
// and absent texts read ""; no key is ever deleted.

#include <string>

namespace keys {

inline constexpr const char* CashPref = "CashPref";          // int: the player's cash
inline constexpr const char* InitialState = "InitialState";  // int 0/1: starting cash granted
inline constexpr const char* LevelOpen = "LevelOpen";        // int: highest level that may start
inline constexpr const char* MissionOpen = "MissionOpen";    // int: highest mission that may be chosen
inline constexpr const char* Player1Buy = "Player1Buy";      // int 0/1: first robot confirmed (never read)
inline constexpr const char* Player2Buy = "Player2Buy";      // int 0/1: second robot bought
inline constexpr const char* Player3Buy = "Player3Buy";      // int 0/1: third robot bought
inline constexpr const char* Gun4 = "Gun4";                  // int 0/1: gun 4 bought
inline constexpr const char* Gun5 = "Gun5";                  // int 0/1: gun 5 bought
inline constexpr const char* TankSelected = "TankSelected";  // int 0..4: gun chosen last (never read)
inline constexpr const char* MonsterFirstTimeDate = "Monster_First_TimeDate";  // text: first start of the daily bonus
inline constexpr const char* CoinsRewardedGiven = "Coins_Rewarded_Given";      // int, presence: daily bonus given
inline constexpr const char* userConsent = "userConsent";                      // int 0/1: the player agreed to ads
inline constexpr const char* TermsShown = "TermsShown";                        // int 0/1: terms panel answered
inline constexpr const char* SoundOff = "SoundOff";                            // int 0/1: the sound switch is off

/// "UniqueUser" followed by the global level number: present once that level has been started here.
inline std::string UniqueUser(int level) { return "UniqueUser" + std::to_string(level); }

}  // namespace keys
