/*
 * Compares the contacts Bullet holds after a step with the pairs that were touching after the step
 * before, and raises events for the differences. update() first merges the manifolds into one
 * candidate per pair, then decides which candidates touch, and last raises exits for remembered
 * pairs that no longer do. The remembered set is replaced at the end, so update() has to run once
 * per step for enter, stay and exit to be right.
 */
#include "platform/physics/ContactTracker.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/CollisionObjectInfo.h"

namespace ss::physics {

namespace {

// One pair of bodies during a single update(). The info pointers are not kept beyond it; what an
// exit event needs is copied into Pair.
struct Candidate {
  std::uint64_t key = 0;
  const CollisionObjectInfo* first = nullptr;
  const CollisionObjectInfo* second = nullptr;
  bool trigger = false;
  float minDistance = std::numeric_limits<float>::max();
  std::vector<ContactPoint> points;
};

// Slots 3 and 7 give 3 * 2^32 + 7. Swapping the two gives another key, so the caller must order a
// pair the same way in each step.
std::uint64_t pairKey(BodyId first, BodyId second) { return (std::uint64_t(first.index) << 32) | second.index; }

}  // namespace

void ContactTracker::update(btDispatcher& dispatcher, std::vector<ContactEvent>& out) {
  std::vector<Candidate> candidates;
  std::unordered_map<std::uint64_t, std::size_t> byKey;

  const int manifoldCount = dispatcher.getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    if (manifold->getNumContacts() == 0) continue;
    const auto* info0 = static_cast<const CollisionObjectInfo*>(manifold->getBody0()->getUserPointer());
    const auto* info1 = static_cast<const CollisionObjectInfo*>(manifold->getBody1()->getUserPointer());
    if (info0 == nullptr || info1 == nullptr) continue;
    const bool trigger = info0->trigger != info1->trigger;
    if (info0->trigger && info1->trigger) continue;  // two triggers never report each other
    // The character controller reports its own hits while it moves; only triggers see it here.
    if (!trigger && (info0->character || info1->character)) continue;

    // Triggers come first; plain pairs are ordered by slot so the key is the same every step.
    bool swap = trigger ? info1->trigger : info1->id.index < info0->id.index;
    const CollisionObjectInfo* first = swap ? info1 : info0;
    const CollisionObjectInfo* second = swap ? info0 : info1;
    const std::uint64_t key = pairKey(first->id, second->id);

    // Two bodies may share more than one manifold; their points are gathered in one candidate, so
    // the pair raises its events once.
    auto [it, inserted] = byKey.try_emplace(key, candidates.size());
    if (inserted) candidates.push_back(Candidate{key, first, second, trigger});
    Candidate& c = candidates[it->second];
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      const float distance = pt.getDistance();
      // If no point is near enough, minDistance keeps its huge starting value and the pair fails
      // both distance tests below.
      if (distance > kKeepDistance) continue;
      c.minDistance = std::min(c.minDistance, distance);
      // Bullet's normal points from body 1 toward body 0.
      const glm::vec3 normal = toGlm(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      const glm::vec3 point = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
      c.points.push_back(ContactPoint{point, normal, pt.getAppliedImpulse(), distance});
    }
  }

  std::map<std::uint64_t, Pair> next;
  for (Candidate& c : candidates) {
    const bool wasTouching = touching_.count(c.key) != 0;
    // At 0.01 m a new pair does not touch yet, while one that already touched still does.
    const bool touching = wasTouching ? c.minDistance <= kKeepDistance : c.minDistance <= kEnterDistance;
    if (!touching) continue;
    next.emplace(c.key, Pair{c.first->id, c.second->id, c.first->userHandle, c.second->userHandle, c.trigger});
    auto makeEvent = [&](ContactEventType type) {
      return ContactEvent{type, c.first->id, c.second->id, c.first->userHandle, c.second->userHandle, c.points};
    };
    if (!wasTouching)
      out.push_back(makeEvent(c.trigger ? ContactEventType::TriggerEntered : ContactEventType::CollisionEntered));
    if (c.trigger) out.push_back(makeEvent(ContactEventType::TriggerStay));
  }

  // Exits are built from the remembered Pair, since a pair that has separated may have no
  // candidate in this step.
  for (const auto& [key, pair] : touching_) {
    if (next.count(key) != 0) continue;
    out.push_back(ContactEvent{pair.trigger ? ContactEventType::TriggerExited : ContactEventType::CollisionExited,
                               pair.first,
                               pair.second,
                               pair.firstUser,
                               pair.secondUser,
                               {}});
  }
  touching_ = std::move(next);
}

void ContactTracker::forget(BodyId body) {
  // Otherwise the next update() would raise an exit for a body that is gone, and a new body in the
  // same slot could be taken for the old one.
  std::erase_if(touching_,
                [body](const auto& entry) { return entry.second.first == body || entry.second.second == body; });
}

}  // namespace ss::physics
