#pragma once

#include "platform/anim/ClipLibrary.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace ss::anim {

/// Reading clips from JSON. A clip file holds one or more clips:
///
///     { "clips": [ {
///         "name": "walk",            // unique in the library
///         "length": 1.0,             // seconds, > 0; optional, defaults to the last key time
///         "loop": true,              // optional, default false
///         "parts": {
///           "LeftLeg": {             // name of a child part of the model
///             "position": [ { "t": 0.0, "value": [0, 0.9, 0] } ],         // metres
///             "rotation": [ { "t": 0.0, "euler": [30, 0, 0] },            // degrees
///                           { "t": 0.5, "quaternion": [0, 0, 0, 1] } ],   // x, y, z, w
///             "scale":    [ { "t": 0.0, "value": [1, 1, 1] } ]
///           } } } ] }
///
/// Every channel is optional; keys are in strictly increasing time, within 0..length.
/// Euler angles [x, y, z] are in degrees and compose as yaw * pitch * roll: the part is
/// rolled about Z first, then pitched about X, then turned about Y (all in the parent's axes).
///
/// Any fault throws AnimationDataError naming `sourceName` and the field.
void parseClips(const nlohmann::json& document, const std::string& sourceName, ClipLibrary& into);

/// Reads the clip file at `path` into `into`; throws AnimationDataError on an unreadable file,
/// bad JSON, a bad field or a clip name already in `into`.
void loadClipFile(const std::filesystem::path& path, ClipLibrary& into);

/// Rotation for Euler angles in degrees, composed as described for clip files.
[[nodiscard]] glm::quat rotationFromEulerDegrees(const glm::vec3& degrees);

}  // namespace ss::anim
