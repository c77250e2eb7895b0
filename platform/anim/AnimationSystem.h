#pragma once
// The engine system that runs every Animator and Animation component.
//
// Each frame, after routines and delayed calls (see World.h), for every enabled
// Animator / Animation component on an object active in the hierarchy:
//   - on first sight it loads the component's data file from
//     <assetDir>/animations/<file> (controllers and clip files are cached per
//     file and shared between components), makes the runtime and hands over what
//     was asked of the component before (Animator: stored parameters; Animation:
//     the last requested clip, else playAutomatically);
//   - it advances the runtime by the frame's scaled delta time (seconds);
//   - it writes the pose into the local transforms of the object's descendants,
//     matched by name, touching only the channels the pose animates. The name to part
//     map of an object is made once and made again only when the hierarchy changes.
// A bad or missing data file writes one error line naming the file and the
// component's object; that component then stays inert. A disabled component
// does not advance and its parts keep their pose.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/anim/Pose.h"
#include "platform/core/ComponentSet.h"
#include "platform/core/EngineSystem.h"

namespace ss {

class Animator;
class Animation;
class Transform;
class Component;
class GameObject;
class World;

class AnimationSystem : public EngineSystem {
 public:
  /// Adds an AnimationSystem to `world` (once: a second call returns the existing one).
  static AnimationSystem* install(World& world);
  /// The world's animation system, or null when none was installed.
  static AnimationSystem* of(World& world);

  /// Advances every running Animator / Animation by `dt` seconds of scaled time.
  void onAnimate(World& world, float dt) override;
  void onComponentEnabled(World& world, Component& component) override;
  void onComponentDisabled(World& world, Component& component) override;

  /// Writes `pose` into the local transforms of `root`'s descendants (not `root`
  /// itself) whose names match a posed part; channels the pose does not set are left alone.
  static void applyPose(const anim::Pose& pose, GameObject& root);
  /// Descendants of an object by name; the first one met depth first wins a name.
  using PartMap = std::unordered_map<std::string, Transform*>;
  static void collectParts(const Transform& parent, PartMap& out);

  /// Number of controller / clip files read so far (each file is read at most once).
  std::size_t filesRead() const { return filesRead_; }

 private:
  struct CachedController {
    std::shared_ptr<const anim::AnimatorController> controller;
    std::string error;  // empty when the file loaded
  };
  struct CachedClips {
    std::shared_ptr<const anim::ClipLibrary> library;
    std::string error;
  };

  struct CachedParts {
    PartMap parts;
    std::uint64_t structureVersion = 0;
  };
  const PartMap& partsOf(World& world, const Component& component);
  static void applyPose(const anim::Pose& pose, const PartMap& parts);
  void prepare(World& world, Animator& animator);
  void prepare(World& world, Animation& animation);
  const CachedController& controllerFor(World& world, const std::string& file);
  const CachedClips& clipsFor(World& world, const std::string& file);
  bool isInert(const Component& component);
  void markInert(const Component& component);
  void forgetDeadInert();

  std::map<std::string, CachedController> controllers_;
  std::map<std::string, CachedClips> clipFiles_;
  // Lifetime tokens of components whose data could not be loaded; held so the
  // token stays unique while the component lives, dropped once it is gone.
  std::vector<std::shared_ptr<bool>> inert_;
  std::size_t filesRead_ = 0;
  ComponentSet<Animator> animators_;
  ComponentSet<Animation> animations_;
  std::unordered_map<const Component*, CachedParts> parts_;
  std::int64_t framesSincePrune_ = 0;
};

}  // namespace ss
