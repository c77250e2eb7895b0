// Ray casts against real Bullet bodies, and the camera ray helper.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/PhysicsWorld.h"

namespace ss::physics {
namespace {

// A scene of boxes along -Z from the origin:
//   near wall at z=-5 (1 m thick), far wall at z=-10, a trigger at z=-2 in front of both,
//   an ignore-raycast box at y=5, a box on layer 7 at x=5.
class RaycastScene : public ::testing::Test {
 protected:
  // The last argument is the user handle by which the tests recognise a box. Handles start above 0
  // because the case table uses 0 for no hit. The near wall's front face is at z = -5 + 0.5 = -4.5
  // and the layer 7 box's at x = 5 - 1 = 4, which gives the expected distances.
  void SetUp() override {
    nearWall = addBox({0, 0, -5}, {2, 2, 0.5f}, 0, false, 11);
    farWall = addBox({0, 0, -10}, {2, 2, 0.5f}, 0, false, 12);
    addBox({0, 0, -2}, {2, 2, 0.5f}, 0, true, 13);
    addBox({0, 5, 0}, {1, 1, 1}, kIgnoreRaycastLayer, false, 14);
    layer7 = addBox({5, 0, 0}, {1, 1, 1}, 7, false, 15);
  }

  // Adds a box of the given half extents and returns its id. SetUp keeps only the ids that tests
  // use later; the trigger and the ignore-raycast box need none.
  BodyId addBox(glm::vec3 position, glm::vec3 half, int layer, bool trigger, std::uint64_t user) {
    BodySettings s;
    s.shape = ShapeSettings::box(half);
    s.position = position;
    s.layer = layer;
    s.trigger = trigger;
    s.userHandle = user;
    return world.createBody(s);
  }

