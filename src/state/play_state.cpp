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
  auto& [arena, roundsToWin, teams, round, roundWins, roundWinner, matchWinner, roundFrames,
         closingStep, extraReach, extraSpeed, pickUps] = b;
  // The teams are not here: PlayStateBytes adds them behind the battle's part, and only once
  // chosen, so that a battle without teams hashes as it did before they were.
  (void)teams;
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

const PictureList* ListNamed(const Game& g, const std::string& name) {
  for (const PictureList* l : {&g.ImageList, &g.WorldList, &g.PlayerImageList, &g.EnemyList,
                               &g.Priziklist, &g.FinishList}) {
    if (l->Name() == name) return l;
  }
  return nullptr;
}

const PictureList* ListNamed(const Game& g, const PictureList* like) {
  return like ? ListNamed(g, like->Name()) : nullptr;
}

// Reads what Encoder writes, into values of `g`'s own store. The bytes may come from another
// machine: every count is held to what is left, every link to the store, every code to the
// values the rules know.
class Decoder {
 public:
  Decoder(const std::vector<uint8_t>& in, const Game& g, SpriteEngine& store)
      : in_(in), g_(g), store_(store) {}

  template <class... T>
  void operator()(T&... values) {
    (Get(values), ...);
  }
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  uint64_t Bytes(size_t n) {
    if (!ok_ || in_.size() - pos_ < n) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
  }
  // A count of things each at least `least` bytes long.
  size_t Count(size_t least) {
    const uint64_t n = Bytes(4);
    if (n * least > in_.size() - pos_) ok_ = false;
    return ok_ ? static_cast<size_t>(n) : 0;
  }
  void Get(std::string& s) {
    const size_t n = Count(1);
    if (!ok_) return;
    s.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
             in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
  }
  void Get(Sprite*& s) {
    const uint32_t place = static_cast<uint32_t>(Bytes(4));
    if (place == UINT32_MAX) {
      s = nullptr;
    } else if (place < static_cast<uint32_t>(store_.Count())) {
      s = &store_.At(static_cast<int>(place));
    } else {
      ok_ = false;
    }
  }
  void Get(const PictureList*& list) {
    std::string name;
    Get(name);
    list = name.empty() ? nullptr : ListNamed(g_, name);
    if (!name.empty() && !list) ok_ = false;
  }
  void Get(Rng& r) { r.SetState(Bytes(8)); }
  // The computer players are written behind their mark only when not at their defaults, and
  // the store's sprite count follows them either way: the mark is theirs unless the count is.
  void Get(ComputerPlayers& c) {
    c = ComputerPlayers{};
    if (!ok_ || pos_ >= in_.size() || in_[pos_] != 0xC0) return;
    const size_t saved = pos_;
    if (Bytes(4) == static_cast<uint64_t>(store_.Count())) {
      pos_ = saved;
      return;
    }
    pos_ = saved + 1;
    Fields(c, *this);
  }
  template <class T>
  void Get(std::set<T>& set) {
    const size_t n = Count(1);
    set.clear();
    for (size_t i = 0; i < n && ok_; ++i) {
      T v{};
      Get(v);
      set.insert(std::move(v));
    }
  }
  template <class T>
  void Get(T& v) {
    if constexpr (std::is_enum_v<T>) {
      const auto raw = static_cast<std::underlying_type_t<T>>(Bytes(sizeof(T)));
      v = static_cast<T>(raw);
      if (!KnownCode(v)) ok_ = false;
    } else if constexpr (std::is_floating_point_v<T>) {
      v = static_cast<T>(std::bit_cast<double>(Bytes(8)));
    } else if constexpr (std::is_same_v<T, bool>) {
      v = Bytes(1) != 0;
    } else if constexpr (std::is_integral_v<T>) {
      v = static_cast<T>(Bytes(sizeof(T)));
    } else if constexpr (HasFields<T>) {
      Fields(v, *this);
    } else if constexpr (requires { v.resize(0); }) {
      const size_t n = Count(1);
      v.resize(n);
      for (auto& e : v) Get(e);
    } else {
      // Fixed sizes: an array, or a sprite's chips, sized once by its map.
      if (Bytes(4) != v.size()) ok_ = false;
      for (auto& e : v) Get(e);
    }
  }
  template <class T>
  static bool KnownCode(T v) {
    if constexpr (std::is_same_v<T, Mode>) return CodeNumber(v) <= CodeNumber(Mode::gmBattle);
    if constexpr (std::is_same_v<T, Prize>) return CodeNumber(v) <= CodeNumber(Prize::pkLottery);
    if constexpr (std::is_same_v<T, SpriteKind>)
      return static_cast<int>(v) >= 0 && v <= SpriteKind::TBackgroundSprite;
    return true;  // a screen or a tile of any value is a rule of its own
  }

  const std::vector<uint8_t>& in_;
  const Game& g_;
  SpriteEngine& store_;
  size_t pos_ = 0;
  bool ok_ = true;
};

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
    if (g.Battle.Teams != kTeamsNone) {
      out(uint8_t{'T'});
      out(g.Battle.Teams);
    }
  }
  return out.Take();
}

bool ReadPlayStateBytes(const std::vector<uint8_t>& bytes, Game& g) {
  GameState state = g;
  SpriteEngine sprites = g.Sprites;  // read aside, so that a fault changes nothing
  Decoder in(bytes, g, g.Sprites);
  Fields(state, in);
  uint32_t count = 0;
  in(count);
  if (!in.Ok() || count != static_cast<uint32_t>(g.Sprites.Count())) return false;
  for (int i = 0; i < sprites.Count(); ++i) Fields(sprites.At(i), in);
  state.Battle = BattleState{};
  if (in.Ok() && !in.AtEnd()) {  // the battle's part, behind its mark
    uint8_t mark = 0;
    in(mark);
    if (mark != 'B') return false;
    Fields(state.Battle, in);
    if (in.Ok() && !in.AtEnd()) {  // the teams, behind theirs
      in(mark);
      if (mark != 'T') return false;
      in(state.Battle.Teams);
      if (state.Battle.Teams == kTeamsNone || state.Battle.Teams >= kTeamChoices) return false;
    }
  }
  if (!in.Ok() || !in.AtEnd()) return false;
  static_cast<GameState&>(g) = std::move(state);
  for (int i = 0; i < sprites.Count(); ++i) {
    Sprite& s = g.Sprites.At(i);
    const char* name = s.Name;
    s = sprites.At(i);
    s.Name = name;
  }
  return true;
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
