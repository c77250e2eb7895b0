#pragma once
// What the player sees during the five seconds of a change of form: the robot folding
// into the bike (or the bike unfolding into the robot). It sits on the transformation
// model's visible body and plays each time that body is shown. Over the change, one part
// after another of the robot swings down and tucks in toward the bike's frame while
// shrinking away; the bike's frame rises and its wheels slide out and spin into place;
// sparks fly from the joints the whole time and a flash marks the moment the new form
// is complete. Going from the bike to the robot plays the same backwards.
//
// The parts are moved in the late step, after the model's animator, from the poses they
// had when the body was first shown.

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SceneComponents.h"

class TransformationShow : public ss::Component {
 public:
  static void bind(ss::TypeRegistry& r);

  /// Seconds a change lasts (the change of form's own delay).
  static constexpr float kChangeSeconds = 5.0f;
  /// Share of the change (robot to bike) at which the new form is complete and flashes.
  static constexpr float kCompleteAt = 0.8f;

  // --- scene data ---
  /// The robot's parts, in the order they fold.
  std::vector<ss::Ref<ss::GameObject>> robotParts;
  /// The bike's parts (frame, wheels), in the order they come out.
  std::vector<ss::Ref<ss::GameObject>> bikeParts;
  /// Sparks while the parts move, and the flash at completion (played once per change).
  ss::Ref<ss::ParticleSystemComponent> sparks;
  ss::Ref<ss::ParticleSystemComponent> flash;
  /// The whirr of the change, played once as each change starts on the body's AudioSource
  /// (heard from where the change happens). Empty: silent.
  std::string clip;

  // --- run time ---
  /// Seconds since this change started, and whether it goes from the robot to the bike.
  float elapsed = 0.0f;
  bool toBike = true;

  /// Remembers the parts' resting poses.
  void Awake() override;
  /// Starts a change in the direction the form flag gives.
  void OnEnable() override;
  /// Poses the parts for this moment of the change.
  void LateUpdate() override;

  /// How far the robot has gone toward the bike, 0..1, at this moment.
  float progress() const;

 private:
  struct Rest {
    ss::Ref<ss::GameObject> part;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  void pose(float s);
  std::vector<Rest> robotRest_;
  std::vector<Rest> bikeRest_;
  bool flashed_ = false;
  ss::AudioSource* source_ = nullptr;
  ss::audio::ClipPtr clip_;
};
