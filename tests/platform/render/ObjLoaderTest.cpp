/*
 * Writes small OBJ texts to a temporary directory, loads them and checks the resulting mesh. The
 * cases cover faces with and without normals, the welding of shared corners, and files that give
 * no mesh, where the error must name the path.
 */
#include "platform/render/Handles.h"
#include "platform/render/ObjLoader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace ss::render {
namespace {

// Gives each test its own directory. temp_ owns it, and dir_ is a copy of its path for building
// file names.
class ObjLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<ss::testing::TempDir>("ss_render_obj");
    dir_ = temp_->path();
  }
  void TearDown() override { temp_.reset(); }
  std::string write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before its path is handed to the loader.
    std::ofstream(path) << text;
    return path.string();
  }
  std::unique_ptr<ss::testing::TempDir> temp_;
  std::filesystem::path dir_;
};

TEST_F(ObjLoaderTest, QuadWithoutNormalsIsTriangulatedWithFlatNormalsAndFlippedV) {
  // Texture coordinates equal the positions here, so the corner at y = 0 must come out with v = 1.
  // The corners run counter-clockwise seen from +Z, which fixes the computed normal at +Z.
  const std::string path = write("quad.obj",
                                 "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                 "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                 "f 1/1 2/2 3/3 4/4\n");
  const MeshData mesh = loadObjMesh(path);
  EXPECT_EQ(mesh.triangleCount(), 2u);
  for (const Vertex& v : mesh.vertices) {
    EXPECT_NEAR(v.normal.z, 1.0f, 1e-6f);
    // OBJ v = 0 is the bottom of the picture; ours is the top.
    EXPECT_NEAR(v.uv.y, 1.0f - v.position.y, 1e-6f);
  }
}

TEST_F(ObjLoaderTest, SharedCornersWithNormalsAreWelded) {
  // The two triangles name six corners but only four different pairs of position and normal, so
  // two are reused.
  const std::string path = write("tri.obj",
                                 "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\n"
                                 "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n");
  const MeshData mesh = loadObjMesh(path);
  EXPECT_EQ(mesh.triangleCount(), 2u);
  EXPECT_EQ(mesh.vertices.size(), 4u);
}

TEST_F(ObjLoaderTest, MissingOrEmptyFilesGiveAnErrorNamingTheFile) {
  const std::string missing = (dir_ / "nope.obj").string();
  // This file opens without trouble but holds no faces, which has to be an error just like a
  // missing file.
  const std::string empty = write("empty.obj", "# nothing\n");
  for (const std::string& path : {missing, empty}) {
    try {
      (void)loadObjMesh(path);
      // Reached only when loading returned normally; without it a silent success would pass.
      ADD_FAILURE() << "no error for " << path;
    } catch (const LoadError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace ss::render
