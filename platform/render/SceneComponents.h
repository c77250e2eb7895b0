#pragma once
// What a scene object shows: meshes, cameras, the sun, particles and sprites.
// The render system gathers these every frame into a frame for the renderer.
// Colours are linear RGBA in 0..1.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"

namespace ss {

/// A mesh with a material: "box", "plane", "sphere", "cylinder", "capsule", "cone"
/// (unit sizes, scaled by the object's transform) or an OBJ file under assets/models.
class MeshRenderer : public Component {
 public:
  std::string mesh = "box";
  glm::vec4 color{1.0f};
  /// Picture file under assets (optional).
  std::string texture;
  glm::vec3 emissive{0.0f};
  bool unlit = false;
  bool transparent = false;
  bool castShadows = true;
};

/// A camera; it looks along its object's forward (-Z).
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // degrees, vertical
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;               // half height, metres
  int depth = 0;                               // lower draws first
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in 0..1
  unsigned cullingMask = ~0u;
  /// "sky", "color" or "depth".
  std::string clearFlags = "sky";
  glm::vec4 backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
};

/// The sun: a directional light along its object's forward.
class Light : public Component {
 public:
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  bool shadows = true;
};

/// The sky, fog and ambient light of a district, over the scene's "render" settings while
/// it is enabled on an active object (the first such in scene order wins). One scene can
/// carry several, for places or times of day, and switch between them by activating one.
class Atmosphere : public Component {
 public:
  glm::vec3 ambient{0.25f};
  glm::vec3 skyTop{0.25f, 0.45f, 0.85f};
  glm::vec3 skyHorizon{0.75f, 0.85f, 0.95f};
  /// "none", "linear" or "exponential".
  std::string fogMode = "none";
  glm::vec3 fogColor{0.7f, 0.75f, 0.8f};
  float fogStart = 20.0f;    // metres, linear fog
  float fogEnd = 200.0f;     // metres, linear fog
  float fogDensity = 0.01f;  // per metre, exponential fog
};

/// Fire, smoke, explosions and hits: a CPU particle system drawn as camera-facing quads.
class ParticleSystemComponent : public Component {
 public:
  float emissionRate = 10.0f;    // particles per second while playing
  int burst = 0;                 // particles emitted at once when it starts playing
  float lifetime = 1.0f;         // seconds
  float startSpeed = 2.0f;       // metres per second
  glm::vec3 direction{0, 1, 0};  // cone centre, local space
  float coneAngle = 25.0f;       // half-angle, degrees
  float startSize = 0.2f;        // metres
  float endSize = 0.0f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  int maxParticles = 1000;
  bool playOnAwake = true;
  bool additive = false;
  /// Starts playing when `playOnAwake` is set (scene files set fields before Awake).
  void Awake() override {
    if (playOnAwake) playing = true;
  }
  void Play() { playing = true; }
  void Stop() { playing = false; }
  bool isPlaying() const { return playing; }
  // --- for the render system ---
  bool playing = false;
  render::ParticleSystemSettings settings() const {
    render::ParticleSystemSettings s;
    s.emissionRate = emissionRate;
    s.lifetime = lifetime;
    s.startSpeed = startSpeed;
    s.direction = direction;
    s.coneAngleDegrees = coneAngle;
    s.startSize = startSize;
    s.endSize = endSize;
    s.startColor = startColor;
    s.endColor = endColor;
    s.gravity = gravity;
    s.maxParticles = static_cast<std::size_t>(maxParticles > 0 ? maxParticles : 0);
    return s;
  }
};

/// A flat picture with bounds in world units.
class SpriteRenderer : public Component {
 public:
  std::string sprite;
  glm::vec4 color{1.0f};
  glm::vec2 size{1.0f, 1.0f};
  bool faceCamera = true;
};

}  // namespace ss
