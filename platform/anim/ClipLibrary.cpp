/*
 * Keeps shared clips in a map ordered by name, which makes names() sorted and lets the first clip
 * of a name win.
 */
#include "platform/anim/ClipLibrary.h"

namespace ss::anim {

bool ClipLibrary::add(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) {
    return false;
  }
  // The key is copied before the clip pointer is moved into the map.
  const std::string name = clip->name();
  return clips_.emplace(name, std::move(clip)).second;
}

std::shared_ptr<const AnimationClip> ClipLibrary::find(std::string_view name) const {
  const auto found = clips_.find(name);
  return found == clips_.end() ? nullptr : found->second;
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> result;
  result.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) {
    result.push_back(name);
  }
  return result;
}

}  // namespace ss::anim
