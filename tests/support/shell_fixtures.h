#pragma once
// Fixtures for the shell and data-file tests: a temporary working directory and a small,
// complete set of game files to start the game on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/characters.h"
#include "engine/color.h"
#include "engine/picture_list.h"
#include "state/game.h"
#include "support/temp_dir.h"

namespace shell_test {
using namespace vt;

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}
inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
}

// Runs each test in a fresh empty directory, which is the working directory meanwhile.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.emplace(); }
  void TearDown() override { dir_.reset(); }

  std::optional<TempDir> dir_;
};

// A picture of one colour, cut into patterns of pw x ph (0: whole picture).
inline PictureItem SolidItem(int w, int h, uint32_t color, int pw = 0, int ph = 0) {
  PictureItem item;
  item.Picture.Resize(w, h);
  item.Picture.Fill(ToRgb565(color));
  item.PatternWidth = pw;
  item.PatternHeight = ph;
  item.Transparent = false;
  return item;
}

// Distinct colours, so a test can tell which picture landed where.
inline uint32_t ItemColor(int list, int item) {
  return MakeColorRef(static_cast<uint8_t>(40 + 20 * list), static_cast<uint8_t>(16 * item), 200);
}

inline TPlayerStackItem Character(int health, uint8_t imageIndex, const std::string& name) {
  TPlayerStackItem c;
  c.Health = health;
  c.Speed = 2;
  c.Power = 1;
  c.Name = name;
  c.ImageIndex = imageIndex;
  return c;
}

inline std::vector<uint8_t> CharacterFile(const std::vector<TPlayerStackItem>& records) {
  std::vector<uint8_t> out;
  for (const TPlayerStackItem& r : records) {
    std::vector<uint8_t> one = EncodeCharacterRecord(r);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

inline std::vector<TPlayerStackItem> Heroes(int count) {
  std::vector<TPlayerStackItem> list;
  for (int i = 0; i < count; ++i) {
    list.push_back(Character(10 + i, static_cast<uint8_t>(i + 1), "hero" + std::to_string(i)));
  }
  return list;
}
inline std::vector<TPlayerStackItem> Enemies(int count) {
  std::vector<TPlayerStackItem> list;
  for (int i = 0; i < count; ++i) list.push_back(Character(3 + i, 0, "enemy" + std::to_string(i)));
  return list;
}

// A small but complete data directory in the working directory. Every list item has its own
// size and colour so the catalogue's picture and size choices can be told apart.
class GameFilesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteGameFiles();
  }

  void WriteGameFiles() {
    // imagelist.dxg: 0 pointer (2 patterns), 1 button 120 x 30, 3 logo, 5 decor in 10 x 10
    // patterns (3 of them), 6 splash, 7 bomb, 8 flame.
    std::vector<PictureItem> images;
    for (int i = 0; i < 9; ++i) images.push_back(SolidItem(20, 20, ItemColor(0, i)));
    images[0] = SolidItem(60, 30, ItemColor(0, 0), 30, 30);
    images[1] = SolidItem(120, 30, ItemColor(0, 1));
    images[5] = SolidItem(30, 10, ItemColor(0, 5), 10, 10);
    images[6] = SolidItem(130, 240, ItemColor(0, 6));
    WriteBytes("imagelist.dxg", EncodePictureList(images));

    // players.dxg: figure n is (20 + n) x (24 + n), so each character's box differs.
    std::vector<PictureItem> figures;
    for (int i = 0; i < 8; ++i) figures.push_back(SolidItem(20 + i, 24 + i, ItemColor(1, i)));
    WriteBytes("players.dxg", EncodePictureList(figures));

    WriteBytes("enemy.dxg", EncodePictureList({SolidItem(30, 30, ItemColor(2, 0))}));
    WriteBytes("worlds.dxg", EncodePictureList({SolidItem(90, 30, ItemColor(3, 0)),
                                                SolidItem(60, 60, ItemColor(3, 1))}));
    std::vector<PictureItem> prizes, gates;
    for (int i = 0; i < 3; ++i) prizes.push_back(SolidItem(30, 30, ItemColor(4, i)));
    for (int i = 0; i < 6; ++i) gates.push_back(SolidItem(30, 30, ItemColor(5, i)));
    WriteBytes("priziks.dxg", EncodePictureList(prizes));
    WriteBytes("finish.dxg", EncodePictureList(gates));

    // Character i of players.dat shows figure i + 1.
    WriteBytes("players.dat", CharacterFile(Heroes(6)));
    WriteBytes("enemy.dat", CharacterFile(Enemies(7)));

    for (int n = 1; n <= 25; ++n) WriteBytes(std::to_string(n) + ".bmw", {});
    WriteText("SC1.txt", "first\r\nsecond\r\n");
  }
};

}  // namespace shell_test
