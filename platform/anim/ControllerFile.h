#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipLibrary.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace ss::anim {

/// Reading an animator controller from JSON:
///
///     {
///       "clipFiles": ["robot.clips.json"],     // optional, relative to the controller's folder
///       "clips": [ ... ],                      // optional, clips written inline (clip file format)
///       "parameters": [ { "name": "Speed", "type": "float", "default": 0 },
///                       { "name": "shoot", "type": "bool" },
///                       { "name": "hit",   "type": "trigger" } ],
///       "defaultState": "LocoMotion",          // optional, default the first state
///       "states": [
///         { "name": "LocoMotion", "speed": 1, "loop": true,
///           "blend1D": { "parameter": "Speed",
///                        "motions": [ { "clip": "idle", "threshold": 0 },
///                                     { "clip": "run",  "threshold": 6 } ] } },
///         { "name": "Strafe",
///           "blend2D": { "parameterX": "MoveX", "parameterY": "MoveY",
///                        "motions": [ { "clip": "idle", "position": [0, 0] }, ... ] } },
///         { "name": "shoot", "clip": "shoot" } ],
///       "transitions": [
///         { "from": "LocoMotion", "to": "shoot", "duration": 0.1,
///           "conditions": [ { "parameter": "shoot", "mode": "true" } ] },
///         { "from": "shoot", "to": "LocoMotion", "duration": 0.2, "exitTime": 0.9,
///           "conditions": [ { "parameter": "shoot", "mode": "false" } ] },
///         { "from": "AnyState", "to": "shoot",
///           "conditions": [ { "parameter": "hit", "mode": "trigger" } ] } ]
///     }
///
/// A state has exactly one of "clip", "blend1D" or "blend2D"; "speed" defaults to 1 and "loop"
/// to the loop flag of its first clip. Blend1D thresholds increase strictly; Blend2D positions
/// are distinct. Condition modes: "true" / "false" (bool), "greater" / "less" with "value"
/// (float), "trigger" (trigger). A transition's "duration" (seconds) defaults to 0; a transition
/// needs at least one condition or an exit time. "AnyState" is reserved as a source.
///
/// Every fault throws AnimationDataError naming the file and the field: bad JSON, a missing or
/// mistyped field, an unknown state, clip or parameter, a duplicate name.

/// Builds a controller from a parsed document. `sourceName` names it in errors; "clipFiles" are
/// resolved against `baseDirectory`; `knownClips` are available besides the file's own clips.
[[nodiscard]] std::shared_ptr<const AnimatorController> parseAnimatorController(
    const nlohmann::json& document, const std::string& sourceName, const std::filesystem::path& baseDirectory,
    const ClipLibrary& knownClips = {});

/// Reads the controller file at `path` and the clip files it lists.
[[nodiscard]] std::shared_ptr<const AnimatorController> loadAnimatorController(const std::filesystem::path& path,
                                                                               const ClipLibrary& knownClips = {});

}  // namespace ss::anim
