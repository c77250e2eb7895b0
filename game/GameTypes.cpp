/*
 * Fills a type registry with the game's components and keeps one such registry for the whole
 * process. registerGameTypes() works on whatever registry it is handed, so a caller can fill one
 * of its own. processTypes() builds the shared one when it is first wanted, and both gameTypes()
 * and resetAllStatics() go through it. A new component needs its header among the includes and its
 * bind() line in the list; without that line, nothing its bind() would register reaches the shared
 * registry or the reset of statics.
 */
#include "game/GameTypes.h"

#include "game/cameras/CameraFollow.h"
#include "game/cameras/CameraShake.h"
#include "game/cameras/FitFieldOfView.h"
#include "game/cameras/Camera_touchPad_rotate.h"
#include "game/cameras/MiniMapCameraFollow.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/LookAt.h"
#include "game/enemies/MoveTowards.h"
#include "game/enemies/NavMeshMovement.h"
#include "game/enemies/ObjectRotation.h"
#include "game/level/CarDestruction.h"
#include "game/level/DamageHandler.h"
#include "game/level/GamePlay.h"
#include "game/level/FightHud.h"
#include "game/level/GameSetup.h"
#include "game/level/HealthManager.h"
#include "game/level/HitCheck.h"
#include "game/level/HitFlash.h"
#include "game/level/hittingBuildings.h"
#include "game/level/LevelEarnings.h"
#include "game/level/MissionLook.h"
#include "game/level/PathRunStart.h"
#include "game/menus/CoverPicture.h"
#include "game/menus/DailyBonus.h"
#include "game/menus/GunSelection.h"
#include "game/menus/HanddlingRewardedVideos.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LoadingFirstScene.h"
#include "game/menus/LoadingScreen.h"
#include "game/state/LinkNotice.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/MissionStory.h"
#include "game/menus/MultiResGameObject.h"
#include "game/menus/ShrinkToFit.h"
#include "game/menus/SoundToggle.h"
#include "game/menus/PlayerSelection.h"
#include "game/menus/SplashScreen.h"
#include "game/menus/StoryExit.h"
#include "game/menus/StoryStart.h"
#include "game/menus/TapTargetButton.h"
#include "game/menus/TextTyping.h"
#include "game/menus/UserConsentManager.h"
#include "game/menus/WorldCaption.h"
#include "game/player/BikeEngineSound.h"
#include "game/player/BikeUIControls.h"
#include "game/player/BulletScript.h"
#include "game/player/CarFunctionality.h"
#include "game/player/ChosenGunLook.h"
#include "game/player/ChosenRobotLook.h"
#include "game/player/FallRecovery.h"
#include "game/player/FootstepSounds.h"
#include "game/player/JoystickEvent.h"
#include "game/player/PlayerFireInput.h"
#include "game/player/RobotLocomotion.h"
#include "game/player/RobotPlay.h"
#include "game/player/RobotTransformation.h"
#include "game/player/TransformationShow.h"
#include "game/promo/FacebookScript.h"
#include "game/promo/JSON_D.h"
#include "game/promo/JSON_Interstitials.h"
#include "game/promo/LocalInterstitialCall.h"
#include "game/promo/NativeShareScript.h"
#include "game/promo/PromoRowLayout.h"
#include "game/promo/TidecallStart.h"
#include "game/promo/imageContainer.h"
#include "game/promo/imageScroller.h"
#include "platform/kits/BikeAndCameraKitTypes.h"

