// Files from outside that lie about their size: refused at once, before anything is
// allocated for them, with a clear message; the game goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "data/characters.h"
#include "data/keys.h"
#include "data/levels.h"
#include "data/story.h"
#include "engine/bmp.h"
#include "engine/files.h"
#include "engine/le_bytes.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct BmpHeader {
  int32_t width = 2, height = 2;
  uint16_t bits = 24;
  uint32_t colors = 0;
  uint32_t infoSize = 40;
  uint32_t offBits = 54;
};

// A bitmap's headers as declared, then zeros up to `fileSize` bytes.
std::vector<uint8_t> BmpFile(const BmpHeader& h, size_t fileSize) {
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, static_cast<uint32_t>(fileSize));
  Put32(out, 0);
  Put32(out, h.offBits);
  Put32(out, h.infoSize);
  Put32(out, static_cast<uint32_t>(h.width));
  Put32(out, static_cast<uint32_t>(h.height));
  Put16(out, 1);
  Put16(out, h.bits);
  Put32(out, 0);  // uncompressed
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, h.colors);
  Put32(out, 0);
  out.resize(std::max(out.size(), fileSize), 0);
  return out;
}

struct HostileBmp {
  const char* what;
  BmpHeader header;
  size_t fileSize;
};
void PrintTo(const HostileBmp& c, std::ostream* os) {
  *os << c.what;
}

class HostileBitmap : public TempDirTest, public ::testing::WithParamInterface<HostileBmp> {};

