/*
 * Stores part transforms in a name-sorted map; set() writes through at(), so a missing entry is
 * created in one place, while find() never adds one.
 */
#include "platform/anim/Pose.h"

namespace ss::anim {

void Pose::set(std::string_view part, const PartTransform& transform) { at(part) = transform; }

const PartTransform* Pose::find(std::string_view part) const {
  const auto found = parts_.find(part);
  return found == parts_.end() ? nullptr : &found->second;
}

PartTransform& Pose::at(std::string_view part) {
  auto found = parts_.find(part);
  if (found == parts_.end()) {
    found = parts_.emplace(std::string(part), PartTransform{}).first;
  }
  return found->second;
}

}  // namespace ss::anim
