#pragma once
// A part of the engine that joins the frame: physics, navigation, animation,
// rendering, audio and input each plug in as one. The World calls them at
// their places in the frame order (see World.h).

namespace ss {

class World;
class GameObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Start of the frame: read devices.
  virtual void onInput(World&) {}
  /// One fixed step of `dt` seconds of game time (physics, contact and trigger callbacks).
  virtual void onFixedStep(World&, float /*dt*/) {}
  /// After routines and delayed calls: animation and navigation advance.
  virtual void onAnimate(World&, float /*dt*/) {}
  /// After late calls: draw the frame.
  virtual void onRender(World&) {}
  /// An object is about to be freed (its components have had OnDisable and OnDestroy).
  virtual void onObjectDestroyed(World&, GameObject&) {}
  /// A scene has just been built (its objects exist and have had Awake and OnEnable).
  virtual void onSceneLoaded(World&) {}
};

}  // namespace ss
