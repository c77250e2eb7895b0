// Picture decoding: the size read from a picture's header caps what is decoded,
// damaged and foreign bytes fail with a clear text, and decoding and JPEG
// writing work from several threads at once.

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/web/CurlWebClient.h"
#include "platform/web/PictureCodec.h"
#include "tests/platform/web/TestHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ss::web::decodePictureBytes;
using ss::web::PictureLimits;

const std::string kFixtures = STEELSHIFT_FIXTURE_DIR "/promo/";

Bytes readBytes(const std::string& path) {
  const std::string s = ss::testing::readFileBytes(path);
  return Bytes(s.begin(), s.end());
}

// Highest byte first, as PNG stores its numbers: 258 becomes 0, 0, 1, 2.
void putBigEndian32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts only the data, while the checksum covers the four type letters and the data.
// An empty chunk such as IEND therefore has length 0 but still a checksum of its type. type must
// have at least four characters.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBigEndian32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A complete, valid black PNG of any size, one bit per pixel: a 16000 x 16000
// one is a few tens of kilobytes, yet would take a gigabyte once decoded.
Bytes blackPng(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBigEndian32(header, width);
  putBigEndian32(header, height);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1-bit greyscale, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);

  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
  // Eight pixels share a byte, rounded up: a width of 16000 gives 1 + 2000 bytes, a width of 33
  // gives 1 + 5. All zeros means no filter and black pixels, so this one row serves for every line
  // and the picture is never held whole in memory.
  Bytes row(1 + (width + 7) / 8, 0);  // filter byte, then the pixels
  Bytes compressed;
  std::uint8_t buffer[65536];
  for (std::uint32_t y = 0; y < height; ++y) {
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    // Only the last row asks deflate to finish the stream; finishing earlier would end the data
    // before all rows are in.
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      compressed.insert(compressed.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  putChunk(png, "IDAT", compressed);
  putChunk(png, "IEND", {});
  return png;
}

// The smallest GIF: one pixel, two colours.
const Bytes kOnePixelGif = {'G',  'I', 'F', '8', '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0xFF, 0xFF,
                            0xFF, 0,   0,   0,   0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0,    0,
                            0,    0,   1,   0,   1,    0,    0, 2, 2, 0x44, 1,    0, 0x3B};

Bytes smallBmp() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 200, 30, 255));
  // Ample for the file: 5 x 3 pixels of 4 bytes are 60 bytes, plus the headers.
  Bytes out(4096);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The last argument 0 keeps the stream open, because the next line needs its position as the
  // length of the file. The unused rest of the buffer is then cut off.
  SDL_SaveBMP_RW(surface, rw, 0);
  out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return out;
}

// Builds its JPEG from the 12 x 12 green PNG by decoding it and writing it out again, so it relies
// on both the decoder and the writer. The bytes are read back while the temporary folder still
// exists.
Bytes smallJpeg() {
  ss::testing::TempDir dir;
  std::string error;
  const auto picture = decodePictureBytes(readBytes(kFixtures + "green.png"), error);
  if (!ss::web::writeJpegFile(picture, dir / "green.jpg", 75, error)) throw std::runtime_error(error);
  return readBytes((dir / "green.jpg").string());
}

// Rewrites the size in a JPEG's first frame header.
Bytes withJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
  // Skips the two start bytes and looks for a marker from FF C0 to FF C2. After the marker come
  // two bytes of length and one of precision, so the height is at +5 and the width at +7, high
  // byte first: 30000 is written as 0x75, 0x30. Only the header changes; the picture data still
  // belongs to the small image.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xC0 && jpeg[i + 1] <= 0xC2) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  throw std::runtime_error("no frame header");
}

