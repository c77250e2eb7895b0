/*
 * Turns clip JSON into AnimationClip objects and adds them to a ClipLibrary. loadClipFile reads
 * the document and hands it to parseClips, which has readClip build one clip at a time from its
 * channels. The key readers share a running latest key time, passed by reference, which becomes
 * the clip length when the file gives none. Clips added before a fault stay in the library.
 */
#include "platform/anim/ClipFile.h"

#include "platform/anim/JsonField.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace ss::anim {
namespace {

/// Reads the "t" of a key and checks it follows the previous key of the channel.
float readKeyTime(const JsonField& key, std::optional<float> previous) {
  const JsonField timeField = key.member("t");
  const float time = timeField.asNumber();
  if (time < 0.0f) {
    timeField.fail("key time must not be negative");
  }
  // Equal times are refused too: after a key at 0.5, another at 0.5 fails and 0.6 passes. The
  // first key has no previous time to beat.
  if (previous && !(time > *previous)) {
    timeField.fail("key times must increase strictly");
  }
  return time;
}

std::vector<Keyframe<glm::vec3>> readVectorKeys(const JsonField& keys, float& lastTime) {
  std::vector<Keyframe<glm::vec3>> result;
  std::optional<float> previous;
  for (std::size_t i = 0; i < keys.arraySize(); ++i) {
    const JsonField key = keys.element(i);
    const float time = readKeyTime(key, previous);
    result.push_back({time, key.member("value").asVec3()});
    previous = time;
  }
  if (result.empty()) {
    keys.fail("needs at least one key");
  }
  // Times rise within a channel, so its last key is its latest. The max keeps a later time from
  // another channel: 1.2 stays 1.2 when this one ends at 0.5.
  lastTime = std::max(lastTime, result.back().time);
  return result;
}

std::vector<Keyframe<glm::quat>> readRotationKeys(const JsonField& keys, float& lastTime) {
  std::vector<Keyframe<glm::quat>> result;
  std::optional<float> previous;
  for (std::size_t i = 0; i < keys.arraySize(); ++i) {
    const JsonField key = keys.element(i);
    const float time = readKeyTime(key, previous);
    glm::quat rotation;
    // When a key has both fields, "euler" wins and "quaternion" is not read.
    if (auto euler = key.optionalMember("euler")) {
      rotation = rotationFromEulerDegrees(euler->asVec3());
    } else if (auto quaternion = key.optionalMember("quaternion")) {
      const glm::vec4 xyzw = quaternion->asVec4();
      // Normalizing divides by the length, so a quaternion of almost no length is refused first.
      if (glm::length(xyzw) <= 1e-6f) {
        quaternion->fail("a rotation quaternion must not be zero");
      }
      // The file order is x, y, z, w but the constructor takes w first, so [0, 0, 0, 1] becomes
      // the identity rotation.
      rotation = glm::normalize(glm::quat(xyzw.w, xyzw.x, xyzw.y, xyzw.z));
    } else {
      key.fail("a rotation key needs \"euler\" (degrees) or \"quaternion\" ([x, y, z, w])");
    }
    result.push_back({time, rotation});
    previous = time;
  }
  if (result.empty()) {
    keys.fail("needs at least one key");
  }
  lastTime = std::max(lastTime, result.back().time);
  return result;
}

template <typename Value>
void requireWithin(const std::vector<Keyframe<Value>>& keys, float length, const JsonField& channel) {
  // The margin tolerates rounding: with a length of 1, a key at 1.000005 passes and one at 1.1
  // fails.
  if (!keys.empty() && keys.back().time > length + 1e-5f) {
    channel.fail("a key lies after the clip length of " + std::to_string(length) + " s");
  }
}

std::shared_ptr<const AnimationClip> readClip(const JsonField& clip) {
  const std::string name = clip.member("name").asName();
  bool looping = false;
  if (auto loop = clip.optionalMember("loop")) {
    looping = loop->asBool();
  }
  AnimationClip::TrackMap tracks;
  float lastKeyTime = 0.0f;
  const JsonField parts = clip.member("parts");
  if (!parts.value().is_object()) {
    parts.fail("expected an object of part name to channels");
  }
  for (const auto& [partName, partValue] : parts.value().items()) {
    // Looking the part up by name gives the field a path such as clips[0].parts.LeftLeg for
    // errors.
    const JsonField part = parts.member(partName);
    if (partName.empty()) {
      part.fail("a part name must not be empty");
    }
    PartTrack track;
    if (auto keys = part.optionalMember("position")) {
      track.positionKeys = readVectorKeys(*keys, lastKeyTime);
    }
    if (auto keys = part.optionalMember("rotation")) {
      track.rotationKeys = readRotationKeys(*keys, lastKeyTime);
    }
    if (auto keys = part.optionalMember("scale")) {
      track.scaleKeys = readVectorKeys(*keys, lastKeyTime);
    }
    tracks.emplace(partName, std::move(track));
  }
  // Keys that all sit at time 0 leave this at 0, which is refused below, so such a clip needs an
  // explicit "length".
  float length = lastKeyTime;
  if (auto lengthField = clip.optionalMember("length")) {
    length = lengthField->asNumber();
    if (!(length > 0.0f)) {
      lengthField->fail("the clip length must be a positive number of seconds");
    }
    for (const auto& [partName, track] : tracks) {
      const JsonField part = parts.member(partName);
      if (part.has("position")) requireWithin(track.positionKeys, length, part.member("position"));
      if (part.has("rotation")) requireWithin(track.rotationKeys, length, part.member("rotation"));
      if (part.has("scale")) requireWithin(track.scaleKeys, length, part.member("scale"));
    }
  } else if (!(length > 0.0f)) {
    clip.fail("clip '" + name + "' needs a \"length\" (seconds) or keys after time 0");
  }
  try {
    return std::make_shared<const AnimationClip>(name, length, looping, std::move(tracks));
  } catch (const std::invalid_argument& error) {
    // Reports the constructor's complaint with the file and clip path. fail() throws, so no return
    // value is needed here.
    clip.fail(error.what());
  }
}

}  // namespace

glm::quat rotationFromEulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 radians = glm::radians(degrees);
  const glm::quat yaw = glm::angleAxis(radians.y, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat pitch = glm::angleAxis(radians.x, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat roll = glm::angleAxis(radians.z, glm::vec3(0.0f, 0.0f, 1.0f));
  // The right factor acts first, so the order of the product matters once two angles are set. For
  // [0, 90, 0] only yaw acts, turning +Z to +X.
  return glm::normalize(yaw * pitch * roll);
}

void parseClips(const nlohmann::json& document, const std::string& sourceName, ClipLibrary& into) {
  const JsonField root(document, sourceName);
  const JsonField clips = root.member("clips");
  for (std::size_t i = 0; i < clips.arraySize(); ++i) {
    const JsonField clipField = clips.element(i);
    auto clip = readClip(clipField);
    if (!into.add(clip)) {
      clipField.member("name").fail("a clip called '" + clip->name() + "' already exists");
    }
  }
}

void loadClipFile(const std::filesystem::path& path, ClipLibrary& into) {
  // JsonField points into the document, and this temporary lives until parseClips returns.
  parseClips(JsonField::readFile(path), path.string(), into);
}

}  // namespace ss::anim
