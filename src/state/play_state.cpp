#include "state/play_state.h"

#include <array>
#include <bit>
#include <functional>
#include <set>
#include <string>
#include <type_traits>

#include "engine/files.h"

namespace vt {
namespace {

// Every field of each record, in declaration order. The structured bindings name all of
// them: a field added to a record or to GameState stops the build here until it is listed.
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, TPlayerStackItem>
void Fields(R& r, F&& f) {
  auto& [health, speed, power, name, description, image] = r;
  f(health, speed, power, name, description, image);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, PlayerSlotRecord>
void Fields(R& r, F&& f) {
  auto& [sprite, panel, present, score, health, character, walk, direction, cooldown, shield, x, y,
         characterIndex, bombsLeft] = r;
  f(sprite, panel, present, score, health, character, walk, direction, cooldown, shield, x, y,
    characterIndex, bombsLeft);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, EnemySlotRecord>
void Fields(R& r, F&& f) {
  auto& [direction, anim, character, sprite, alive, x, y, shield, health] = r;
  f(direction, anim, character, sprite, alive, x, y, shield, health);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, BombSlotRecord>
void Fields(R& r, F&& f) {
  auto& [sprite, active, fuse, owner] = r;
  f(sprite, active, fuse, owner);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, FlameSlotRecord>
void Fields(R& r, F&& f) {
  auto& [sprite, life, owner, power] = r;
  f(sprite, life, owner, power);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, CrumbleSlotRecord>
void Fields(R& r, F&& f) {
  auto& [sprite, remaining, duration] = r;
  f(sprite, remaining, duration);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, GameState>
void Fields(R& s, F&& f) {
  auto& [random, playerStack, enemyStack, screenState, gameMode, levelNumber, worldIndex,
         frameCounter, playedSinceActivation, activated, mouseHeld, mouseNotLeft, keyBindings,
         worldsCount, arenaMap, playerSlot, enemySlot, bombSlot, flameSlot, crumbleSlot,
         prizePresent, prizeKind, prizeAnimCounter, gateAnimCounter, hoveredItem, scrollLineY,
         storyLines, decorPhase, capturePlayer, captureAction, editorPrompt, editorFileName,
         typingDelay, musicFile, unplayableMusic, battle, computers] = s;
  // The battle's part is not here: PlayStateBytes adds it at the end, and only once it has
  // left its defaults, so that every other game hashes as it did before the battle was.
  (void)battle;
  f(random, playerStack, enemyStack, screenState, gameMode, levelNumber, worldIndex, frameCounter,
    playedSinceActivation, activated, mouseHeld, mouseNotLeft, keyBindings, worldsCount, arenaMap,
    playerSlot, enemySlot, bombSlot, flameSlot, crumbleSlot, prizePresent, prizeKind,
    prizeAnimCounter, gateAnimCounter, hoveredItem, scrollLineY, storyLines, decorPhase,
    capturePlayer, captureAction, editorPrompt, editorFileName, typingDelay, musicFile,
    unplayableMusic, computers);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, ComputerBrain>
void Fields(R& r, F&& f) {
  auto& [random, seeded, think, goalColumn, goalRow, bombAtGoal, patience, bold, giveUp, actions] =
      r;
  f(random, seeded, think, goalColumn, goalRow, bombAtGoal, patience, bold, giveUp, actions);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, ComputerPlayers>
void Fields(R& r, F&& f) {
  auto& [computer, brain, driven] = r;
  f(computer, brain, driven);
}
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, BattleState>
void Fields(R& b, F&& f) {
  auto& [arena, roundsToWin, round, roundWins, roundWinner, matchWinner, roundFrames, closingStep,
         extraReach, extraSpeed, pickUps] = b;
  f(arena, roundsToWin, round, roundWins, roundWinner, matchWinner, roundFrames, closingStep,
    extraReach, extraSpeed, pickUps);
}
// The values of a sprite; Name is a fixed label of the catalogue, not state.
template <class S, class F>
requires std::is_same_v<std::remove_const_t<S>, Sprite>
void Fields(S& s, F&& f) {
  auto& [kind, name, x, y, width, height, animPos, alpha, list, item, mapWidth, mapHeight, chips] =
      s;
  (void)name;
  f(kind, x, y, width, height, animPos, alpha, list, item, mapWidth, mapHeight, chips);
}

template <class T>
concept HasFields = requires(T& t) {
  Fields(t, [](auto&...) {});
};

template <class T>
concept Sequence = requires(const T& t) {
  t.begin();
  t.end();
  t.size();
};

// Writes the canonical bytes of the play state.
class Encoder {
 public:
  explicit Encoder(const SpriteEngine& store) : store_(store) {}

  template <class... T>
  void operator()(const T&... values) {
    (Put(values), ...);
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  void Bytes(uint64_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Put(const std::string& s) {
    Bytes(s.size(), 4);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // A record's link to its figure: its place in the store.
  void Put(Sprite* s) { Bytes(static_cast<uint32_t>(store_.IndexOf(s)), 4); }
  // A sprite's picture: the list by its name.
  void Put(const PictureList* list) { Put(list ? list->Name() : std::string()); }
  void Put(const Rng& r) { Bytes(r.State(), 8); }
  // Nothing while every slot is a person and no mind holds anything: games without computer
  // players keep the bytes, and so the hashes, they had before there were any.
  void Put(const ComputerPlayers& c) {
    if (c == ComputerPlayers{}) return;
    Bytes(0xC0, 1);
    Fields(c, *this);
  }
  template <class T>
  void Put(const T& v) {
    if constexpr (std::is_enum_v<T>) {
      Bytes(static_cast<uint64_t>(v), sizeof(T));
    } else if constexpr (std::is_floating_point_v<T>) {
      Bytes(std::bit_cast<uint64_t>(static_cast<double>(v)), 8);
    } else if constexpr (std::is_integral_v<T>) {
      Bytes(static_cast<uint64_t>(v), sizeof(T));
    } else if constexpr (HasFields<const T>) {
      Fields(v, *this);
    } else {
      static_assert(Sequence<T>, "a field of the play state that cannot be written");
      Bytes(v.size(), 4);
      for (const auto& e : v) Put(e);
    }
  }

  const SpriteEngine& store_;
  std::vector<uint8_t> out_;
};

// After a copy, points every record link at the same place in its own store.
class Relinker {
 public:
  Relinker(const SpriteEngine& from, SpriteEngine& to) : from_(from), to_(to) {}

  template <class... T>
  void operator()(T&... values) {
    (Fix(values), ...);
  }

 private:
  void Fix(Sprite*& s) {
    const int place = from_.IndexOf(s);
    s = place < 0 ? nullptr : &to_.At(place);
  }
  template <class T>
  void Fix(T& v) {
    if constexpr (HasFields<T>) {
      Fields(v, *this);
    } else if constexpr (Sequence<T> && !std::is_same_v<std::remove_const_t<T>, std::string>) {
      for (auto& e : v) Fix(e);
    }
  }

  const SpriteEngine& from_;
  SpriteEngine& to_;
};

const PictureList* ListNamed(const Game& g, const PictureList* like) {
  if (!like) return nullptr;
  for (const PictureList* l : {&g.ImageList, &g.WorldList, &g.PlayerImageList, &g.EnemyList,
                               &g.Priziklist, &g.FinishList}) {
    if (l->Name() == like->Name()) return l;
  }
  return nullptr;
}

}  // namespace

void CopyPlayState(const Game& from, Game& to) {
  if (from.Sprites.Count() != to.Sprites.Count()) {
    throw GameError("Состояние игры не скопировано: разные наборы спрайтов.");
  }
  static_cast<GameState&>(to) = static_cast<const GameState&>(from);
  Fields(static_cast<GameState&>(to), Relinker(from.Sprites, to.Sprites));
  for (int i = 0; i < from.Sprites.Count(); ++i) {
    Sprite& s = to.Sprites.At(i);
    const char* name = s.Name;
    s = from.Sprites.At(i);
    s.Name = name;
    s.List = ListNamed(to, s.List);
  }
}

std::vector<uint8_t> PlayStateBytes(const Game& g) {
  Encoder out(g.Sprites);
  Fields(static_cast<const GameState&>(g), out);
  out(static_cast<uint32_t>(g.Sprites.Count()));
  for (int i = 0; i < g.Sprites.Count(); ++i) Fields(g.Sprites.At(i), out);
  // Last and only when touched: a state with it is longer than any state without it.
  if (g.Battle != BattleState{}) {
    out(uint8_t{'B'});
    Fields(g.Battle, out);
  }
  return out.Take();
}

bool SamePlayState(const Game& a, const Game& b) {
  return PlayStateBytes(a) == PlayStateBytes(b);
}

uint64_t PlayStateHash(const Game& g) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (uint8_t byte : PlayStateBytes(g)) {
    h ^= byte;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string HashText(uint64_t hash) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) s[static_cast<size_t>(i)] = kDigits[hash & 15];
  return s;
}

}  // namespace vt
