// The committed models: rebuilt exactly by tools/make_models.py, loadable, coloured from the
// palette, and shaped to fit the places the scenes give them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/Files.h"
#include "platform/render/Image.h"
#include "platform/render/ObjLoader.h"
#include "tests/support/GeneratedAssets.h"

namespace ss::render {
namespace {

const std::filesystem::path kModels = std::filesystem::path(STEELSHIFT_ASSET_DIR) / "models";

struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};
};

Bounds boundsOf(const std::string& model, glm::vec3 offset = glm::vec3(0.0f)) {
  Bounds b;
  for (const Vertex& v : loadObjMesh((kModels / (model + ".obj")).string()).vertices) {
    b.min = glm::min(b.min, v.position + offset);
    b.max = glm::max(b.max, v.position + offset);
  }
  return b;
}

std::vector<std::filesystem::path> modelFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kModels)) {
    if (entry.path().extension() == ".obj") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(GeneratedModels, CommittedFilesAreWhatTheGeneratorWrites) {
  const testing::GeneratorRun run = testing::runGenerator("make_models.py", kModels, ".obj");
  ASSERT_EQ(run.exitCode, 0) << "tools/make_models.py failed";
  EXPECT_GT(run.generated.size(), 30u);
  EXPECT_TRUE(run.differing.empty()) << run.differing.front() << " differs: run python3 tools/make_models.py";
  EXPECT_TRUE(run.missing.empty()) << run.missing.front() << " is not committed";
  EXPECT_TRUE(run.stale.empty()) << run.stale.front() << " is no longer generated";
}

TEST(GeneratedModels, EveryModelLoadsWithOnePaletteColourPerFace) {
  const ImageRgba palette = loadImageFile((kModels / "palette.png").string());
  ASSERT_GT(palette.width, 0);
  const auto files = modelFiles();
  ASSERT_FALSE(files.empty());
  // The coarser models (named in lods.json) may also show painted pictures of the atlas.
  const nlohmann::json lods = nlohmann::json::parse(files::readBytes(kModels / "lods.json"));
  std::set<std::string> coarser;
  for (const auto& [model, entry] : lods.items()) {
    coarser.insert(entry.at("coarser").get<std::string>());
    EXPECT_TRUE(std::filesystem::exists(kModels / model)) << model;
    EXPECT_GT(entry.at("detail").get<float>(), 0.0f) << model;
  }
  ASSERT_FALSE(coarser.empty());
  auto texelAt = [&palette](glm::vec2 uv) {
    return palette.at(static_cast<int>(uv.x * static_cast<float>(palette.width)),
                      static_cast<int>(uv.y * static_cast<float>(palette.height)));
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const MeshData mesh = loadObjMesh(file.string());
    ASSERT_GT(mesh.triangleCount(), 0u);
    const bool mayPaint = coarser.contains(file.filename().string());
    std::size_t painted = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
      const glm::vec2 uv = mesh.vertices[mesh.indices[t]].uv;
      for (std::size_t c = 0; c < 3; ++c) {
        const glm::vec2 corner = mesh.vertices[mesh.indices[t + c]].uv;
        ASSERT_TRUE(corner.x > 0.0f && corner.x < 1.0f && corner.y > 0.0f && corner.y < 1.0f);
        // Unused cells are magenta; a face landing there has lost its colour.
        const std::uint8_t* texel = texelAt(corner);
        ASSERT_EQ(texel[3], 255);
        ASSERT_FALSE(texel[0] == 255 && texel[1] == 0 && texel[2] == 255);
      }
      // A flat colour: the whole triangle samples one spot, so no filtering blends cells.
      const bool flat = mesh.vertices[mesh.indices[t + 1]].uv == uv && mesh.vertices[mesh.indices[t + 2]].uv == uv;
      if (!flat) {
        ASSERT_TRUE(mayPaint) << "triangle " << t / 3 << " spans several colours";
        ++painted;
      }
    }
    if (mayPaint && file.filename().string().starts_with("building_")) {
      EXPECT_GT(painted, 0u) << "a coarser building paints its walls";
    }
  }
}

