/*
 * Averages poses incrementally: add() folds each incoming pose into a running value per part and
 * channel, and result() copies those values out. Each channel carries its own weight total, so a
 * pose that leaves a channel out does not dilute it.
 */
#include "platform/anim/PoseBlend.h"

#include <algorithm>

namespace ss::anim {
namespace {

/// Fraction by which a running average moves toward a new sample of weight `added`
/// once `total` (which already includes `added`) has been accumulated.
float shareOf(float added, float total) { return total > 0.0f ? added / total : 0.0f; }

}  // namespace

void PoseMixer::add(const Pose& pose, float weight) {
  weight = std::max(weight, 0.0f);
  for (const auto& [name, incoming] : pose.parts()) {
    auto found = parts_.find(name);
    if (found == parts_.end()) {
      found = parts_.emplace(name, Accumulated{}).first;
    }
    Accumulated& acc = found->second;
    if (incoming.has(Channel::Position)) {
      // The first sample is taken whole, even at weight 0. A later sample of weight 0.5 then has
      // share 0.5 / 0.5 = 1 and replaces it.
      if (!acc.value.has(Channel::Position)) {
        acc.value.setPosition(incoming.position);
        acc.positionWeight = weight;
      } else {
        // The total must grow before the share is taken: weights 1 then 3 give 3 / 4, leaving (a +
        // 3b) / 4.
        acc.positionWeight += weight;
        acc.value.position = glm::mix(acc.value.position, incoming.position, shareOf(weight, acc.positionWeight));
      }
    }
    if (incoming.has(Channel::Rotation)) {
      if (!acc.value.has(Channel::Rotation)) {
        acc.value.setRotation(incoming.rotation);
        acc.rotationWeight = weight;
      } else {
        acc.rotationWeight += weight;
        // With three or more rotations, chained slerps depend on the order of the add() calls.
        acc.value.rotation =
            glm::normalize(glm::slerp(acc.value.rotation, incoming.rotation, shareOf(weight, acc.rotationWeight)));
      }
    }
    if (incoming.has(Channel::Scale)) {
      if (!acc.value.has(Channel::Scale)) {
        acc.value.setScale(incoming.scale);
        acc.scaleWeight = weight;
      } else {
        acc.scaleWeight += weight;
        acc.value.scale = glm::mix(acc.value.scale, incoming.scale, shareOf(weight, acc.scaleWeight));
      }
    }
  }
}

Pose PoseMixer::result() const {
  Pose pose;
  for (const auto& [name, acc] : parts_) {
    pose.set(name, acc.value);
  }
  return pose;
}

Pose blendPoses(const Pose& from, const Pose& to, float weight) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  PoseMixer mixer;
  mixer.add(from, 1.0f - weight);
  mixer.add(to, weight);
  return mixer.result();
}

}  // namespace ss::anim
