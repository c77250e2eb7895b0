#include "game/cameras/ScreenProjection.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SceneComponents.h"

namespace cameras {

ScreenPoint projectToScreen(const ss::Camera& camera, const glm::vec3& worldPoint, glm::ivec2 screenSize) {
  const ss::Transform& t = camera.gameObject().transform();
  const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
  const float aspect = static_cast<float>(std::max(screenSize.x, 1)) / static_cast<float>(std::max(screenSize.y, 1));
  const float h = camera.orthographicSize;
  const glm::mat4 projection =
      camera.orthographic ? glm::ortho(-h * aspect, h * aspect, -h, h, camera.nearClip, camera.farClip)
                          : glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
  glm::vec4 clip = projection * view * glm::vec4(worldPoint, 1.0f);
  ScreenPoint p;
  p.inFront = camera.orthographic ? (view * glm::vec4(worldPoint, 1.0f)).z < 0.0f : clip.w > 1e-4f;
  // Behind the camera the division by a negative depth would swap its sides: divide by
  // the depth's size instead, so that a point behind and to the left stays on the left.
  if (clip.w <= 1e-4f) clip.w = std::max(-clip.w, 1e-4f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  p.pixels = {(ndc.x * 0.5f + 0.5f) * static_cast<float>(screenSize.x),
              (0.5f - ndc.y * 0.5f) * static_cast<float>(screenSize.y)};
  return p;
}

}  // namespace cameras
