// The navmesh cache on a real temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NavTestScene.h"
#include "platform/nav/NavMeshCache.h"

namespace ss::nav {
namespace {

using namespace ss::nav::testing;
namespace fs = std::filesystem;

// Each test works in its own temporary folder, named from the process id and the test name, so
// test processes running side by side do not share files. The cache itself gets a subfolder that
// SetUp does not create, which leaves the first load to deal with a missing folder.
class NavCacheFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("ss-navcache-" + std::to_string(::getpid()) + "-" + test->name());
    // A leftover folder under the same name would turn the first load, which has to bake, into a
    // cache hit.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Every call builds a new cache object, so a hit on a second one has to come from disk. The log
  // callback holds `this`, so the cache must not outlive the fixture.
  NavMeshCache cache() {
    return NavMeshCache(dir / "cache", [this](std::string_view line) { logLines.emplace_back(line); });
  }
  static std::size_t filesIn(const fs::path& folder) {
    // directory_iterator throws on a missing folder, so that case is answered first.
    if (!fs::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  // Compares two meshes by the path each gives from start to goal. Two empty paths count as a
  // mismatch, otherwise two useless meshes would pass as equal.
  static bool pathsMatch(const NavMesh& a, const NavMesh& b) {
    const NavPath pa = a.findPath(kStart, kGoal), pb = b.findPath(kStart, kGoal);
    if (pa.corners.size() != pb.corners.size()) return false;
    for (std::size_t i = 0; i < pa.corners.size(); ++i)
      if (glm::distance(pa.corners[i], pb.corners[i]) > 1e-5f) return false;
    return !pa.corners.empty();
  }

  fs::path dir;
  std::vector<std::string> logLines;
};

TEST_F(NavCacheFolder, SecondLoadReadsTheFileAndChangedGeometryBakes) {
  NavMeshCache first = cache();
  const NavCacheResult baked = first.loadOrBake(slalomLevel());
  EXPECT_TRUE(baked.baked);
  EXPECT_TRUE(fs::exists(baked.file));
  EXPECT_EQ(baked.file.filename().string().rfind("navmesh-", 0), 0u);
  EXPECT_EQ(filesIn(dir / "cache"), 1u) << "no temporary file left behind";

  NavMeshCache second = cache();  // a later run of the game
  const NavCacheResult loaded = second.loadOrBake(slalomLevel());
  EXPECT_FALSE(loaded.baked);
  EXPECT_EQ(second.bakeCount(), 0);
  EXPECT_EQ(loaded.file, baked.file);
  EXPECT_TRUE(pathsMatch(baked.mesh, loaded.mesh));

  NavBuildInput moved = slalomLevel();
  // Half a metre on a single vertex has to be enough to select another file.
  moved.obstacleVertices[0].x += 0.5f;
  const NavCacheResult rebaked = second.loadOrBake(moved);
  EXPECT_TRUE(rebaked.baked);
  EXPECT_NE(rebaked.file, baked.file);

  NavBuildSettings wider;
  wider.agentRadius = 0.8f;
  EXPECT_TRUE(second.loadOrBake(slalomLevel(), wider).baked) << "settings are part of the key";
  // Two bakes on this object: the moved vertex and the wider agent. Its first load was a hit and
  // adds nothing.
  EXPECT_EQ(second.bakeCount(), 2);
  EXPECT_TRUE(logLines.empty());
}

TEST_F(NavCacheFolder, DamagedFileIsLoggedAndRebaked) {
  const fs::path file = cache().loadOrBake(slalomLevel()).file;
  // Measured while the file is intact, because every rebake below must bring it back to this size.
  const auto size = fs::file_size(file);
  struct Damage {
    const char* name;
    void (*apply)(const fs::path&, std::uintmax_t);
  } damages[] = {
      {"flipped byte in the middle",
       [](const fs::path& f, std::uintmax_t n) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekg(static_cast<std::streamoff>(n / 2));
         const char c = static_cast<char>(io.get());
         // Reading moved the position on by one, and a file stream needs a seek between a read and
         // a write. XOR with a non-zero value changes the byte whatever it was.
         io.seekp(static_cast<std::streamoff>(n / 2));
         io.put(static_cast<char>(c ^ 0x5A));
       }},
      {"truncated", [](const fs::path& f, std::uintmax_t n) { fs::resize_file(f, n - 100); }},
      {"empty", [](const fs::path& f, std::uintmax_t) { fs::resize_file(f, 0); }},
      {"other content", [](const fs::path& f, std::uintmax_t) { std::ofstream(f, std::ios::binary) << "not a mesh"; }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    d.apply(file, size);
    // The fixture's log collects lines from every cache object, so it is emptied to count this
    // damage alone.
    logLines.clear();
    NavMeshCache again = cache();
    const NavCacheResult result = again.loadOrBake(slalomLevel());
    EXPECT_TRUE(result.baked);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(file.filename().string()), std::string::npos) << logLines[0];
    EXPECT_FALSE(result.mesh.findPath(kStart, kGoal).corners.empty());
    // The rebake repaired the file.
    EXPECT_EQ(fs::file_size(file), size);
    // A new object must now get a hit, which shows that the file is readable and not merely the
    // right size. It also hands the next case an intact file to damage.
    EXPECT_FALSE(cache().loadOrBake(slalomLevel()).baked);
  }
}

TEST_F(NavCacheFolder, UnwritableFolderStillGivesAMesh) {
  fs::create_directories(dir);
  // A plain file in the folder's place makes it impossible to create anything below that path. The
  // temporary stream closes at the end of the statement, before the cache looks there.
  std::ofstream(dir / "cache") << "a file where the folder should be";
  NavMeshCache blocked = cache();
  const NavCacheResult result = blocked.loadOrBake(slalomLevel());
  EXPECT_TRUE(result.baked);
  EXPECT_FALSE(result.mesh.findPath(kStart, kGoal).corners.empty());
  EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
}  // namespace ss::nav
