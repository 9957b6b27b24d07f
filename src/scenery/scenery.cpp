#include "scenery/scenery.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "engine/cp1251.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "state/shown_texts.h"

namespace vt {

std::string MenuItemText(int item) {
  static const std::array<const char*, 7> kItems = {
      "",          N_("Начать игру"), N_("Настройки"), N_("Редактор"), N_("Об игре"),
      N_("Выход"), N_("Параметры"),
  };
  return TrText(kItems.at(static_cast<size_t>(item)));
}

void FrameCounterStep(Game& g) {
  if (g.FrameCounter >= 10000) {
    g.FrameCounter = 0;
  } else {
    g.FrameCounter++;
  }
}

void DecorFall(Game& g) {
  // Each sprite has its own speed, 0.6 to 6.6 pixels a frame, so the field looks deep.
  for (int i = 0; i < kDecorCount; i++) {
    g.FallingDecor[static_cast<size_t>(i)]->Y += (i + 3) / 5.0;
  }
  for (Sprite* s : g.FallingDecor) {
    if (s->Y > kScreenHeight) {
      s->Y = -30;
      s->X = g.Random.Random(kScreenWidth);
    }
  }
}

void DecorAnimateFixed(Game& g) {
  for (int i = 0; i < kDecorCount; i++) {
    uint8_t& phase = g.DecorPhase[static_cast<size_t>(i)];
    phase = phase >= 12 ? 0 : static_cast<uint8_t>(phase + 1);
    g.FallingDecor[static_cast<size_t>(i)]->AnimPos = Round(phase / 2.0);
  }
}

Sprite* MenuButton(Game& g, int i) {
  return i == kOptionsItem ? g.OptionsButton : g.MenuButtons[static_cast<size_t>(i)];
}

void MenuButtonsLeave(Game& g) {
  for (int i = 1; i <= kOptionsItem; i++) {
    Sprite* b = MenuButton(g, i);
    // The step shrinks to nothing at X -170, left of the screen: the lower buttons stop there.
    const double target = -150 - 10 * i;
    if (b->X > target) {
      b->X = b->X - Round((b->X + 150) / 20) - 1;
    } else if (b->X < -200) {
      b->X = -200;
    }
  }
}

void LogoLeaves(Game& g) {
  Sprite* logo = g.LogoSprite;
  if (logo->X < kScreenWidth) logo->X = logo->X + Round((kScreenWidth - logo->X) / 20) + 1;
}

void DrawMenuTexts(Game& g) {
  for (int i = 1; i <= kOptionsItem; i++) {
    const std::string& text = MenuItemText(i);
    const double x = MenuButton(g, i)->X;
    const int len = TextLength(text);
    const int tx = Round(x + 85) - Round(5.0 * len / 2);
    if (i == kOptionsItem) {
      g.Canvas.AddedTextOut(tx, 65 + 30 * i, text);
    } else {
      g.Canvas.TextOut(tx, 65 + 30 * i, text);
    }
  }
}

void SetupButtonsLeave(Game& g) {
  Sprite* mode = g.ModeButton;
  if (mode->Y < 480) {
    mode->Y = mode->Y + (480 - mode->Y) / 10;
    g.StartButton->Y = mode->Y + 430;
    for (PlayerSlotRecord& slot : g.PlayerSlot) slot.PanelSprite->Y = mode->Y + 70;
  }
}

void StoryLinesLeave(Game& g) {
  for (int k = 0; k < kScrollLines; k++) {
    int32_t& y = g.ScrollLineY[static_cast<size_t>(k)];
    const int32_t target = 640 + 50 * k;
    // A remaining distance of 10 rounds to a step of 0: the line stops at 630 + 50k.
    if (target > y) y = y + Round((target - y) / 20.0);
  }
  DrawStoryLines(g);
}

void DrawStoryLines(Game& g) {
  // Only 201 line positions exist; further lines of a longer story are not shown.
  const std::vector<std::string>& lines = ShownStory(g);
  const size_t count = std::min(lines.size(), static_cast<size_t>(kScrollLines));
  for (size_t k = 0; k < count; k++) {
    const std::string& line = lines[k];
    if (line.empty()) continue;  // keeps its place, draws nothing
    g.Canvas.TextOut(350 - Round((TextLength(line) + 4) * 3.75), g.ScrollLineY[k], line);
  }
}

}  // namespace vt
