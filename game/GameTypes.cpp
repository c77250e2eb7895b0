#include "game/GameTypes.h"

#include "game/enemies/EnemyAI.h"
#include "game/enemies/LookAt.h"
#include "game/enemies/MoveTowards.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/enemies/ObjectRotation.h"
#include "game/level/CarDestruction.h"
#include "game/level/DamageHandler.h"
#include "game/level/GamePlay.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/level/HitCheck.h"
#include "game/level/hittingBuildings.h"
#include "game/menus/HanddlingRewardedVideos.h"
#include "game/menus/StartScreen.h"

namespace {

void registerLevelTypes(ss::TypeRegistry& r) {
  using G = GameSetup;
  r.add<G>("GameSetup")
      .field("player", &G::player)
      .field("PlayerSpawnPoints", &G::PlayerSpawnPoints)
      .field("enemyRobots", &G::enemyRobots)
      .field("maxTime", &G::maxTime)
      .field("isTimeCount", &G::isTimeCount)
      .field("timeBar", &G::timeBar)
      .field("timeText", &G::timeText)
      .field("targetText", &G::targetText)
      .field("cashText", &G::cashText)
      .field("levelNoText", &G::levelNoText)
      .field("missionStatement", &G::missionStatement)
      .field("missionStatementDialogue", &G::missionStatementDialogue)
      .field("howToPlay", &G::howToPlay)
      .field("swipeSprite", &G::swipeSprite)
      .field("GamePlayObjects", &G::GamePlayObjects)
      .field("robotControls", &G::robotControls)
      .field("bikeControls", &G::bikeControls)
      .field("pauseButton", &G::pauseButton)
      .field("pauseDialogue", &G::pauseDialogue)
      .field("successDialogue", &G::successDialogue)
      .field("timeUpDialogue", &G::timeUpDialogue)
      .field("gameOverDialogue", &G::gameOverDialogue)
      .field("crashDialogue", &G::crashDialogue)
      .field("NextLevelRewardedPanel", &G::NextLevelRewardedPanel)
      .field("rewardedCash", &G::rewardedCash)
      .method("btn_Play", &G::btn_Play)
      .method("HowToPlay", &G::HowToPlay)
      .method("HideUI", &G::HideUI)
      .method("ShowUI", &G::ShowUI)
      .method("GameOver", &G::GameOver)
      .method("LevelFinish", &G::LevelFinish)
      .method("Pause", &G::Pause)
      .method("Resume", &G::Resume)
      .method("btn_restart", &G::btn_restart)
      .method("btn_next", &G::btn_next)
      .method("btn_main", &G::btn_main)
      .method("ChangeScene", &G::ChangeScene)
      .method("ButtonCheck", &G::ButtonCheck)
      .method("ShowRewardedVideo", &G::ShowRewardedVideo)
      .method("OnRewardedVideoComplete", &G::OnRewardedVideoComplete)
      .method("next_level_rewardedVideo", &G::next_level_rewardedVideo)
      .method("RewardComplete_unlock_next_level", &G::RewardComplete_unlock_next_level)
      .method("back_btn_RewardComplete_unlock_next_level", &G::back_btn_RewardComplete_unlock_next_level)
      .method("CoinsDeduction", &G::CoinsDeduction)
      .method("HealthIncrement", &G::HealthIncrement);

  r.add<GamePlay>("GamePlay").field("maxTarget", &GamePlay::maxTarget);

  using H = HealthManager;
  r.add<H>("HealthManager")
      .field("behaviour", &H::behaviour)
      .field("maxHealth", &H::maxHealth)
      .field("healthProgress", &H::healthProgress)
      .field("smokeParticles", &H::smokeParticles)
      .field("wreckedPrefab", &H::wreckedPrefab)
      .method("ApplyDamage", &H::ApplyDamage)
      .method("FinishGame", &H::FinishGame);

  r.add<DamageHandler>("DamageHandler")
      .field("applyDamage", &DamageHandler::applyDamage)
      .field("behaviour", &DamageHandler::behaviour);
  r.add<HitCheck>("HitCheck");
  r.add<hittingBuildings>("hittingBuildings").field("hm", &hittingBuildings::hm);

  r.add<CarDestruction>("CarDestruction")
      .field("Fire", &CarDestruction::Fire)
      .field("Explosion", &CarDestruction::Explosion)
      .method("Destroy", &CarDestruction::Destroy)
      .routine("ExplosionDelay", &CarDestruction::ExplosionDelay);
}

void registerEnemyTypes(ss::TypeRegistry& r) {
  r.add<EnemyAI>("EnemyAI").field("isAlive", &EnemyAI::isAlive);
  r.add<NavMeshMovement>("NavMeshMovement")
      .field("MovingPoints", &NavMeshMovement::MovingPoints)
      .field("targetSwitchDistance", &NavMeshMovement::targetSwitchDistance)
      .method("PauseMovement", &NavMeshMovement::PauseMovement)
      .method("ResumeMovement", &NavMeshMovement::ResumeMovement);
  r.add<MoveTowards>("MoveTowards")
      .field("MovingPoints", &MoveTowards::MovingPoints)
      .field("moveSpeed", &MoveTowards::moveSpeed)
      .field("damping", &MoveTowards::damping)
      .field("isMove", &MoveTowards::isMove);
  r.add<LookAt>("LookAt");
  r.add<ObjectRotation>("ObjectRotation")
      .field("speed", &ObjectRotation::speed)
      .field("x", &ObjectRotation::x)
      .field("y", &ObjectRotation::y)
      .field("z", &ObjectRotation::z)
      .field("canMove", &ObjectRotation::canMove);
}

void registerMenuTypes(ss::TypeRegistry& r) {
  r.add<HanddlingRewardedVideos>("HanddlingRewardedVideos")
      .field("gamesetup", &HanddlingRewardedVideos::gamesetup)
      .method("showRewarded_unlock_next_level_", &HanddlingRewardedVideos::showRewarded_unlock_next_level_)
      .method("OnRewardComplete", &HanddlingRewardedVideos::OnRewardComplete);
  r.add<StartScreen>("StartScreen")
      .field("levelButtons", &StartScreen::levelButtons)
      .field("cashText", &StartScreen::cashText)
      .method("PlayLevel", &StartScreen::PlayLevel)
      .method("Quit", &StartScreen::Quit);
}

}  // namespace

void registerGameTypes(ss::TypeRegistry& registry) {
  registerLevelTypes(registry);
  registerEnemyTypes(registry);
  registerMenuTypes(registry);
}
