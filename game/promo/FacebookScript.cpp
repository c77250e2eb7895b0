/*
 * Connects the game to the social network's SDK. One component survives scene loads and starts the
 * SDK, while the sharing, login and request operations are static and take the world, so they work
 * without that component. Each fetches the service anew and gives up after a warning when there is
 * none. Results come back later through callbacks, which hold a pointer to the world rather than
 * to a component.
 */
#include "game/promo/FacebookScript.h"

#include "game/state/GameServices.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Analytics.h"

void facebooksharing::bind(ss::TypeRegistry& r) { r.add<facebooksharing>("facebooksharing"); }

void FacebookDemo::bind(ss::TypeRegistry& r) {
  r.add<FacebookDemo>("FacebookDemo")
      .method("OnShareButtonClicked", &FacebookDemo::OnShareButtonClicked)
      .method("OnRequestButtonClicked", &FacebookDemo::OnRequestButtonClicked)
      .method("OnLoginButtonClicked", &FacebookDemo::OnLoginButtonClicked);
}

void FacebookScript::bind(ss::TypeRegistry& r) {
  r.add<FacebookScript>("FacebookScript")
      .classStatic("instance", &FacebookScript::instance)
      .method("Share", &FacebookScript::Share)
      .method("LogIn", &FacebookScript::LogIn)
      .method("LogOut", &FacebookScript::LogOut)
      .method("Request", &FacebookScript::Request);
}

namespace {

// Returns null after logging the warning, so callers only need to return.
ss::SocialNetwork* socialOf(ss::World& world) {
  auto* social = world.service<ss::SocialNetwork>();
  if (!social) world.log().warning("no social network service: the request is dropped");
  return social;
}
}  // namespace

void FacebookScript::Awake() {
  if (!instance) {
    instance = this;
    // The topmost ancestor is the object handed over to be kept, so the whole hierarchy above this
    // component stays with it.
    ss::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    world().keepAcrossLoads(&root->gameObject());
  } else if (instance.get() != this) {
    world().destroy(&gameObject());
  }
}

void FacebookScript::OnDestroy() {
  // A discarded copy is destroyed too, and must not clear the reference to the live component.
  if (instance.get() == this) instance = nullptr;
}

void FacebookScript::Start() {
  // A copy already marked for destruction must not start the SDK a second time.
  if (instance.get() != this) return;
  ss::SocialNetwork* social = socialOf(world());
  if (!social) return;
  if (social->isInitialized()) {
    social->activateApp();
    return;
  }
  // The callbacks capture the world, not this component, so they do not depend on it still
  // existing; the world itself must outlive them.
  ss::World* w = &world();
  social->init(
      [w] {
        ss::SocialNetwork* sdk = w->service<ss::SocialNetwork>();
        if (sdk && sdk->isInitialized())
          sdk->activateApp();
        else
          w->log().info("Couldn't Initialize");
      },
      [w](bool gameShown) { w->setTimeScale(gameShown ? 1.0f : 0.0f); });
}

void FacebookScript::FacebookShare(ss::World& world, const std::string& url) {
  ss::SocialNetwork* social = socialOf(world);
  if (!social) return;
  // The dialog mode is chosen before the link is shared, so that it applies to this share.
  social->useWebShareDialog();
  ss::World* w = &world;
  social->shareLink(ss::ShareLink{url, "", "", ""}, [w](const ss::ShareResult& result) { ShareCallback(*w, result); });
}

void FacebookScript::ShareCallback(ss::World& world, const ss::ShareResult& result) {
  ss::Log& log = world.log();
  log.info("Result RawResult: " + result.rawResult);
  log.info("Result PostId: " + result.postId);
  log.info("Result Error: " + result.error);
  log.info(std::string("Result Cancel: ") + (result.cancelled ? "True" : "False"));
  // Cancelling counts as failure even with an empty error text; no progress is stored and the
  // scene is not reloaded.
  if (result.cancelled || !result.error.empty()) {
    log.info("ShareLink Error: " + result.error);
    game::designEvent(world, "FacebookSharing:Reward:fail");
    return;
  }
  if (result.postId.empty()) {
    // Stored and flushed before the reload below, so the reloaded scene can already read the new
    // values. Without a preference store nothing is saved, but the event and the reload still
    // happen.
    if (auto* prefs = world.service<ss::PreferenceStore>()) {
      prefs->setInt(keys::MissionOpen, 6);
      prefs->setInt(keys::LevelOpen, 30);
      prefs->flush();
    }
    log.info("ShareLink success! else ");
    game::designEvent(world, "FacebookSharing:Reward:UnlockAllLevels");
    Reload(world);
  } else {
    log.info("Error " + result.postId);
    game::designEvent(world, "FacebookSharing:Reward:fail");
  }
}

// No callback is passed, so nothing here learns whether the login succeeded.
void FacebookScript::FacebookLogIn(ss::World& world) {
  if (ss::SocialNetwork* social = socialOf(world))
    social->logInWithReadPermissions({"public_profile", "email", "user_friends"});
}

void FacebookScript::FacebookLogOut(ss::World& world) {
  if (ss::SocialNetwork* social = socialOf(world)) social->logOut();
}

void FacebookScript::FacebookRequest(ss::World& world, const std::string& message) {
  ss::SocialNetwork* social = socialOf(world);
  if (!social) return;
  ss::World* w = &world;
  social->appRequest(message, [w](const ss::AppRequestResult& result) {
    if (result.cancelled || !result.error.empty())
      w->log().info("AppRequest Error: " + result.error);
    else
      w->log().info("`app request success");
  });
}

void FacebookScript::Reload(ss::World& world) {
  world.scenes().loadScene(world.scenes().activeSceneIndex());
  // Time may stand at 0 when the reload is asked for; without this the reloaded scene would start
  // frozen.
  world.setTimeScale(1.0f);
}
