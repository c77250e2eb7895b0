#pragma once
// Sharing the game on the social network. The one persistent FacebookScript
// starts the network's SDK; the class-wide operations share a link (a
// successful share opens every mission and level at once), log in and out and
// send app requests. They reach the SDK, preference store and analytics through
// the world's services.

#include <string>

#include "platform/core/Component.h"
#include "platform/services/SocialNetwork.h"

class FacebookScript : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// The live component (null before one is created).
  static inline ss::Ref<FacebookScript> instance;

  /// The first becomes `instance` and is kept across loads; a later copy destroys its object.
  void Awake() override;
  /// Activates the SDK when it is initialised; otherwise starts its initialisation.
  void Start() override;

  /// Shares `url` through the SDK's web dialog; ShareCallback gets the result. Returns at once.
  static void FacebookShare(ss::World& world, const std::string& url);
  /// Handles a share result: logs it, and on success (no error, not cancelled, no post
  /// identifier) stores "MissionOpen" = 6 and "LevelOpen" = 30, flushes and reloads the scene.
  static void ShareCallback(ss::World& world, const ss::ShareResult& result);
  /// Logs in with the read permissions "public_profile", "email", "user_friends".
  static void FacebookLogIn(ss::World& world);
  static void FacebookLogOut(ss::World& world);
  /// Sends an app request with `message`; the result is only logged.
  static void FacebookRequest(ss::World& world, const std::string& message);
  /// Reloads the active scene by build index, then sets the time scale to 1.
  static void Reload(ss::World& world);

  /// The same operations for scene bindings.
  void Share(std::string url) { FacebookShare(world(), url); }
  void LogIn() { FacebookLogIn(world()); }
  void LogOut() { FacebookLogOut(world()); }
  void Request(std::string message) { FacebookRequest(world(), message); }

  void OnDestroy() override;
};

/// Forwards scene buttons to FacebookScript.
class FacebookDemo : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  void OnShareButtonClicked(std::string link) { FacebookScript::FacebookShare(world(), link); }
  void OnRequestButtonClicked(std::string message) { FacebookScript::FacebookRequest(world(), message); }
  void OnLoginButtonClicked() { FacebookScript::FacebookLogIn(world()); }
};

/// A marker with no state and no behaviour.
class facebooksharing : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);
};
