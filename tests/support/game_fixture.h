#pragma once
// The fixture of every test that runs the game without its data files: a Game with small
// pictures and records of its own and the real sprite catalogue. Picture sizes follow the
// content guide.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/shell.h"
#include "engine/cp1251.h"
#include "state/game.h"
#include "support/recording_host.h"

namespace vt::testing {

inline std::string U(const std::string& utf8) {
  return Utf8ToCp1251(utf8);
}

inline void AddItem(PictureList& list, int w, int h, int patternW, int patternH) {
  PictureItem item;
  item.Picture.Resize(w, h);
  item.PatternWidth = patternW;
  item.PatternHeight = patternH;
  list.Items().push_back(std::move(item));
}

// Frames until `value` first reaches `rest` and then stays there for 200 more frames.
template <class Step, class Value>
int FramesToRest(Game& g, Step step, Value value, double rest) {
  int n = 0;
  while (value() != rest) {
    step(g);
    if (++n > 1000) return -1;
  }
  for (int i = 0; i < 200; i++) {
    step(g);
    if (value() != rest) return -2;
  }
  return n;
}

class GameTest : public ::testing::Test {
 protected:
  static constexpr int kHeroes = 7;
  static constexpr int kDecorPatterns = 7;

  GameTest() {
    g.Random.Seed(12345);
    FillSmallGame(g);
    CreateCatalogue(g);
  }

  // The small pictures and records.
  static void FillSmallGame(Game& g) {
    for (int i = 0; i <= 8; i++) {
      switch (i) {
        case 1:
        case 4:
          AddItem(g.ImageList, 100, 20, 100, 20);
          break;
        case 3:
          AddItem(g.ImageList, 250, 100, 250, 100);
          break;
        case 5:
          AddItem(g.ImageList, 12 * kDecorPatterns, 12, 12, 12);
          break;
        default:
          AddItem(g.ImageList, 30, 30, 30, 30);
          break;
      }
    }
    for (int i = 0; i < 5; i++) AddItem(g.WorldList, 90, 30, 30, 30);
    // Hero pictures differ in size so a test can tell which one a figure shows.
    for (int i = 0; i < kHeroes; i++) AddItem(g.PlayerImageList, 19 * (30 + i), 30, 30 + i, 30);
    for (int i = 0; i < 7; i++) AddItem(g.EnemyList, 120, 30, 30, 30);
    for (int i = 0; i < 3; i++) AddItem(g.Priziklist, 120, 30, 30, 30);
    for (int i = 0; i < 6; i++) AddItem(g.FinishList, 120, 30, 30, 30);

    for (int i = 0; i < kHeroes; i++) {
      TPlayerStackItem hero;
      hero.Health = 100 + i;
      hero.Speed = 50;
      hero.Power = 30;
      hero.Name = U("Герой") + std::to_string(i);
      hero.Description = {U("Описание ") + std::to_string(i), U("вторая строка"), ""};
      hero.ImageIndex = static_cast<uint8_t>(i);
      g.PlayerStack.push_back(hero);
    }
    for (int i = 0; i < 7; i++) {
      TPlayerStackItem enemy;
      enemy.Health = 10;
      enemy.Speed = 25;
      enemy.Power = 10;
      enemy.ImageIndex = static_cast<uint8_t>(i);
      g.EnemyStack.push_back(enemy);
    }
  }

  // The real catalogue, with its random parts pinned so tests can name what they expect:
  // slot p plays hero p, the gate shows item 0, the decor rests at (100, 100) in phase 0.
  static void CreateCatalogue(Game& g) {
    CreateSpriteCatalogue(g);
    for (int p = 0; p < kPlayerSlots; p++) {
      PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
      slot.CharacterIndex = p;
      slot.Character = g.PlayerStack[static_cast<size_t>(p)];
      slot.Sprite->SetPicture(&g.PlayerImageList, p);
      slot.Sprite->Width = slot.Sprite->PatternWidth();
    }
    g.GateSprite->SetPicture(&g.FinishList, 0);
    for (int i = 0; i < kDecorCount; i++) {
      Sprite* decor = g.FallingDecor[static_cast<size_t>(i)];
      decor->X = 100;
      decor->Y = 100;
      decor->AnimPos = 0;
      g.DecorPhase[static_cast<size_t>(i)] = 0;
    }
    for (int k = 0; k < kScrollLines; k++) g.ScrollLineY[static_cast<size_t>(k)] = 640 + 50 * k;
    g.ScreenState = Screen::ssMainMenu;
  }

  void Pointer(double x, double y) {
    g.PointerSprite->X = x;
    g.PointerSprite->Y = y;
  }

  // Runs `step` with a fresh text log each frame.
  template <class Step>
  void Run(Step step, int frames = 1) {
    for (int i = 0; i < frames; i++) {
      g.Canvas.ClearLog();
      step(g);
    }
  }

  // Every text drawn in the last frame equal to `cp1251`.
  std::vector<DrawnText> Drawn(const std::string& cp1251) const {
    std::vector<DrawnText> out;
    for (const DrawnText& t : g.Canvas.Log()) {
      if (t.Text == cp1251) out.push_back(t);
    }
    return out;
  }
  bool DrawnAt(const std::string& cp1251, int x, int y) const {
    for (const DrawnText& t : Drawn(cp1251)) {
      if (t.X == x && t.Y == y) return true;
    }
    return false;
  }

  RecordingHost host;
  RecordingAudio audio;
  Game g{host, audio};
};

}  // namespace vt::testing