// One line per class: each registers its own fields, methods, routines and class-level
// statics in its bind(), beside its code. The list is written out rather than filled by
// static initialisers, which the linker drops from a static library when nothing else
// names their file, and so that the order of registration is plain to read.
void registerGameTypes(ss::TypeRegistry& r) {
  // The kit's types go in through one call, ahead of the game's own; whatever one call adds is in
  // the registry before the next begins.
  ss::registerBikeAndCameraKitTypes(r);
  // level
  CarDestruction::bind(r);
  DamageHandler::bind(r);
  GamePlay::bind(r);
  GameSetup::bind(r);
  HealthManager::bind(r);
  FightHud::bind(r);
  HitCheck::bind(r);
  HitFlash::bind(r);
  hittingBuildings::bind(r);
  LevelEarnings::bind(r);
  MissionLook::bind(r);
  PathRunStart::bind(r);
  // enemies
  EnemyAI::bind(r);
  LookAt::bind(r);
  MoveTowards::bind(r);
  NavMeshMovement::bind(r);
  ObjectRotation::bind(r);
  // player
  BikeEngineSound::bind(r);
  BikeUIControls::bind(r);
  BulletScript::bind(r);
  CarFunctionality::bind(r);
  ChosenGunLook::bind(r);
  ChosenRobotLook::bind(r);
  FallRecovery::bind(r);
  FootstepSounds::bind(r);
  JoystickEvent::bind(r);
  PlayerFireInput::bind(r);
  RobotLocomotion::bind(r);
  RobotPlay::bind(r);
  RobotTransformation::bind(r);
  TransformationShow::bind(r);
  // cameras
  CameraFollow::bind(r);
  CameraShake::bind(r);
  FitFieldOfView::bind(r);
  Camera_touchPad_rotate::bind(r);
  MiniMapCameraFollow::bind(r);
  // menus
  CoverPicture::bind(r);
  DailyBonus::bind(r);
  GunSelection::bind(r);
  HanddlingRewardedVideos::bind(r);
  LevelSelection::bind(r);
  LoadingFirstScene::bind(r);
  LoadingScreen::bind(r);
  MainMenu::bind(r);
  // The header of this class sits in game/state, though it is registered with the menus.
  LinkNotice::bind(r);
  MissionSelection::bind(r);
  MissionStory::bind(r);
  MultiResGameObject::bind(r);
  PlayerSelection::bind(r);
  ShrinkToFit::bind(r);
  SoundToggle::bind(r);
  SplashScreen::bind(r);
  StoryExit::bind(r);
  StoryStart::bind(r);
  TapTargetButton::bind(r);
  TextTyping::bind(r);
  UserConsentManager::bind(r);
  WorldCaption::bind(r);
  // promo
  FacebookScript::bind(r);
  // No include above carries the name of this class, nor of facebooksharing, OnInterstitialCalled
  // or imageContainerExit below. They are declared in headers named after something else, so an
  // include that looks unneeded may be what these lines depend on.
  FacebookDemo::bind(r);
  facebooksharing::bind(r);
  JSON_D::bind(r);
  JSON_Interstitials::bind(r);
  LocalInterstitialCall::bind(r);
  OnInterstitialCalled::bind(r);
  NativeShareScript::bind(r);
  PromoRowLayout::bind(r);
  TidecallStart::bind(r);
  imageContainer::bind(r);
  imageContainerExit::bind(r);
  imageScroller::bind(r);
}

namespace {

/// The game's types, registered once for the process: the class-level statics are the
/// process's own, whichever registry names them.
const ss::TypeRegistry& processTypes() {
  // Wraps the registry so that a constructor can fill it: once the static below is initialised,
  // registration is complete and the registry can be handed out as const.
  struct Table {
    ss::TypeRegistry registry;
    Table() { registerGameTypes(registry); }
  };
  // Built on the first call, with concurrent first callers made to wait. A bind() must not call
  // gameTypes() or resetAllStatics(), as re-entering this initialisation while it runs is
  // undefined behaviour.
  static const Table table;
  return table.registry;
}
}  // namespace

// Registers the types first if nothing has asked for them yet. The statics belong to the classes
// and not to a registry, so the reset reaches the whole process; the fragment bench calls it
// before each measurement so that one run does not inherit the state of the last.
void resetAllStatics() { processTypes().resetStatics(); }

// Returns the same object on each call. To add further types, fill a separate registry with
// registerGameTypes().
const ss::TypeRegistry& gameTypes() { return processTypes(); }
