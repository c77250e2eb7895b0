#include "game/GameTypes.h"

#include "game/cameras/CameraFollow.h"
#include "game/cameras/Camera_touchPad_rotate.h"
#include "game/cameras/MiniMapCameraFollow.h"
#include "game/player/BikeUIControls.h"
#include "game/player/ChosenRobotLook.h"
#include "game/player/CarFunctionality.h"
#include "game/player/RobotTransformation.h"
#include "platform/kits/BikeAndCameraKitTypes.h"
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
#include "game/level/MissionLook.h"
#include "game/level/hittingBuildings.h"
#include "game/menus/HanddlingRewardedVideos.h"
#include "game/menus/SelectionTypes.h"
#include "game/menus/DailyBonus.h"
#include "game/menus/LoadingFirstScene.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MissionStory.h"
#include "game/menus/MultiResGameObject.h"
#include "game/menus/SplashScreen.h"
#include "game/menus/StoryExit.h"
#include "game/menus/StoryStart.h"
#include "game/menus/TextTyping.h"
#include "game/menus/UserConsentManager.h"
#include "game/player/BulletScript.h"
#include "game/player/JoystickEvent.h"
#include "game/player/PlayerFireInput.h"
#include "game/player/RobotLocomotion.h"
#include "game/player/RobotPlay.h"
#include "game/promo/PromoTypes.h"

