#pragma once
// The bike's engine: a looping engine clip whose pitch follows the bike's speed.
// The sound is a set of short loops of the same engine recorded at rising firing
// rates (tools/make_sounds.py), lowest first: the one nearest the bike's speed plays,
// and it changes only once the speed has moved well into the next loop's band, so a
// steady ride does not flutter between two. Between the loops' own rates the loop
// playing is sped up or slowed down (its pitch) to the firing rate of the speed, so
// the engine's note glides with the speed and a change of loop keeps the same note.
// The volume rises with speed and throttle.

#include <string>
#include <vector>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/kits/BikeController.h"

namespace ss {
class TypeRegistry;
}

class BikeEngineSound : public ss::Component {
 public:
  // --- scene data ---
  /// The loops from idle to top speed, by clip name.
  std::vector<std::string> clips;
  /// The firing rate (Hz) each loop was recorded at, one per clip; without them every
  /// loop plays at its own rate.
  std::vector<float> firing;
  /// Volume at idle and at top speed with full throttle.
  float idleVolume = 0.35f;
  float fullVolume = 0.9f;

  // --- run time ---
  /// Index into `clips` of the loop playing; -1 when none.
  int playing = -1;

  static void bind(ss::TypeRegistry& r);

  /// The loop for `speedFraction` (|speed| / top speed, 0..1) given the loop playing now
  /// (-1 for none) among `count` loops; a loop is kept until the speed is more than
  /// 0.6 of a band away from it.
  static int loopFor(float speedFraction, int current, int count);
  /// The pitch to play loop `playing` at so it fires at the rate of `speedFraction`:
  /// the rates in `firing` spread evenly over the speed, interpolated between. 1 when
  /// `firing` does not give a positive rate for the loop.
  static float pitchFor(float speedFraction, int playing, const std::vector<float>& firing);

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  std::vector<ss::audio::ClipPtr> loaded_;
  ss::AudioSource* source_ = nullptr;
  ss::BikeController* bike_ = nullptr;
};
