/*
 * Gives scene files access to the navigation agent's tunable fields, leaving its runtime state
 * out.
 */
#pragma once
// Registers the navigation components by name for scene files.

#include "platform/core/TypeRegistry.h"
#include "platform/nav/NavMeshAgent.h"

namespace ss {

inline void registerNavTypes(TypeRegistry& r) {
  // The strings are what scene files refer to, so renaming one breaks existing scenes, while a
  // member may be renamed freely.
  r.add<NavMeshAgent>("NavMeshAgent")
      .field("speed", &NavMeshAgent::speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("updateRotation", &NavMeshAgent::updateRotation);
}

}  // namespace ss
