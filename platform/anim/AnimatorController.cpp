/*
 * Looks up states and parameters by exact name with a linear scan, so the first of any duplicates
 * wins.
 */
#include "platform/anim/AnimatorController.h"

namespace ss::anim {

std::optional<std::size_t> AnimatorController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) {
      return i;
    }
  }
  return std::nullopt;
}

// The pointer refers into the parameters vector and is invalid once that reallocates.
const ParameterDefinition* AnimatorController::findParameter(std::string_view name) const {
  for (const auto& parameter : parameters) {
    if (parameter.name == name) {
      return &parameter;
    }
  }
  return nullptr;
}

}  // namespace ss::anim
