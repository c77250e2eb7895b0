/*
 * Turns a scene's JSON render settings into an Environment by starting from the defaults and
 * overwriting just the values that are present and well formed. A SettingsReader pairs one JSON
 * object with its dotted path; readSceneEnvironment makes one for the root, then one for each
 * nested block that child() finds. These readers share one problem list, so faults land there in
 * reading order.
 */
#include "platform/render/SceneEnvironment.h"

#include <nlohmann/json.hpp>

namespace ss::render {
namespace {

/// Reads values from one JSON object, recording faults with their dotted key path.
class SettingsReader {
 public:
  SettingsReader(const nlohmann::json& object, std::string path, std::vector<std::string>& problems)
      : object_(object), path_(std::move(path)), problems_(problems) {}

  void number(const char* key, float& out) const {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (v->is_number())
      out = v->get<float>();
    else
      fault(key, "a number");
  }
  void flag(const char* key, bool& out) const {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (v->is_boolean())
      out = v->get<bool>();
    else
      fault(key, "true or false");
  }
  void vec3(const char* key, glm::vec3& out) const {
    const nlohmann::json* v = find(key);
    if (!v) return;
    // One number fills all three components: 0.3 reads as (0.3, 0.3, 0.3).
    if (v->is_number()) {
      out = glm::vec3(v->get<float>());
      return;
    }
    // All three elements are checked before `out` is written, so a bad list never leaves a
    // half-changed value.
    if (v->is_array() && v->size() == 3 && (*v)[0].is_number() && (*v)[1].is_number() && (*v)[2].is_number()) {
      out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
      return;
    }
    fault(key, "a list of three numbers");
  }
  void text(const char* key, std::string& out) const {
    const nlohmann::json* v = find(key);
    if (!v) return;
    if (v->is_string())
      out = v->get<std::string>();
    else
      fault(key, "a text");
  }
  /// A nested object; null when absent or not an object (the latter is a fault).
  const nlohmann::json* child(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return nullptr;
    if (v->is_object()) return v;
    fault(key, "an object");
    return nullptr;
  }
  std::string childPath(const char* key) const { return path_ + "." + key; }
  void fault(const char* key, const std::string& expected) const {
    problems_.push_back("scene settings " + path_ + "." + key + " must be " + expected + "; using the default");
  }

 private:
  // An explicit null counts as absent and adds no fault. The pointer leads into the JSON object
  // itself, so it must not outlive it.
  const nlohmann::json* find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }

  const nlohmann::json& object_;
  std::string path_;
  std::vector<std::string>& problems_;
};

void readFog(const SettingsReader& r, Fog& fog) {
  std::string mode;
  // `mode` stays empty when the key is absent or not a text, so the chain below adds no second
  // fault to the one text() recorded.
  r.text("mode", mode);
  if (mode == "linear")
    fog.mode = FogMode::Linear;
  else if (mode == "exponential" || mode == "exp")
    fog.mode = FogMode::Exponential;
  else if (mode == "none")
    fog.mode = FogMode::None;
  else if (!mode.empty())
    r.fault("mode", "\"none\", \"linear\" or \"exponential\"");
  r.vec3("color", fog.color);
  r.number("start", fog.start);
  r.number("end", fog.end);
  r.number("density", fog.density);
}

void readSun(const SettingsReader& r, DirectionalLight& sun) {
  r.vec3("direction", sun.direction);
  // Tests the squared length, so a direction shorter than about 1e-6 counts as zero. Longer ones
  // are kept as given, not normalised.
  if (glm::dot(sun.direction, sun.direction) < 1e-12f) {
    r.fault("direction", "a non-zero direction");
    sun.direction = DirectionalLight{}.direction;
  }
  float intensity = 1.0f;
  r.vec3("color", sun.color);
  r.number("intensity", intensity);
  // The intensity is folded into the colour: (1, 0.9, 0.8) at intensity 2 becomes (2, 1.8, 1.6).
  // Without a colour key it scales the default colour.
  sun.color *= intensity;
  r.flag("shadows", sun.castShadows);
  r.number("shadowDistance", sun.shadowDistance);
  r.number("shadowBias", sun.shadowBias);
}

}  // namespace

Environment readSceneEnvironment(const nlohmann::json& renderSettings, std::vector<std::string>& problems) {
  Environment env;
  // Null has to be handled before the object test, which would report it as a fault.
  if (renderSettings.is_null()) return env;
  if (!renderSettings.is_object()) {
    problems.push_back("scene settings render must be an object; using the defaults");
    return env;
  }
  const SettingsReader root(renderSettings, "render", problems);
  root.vec3("ambient", env.ambient);
  if (const nlohmann::json* sky = root.child("sky")) {
    const SettingsReader r(*sky, root.childPath("sky"), problems);
    r.vec3("top", env.sky.top);
    r.vec3("horizon", env.sky.horizon);
  }
  if (const nlohmann::json* fog = root.child("fog"))
    readFog(SettingsReader(*fog, root.childPath("fog"), problems), env.fog);
  if (const nlohmann::json* sun = root.child("sun"))
    readSun(SettingsReader(*sun, root.childPath("sun"), problems), env.sun);
  return env;
}

}  // namespace ss::render
