#pragma once

#include "platform/anim/AnimatorController.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ss::anim {

/// The live parameter values of one animator. Only parameters declared by the controller exist;
/// setting an undeclared name or one of another type does nothing and returns false, reading
/// one returns false / 0.
class AnimatorParameters {
 public:
  /// Parameters at their declared defaults.
  explicit AnimatorParameters(const std::vector<ParameterDefinition>& definitions);

  /// Sets a bool parameter.
  bool setBool(std::string_view name, bool value);
  /// Value of a bool parameter.
  [[nodiscard]] bool getBool(std::string_view name) const;

  /// Sets a float parameter at once; its damping velocity is reset to 0.
  bool setFloat(std::string_view name, float value);
  /// Moves a float parameter toward `target` by one damped step (see smoothDamp), keeping its
  /// own velocity between calls. `dampTime` and `deltaTime` are seconds.
  bool setFloat(std::string_view name, float target, float dampTime, float deltaTime);
  /// Value of a float parameter.
  [[nodiscard]] float getFloat(std::string_view name) const;

  /// Sets a trigger; it stays set until a transition consumes it or it is reset.
  bool setTrigger(std::string_view name);
  /// Clears a trigger.
  bool resetTrigger(std::string_view name);
  /// True while a trigger is set.
  [[nodiscard]] bool isTriggerSet(std::string_view name) const;

  /// Type of the parameter called `name`, or nullopt when undeclared.
  [[nodiscard]] std::optional<ParameterType> typeOf(std::string_view name) const;

 private:
  struct Value {
    ParameterType type = ParameterType::Float;
    float number = 0.0f;
    float velocity = 0.0f;
    bool flag = false;
  };
  Value* findTyped(std::string_view name, ParameterType type);
  [[nodiscard]] const Value* findTyped(std::string_view name, ParameterType type) const;

  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace ss::anim
