/*
 * Maps the names written in scene files to component types and their members. The quoted strings
 * are the file format: changing one breaks scenes that use it, while a member can be renamed
 * freely as long as its string stays.
 */
#pragma once
// Registers the rendering components by name for scene files.

#include "platform/core/TypeRegistry.h"
#include "platform/render/SceneComponents.h"

namespace ss {

// A field left out here cannot be set by name through this registry, so a new component member
// needs its own line.
inline void registerRenderTypes(TypeRegistry& r) {
  r.add<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("emissive", &MeshRenderer::emissive)
      .field("unlit", &MeshRenderer::unlit)
      .field("transparent", &MeshRenderer::transparent)
      .field("castShadows", &MeshRenderer::castShadows);
  // The clearFlags text is checked only when the camera is gathered, where an unknown word gives a
  // warning and the sky.
  r.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("depth", &Camera::depth)
      .field("viewport", &Camera::viewport)
      .field("cullingMask", &Camera::cullingMask)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor);
  r.add<Light>("Light")
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows);
  // An unknown fogMode likewise shows up only during rendering, as a warning and no fog.
  r.add<Atmosphere>("Atmosphere")
      .field("ambient", &Atmosphere::ambient)
      .field("skyTop", &Atmosphere::skyTop)
      .field("skyHorizon", &Atmosphere::skyHorizon)
      .field("fogMode", &Atmosphere::fogMode)
      .field("fogColor", &Atmosphere::fogColor)
      .field("fogStart", &Atmosphere::fogStart)
      .field("fogEnd", &Atmosphere::fogEnd)
      .field("fogDensity", &Atmosphere::fogDensity);
  using P = ParticleSystemComponent;
  // The registered name is shorter than the class name, and scene files must use the short one.
  // Play and Stop are registered as methods, so they can be looked up by name as well.
  r.add<P>("ParticleSystem")
      .field("emissionRate", &P::emissionRate)
      .field("burst", &P::burst)
      .field("lifetime", &P::lifetime)
      .field("startSpeed", &P::startSpeed)
      .field("direction", &P::direction)
      .field("coneAngle", &P::coneAngle)
      .field("startSize", &P::startSize)
      .field("endSize", &P::endSize)
      .field("startColor", &P::startColor)
      .field("endColor", &P::endColor)
      .field("gravity", &P::gravity)
      .field("maxParticles", &P::maxParticles)
      .field("playOnAwake", &P::playOnAwake)
      .field("additive", &P::additive)
      .method("Play", &P::Play)
      .method("Stop", &P::Stop);
  r.add<SpriteRenderer>("SpriteRenderer")
      .field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size)
      .field("faceCamera", &SpriteRenderer::faceCamera);
}

}  // namespace ss
