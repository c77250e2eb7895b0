/*
 * Builds the error text from file, field and problem, leaving the field out when it is empty.
 */
#include "platform/anim/AnimationDataError.h"

namespace ss::anim {
namespace {

std::string describe(const std::string& file, const std::string& field, const std::string& problem) {
  std::string text = file;
  if (!field.empty()) {
    text += ": " + field;
  }
  return text + ": " + problem;
}

}  // namespace

// The base class is initialized first, so describe reads both strings before they are moved into
// the members.
AnimationDataError::AnimationDataError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(describe(file, field, problem)), file_(std::move(file)), field_(std::move(field)) {}

}  // namespace ss::anim
