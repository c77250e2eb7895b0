#pragma once
// Reads a scene's lighting and atmosphere from the "render" block of its settings:
//
//   "settings": { "render": {
//       "ambient": [0.3, 0.3, 0.35],                       // linear RGB
//       "sky":  { "top": [r, g, b], "horizon": [r, g, b] },
//       "fog":  { "mode": "none" | "linear" | "exponential", "color": [r, g, b],
//                 "start": 20, "end": 200, "density": 0.01 },      // metres, per metre
//       "sun":  { "direction": [x, y, z], "color": [r, g, b], "intensity": 1,
//                 "shadows": true, "shadowDistance": 40, "shadowBias": 0.0015 } } }
//
// Every key is optional; a missing key keeps the engine default. A Light component in the
// scene takes precedence over "sun" for direction, colour and shadows.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/render/Environment.h"

namespace ss::render {

/// The environment described by `renderSettings` (the "render" object of a scene's settings;
/// null or absent gives the defaults). Values of the wrong kind keep their default and add
/// one readable line per fault to `problems`.
Environment readSceneEnvironment(const nlohmann::json& renderSettings, std::vector<std::string>& problems);

}  // namespace ss::render
