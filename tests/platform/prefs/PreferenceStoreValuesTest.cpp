// Values in, values out, and the same values after a process restart (close, open again).

#include <cstdint>
#include <limits>
#include <string>

#include "tests/platform/prefs/StoreTestFolder.h"

namespace ss::testing {
namespace {

using PreferenceStoreValues = StoreTestFolder;

// Opening alone creates the file, and a key that was never written reads as 0 or the empty string
// with nothing logged.
TEST_F(PreferenceStoreValues, AbsentKeysReadZeroAndEmptyInANewStore) {
  auto store = openStore();
  EXPECT_TRUE(store->isPersistent());
  EXPECT_TRUE(std::filesystem::exists(storeFile())) << "the parent folder and file are created";
  EXPECT_FALSE(store->hasKey("cash"));
  EXPECT_EQ(store->getInt("cash"), 0);
  EXPECT_EQ(store->getString("cash"), "");
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty vector.
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// The limits of std::int32_t are among the cases, so a value that is narrowed or loses its sign on
// the way to the file shows up here.
TEST_F(PreferenceStoreValues, IntegersKeepEveryValueAcrossARestart) {
  struct Case {
    const char* key;
    std::int32_t value;
  };
  const Case cases[] = {
      {"zero", 0},
      {"one", 1},
      {"minus one", -1},
      {"cash", 123456},
      {"debt", -987654},
      {"min", std::numeric_limits<std::int32_t>::min()},
      {"max", std::numeric_limits<std::int32_t>::max()},
  };
  {
    // The unique_ptr closes this store at the end of the block, before the second open, so the
    // later reads depend on what reached the file.
    auto store = openStore();
    // All keys are written before the first is read, so a write that disturbs another key is
    // caught too.
    for (const auto& c : cases) store->setInt(c.key, c.value);
    for (const auto& c : cases) {
      EXPECT_TRUE(store->hasKey(c.key)) << c.key;
      EXPECT_EQ(store->getInt(c.key), c.value) << c.key;
    }
  }
  auto reopened = openStore();
  for (const auto& c : cases) {
    // An absent key also reads 0, so for "zero" only hasKey proves that the value was stored.
    EXPECT_TRUE(reopened->hasKey(c.key)) << c.key;
    EXPECT_EQ(reopened->getInt(c.key), c.value) << c.key;
  }
}

TEST_F(PreferenceStoreValues, KeysAndTextsAreDataWhateverTheyContain) {
  struct Case {
    // std::string rather than const char*, because the case with NUL bytes needs an explicit
    // length: "nul", the NUL and "inside" make 10 bytes.
    std::string key;
    std::string text;
  };
  const Case cases[] = {
      {"x'); DROP TABLE prefs;--", "Robert'); DROP TABLE prefs;--"},
      {"\"double\" and 'single' quotes", "it's \"quoted\""},
      {"ключ-уровня", "Стальной сдвиг"},
      {"日本語のキー", "ネオン街 🏍️🤖"},
      {"", "the empty key is a key"},
      {"empty text", ""},
      {std::string("nul\0inside", 10), std::string("a\0b\0c", 5)},
      {"percent %s %d ?1 :name", "? ?1 @x $y"},
      {"long", std::string(100000, 'L')},
  };
  {
    auto store = openStore();
    // An integer row written before the odd keys, to show afterwards that none of them harmed the
    // rest of the table.
    store->setInt("cash", 500);
    for (const auto& c : cases) store->setString(c.key, c.text);
    for (const auto& c : cases) {
      // For "empty text" this is the check that counts, since getString gives "" for an absent key
      // as well.
      EXPECT_TRUE(store->hasKey(c.key)) << c.key;
      EXPECT_EQ(store->getString(c.key), c.text) << c.key;
    }
  }
  auto reopened = openStore();
  EXPECT_EQ(reopened->getInt("cash"), 500) << "the table survived the SQL-looking key";
  for (const auto& c : cases) {
    EXPECT_TRUE(reopened->hasKey(c.key)) << c.key;
    EXPECT_EQ(reopened->getString(c.key), c.text) << c.key;
  }
  EXPECT_FALSE(reopened->hasKey("nul")) << "a key is not cut at a NUL byte";
  // lines_ belongs to the fixture and collects from both stores, so this covers the first session
  // and the reopening.
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

TEST_F(PreferenceStoreValues, OverwriteKeepsOnlyTheLatestValue) {
  {
    auto store = openStore();
    store->setInt("cash", 10);
    store->setInt("cash", 20);
    // Writing the value already held must be accepted and leave it at 20.
    store->setInt("cash", 20);
    store->setString("name", "first");
    store->setString("name", "second");
    EXPECT_EQ(store->getInt("cash"), 20);
    EXPECT_EQ(store->getString("name"), "second");
  }
  auto reopened = openStore();
  EXPECT_EQ(reopened->getInt("cash"), 20);
  EXPECT_EQ(reopened->getString("name"), "second");
}

// A key holds one value: writing the other kind replaces it, and reading the other kind
// reads the absent value.
TEST_F(PreferenceStoreValues, AKeyHoldsOneKindAndTheLastWriteDecidesIt) {
  {
    auto store = openStore();
    store->setInt("toText", 7);
    store->setString("toText", "seven");
    store->setString("toInt", "eight");
    store->setInt("toInt", 8);
    // Both fragments must occur in the same logged line, so the message has to name the key along
    // with the direction of the change.
    EXPECT_TRUE(logged({"'toText'", "from an integer to a text"}));
    EXPECT_TRUE(logged({"'toInt'", "from a text to an integer"}));
  }
  auto reopened = openStore();
  EXPECT_TRUE(reopened->hasKey("toText"));
  EXPECT_EQ(reopened->getString("toText"), "seven");
  // With hasKey true, the 0 here means a value of the other kind, not a missing key.
  EXPECT_EQ(reopened->getInt("toText"), 0);
  EXPECT_TRUE(reopened->hasKey("toInt"));
  EXPECT_EQ(reopened->getInt("toInt"), 8);
  EXPECT_EQ(reopened->getString("toInt"), "");
}

// Built with += rather than "text" + std::to_string(), which trips a false -Wrestrict in GCC 12 at -O3.
std::string numbered(const char* prefix, int number) {
  std::string text = prefix;
  text += std::to_string(number);
  return text;
}

// Each session first checks what all earlier ones wrote, then adds 100 new numbers: session 2
// reads 0 to 199 and writes 200 to 299.
TEST_F(PreferenceStoreValues, ManyKeysSurviveSeveralRestarts) {
  for (int session = 0; session < 3; ++session) {
    // The store is closed at the end of each pass, so the next pass starts from the file.
    auto store = openStore();
    for (int i = 0; i < 100 * session; ++i) {
      EXPECT_EQ(store->getInt(numbered("level.", i)), i * 3) << "session " << session;
      EXPECT_EQ(store->getString(numbered("name.", i)), numbered("n", i)) << "session " << session;
    }
    for (int i = 100 * session; i < 100 * (session + 1); ++i) {
      store->setInt(numbered("level.", i), i * 3);
      store->setString(numbered("name.", i), numbered("n", i));
    }
  }
}

}  // namespace
}  // namespace ss::testing