  // GoogleTest builds a new fixture for each test, so destroying a wall in one test leaves the
  // others with a full scene.
  PhysicsWorld world;
  BodyId nearWall, farWall, layer7;
};

// One cast and its expected result. When expectedUser is 0 the distance and normal are not looked
// at, so those rows leave them zero.
struct RayCase {
  const char* name;
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
  std::uint32_t mask;
  std::uint64_t expectedUser;  // 0: no hit
  float expectedDistance;
  glm::vec3 expectedNormal;
};

TEST_F(RaycastScene, TableOfCasts) {
  const float inf = std::numeric_limits<float>::infinity();
  // Distances are in metres, not in multiples of the direction: (0, 0, -7) still gives 4.5. From z
  // = -7 the ray starts behind the near wall, and the far wall's face at -9.5 is 2.5 away. A limit
  // of 4.0 stops short of the face at 4.5, while 4.6 reaches it. Normals point back towards the
  // ray's origin.
  const RayCase cases[] = {
      {"hits nearest of two walls through the trigger", {0, 0, 0}, {0, 0, -1}, inf, kAllLayers, 11, 4.5f, {0, 0, 1}},
      {"direction need not be unit length", {0, 0, 0}, {0, 0, -7}, inf, kAllLayers, 11, 4.5f, {0, 0, 1}},
      {"from behind the near wall the far one is hit", {0, 0, -7}, {0, 0, -1}, inf, kAllLayers, 12, 2.5f, {0, 0, 1}},
      {"misses when pointing away", {0, 0, 0}, {0, 0, 1}, inf, kAllLayers, 0, 0, {}},
      {"wall beyond the maximum length", {0, 0, 0}, {0, 0, -1}, 4.0f, kAllLayers, 0, 0, {}},
      {"wall just within the maximum length", {0, 0, 0}, {0, 0, -1}, 4.6f, kAllLayers, 11, 4.5f, {0, 0, 1}},
      {"ignore-raycast layer is skipped even when in the mask", {0, 0, 0}, {0, 1, 0}, inf, kAllLayers, 0, 0, {}},
      {"layer in the mask is hit", {0, 0, 0}, {1, 0, 0}, inf, layerBit(7), 15, 4.0f, {-1, 0, 0}},
      {"layer outside the mask is skipped", {0, 0, 0}, {1, 0, 0}, inf, ~layerBit(7), 0, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RayHit> hit = world.raycast(c.origin, c.direction, c.maxDistance, c.mask);
    if (c.expectedUser == 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    // An assertion that ends the test, since the lines below read through the optional.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userHandle, c.expectedUser);
    // The body id in the hit must lead back to the same handle that the hit itself carries.
    EXPECT_EQ(world.userHandle(hit->body), c.expectedUser);
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f);
    // The direction is normalised here because one row passes a longer one.
    EXPECT_NEAR(glm::distance(hit->point, c.origin + glm::normalize(c.direction) * c.expectedDistance), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->normal, c.expectedNormal), 0.0f, 1e-3f);
  }
}

TEST_F(RaycastScene, DestroyedBodyIsNoLongerHit) {
  // Destroying succeeds once. After that the old id is stale: a second destroy returns false,
  // reading its pose throws, and rays pass on to the far wall.
  ASSERT_TRUE(world.destroyBody(nearWall));
  const std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, farWall);
  EXPECT_FALSE(world.destroyBody(nearWall));
  EXPECT_THROW(world.pose(nearWall), std::out_of_range);
}

TEST(CameraRay, ThroughViewportPoints) {
  // Camera at (0, 1, 10) looking down -Z with a 90 degree vertical field of view, square view.
  const glm::mat4 view = glm::lookAt(glm::vec3(0, 1, 10), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
  // With 90 degrees and a square view, the edge of the picture is as far sideways as it is ahead,
  // since tan(45°) = 1. That makes the expected directions simple diagonals such as (1, 0, -1).
  const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
  const glm::mat4 viewProjection = projection * view;
  // Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right, so y = 0 must
  // give a ray that points down.
  struct Case {
    glm::vec2 viewport;
    glm::vec3 direction;
  } cases[] = {
      {{0.5f, 0.5f}, {0, 0, -1}},
      {{1.0f, 0.5f}, glm::normalize(glm::vec3(1, 0, -1))},
      {{0.5f, 0.0f}, glm::normalize(glm::vec3(0, -1, -1))},
      {{0.0f, 1.0f}, glm::normalize(glm::vec3(-1, 1, -1))},
  };
  for (const Case& c : cases) {
    const std::optional<Ray> ray = rayFromViewport(viewProjection, c.viewport);
    ASSERT_TRUE(ray.has_value());
    EXPECT_NEAR(glm::distance(ray->direction, c.direction), 0.0f, 1e-4f);
    // The ray starts on the near plane, 0.1 m in front of the camera along its axis.
    EXPECT_NEAR(ray->origin.z, 9.9f, 1e-3f);
  }
  // An all-zero matrix has no inverse, so there is no ray to return and the result is empty.
  EXPECT_FALSE(rayFromViewport(glm::mat4(0.0f), {0.5f, 0.5f}).has_value());
}

TEST(CameraRay, CentreRayHitsTheBodyInFrontOfTheCamera) {
  PhysicsWorld world;
  BodySettings s;
  s.shape = ShapeSettings::box({1, 1, 1});
  s.position = {0, 1, 0};
  s.userHandle = 42;
  world.createBody(s);
  const glm::mat4 view = glm::lookAt(glm::vec3(0, 1, 10), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
  // Field of view and aspect ratio do not affect the centre ray, which runs along the camera axis.
  // It meets the box's front face at z = 0 + 1 = 1.
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f);
  const std::optional<Ray> ray = rayFromViewport(projection * view, {0.5f, 0.5f});
  ASSERT_TRUE(ray.has_value());
  const std::optional<RayHit> hit = world.raycast(*ray);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->userHandle, 42u);
  EXPECT_NEAR(hit->point.z, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace ss::physics
