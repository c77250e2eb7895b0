// The file layer against real files in a temporary folder: whole reads, JSON reads and
// streams, with every failure naming the file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "tests/support/TempDir.h"

namespace ss::files {
namespace {

// Gives each test a temporary folder of its own to write real files into. The leading colons on
// ::testing matter: inside ss::files a plain "testing" means ss::testing, where TempDir comes
// from.
class FilesTest : public ::testing::Test {
 protected:
  // Binary mode keeps line ends and NULs as given. The unnamed ofstream is destroyed at the end of
  // its statement, so the file is flushed and closed before the path is returned and a test can
  // read it at once.
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing::TempDir dir_{"files-test"};
};

// Runs the read and returns the message of its FileError. Other exception types are not caught and
// fail the test. A read that does not throw gives "(no error)", which matches none of the expected
// messages.
std::string failureOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const FileError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(FilesTest, ReadsWholeFilesAndJsonWithinTheirBounds) {
  const auto text = write("a.json", "{\"name\": \"crate\", \"size\": [1, 2]}");
  EXPECT_EQ(readBytes(text), "{\"name\": \"crate\", \"size\": [1, 2]}");
  EXPECT_EQ(readJson(text)["size"][1], 2);
  // The length has to be given: built from the literal alone, the string would end at the leading
  // NUL and be empty.
  const std::string binary("\0\x01\xff\0", 4);
  EXPECT_EQ(readBytes(write("b.bin", binary)), binary) << "bytes come back as they are, NULs included";
  EXPECT_EQ(readBytes(write("exact.txt", "12345"), {.maxBytes = 5}), "12345") << "a file at the bound is read";
  EXPECT_TRUE(files::exists(text));
  EXPECT_FALSE(files::exists(dir_ / "missing.json"));
  EXPECT_FALSE(files::exists(dir_.path())) << "a folder is no file to read";
}

TEST_F(FilesTest, EveryFailureStartsWithTheFileAsTheCallerNamesIt) {
  // 2002 bytes of valid JSON, since leading spaces are allowed, so only the size bound of 1000 can
  // turn it down.
  const auto big = write("big.json", std::string(2000, ' ') + "{}");
  const auto broken = write("broken.json", "{\"a\": ");
  // The brackets are balanced, so the text is valid JSON and fails only because 40 levels exceed
  // the limit of 30.
  const auto deep = write("deep.json", std::string(40, '[') + std::string(40, ']'));
  // Well formed as text, but a double ends near 1.8e308.
  const auto huge = write("huge.json", "[1e400]");
  // "expected" is only the start of the message, because the JSON errors go on with details of
  // their own.
  struct Case {
    const char* what;
    std::filesystem::path path;
    ReadOptions options;
    std::string expected;
  };
  // The label takes the place of the path at the start, and "kind" the place of the word "file".
  // With a label, the not-found message adds the path that was looked in, since the label no
  // longer tells it.
  const std::vector<Case> cases = {
      {"missing, named by its path", dir_ / "nope.json", {}, (dir_ / "nope.json").string() + ": file not found"},
      {"missing, named by the data",
       dir_ / "nope.json",
       {.label = "scenes/nope", .kind = "scene file"},
       "scenes/nope: scene file not found (looked in " + (dir_ / "nope.json").string() + ")"},
      {"a folder", dir_.path(), {.label = "here", .kind = "model"}, "here: model not found"},
      {"too big",
       big,
       {.label = "big", .kind = "scene file", .maxBytes = 1000},
       "big: the scene file is bigger than 1000 bytes"},
      {"not JSON", broken, {.label = "broken"}, "broken: not valid JSON: "},
      {"too deep", deep, {.label = "deep", .maxJsonDepth = 30}, "deep: values are nested more than 30 deep"},
      {"a number no double holds", huge, {.label = "huge"}, "huge: not valid JSON: "},
  };
  for (const Case& c : cases) {
    const std::string message = failureOf([&] { (void)readJson(c.path, c.options); });
    // rfind with position 0 returns 0 when the message starts with the expected text and npos
    // otherwise, so a match further in does not count.
    EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.what << ": " << message;
  }
  // parseJson gets text and no file, so the label is all that the message can name.
  EXPECT_EQ(failureOf([] { (void)parseJson("[[[", {.label = "typed"}); }).rfind("typed: not valid JSON", 0), 0u);
  EXPECT_EQ(failureOf([&] { (void)open(dir_ / "gone.mp4", {.label = "intro", .kind = "video"}); }),
            "intro: video not found (looked in " + (dir_ / "gone.mp4").string() + ")");
}

TEST_F(FilesTest, StreamsReadSeekAndKnowTheirSize) {
  const auto path = write("clip.bin", "0123456789");
  auto stream = open(path, {.label = "clip"});
  EXPECT_EQ(stream->label(), "clip");
  EXPECT_EQ(stream->size(), 10);
  char got[4] = {};
  EXPECT_EQ(stream->read(got, 3), 3u);
  EXPECT_EQ(std::string(got, 3), "012");
  // Counted from the end: 10 - 2 = 8. seek returns the new position from the start.
  EXPECT_EQ(stream->seek(-2, Stream::From::End), 8);
  EXPECT_EQ(stream->read(got, 4), 2u) << "a read stops at the end";
  // Only the first two bytes belong to this read; the rest of the buffer is left from before.
  EXPECT_EQ(std::string(got, 2), "89");
  // At the end a read returns 0 and does not throw.
  EXPECT_EQ(stream->read(got, 4), 0u);
  EXPECT_EQ(stream->seek(1, Stream::From::Start), 1);
  // Counted from the current position: 1 + 2 = 3, which the next read confirms by returning '3'.
  EXPECT_EQ(stream->seek(2, Stream::From::Current), 3);
  EXPECT_EQ(stream->read(got, 1), 1u);
  EXPECT_EQ(got[0], '3');
}

}  // namespace
}  // namespace ss::files