TEST(GeneratedModels, CoarserModelsCostLessAndKeepTheOutline) {
  // The renderer swaps a coarser model in where its left-out detail would be under two
  // pixels: it must be cheaper, and its outline may move by no more than that detail, or the
  // switch shows.
  const nlohmann::json lods = nlohmann::json::parse(files::readBytes(kModels / "lods.json"));
  ASSERT_FALSE(lods.empty());
  for (const auto& [model, entry] : lods.items()) {
    SCOPED_TRACE(model);
    const std::string coarser = entry.at("coarser").get<std::string>();
    const float detail = entry.at("detail").get<float>();
    EXPECT_LT(loadObjMesh((kModels / coarser).string()).triangleCount(),
              loadObjMesh((kModels / model).string()).triangleCount());
    const Bounds near = boundsOf(std::filesystem::path(model).stem().string());
    const Bounds far = boundsOf(std::filesystem::path(coarser).stem().string());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(far.min[k], near.min[k], detail + 1e-4f) << "axis " << k;
      EXPECT_NEAR(far.max[k], near.max[k], detail + 1e-4f) << "axis " << k;
    }
  }
}

TEST(GeneratedModels, ShadowModelsCostLittleAndLieInsideTheirModel) {
  // The sun pass draws a building as its shadow model: no more faces than the coarser model,
  // a fraction of the full one's, and inside the model's outline on every side but the bottom (which stands on the
  // ground), so that it never stands in front of a face the view draws.
  const nlohmann::json lods = nlohmann::json::parse(files::readBytes(kModels / "lods.json"));
  int shadowModels = 0;
  for (const auto& [model, entry] : lods.items()) {
    if (!entry.contains("shadow")) continue;
    SCOPED_TRACE(model);
    ++shadowModels;
    const std::string shadow = entry.at("shadow").get<std::string>();
    const std::string coarser = entry.at("coarser").get<std::string>();
    const std::size_t faces = loadObjMesh((kModels / shadow).string()).triangleCount();
    EXPECT_LE(faces, loadObjMesh((kModels / coarser).string()).triangleCount());
    EXPECT_LT(faces * 4, loadObjMesh((kModels / model).string()).triangleCount());
    const Bounds own = boundsOf(std::filesystem::path(model).stem().string());
    const Bounds cast = boundsOf(std::filesystem::path(shadow).stem().string());
    for (int k : {0, 2}) {
      EXPECT_GT(cast.min[k], own.min[k]) << "axis " << k;
      EXPECT_LT(cast.max[k], own.max[k]) << "axis " << k;
    }
    EXPECT_LE(cast.max[1], own.max[1]);
  }
  EXPECT_EQ(shadowModels, 6) << "every building has one";
}

TEST(GeneratedModels, SceneryPlacedManyTimesInTheLevelsHasACoarserModel) {
  // What stands along every street is mostly far away: drawn in full there it costs the
  // frame triangles nobody can see.
  const nlohmann::json scene =
      nlohmann::json::parse(files::readBytes(std::filesystem::path(STEELSHIFT_ASSET_DIR) / "scenes" / "levels.json"));
  const nlohmann::json lods = nlohmann::json::parse(files::readBytes(kModels / "lods.json"));
  std::map<std::string, int> placed;
  std::vector<const nlohmann::json*> open = {&scene};
  while (!open.empty()) {
    const nlohmann::json& node = *open.back();
    open.pop_back();
    if (node.is_object() && node.value("type", "") == "MeshRenderer") {
      const std::string mesh = node.value("mesh", "");
      if (mesh.starts_with("models/")) ++placed[mesh.substr(7)];
    }
    if (node.is_structured())
      for (const auto& child : node) open.push_back(&child);
  }
  ASSERT_GT(placed["tree.obj"], 20);
  for (const auto& [model, count] : placed) {
    if (count >= 20) {
      EXPECT_TRUE(lods.contains(model)) << model << " is placed " << count << " times without a coarser model";
    }
  }
}

struct Fit {
  const char* model;
  glm::vec3 place;  ///< Where the scenes put the model's origin.
  glm::vec3 low;    ///< The model must stay inside [low, high] there...
  glm::vec3 high;
  float floor;  ///< ...and reach down to this height (within 3 cm), e.g. to stand on the ground.
};