// Lowest byte first, as GIF and BMP store numbers: 20000 in two bytes is 0x20, 0x4E. The caller
// must make sure that at + size lies inside the bytes.
Bytes withLittleEndian(Bytes bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

TEST(PictureSize, HugePicturesAreRefusedFromTheirHeader) {
  struct Case {
    std::string name;
    Bytes bytes;
    std::string size;
  };
  // The GIF offsets 6 and 8 are the screen's width and height, 32 and 34 those of the image inside
  // it; in a BMP they are at 18 and 22. 4097 x 1 has few pixels, so its side alone must get it
  // refused. The height of -3000 is stored as 4294964296 and has to be reported as 3000.
  const Case cases[] = {
      {"PNG 16000 x 16000", blackPng(16000, 16000), "16000 x 16000"},
      {"PNG wider than a side may be", blackPng(4097, 1), "4097 x 1"},
      {"JPEG 30000 x 30000", withJpegSize(smallJpeg(), 30000, 30000), "30000 x 30000"},
      // A one-pixel screen whose image is 65535 x 65535.
      {"GIF image", withLittleEndian(withLittleEndian(kOnePixelGif, 32, 65535, 2), 34, 65535, 2), "65535 x 65535"},
      {"GIF screen", withLittleEndian(withLittleEndian(kOnePixelGif, 6, 20000, 2), 8, 20000, 2), "20000 x 20000"},
      {"BMP", withLittleEndian(withLittleEndian(smallBmp(), 18, 100000, 4), 22, 100000, 4), "100000 x 100000"},
      {"BMP bottom-up",
       withLittleEndian(withLittleEndian(smallBmp(), 18, 3000, 4), 22, static_cast<std::uint32_t>(-3000), 4),
       "3000 x 3000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto picture = decodePictureBytes(c.bytes, error);
    EXPECT_TRUE(picture.empty());
    EXPECT_TRUE(picture.rgba.empty());
    // The text must name the size from the header. That tells a refusal for size from a decoder
    // that merely failed on data not matching its header.
    EXPECT_NE(error.find("picture refused: " + c.size + " pixels is too large"), std::string::npos) << error;
  }
}

TEST(PictureSize, TheLimitsHoldExactly) {
  const PictureLimits limits{.maxSide = 64, .maxPixels = 1024};
  struct Case {
    std::uint32_t width, height;
    bool decoded;
  };
  // Both limits include their own value: 32 x 32 and 64 x 16 are exactly 1024 pixels and pass. 33
  // x 32 is 1056 and 64 x 17 is 1088, too many pixels, while 65 x 1 fails on its side alone.
  const Case cases[] = {{32, 32, true},  {64, 16, true}, {1, 64, true},
                        {33, 32, false}, {65, 1, false}, {64, 17, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::string error;
    const auto picture = decodePictureBytes(blackPng(c.width, c.height), error, limits);
    if (c.decoded) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(picture.width, static_cast<int>(c.width));
      EXPECT_EQ(picture.height, static_cast<int>(c.height));
      // Four bytes a pixel, whatever the file stored. An assertion, because the next lines index
      // into the data: black, and fully opaque although the PNG has no alpha.
      ASSERT_EQ(picture.rgba.size(), std::size_t{c.width} * c.height * 4);
      EXPECT_EQ(picture.rgba[0], 0);
      EXPECT_EQ(picture.rgba[3], 255);
    } else {
      EXPECT_TRUE(picture.empty());
      EXPECT_NE(error.find("picture refused"), std::string::npos) << error;
    }
  }
}

TEST(PictureSize, EveryAcceptedFormatStillDecodes) {
  struct Case {
    std::string name;
    Bytes bytes;
    int width, height;
  };
  const Case cases[] = {
      {"PNG", readBytes(kFixtures + "red.png"), 16, 8},
      {"JPEG", smallJpeg(), 12, 12},
      {"BMP", smallBmp(), 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto picture = decodePictureBytes(c.bytes, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_FALSE(picture.empty());
  }
}

TEST(PictureSize, GifsAndFilesThatAlsoReadAsAnotherFormatAreRefused) {
  // The image library's GIF decoder frees what it never allocated on crafted files, and its
  // own format detection would take an SVG mark inside a JPEG: neither size is checked.
  // The fuzzer's find: a JPEG frame header with an SVG mark after it.
  const Bytes jpegWithSvg = readBytes(STEELSHIFT_FIXTURE_DIR "/../fuzz/reproducers/picture/jpeg-with-an-svg-mark.bin");
  // This GIF has an acceptable size of one pixel and is refused for its format, while the enlarged
  // GIFs in the test above are refused for their size. The size check therefore has to come before
  // the refusal of the format.
  const struct {
    const char* name;
    Bytes bytes;
    const char* says;
  } cases[] = {{"GIF", kOnePixelGif, "GIF pictures are not decoded"},
               {"JPEG with an SVG mark", jpegWithSvg, "does not read only as JPG"}};
  for (const auto& c : cases) {
    std::string error;
    const auto picture = decodePictureBytes(c.bytes, error);
    EXPECT_TRUE(picture.empty()) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

TEST(PictureSize, DamagedAndForeignBytesFailWithAClearText) {
  // A start marker, one segment of length 4 (its two length bytes and two of data), then the start
  // of a scan. The search for a frame header reaches the picture data without having met one.
  Bytes noFrame = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xDA, 0, 2};
  Bytes zeroWide = blackPng(1, 1);
  // Bytes 16 to 19 are the width: 8 of signature, 4 of chunk length and 4 of chunk type come
  // before it. The checksum no longer matches, but the expected text is about the size.
  zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
  // The extension starts at byte 19 and byte 21 announces 4 bytes of data, none of which are left.
  Bytes badGifExtension(kOnePixelGif.begin(), kOnePixelGif.begin() + 22);  // stops inside an extension
  struct Case {
    std::string name;
    Bytes bytes;
    std::string error;
  };
  const Case cases[] = {
      {"nothing", {}, "no bytes"},
      {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "PNG header incomplete"},
      {"PNG of no width", zeroWide, "gives no size"},
      {"PNG cut after its header",
       [] {
         auto b = blackPng(1, 1);
         // 33 bytes are the signature (8) and the whole header chunk (4 + 4 + 13 + 4). The size
         // can be read and passes, so the failure has to come from the decoder itself.
         b.resize(33);
         return b;
       }(),
       "could not be decoded"},
      {"PNG cut short",
       [] {
         auto b = blackPng(40, 40);
         // Seven bytes more than the header, which ends inside the length and type of the next
         // chunk.
         b.resize(40);
         return b;
       }(),
       "could not be decoded"},
      {"JPEG start only", {0xFF, 0xD8, 0xFF}, "JPEG frame header missing"},
      {"JPEG without a frame", noFrame, "JPEG frame header missing"},
      {"GIF header only", Bytes(kOnePixelGif.begin(), kOnePixelGif.begin() + 10), "GIF image header missing"},
      {"GIF cut in an extension", badGifExtension, "GIF image header missing"},
      {"BMP letters only", {'B', 'M'}, "BMP header incomplete"},
      {"SVG", Bytes({'<', 's', 'v', 'g', '>'}), "not a PNG, JPEG, GIF or BMP"},
      {"web page", Bytes({'<', 'h', 't', 'm', 'l', '>'}), "not a PNG, JPEG, GIF or BMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto picture = decodePictureBytes(c.bytes, error);
    EXPECT_TRUE(picture.empty());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(PictureSize, AHugePictureDownloadFailsWithoutBeingDecoded) {
  ss::testing::TestHttpServer server;
  const Bytes png = blackPng(16000, 16000);
  server.serve("/huge.png", ss::testing::HttpRoute{200, "image/png", std::string(png.begin(), png.end())});
  ss::web::CurlWebClient web;
  auto huge = web.downloadPicture(server.url("/huge.png"));
  web.waitForDownloads();
  // The transfer itself succeeded, so the error below can only come from handling the picture, and
  // the status stays available beside it.
  EXPECT_EQ(huge->status(), 200);
  EXPECT_TRUE(huge->picture().empty());
  EXPECT_NE(huge->error().find("picture refused: 16000 x 16000"), std::string::npos) << huge->error();
}

TEST(PictureCodecThreads, DecodeAndWriteFromSeveralThreadsAtOnce) {
  ss::testing::TempDir dir;
  const Bytes green = readBytes(kFixtures + "green.png");
  const Bytes red = readBytes(kFixtures + "red.png");
  constexpr int kThreads = 4;
  constexpr int kRounds = 10;
  // One slot for each thread, sized before they start, so the threads can note failures without a
  // lock. The checks are made on the main thread after the joins.
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        std::string error;
        const auto picture = decodePictureBytes(t % 2 ? red : green, error);
        // Odd threads use the red picture, 16 wide, and even ones the green, 12 wide, so a mix-up
        // between threads shows as a wrong width.
        if (picture.width != (t % 2 ? 16 : 12)) failures[t] += "decode: " + error + "\n";
        // Each thread writes its own file and all of them the same one.
        for (const auto& name : {"own" + std::to_string(t) + ".jpg", std::string("shared.jpg")})
          if (!ss::web::writeJpegFile(picture, dir / name, 75, error)) failures[t] += "write: " + error + "\n";
        // Only this thread writes that file, so its width must match exactly. shared.jpg may hold
        // either picture at this point and is checked after all threads have ended.
        const auto back = decodePictureBytes(readBytes((dir / ("own" + std::to_string(t) + ".jpg")).string()), error);
        if (back.width != picture.width) failures[t] += "read back: " + error + "\n";
      }
    });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  std::string error;
  const auto shared = decodePictureBytes(readBytes((dir / "shared.jpg").string()), error);
  EXPECT_TRUE(shared.width == 12 || shared.width == 16) << error;  // whole, whichever thread wrote last
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(entry.path().extension(), ".jpg") << entry.path();
  }
  // Four own files and the shared one make 5. A larger count would mean that a writer left an
  // extra file behind.
  EXPECT_EQ(files, kThreads + 1);
}

}  // namespace
