/*
 * Puts the static flags, counters and selections of the menus, level, player, enemy and promotion
 * code back to their starting values. The statics live in their own classes; this function only
 * assigns to them, and leaves the promotion ones to resetPromoStatics.
 */
#include "game/state/Statics.h"

#include "game/enemies/LookAt.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/level/HitCheck.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LoadingFirstScene.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/PlayerSelection.h"
#include "game/player/RobotTransformation.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/PromoStatics.h"

// Only what is listed here is reset: a new static in one of these classes keeps its old value
// until it gets a line of its own.
void resetAllStatics() {
  LevelSelection::LevelSelect = 0;
  MissionSelection::MissionSelect = 0;
  MainMenu::isBackToMainMenu = false;
  GameSetup::timePassed = 0.0f;
  GameSetup::isLevelFinish = false;
  GameSetup::gameOver = false;
  GameSetup::pauseActive = false;
  GameSetup::adShow = false;
  GameSetup::isCrashed = false;
  GameSetup::levelNo = 0;
  GameSetup::unlock_next_level_reward_bool = false;
  GamePlay::targetCount = 0;
  HealthManager::failcount = 0;
  HealthManager::playerDead = false;
  HitCheck::hittingEnemy = false;
  RobotTransformation::isTransfromed = false;
  PlayerSelection::SelectCount = 0;
  LoadingFirstScene::isFirstLoading = false;
  JSON_Interstitials::initializedInterstitials = false;
  NavMeshMovement::canMove = false;
  LookAt::lookAtRobot = false;
  LookAt::lookAtVehicle = false;
  resetPromoStatics();
}