TEST_P(HostileBitmap, IsRefusedAtOnceLikeAnyBrokenPicture) {
  WriteBytes("Worlds/1.bmp", BmpFile(GetParam().header, GetParam().fileSize));
  const Clock::time_point start = Clock::now();
  const Outcome<Surface> loaded = LoadBitmapFile("worlds\\1.bmp");
  if (loaded) {
    ADD_FAILURE() << "accepted";
  } else {
    EXPECT_NE(loaded.Failure().message.find("worlds\\1.bmp не является рисунком BMP"),
              std::string::npos)
        << loaded.Failure().message;
  }
  EXPECT_LT(SecondsSince(start), 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBitmap,
    ::testing::Values(HostileBmp{"side_30000", {30000, 30000}, 2048},
                      HostileBmp{"width_774766599", {774766599, 5}, 2500},
                      HostileBmp{"height_minus_2147483643", {16, -2147483643}, 2048},
                      HostileBmp{"height_int_min", {16, INT32_MIN}, 2048},
                      HostileBmp{"side_4097", {4097, 1}, 20000},
                      HostileBmp{"zero_width", {0, 10}, 2048},
                      HostileBmp{"zero_height", {10, 0}, 2048},
                      HostileBmp{"palette_2147483647", {2, 2, 8, 0x7FFFFFFF}, 2048},
                      HostileBmp{"palette_17_at_4_bits", {2, 2, 4, 17}, 2048},
                      HostileBmp{"palette_1000_at_24_bits", {2, 2, 24, 1000}, 8192},
                      HostileBmp{"pixels_past_the_end", {100, 100}, 1024},
                      HostileBmp{"palette_past_the_end", {2, 2, 8, 256}, 200},
                      HostileBmp{"header_past_the_end", {2, 2, 24, 0, 0xFFFFFFF0u}, 2048},
                      HostileBmp{"pixels_offset_past_the_end", {2, 2, 24, 0, 40, 0x7FFFFFFF}, 2048},
                      HostileBmp{"no_depth", {2, 2, 0}, 2048}),
    [](const ::testing::TestParamInfo<HostileBmp>& info) { return std::string(info.param.what); });

// What the check lets through: every kind the decoder reads, up to 4096 on a side.
TEST(HonestBitmap, KindsTheDecoderReadsStillLoad) {
  TempDir dir;
  // 8 bits, a 4-colour palette, rows stored top-down.
  BmpHeader paletted{2, -2, 8, 4, 40, 14 + 40 + 16};
  std::vector<uint8_t> bmp = BmpFile(paletted, 0);
  const uint8_t palette[4][4] = {
      {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
  for (const auto& entry : palette) bmp.insert(bmp.end(), entry, entry + 4);
  for (uint8_t px : {0, 1, 0, 0, 2, 3, 0, 0}) bmp.push_back(px);  // rows padded to 4 bytes
  WriteBytes("paletted.bmp", bmp);
  Surface p = *LoadBitmapFile("paletted.bmp");
  ASSERT_EQ(p.Width(), 2);
  ASSERT_EQ(p.Height(), 2);
  EXPECT_EQ(FromRgb565(p.Get(0, 0)), MakeColorRef(255, 0, 0));  // top row first
  EXPECT_EQ(FromRgb565(p.Get(1, 1)), kWhite);

  // The oldest header (12 bytes, 16-bit sizes, 3-byte palette entries), 24 bits.
  std::vector<uint8_t> core = {'B', 'M'};
  Put32(core, 14 + 12 + 8);
  Put32(core, 0);
  Put32(core, 14 + 12);
  Put32(core, 12);
  Put16(core, 2);
  Put16(core, 1);
  Put16(core, 1);
  Put16(core, 24);
  for (uint8_t b : {0, 0, 255, 255, 255, 255, 0, 0}) core.push_back(b);
  WriteBytes("core.bmp", core);
  Surface c = *LoadBitmapFile("core.bmp");
  ASSERT_EQ(c.Width(), 2);
  EXPECT_EQ(FromRgb565(c.Get(0, 0)), MakeColorRef(255, 0, 0));

  Surface wide(4096, 1);
  ASSERT_TRUE(SaveBitmapFile("wide.bmp", wide));
  EXPECT_EQ(LoadBitmapFile("wide.bmp")->Width(), 4096);
}

// A sparse file of 2 GiB (or 4 GiB and a little, which a 32-bit size would take for a few
// bytes) under each name the game reads whole: refused without reading it.
class HugeFileTest : public GameFilesTest {
 protected:
  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
};

TEST_F(HugeFileTest, EveryWholeFileReaderRefusesAtOnce) {
  const uint64_t k2GiB = 2ull << 30, k4GiBAndALevel = (4ull << 30) + 336;
  const auto saysTooLarge = [](const auto& outcome) {
    if (outcome) return std::string("no error");
    const std::string& message = outcome.Failure().message;
    return message.find("файл слишком велик") != std::string::npos ? std::string() : message;
  };
  struct Case {
    const char* file;
    uint64_t size;
    std::function<std::string()> refused;  // "" when refused as it should be
  };
  const Case cases[] = {
      {"imagelist.dxg", k2GiB,
       [&] { return saysTooLarge(g.ImageList.LoadFromFile("imagelist.dxg")); }},
      {"Worlds/1.bmp", k2GiB, [&] { return saysTooLarge(LoadBitmapFile("Worlds\\1.bmp")); }},
      {"Levels/3.bmw", k4GiBAndALevel,
       [&] { return saysTooLarge(ReadLevelFile(g, "Levels\\3.bmw")); }},
      {"SC2.txt", k2GiB, [&] { return saysTooLarge(LoadStory(g, 2)); }},
      {"players.dat", k2GiB, [&] { return saysTooLarge(LoadCharacterFile("players.dat")); }},
      {"keys.dat", k2GiB,
       [&] {
         g.KeyBindings[0] = 5;
         LoadKeyBindings(g);  // as a missing file: every binding stays
         return g.KeyBindings[0] == 5 ? std::string() : std::string("bindings changed");
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(std::filesystem::path(c.file).parent_path().empty()
                                            ? "."
                                            : std::filesystem::path(c.file).parent_path());
    WriteBytes(c.file, {});
    std::filesystem::resize_file(c.file, c.size);  // sparse: no disk is used
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(c.refused(), "") << c.file;
    EXPECT_LT(SecondsSince(start), 0.5) << c.file;
    std::filesystem::remove(c.file);
  }
}

// Through the game: a hostile world picture is reported once and the activation goes on.
TEST_F(HugeFileTest, AHostileWorldPictureIsReportedAndTheGameGoesOn) {
  WriteBytes("Worlds/1.bmp", BmpFile({30000, 30000}, 2048));
  StartUp(g);
  const Clock::time_point start = Clock::now();
  Activate(g);
  EXPECT_LT(SecondsSince(start), 0.5);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("Worlds\\1.bmp"), std::string::npos) << host.errors[0];
  EXPECT_EQ(g.WorldList.Item(0).Picture.Width(), 90);  // the list keeps its own tiles
  EXPECT_EQ(audio.opened, std::vector<std::string>{"MIDI\\0.mid"});
}

}  // namespace
}  // namespace shell_test
