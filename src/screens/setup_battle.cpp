/*
 * Shows and changes the battle settings on the setup screen. SetupBattle runs each frame: it
 * places the three buttons, writes the values held in g.Battle on them and draws the small arena
 * below. SetupBattleClick changes those same values, so the next frame shows the result without a
 * further call. The two also share g.OwnArenas, which the numbers above kBattleArenas index, and
 * g.BattlePreviewArena, the number the stored preview belongs to.
 */
#include "screens/setup_battle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "arena/battle.h"
#include "data/levels.h"
#include "data/places.h"
#include "engine/cp1251.h"
#include "engine/hit_test.h"
#include "engine/rounding.h"
#include "engine/text_catalogue.h"
#include "flow/battle_flow.h"
#include "state/parking.h"

namespace vt {
namespace {

constexpr double kButtonX[kBattleButtons] = {195, 345, 495};
// The arena in small: 6 pixels a tile, centred under the buttons.
constexpr int kPreviewTile = 6;
constexpr int kPreviewX = 320 - kPlayfieldColumns * kPreviewTile / 2;
constexpr int kPreviewBelowRow = 32;

bool PointerOn(const Game& g, const Sprite& s) {
  return PointInRect(g.PointerSprite->X, g.PointerSprite->Y, s.X, s.Y, s.Width, s.Height);
}

std::string WorldName(int index) {
  const std::string kNames[5] = {
      TrText("Деревня"),        TrText("Тюрьма"),  TrText("Бойня"),
      TrText("Странное место"), TrText("Антимир"),
  };
  return kNames[index % 5];
}

// The player's own arena chosen, by its name; "" for a campaign or generated one.
std::string OwnArenaName(const Game& g) {
  const size_t own = static_cast<size_t>(g.Battle.Arena);
  // The first test must come before the subtraction: the numbers are unsigned, and arena 0 would
  // wrap to a huge index. Number kBattleArenas + 1 is entry 0 of the list; a number past its end
  // gives an empty name.
  if (own <= kBattleArenas || own - kBattleArenas - 1 >= g.OwnArenas.size()) return "";
  return g.OwnArenas[own - kBattleArenas - 1];
}

std::string ArenaLabel(const Game& g) {
  const std::string kGenerated = TrText(" Случайная");
  const std::string kLevel = TrText("Уровень ");
  const int arena = g.Battle.Arena;
  if (arena > kBattleArenas) return OwnArenaName(g);
  return arena == 0 ? kGenerated : kLevel + std::to_string(arena);
}

std::string RoundsLabel(int rounds) {
  const std::string kUpTo = TrText(" до ");
  const std::string kOne = TrText(" победы");
  const std::string kMany = TrText(" побед");
  // One win takes its own word form: 1 gives " до 1 победы", 3 gives " до 3 побед".
  return kUpTo + std::to_string(rounds) + (rounds == 1 ? kOne : kMany);
}

std::string TeamsLabel(int teams) {
  const std::string kLabels[kTeamChoices] = {TrText(" нет"), TrText(" 2 на 2"), TrText(" 1 на 3")};
  return kLabels[teams % kTeamChoices];
}

void TextCentred(Game& g, int y, const std::string& text) {
  // Takes 3.9 pixels as half a character's width: ten characters start at 320 - 39 = 281.
  g.Canvas.AddedTextOut(320 - Round(TextLength(text) * 3.9), y, text);
}

// The chosen campaign arena in its world's tiles; a generated one is new every round.
void DrawPreview(Game& g, int top) {
  const std::string kNew = TrText("Новая арена в каждом раунде");
  const std::string kUnread = TrText("Этот уровень не прочитать: будет случайная");
  const int arena = g.Battle.Arena;
  if (arena == 0) {
    TextCentred(g, top + 30, kNew);
    return;
  }
  const std::string kOwn = TrText("Своя арена");
  // The level file is read when the chosen number differs from the remembered one, not on each
  // frame. A failed read is remembered too, so an unreadable file is not tried again until the
  // number changes or a click on the arena button resets it.
  if (g.BattlePreviewArena != arena) {
    g.BattlePreviewArena = arena;
    const std::string own = OwnArenaName(g);
    const std::string name = arena > kBattleArenas ? own : std::to_string(arena);
    g.BattlePreviewRead =
        !name.empty() && PeekLevelFile(ReadSource(LevelFileName(name)), g.BattlePreview);
  }
  if (!g.BattlePreviewRead) {
    TextCentred(g, top + 30, kUnread);
    return;
  }
  const int world = BattleArenaWorld(arena);
  TextCentred(g, top + kPlayfieldRows * kPreviewTile + 2,
              arena > kBattleArenas ? kOwn : WorldName(world));
  if (!g.DrawPictures) return;
  for (int c = 0; c < kPlayfieldColumns; ++c) {
    for (int r = 0; r < kPlayfieldRows; ++r) {
      // Cells lie column after column with kArenaRows to a column, so that is the stride even
      // though kPlayfieldRows are drawn. Codes above 2 are drawn with tile 2.
      const int code = CodeNumber(g.BattlePreview[static_cast<size_t>(c * kArenaRows + r)]);
      g.WorldList.StretchDraw(g.BackBuffer, kPreviewX + kPreviewTile * c, top + kPreviewTile * r,
                              kPreviewTile, kPreviewTile, world, code <= 2 ? code : 2, 255);
    }
  }
}

}  // namespace

void SetupBattle(Game& g, int present) {
  const std::string kArenaTitle = TrText("Арена:");
  const std::string kRoundsTitle = TrText("Матч:");
  const std::string kTeamsTitle = TrText("Команды:");
  // Looked up each frame, never kept: the language may change between two frames.
  const std::string kNeedTwo = TrText("Для битвы нужны хотя бы двое: включите ещё игрока!");

  const double rowY = g.ModeButton->Y + kBattleRowBelowMode;
  for (int i = 0; i < kBattleButtons; ++i) {
    Sprite& b = *g.BattleButtons[static_cast<size_t>(i)];
    // The place is set before PointerOn is asked, since it tests the sprite's own X and Y; the
    // other way round the light would follow the place of the frame before.
    b.X = kButtonX[i];
    b.Y = rowY;
    b.SetPicture(&g.ImageList, PointerOn(g, b) ? 4 : 1);
  }
  const Sprite& arena = *g.BattleButtons[0];
  const Sprite& rounds = *g.BattleButtons[1];
  g.Canvas.AddedTextOut(Round(arena.X) + 5, Round(arena.Y) - 15, kArenaTitle);
  g.Canvas.AddedTextOut(Round(arena.X + 2), Round(arena.Y + 2), ArenaLabel(g));
  g.Canvas.AddedTextOut(Round(rounds.X) + 5, Round(rounds.Y) - 15, kRoundsTitle);
  g.Canvas.AddedTextOut(Round(rounds.X + 2), Round(rounds.Y + 2),
                        RoundsLabel(g.Battle.RoundsToWin));
  const Sprite& teams = *g.BattleButtons[2];
  g.Canvas.AddedTextOut(Round(teams.X) + 5, Round(teams.Y) - 15, kTeamsTitle);
  g.Canvas.AddedTextOut(Round(teams.X + 2), Round(teams.Y + 2), TeamsLabel(g.Battle.Teams));
  if (g.Battle.Teams != kTeamsNone) {
    // Each present player's team under its panel, in the team's colour.
    for (int p = 0; p < kPlayerSlots; ++p) {
      const PlayerSlotRecord& slot = g.PlayerSlot[static_cast<size_t>(p)];
      if (slot.Present == 0) continue;
      const int team = TeamOf(g, p);
      g.Canvas.FontColor = TeamColor(team);
      g.Canvas.AddedTextOut(Round(slot.PanelSprite->X + 3), Round(slot.PanelSprite->Y + 98),
                            TeamTitle(team));
    }
    // The preview's texts and the notice below are written on the same canvas, so the last team's
    // colour must not stay.
    g.Canvas.FontColor = kWhite;
  }
  DrawPreview(g, Round(rowY) + kPreviewBelowRow);
  if (present < kMinBattlePlayers) TextCentred(g, Round(g.StartButton->Y) - 22, kNeedTwo);
}

void SetupBattleClick(Game& g) {
  const int step = g.MouseNotLeft ? -1 : 1;
  BattleState& b = g.Battle;
  if (PointerOn(g, *g.BattleButtons[0])) {
    // The campaign's arenas, then the player's own as they are now on disk. A network game
    // offers only the campaign's, which every machine has alike.
    g.OwnArenas = g.Network.active ? std::vector<std::string>{} : OwnLevelNames(kMaxOwnArenas);
    const int count = kBattleArenas + 1 + static_cast<int>(g.OwnArenas.size());
    // min pulls a number left over from a longer list back to the last entry: 12 with a count of
    // 11 becomes 10, and a step on wraps it to 0. Adding count keeps the sum from going negative,
    // so a step back from 0 gives 10.
    b.Arena = static_cast<uint8_t>((std::min<int>(b.Arena, count - 1) + step + count) % count);
    g.BattlePreviewArena = -1;  // the list may have changed under the same number
  }
  // The remainder works on 0..8 and the 1 is added after it: 9 stepped on is (8 + 1 + 9) % 9 + 1 =
  // 1, and 1 stepped back is (0 - 1 + 9) % 9 + 1 = 9.
  if (PointerOn(g, *g.BattleButtons[1])) {
    // 1..9 and round again.
    b.RoundsToWin =
        static_cast<uint8_t>((b.RoundsToWin - 1 + step + kMaxRoundsToWin) % kMaxRoundsToWin + 1);
  }
  if (PointerOn(g, *g.BattleButtons[2])) {
    b.Teams = static_cast<uint8_t>((b.Teams + step + kTeamChoices) % kTeamChoices);
  }
}

void ParkBattleButtons(Game& g) {
  for (Sprite* b : g.BattleButtons) Park(b);
}

}  // namespace vt
