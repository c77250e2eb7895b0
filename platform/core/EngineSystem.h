#pragma once
// A part of the engine that joins the frame: physics, navigation, animation,
// rendering, audio and input each plug in as one. The World calls them at
// their places in the frame order (see World.h).
//
// Systems are told of components as they come and go, so none has to walk every
// object of the scene to find its own: a component is "in" from the moment it is
// enabled on an object active in the hierarchy until it is disabled, its object is
// deactivated or it is destroyed. A system keeps what it needs in its own list
// (see ComponentSet.h). A system added to a World with live components hears of
// each of them once, as if they had just been enabled.

namespace ss {

class World;
class GameObject;
class Component;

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
  /// `component` is now enabled on an object active in the hierarchy; its OnEnable runs next.
  virtual void onComponentEnabled(World&, Component& /*component*/) {}
  /// `component` was disabled, its object deactivated, or it is being destroyed; its
  /// OnDisable runs next. Comes only after onComponentEnabled for the same component.
  virtual void onComponentDisabled(World&, Component& /*component*/) {}
  /// An object is about to be freed (its components have had OnDisable and OnDestroy).
  virtual void onObjectDestroyed(World&, GameObject&) {}
  /// A scene has just been built (its objects exist and have had Awake and OnEnable).
  virtual void onSceneLoaded(World&) {}
};

}  // namespace ss
