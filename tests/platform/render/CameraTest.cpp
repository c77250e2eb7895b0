/*
 * Checks the camera's layer mask and its matrices without drawing anything. Each test sets public
 * fields on a fresh Camera and compares the results with values worked out by hand.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace ss::render {
namespace {

TEST(Camera, LayerMaskSelectsLayersAndRejectsOutOfRange) {
  Camera camera;
  camera.layerMask = (1u << 0) | (1u << 5) | (1u << 31);
  EXPECT_TRUE(camera.seesLayer(0));
  EXPECT_TRUE(camera.seesLayer(5));
  EXPECT_TRUE(camera.seesLayer(31));
  EXPECT_FALSE(camera.seesLayer(1));
  // Shifting a 32-bit value by -1 or 32 is undefined in C++, so these indices need a range check
  // before the mask is tested.
  EXPECT_FALSE(camera.seesLayer(-1));
  EXPECT_FALSE(camera.seesLayer(32));
}

TEST(Camera, WorldPositionAndProjectionFollowTheViewMatrix) {
  Camera camera;
  camera.view = glm::lookAt(glm::vec3(3, 4, 5), glm::vec3(0), glm::vec3(0, 1, 0));
  // The view matrix maps world to camera space, so the eye position has to be recovered from its
  // inverse.
  const glm::vec3 p = camera.worldPosition();
  EXPECT_NEAR(p.x, 3.0f, 1e-4f);
  EXPECT_NEAR(p.y, 4.0f, 1e-4f);
  EXPECT_NEAR(p.z, 5.0f, 1e-4f);

  // The point looked at lands in the centre of the screen, in front of the near plane.
  const glm::vec4 clip = camera.projectionMatrix(16.0f / 9.0f) * camera.view * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
  EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
  EXPECT_GT(clip.z / clip.w, -1.0f);
  EXPECT_LT(clip.z / clip.w, 1.0f);
}

TEST(Camera, OrthographicSizeIsHalfTheVisibleHeight) {
  Camera camera;
  camera.projection = Projection::Orthographic;
  camera.orthographicSize = 4.0f;
  const glm::mat4 projection = camera.projectionMatrix(2.0f);
  // Half the height is 4 and the aspect ratio 2, so half the width is 8 and this point lands on
  // the corner (1, 1).
  const glm::vec4 topRight = projection * glm::vec4(8.0f, 4.0f, -1.0f, 1.0f);
  EXPECT_NEAR(topRight.x, 1.0f, 1e-5f);
  EXPECT_NEAR(topRight.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace ss::render