namespace {

void registerLevelTypes(ss::TypeRegistry& r) {
  MissionLook::bind(r);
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
      .method("CloseHowToPlay", &G::CloseHowToPlay)
      .method("HideUI", &G::HideUI)
      .method("ShowUI", &G::ShowUI)
      .method("GameOver", &G::GameOver)
      .method("LevelFinish", &G::LevelFinish)
      .method("Pause", &G::Pause)
      .method("Resume", &G::Resume)
      .method("OnApplicationFocus", &G::OnApplicationFocus)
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
  r.add<EnemyAI>("EnemyAI")
      .field("lookAtRange", &EnemyAI::lookAtRange)
      .field("attackRange", &EnemyAI::attackRange)
      .field("FireSpeed", &EnemyAI::FireSpeed)
      .field("isAlive", &EnemyAI::isAlive)
      .field("bulletPrefab", &EnemyAI::bulletPrefab)
      .field("bulletSpawn", &EnemyAI::bulletSpawn);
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

void registerPlayerTypes(ss::TypeRegistry& r) {
  r.add<RobotPlay>("RobotPlay")
      .field("bulletPrefab", &RobotPlay::bulletPrefab)
      .field("joyStick", &RobotPlay::joyStick)
      .field("bulletSpawn", &RobotPlay::bulletSpawn)
      .field("FireSpeed", &RobotPlay::FireSpeed)
      .field("playerForm", &RobotPlay::playerForm)
      .method("FireAction", &RobotPlay::FireAction)
      .method("DoFire", &RobotPlay::DoFire)
      .method("ShootRate", &RobotPlay::ShootRate);
  r.add<BulletScript>("BulletScript")
      .field("hitExplosionPrefab", &BulletScript::hitExplosionPrefab)
      .field("palyerDamage", &BulletScript::palyerDamage)
      .field("enemyDamage", &BulletScript::enemyDamage);
  r.add<JoystickEvent>("JoystickEvent").field("animTransDamp", &JoystickEvent::animTransDamp);
  r.add<RobotLocomotion>("RobotLocomotion")
      .field("joyStick", &RobotLocomotion::joyStick)
      .field("walkSpeed", &RobotLocomotion::walkSpeed)
      .field("gravity", &RobotLocomotion::gravity);
  r.add<PlayerFireInput>("PlayerFireInput")
      .field("controlSets", &PlayerFireInput::controlSets)
      .method("FirePressed", &PlayerFireInput::FirePressed)
      .method("FireReleased", &PlayerFireInput::FireReleased);
}

void registerMenuTypes(ss::TypeRegistry& r) {
  r.add<HanddlingRewardedVideos>("HanddlingRewardedVideos")
      .field("gamesetup", &HanddlingRewardedVideos::gamesetup)
      .method("showRewarded_unlock_next_level_", &HanddlingRewardedVideos::showRewarded_unlock_next_level_)
      .method("OnRewardComplete", &HanddlingRewardedVideos::OnRewardComplete);

  using S = MissionStory;
  r.add<S>("MissionStory")
      .field("Images", &S::Images)
      .field("audioClip1", &S::audioClip1Names)
      .field("audioClip2", &S::audioClip2Names)
      .field("audioClip3", &S::audioClip3Names)
      .field("audioClip4", &S::audioClip4Names)
      .field("text1", &S::text1)
      .field("text2", &S::text2)
      .field("text3", &S::text3)
      .field("text4", &S::text4)
      .field("MainCamera", &S::MainCamera)
      .method("SkipBtn", &S::SkipBtn);
  using T = TextTyping;
  r.add<T>("TextTyping")
      .field("clip", &T::clipName)
      .field("StoryText", &T::StoryText)
      .field("StoryBoard", &T::StoryBoard)
      .field("audioSource", &T::audioSource)
      .method("Skip", &T::Skip);
  r.add<StoryStart>("StoryStart").field("first", &StoryStart::first);
  r.add<StoryExit>("StoryExit").field("typewriter", &StoryExit::typewriter).field("sceneName", &StoryExit::sceneName);
}

void registerStartupTypes(ss::TypeRegistry& r) {
  MultiResGameObject::bind(r);
  using U = UserConsentManager;
  r.add<U>("UserConsentManager")
      .field("TermsPanel", &U::TermsPanel)
      .field("PrivacyButton", &U::PrivacyButton)
      .field("Background", &U::Background)
      .method("OnClickYes", &U::OnClickYes)
      .method("OnClickNo", &U::OnClickNo)
      .method("LoadNextScene", &U::LoadNextScene);
  r.add<SplashScreen>("SplashScreen")
      .field("sceneToLoad", &SplashScreen::sceneToLoad)
      .routine("LoadScene", &SplashScreen::LoadScene);
  using L = LoadingFirstScene;
  r.add<L>("LoadingFirstScene")
      .field("loadingbar", &L::loadingbar)
      .field("loadingPanel", &L::loadingPanel)
      .field("AdIconPanel", &L::AdIconPanel);
  using M = MainMenu;
  r.add<M>("MainMenu")
      .field("exitDialogue", &M::exitDialogue)
      .field("play", &M::play)
      .field("feedback_btn", &M::feedback_btn)
      .field("moreapps", &M::moreapps)
      .field("facebook_btn", &M::facebook_btn)
      .field("youtube_btn", &M::youtube_btn)
      .method("btn_play", &M::btn_play)
      .method("begin", &M::begin)
      .method("Exit", &M::Exit)
      .method("btn_yes", &M::btn_yes)
      .method("btn_no", &M::btn_no)
      .method("feedback", &M::feedback)
      .method("more_apps", &M::more_apps)
      .method("privacy_policy", &M::privacy_policy)
      .method("facebook_clicked", &M::facebook_clicked)
      .method("youtube_clicked", &M::youtube_clicked)
      .method("facebookshare", &M::facebookshare);
  r.add<DailyBonus>("DailyBonus")
      .method("SaveFirstTime", &DailyBonus::SaveFirstTime)
      .routine("GiveAllMonsterReward", &DailyBonus::GiveAllMonsterReward);
}

void registerTransformationAndCameraTypes(ss::TypeRegistry& r) {
  ss::registerBikeAndCameraKitTypes(r);
  using T = RobotTransformation;
  r.add<T>("RobotTransformation")
      .field("basicRobot", &T::basicRobot)
      .field("bikeRobot", &T::bikeRobot)
      .field("transformationRobot", &T::transformationRobot)
      .field("FreeLookCameraRig", &T::FreeLookCameraRig)
      .method("Transformation", &T::Transformation)
      .method("completeTransformation", &T::completeTransformation);
  r.add<ChosenRobotLook>("ChosenRobotLook");
  r.add<BikeUIControls>("BikeUIControls")
      .method("BikeAccelForward", &BikeUIControls::BikeAccelForward)
      .method("BikeAccelBack", &BikeUIControls::BikeAccelBack)
      .method("BikeSteer", &BikeUIControls::BikeSteer)
      .method("BikeHandBrake", &BikeUIControls::BikeHandBrake)
      .method("BikeShift", &BikeUIControls::BikeShift);
  r.add<CarFunctionality>("CarFunctionality")
      .field("Carbtn", &CarFunctionality::Carbtn)
      .field("CarPanel", &CarFunctionality::CarPanel)
      .method("Carbtn_func", &CarFunctionality::Carbtn_func)
      .method("Carbtn_panel_back", &CarFunctionality::Carbtn_panel_back);
  using F = CameraFollow;
  r.add<F>("CameraFollow")
      .field("target", &F::target)
      .field("distance", &F::distance)
      .field("height", &F::height)
      .field("heightDamping", &F::heightDamping)
      .field("rotationDamping", &F::rotationDamping)
      .field("angle", &F::angle)
      .field("targetArray", &F::targetArray)
      .field("switchCount", &F::switchCount)
      .method("cameraSwitch", &F::cameraSwitch);
  r.add<MiniMapCameraFollow>("MiniMapCameraFollow")
      .field("target", &MiniMapCameraFollow::target)
      .field("height", &MiniMapCameraFollow::height)
      .field("rotataion", &MiniMapCameraFollow::rotataion)
      .field("player", &MiniMapCameraFollow::player);
  r.add<Camera_touchPad_rotate>("Camera_touchPad_rotate")
      .field("sensitivity", &Camera_touchPad_rotate::sensitivity)
      .field("maxSpeed", &Camera_touchPad_rotate::maxSpeed);
}

}  // namespace

void registerGameTypes(ss::TypeRegistry& registry) {
  registerLevelTypes(registry);
  registerEnemyTypes(registry);
  registerTransformationAndCameraTypes(registry);
  registerPlayerTypes(registry);
  registerMenuTypes(registry);
  registerPromoTypes(registry);
  registerStartupTypes(registry);
  registerSelectionTypes(registry);
}
