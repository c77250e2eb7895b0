// The include rule: every include of the engine, the game and the program follows the
// table in docs/layers.md, and the check itself catches a wrong include.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/style/LayerRules.h"

namespace ss::layers {
namespace {

const std::filesystem::path kSource = STEELSHIFT_SOURCE_DIR;
const std::filesystem::path kFixture = std::filesystem::path(STEELSHIFT_FIXTURE_DIR) / "layers";

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Layers, EveryIncludeFollowsTheTable) {
  const Table table = parseTable(readText(kSource / "docs" / "layers.md"));
  ASSERT_TRUE(table.count("platform/core")) << "docs/layers.md has no table";
  const auto violations = check(kSource, table);
  EXPECT_TRUE(violations.empty()) << describe(violations);
}

TEST(Layers, TheCheckFindsAWrongIncludeAndAFolderWithoutARow) {
  // A small tree: core reaches up into ui (not allowed), ui uses core (allowed), the game
  // uses both, and platform/extra has no row.
  const Table table = parseTable(readText(kFixture / "layers.md"));
  const auto violations = check(kFixture, table);
  ASSERT_EQ(violations.size(), 2u) << describe(violations);
  EXPECT_EQ(violations[0].file, "platform/core/Base.h");
  EXPECT_EQ(violations[0].line, 4);
  EXPECT_EQ(violations[0].include, "platform/ui/Widget.h");
  EXPECT_EQ(violations[0].why, "platform/core may not include platform/ui");
  EXPECT_EQ(violations[1].file, "platform/extra/Loose.h");
  EXPECT_EQ(violations[1].why, "the folder platform/extra has no row in the table");
}

TEST(Layers, TableRowsAndPatterns) {
  const Table table = parseTable(
      "| folder | may include |\n|---|---|\n| platform/files | |\n| platform/ui | platform/core, `platform/input` |\n"
      "| game/* | game, game/*, platform/* |\n");
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"platform/ui", "platform/core", true},
      {"platform/ui", "platform/input", true},
      {"platform/ui", "platform/kits", false},
      {"platform/files", "platform/core", false},
      {"platform/files", "platform/files", true},
      {"game/menus", "game/state", true},
      {"game/menus", "game", true},
      {"game/menus", "platform/ui", true},
      {"game/menus", "app", false},
      {"app", "game/menus", false},
  };
  for (const Case& c : cases) EXPECT_EQ(allows(table, c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  EXPECT_EQ(folderOf("platform/ui/UiSystem.h"), "platform/ui");
  EXPECT_EQ(folderOf("game/GameTypes.h"), "game");
  EXPECT_EQ(folderOf("app/main.cpp"), "app");
}

}  // namespace
}  // namespace ss::layers
