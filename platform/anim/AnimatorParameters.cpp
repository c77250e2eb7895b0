/*
 * Holds the current parameter values of one animator in a map keyed by name, filled once from the
 * declarations and never extended afterwards. The typed getters and setters go through findTyped,
 * which treats a wrong type like a missing name, so callers need only one null check. Bools and
 * triggers share the flag field and are told apart by their type alone.
 */
#include "platform/anim/AnimatorParameters.h"

#include "platform/anim/SmoothDamp.h"

namespace ss::anim {

AnimatorParameters::AnimatorParameters(const std::vector<ParameterDefinition>& definitions) {
  for (const auto& definition : definitions) {
    Value value;
    value.type = definition.type;
    value.number = definition.defaultFloat;
    value.flag = definition.defaultBool;
    // emplace does not overwrite, so the first declaration of a repeated name is kept.
    values_.emplace(definition.name, value);
  }
}

AnimatorParameters::Value* AnimatorParameters::findTyped(std::string_view name, ParameterType type) {
  const auto found = values_.find(name);
  // The map's transparent comparator lets a string_view be looked up without building a string.
  return found != values_.end() && found->second.type == type ? &found->second : nullptr;
}

const AnimatorParameters::Value* AnimatorParameters::findTyped(std::string_view name, ParameterType type) const {
  const auto found = values_.find(name);
  return found != values_.end() && found->second.type == type ? &found->second : nullptr;
}

bool AnimatorParameters::setBool(std::string_view name, bool value) {
  Value* parameter = findTyped(name, ParameterType::Bool);
  if (parameter) {
    parameter->flag = value;
  }
  return parameter != nullptr;
}

bool AnimatorParameters::getBool(std::string_view name) const {
  const Value* parameter = findTyped(name, ParameterType::Bool);
  return parameter && parameter->flag;
}

bool AnimatorParameters::setFloat(std::string_view name, float value) {
  Value* parameter = findTyped(name, ParameterType::Float);
  if (parameter) {
    parameter->number = value;
    // Speed left over from earlier damped steps would otherwise carry the next damped step away
    // from the value just set.
    parameter->velocity = 0.0f;
  }
  return parameter != nullptr;
}

bool AnimatorParameters::setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
  Value* parameter = findTyped(name, ParameterType::Float);
  if (parameter) {
    // smoothDamp works on the stored velocity, so successive calls continue one movement instead
    // of starting from rest each time.
    parameter->number = smoothDamp(parameter->number, target, parameter->velocity, dampTime, deltaTime);
  }
  return parameter != nullptr;
}

float AnimatorParameters::getFloat(std::string_view name) const {
  const Value* parameter = findTyped(name, ParameterType::Float);
  return parameter ? parameter->number : 0.0f;
}

bool AnimatorParameters::setTrigger(std::string_view name) {
  Value* parameter = findTyped(name, ParameterType::Trigger);
  if (parameter) {
    parameter->flag = true;
  }
  return parameter != nullptr;
}

bool AnimatorParameters::resetTrigger(std::string_view name) {
  Value* parameter = findTyped(name, ParameterType::Trigger);
  if (parameter) {
    parameter->flag = false;
  }
  // The result tells whether the trigger exists, not whether it was set before.
  return parameter != nullptr;
}

bool AnimatorParameters::isTriggerSet(std::string_view name) const {
  const Value* parameter = findTyped(name, ParameterType::Trigger);
  return parameter && parameter->flag;
}

// Unlike the typed accessors, this finds a parameter of any type.
std::optional<ParameterType> AnimatorParameters::typeOf(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) {
    return std::nullopt;
  }
  return found->second.type;
}

}  // namespace ss::anim