TEST(GeneratedModels, ModelsFitWhereTheScenesPutThem) {
  const float any = std::numeric_limits<float>::lowest();
  const Fit fits[] = {
      // Buildings are unit cubes: their walls are where their box collider of size 1 is;
      // only the clutter on the roof stands above it.
      {"building_office_low", {0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.75f, 0.5f}, -0.5f},
      {"building_flats_low", {0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.75f, 0.5f}, -0.5f},
      {"building_brick_high", {0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.75f, 0.5f}, -0.5f},
      // Feet on the ground under the leg joint; wheels on the ground under their axles.
      {"robot_ranger_leg", {0.25f, 0.7f, 0}, {0, 0, -0.4f}, {0.5f, 0.9f, 0.4f}, 0.0f},
      {"robot_enemy_leg", {0.25f, 0.7f, 0}, {0, 0, -0.4f}, {0.5f, 0.9f, 0.4f}, 0.0f},
      {"bike_wheel", {0, 0.33f, -0.7f}, {-0.2f, 0, -1.1f}, {0.2f, 0.7f, -0.3f}, 0.0f},
      {"car_wheel", {0.95f, 0.4f, 1.3f}, {0.7f, 0, 0.8f}, {1.2f, 0.8f, 1.8f}, 0.0f},
      // Vehicles stay within the footprint of their box collider (2.0 x 4.2 m).
      {"car_red", {0, 0, 0}, {-1.0f, 0, -2.1f}, {1.0f, 2.0f, 2.1f}, any},
      {"truck", {0, 0, 0}, {-1.0f, 0, -2.1f}, {1.0f, 3.2f, 2.1f}, any},
      {"car_wreck", {0, 0, 0}, {-1.1f, 0, -2.15f}, {1.1f, 2.0f, 2.15f}, 0.0f},
      // Heads stay under 3 m: the robot stands about 2.5 m tall.
      {"robot_brute_head", {0, 2.15f, 0}, {-0.4f, 2.0f, -0.4f}, {0.4f, 3.0f, 0.4f}, any},
      {"robot_scout_head", {0, 2.15f, 0}, {-0.4f, 2.0f, -0.4f}, {0.4f, 3.0f, 0.4f}, any},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(fit.model);
    const Bounds b = boundsOf(fit.model, fit.place);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(b.min[k], fit.low[k] - 1e-3f) << "axis " << k;
      EXPECT_LE(b.max[k], fit.high[k] + 1e-3f) << "axis " << k;
    }
    if (fit.floor != any) {
      EXPECT_NEAR(b.min.y, fit.floor, 0.03f);
    }
  }
}

TEST(GeneratedModels, EachRobotsPartsJoinWithoutGaps) {
  // Joint heights as the scenes place them: torso 1.35 m, head 2.15 m, legs 0.7 m.
  for (const char* style : {"scout", "brute", "ranger", "enemy"}) {
    SCOPED_TRACE(style);
    const std::string prefix = std::string("robot_") + style + "_";
    const Bounds torso = boundsOf(prefix + "torso", {0, 1.35f, 0});
    const Bounds head = boundsOf(prefix + "head", {0, 2.15f, 0});
    const Bounds leg = boundsOf(prefix + "leg", {0, 0.7f, 0});
    EXPECT_LE(torso.min.y, leg.max.y) << "the legs float below the torso";
    EXPECT_LE(head.min.y, torso.max.y) << "the head floats above the torso";
  }
}

TEST(GeneratedModels, TheEnemyCannonReachesTheMuzzleButNotPastIt) {
  // The level's enemy muzzle stands 0.75 m in front of the body: the cannon's mouth is
  // right behind it, so shots leave from the barrel and never start inside it.
  const Bounds arm = boundsOf("robot_enemy_arm_right", {0.6f, 2.0f, 0});
  EXPECT_NEAR(arm.min.z, -0.72f, 0.04f);
  EXPECT_GT(arm.min.z, -0.75f);
}

}  // namespace
}  // namespace ss::render

namespace ss::render {
namespace {

const std::filesystem::path kIcons = std::filesystem::path(STEELSHIFT_ASSET_DIR) / "ui" / "icons";

TEST(GeneratedIcons, CommittedIconsAreWhatTheGeneratorWritesAndShowAShapeOnClearGround) {
  const testing::GeneratorRun run = testing::runGenerator("make_ui_icons.py", kIcons, ".png");
  ASSERT_EQ(run.exitCode, 0) << "tools/make_ui_icons.py failed";
  ASSERT_FALSE(run.generated.empty());
  EXPECT_TRUE(run.differing.empty()) << run.differing.front() << " differs: run python3 tools/make_ui_icons.py";
  EXPECT_TRUE(run.missing.empty()) << run.missing.front() << " is not committed";
  EXPECT_TRUE(run.stale.empty()) << run.stale.front() << " is no longer generated";
  const ImageRgba lock = loadImageFile((kIcons / "lock.png").string());
  ASSERT_EQ(lock.width, 64);
  ASSERT_EQ(lock.height, 64);
  auto alpha = [&lock](int x, int y) { return lock.pixels[static_cast<std::size_t>((y * lock.width + x) * 4 + 3)]; };
  EXPECT_EQ(alpha(1, 1), 0) << "the corners are clear, so the button shows around it";
  EXPECT_EQ(alpha(16, 42), 255) << "the padlock's body is solid";
  EXPECT_EQ(alpha(32, 18), 0) << "the shackle's ring is open in the middle";
}

}  // namespace
}  // namespace ss::render
