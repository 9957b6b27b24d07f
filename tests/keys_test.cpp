/*
 * Carries key bindings between a Game and keys.dat, a flat run of 80 bytes holding twenty
 * little-endian 32-bit values. The tests save or load through the fixture's game, then compare raw
 * bytes or bindings. Numbered byte patterns show which offset fed which binding.
 */
#include "data/keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/files.h"
#include "support/recording_host.h"
#include "support/shell_fixtures.h"

namespace shell_test {
namespace {

class KeysTest : public TempDirTest {
 protected:
  // Byte i holds i + 1, so binding 19, at offsets 76 to 79, reads 77, 78, 79, 80, which is
  // 0x504F4E4D.
  static std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i + 1);
    return data;
  }
  // host and audio must stay declared before g, whose initializer uses them.
  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
};

TEST_F(KeysTest, RoundTripKeepsEveryValue) {
  for (int i = 0; i < kKeyBindingCount; ++i) g.KeyBindings[static_cast<size_t>(i)] = 37 + i;
  // Binding 3 fills bytes 12 to 15, so -1 shows there as 0xFF; 70000 needs more than 16 bits.
  g.KeyBindings[3] = -1;  // another tool's values come back as they were
  g.KeyBindings[4] = 70000;
  ASSERT_TRUE(SaveKeyBindings(g));
  std::vector<uint8_t> data = ReadBytes("keys.dat");
  ASSERT_EQ(data.size(), 80u);
  EXPECT_EQ(data[0], 37);  // little-endian, index order
  EXPECT_EQ(data[12], 0xFF);
  EXPECT_EQ(data[15], 0xFF);

  Game loaded{host, audio};
  LoadKeyBindings(loaded);
  EXPECT_EQ(loaded.KeyBindings, g.KeyBindings);
}

TEST_F(KeysTest, OnlyTheFirstEightyBytesCount) {
  WriteBytes("KEYS.DAT", Pattern(85));
  LoadKeyBindings(g);
  EXPECT_EQ(g.KeyBindings[0], 0x04030201);
  EXPECT_EQ(g.KeyBindings[19], 0x504F4E4D);
  ASSERT_TRUE(SaveKeyBindings(g));
  EXPECT_EQ(ReadBytes("KEYS.DAT"), Pattern(80));  // the same file, now exactly 80 bytes
}

TEST_F(KeysTest, ShortOrMissingFileLeavesEveryBindingZero) {
  LoadKeyBindings(g);
  EXPECT_EQ(g.KeyBindings, (std::array<int32_t, kKeyBindingCount>{}));
  // One byte short: even the 19 complete values are not taken, and no error is reported.
  WriteBytes("keys.dat", Pattern(79));
  LoadKeyBindings(g);
  EXPECT_EQ(g.KeyBindings, (std::array<int32_t, kKeyBindingCount>{}));
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(KeysTest, ReadOnlyFileIsReportedAndKeptAndAStaleTemporaryBlocksNothing) {
  namespace fs = std::filesystem;
  WriteBytes("keys.dat", Pattern(80));
  fs::permissions("keys.dat", fs::perms::owner_read | fs::perms::group_read);
  g.KeyBindings[0] = 99;
  EXPECT_FALSE(SaveKeyBindings(g));
  EXPECT_EQ(ReadBytes("keys.dat"), Pattern(80));

  // Something left under the old temporary name used to block every save.
  fs::permissions("keys.dat", fs::perms::owner_write, fs::perm_options::add);
  // This makes keys.dat.new a non-empty directory, which cannot be opened for writing as a file.
  WriteBytes("keys.dat.new/left.over", {1});
  ASSERT_TRUE(SaveKeyBindings(g));
  EXPECT_EQ(ReadBytes("keys.dat")[0], 99);
}

}  // namespace
}  // namespace shell_test
