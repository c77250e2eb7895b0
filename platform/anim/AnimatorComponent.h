#pragma once
// The animator of a model: a state machine from a controller file under
// assets/animations, whose pose is applied each frame to the object's child
// parts by name (the animation system does that after the per-frame calls).
// Parameters set before the controller is loaded are kept and handed over.

#include <map>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

namespace ss {

class Animator : public Component {
 public:
  /// Controller file, relative to assets/animations (e.g. "robot.controller.json").
  std::string controller;

  void SetBool(const std::string& name, bool value) {
    bools_[name] = value;
    if (runtime) runtime->setBool(name, value);
  }
  bool GetBool(const std::string& name) const {
    if (runtime) return runtime->getBool(name);
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void SetFloat(const std::string& name, float value) {
    floats_[name] = value;
    if (runtime) runtime->setFloat(name, value);
  }
  /// Moves the float toward `value`, critically damped over `dampTime` seconds, for a frame of `deltaTime`.
  void SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    if (runtime) {
      runtime->setFloat(name, value, dampTime, deltaTime);
      floats_[name] = runtime->getFloat(name);
    } else {
      floats_[name] = value;
    }
  }
  float GetFloat(const std::string& name) const {
    if (runtime) return runtime->getFloat(name);
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }
  /// True when the current state of layer 0 is `stateName`.
  bool IsInState(const std::string& stateName) const { return runtime && runtime->isInState(stateName); }
  std::string currentStateName() const { return runtime ? std::string(runtime->currentStateName()) : std::string(); }

  // --- for the animation system ---
  std::unique_ptr<anim::Animator> runtime;
  /// Hands parameters set before loading over to a newly made runtime.
  void applyStoredParameters() {
    if (!runtime) return;
    for (const auto& [n, v] : bools_) runtime->setBool(n, v);
    for (const auto& [n, v] : floats_) runtime->setFloat(n, v);
  }

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
};

}  // namespace ss
