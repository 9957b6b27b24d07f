#include "state/play_state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/files.h"
#include "engine/le_bytes.h"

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
// The rule state's own values; the battle and the computer players have sections of their
// own (PlayStateBytes), and the binding names them so that nothing is left out unseen.
template <class R, class F>
requires std::is_same_v<std::remove_const_t<R>, GameState>
void Fields(R& s, F&& f) {
  auto& [random, playerStack, enemyStack, screenState, gameMode, levelNumber, worldIndex,
         frameCounter, playedSinceActivation, activated, mouseHeld, mouseNotLeft, keyBindings,
         worldsCount, arenaMap, playerSlot, enemySlot, bombSlot, flameSlot, crumbleSlot,
         prizePresent, prizeKind, prizeAnimCounter, gateAnimCounter, hoveredItem, scrollLineY,
         storyLines, decorPhase, capturePlayer, captureAction, editorPrompt, editorFileName,
         typingDelay, musicFile, battle, computers] = s;
  (void)battle;
  (void)computers;
  f(random, playerStack, enemyStack, screenState, gameMode, levelNumber, worldIndex, frameCounter,
    playedSinceActivation, activated, mouseHeld, mouseNotLeft, keyBindings, worldsCount, arenaMap,
    playerSlot, enemySlot, bombSlot, flameSlot, crumbleSlot, prizePresent, prizeKind,
    prizeAnimCounter, gateAnimCounter, hoveredItem, scrollLineY, storyLines, decorPhase,
    capturePlayer, captureAction, editorPrompt, editorFileName, typingDelay, musicFile);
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
  f(arena, roundsToWin, teams, round, roundWins, roundWinner, matchWinner, roundFrames, closingStep,
    extraReach, extraSpeed, pickUps);
}
// The values of a sprite; Name is a fixed label of the catalogue, not state.
template <class S, class F>
requires std::is_same_v<std::remove_const_t<S>, Sprite>
void Fields(S& s, F&& f) {
  auto& [kind, name, x, y, width, height, animPos, alpha, visible, list, item, mapWidth, mapHeight,
         chips] = s;
  (void)name;
  f(kind, x, y, width, height, animPos, alpha, visible, list, item, mapWidth, mapHeight, chips);
}

template <class T>
concept HasFields = requires(T& t) {
  Fields(t, [](auto&...) {});
};

// The names of each record's fields, in the order Fields hands them out: what a difference
// between two play states is told by (PlayStateDifference).
template <class T>
constexpr auto kNames = nullptr;
template <>
constexpr std::array kNames<TPlayerStackItem>{"Health", "Speed",       "Power",
                                              "Name",   "Description", "ImageIndex"};
template <>
constexpr std::array kNames<PlayerSlotRecord>{
    "Sprite",    "PanelSprite",  "Present",     "Score", "Health", "Character",      "WalkCounter",
    "Direction", "BombCooldown", "ShieldTimer", "X",     "Y",      "CharacterIndex", "BombsLeft"};
template <>
constexpr std::array kNames<EnemySlotRecord>{
    "Direction", "AnimCounter", "Character", "Sprite", "Alive", "X", "Y", "ShieldTimer", "Health"};
template <>
constexpr std::array kNames<BombSlotRecord>{"Sprite", "Active", "Fuse", "Owner"};
template <>
constexpr std::array kNames<FlameSlotRecord>{"Sprite", "Life", "Owner", "Power"};
template <>
constexpr std::array kNames<CrumbleSlotRecord>{"Sprite", "Remaining", "Duration"};
template <>
constexpr std::array kNames<GameState>{"Random",       "PlayerStack",      "EnemyStack",
                                       "ScreenState",  "GameMode",         "LevelNumber",
                                       "WorldIndex",   "FrameCounter",     "PlayedSinceActivation",
                                       "Activated",    "MouseHeld",        "MouseNotLeft",
                                       "KeyBindings",  "WorldsCount",      "ArenaMap",
                                       "PlayerSlot",   "EnemySlot",        "BombSlot",
                                       "FlameSlot",    "CrumbleSlot",      "PrizePresent",
                                       "PrizeKind",    "PrizeAnimCounter", "GateAnimCounter",
                                       "HoveredItem",  "ScrollLineY",      "StoryLines",
                                       "DecorPhase",   "CapturePlayer",    "CaptureAction",
                                       "EditorPrompt", "EditorFileName",   "TypingDelay",
                                       "MusicFile"};
template <>
constexpr std::array kNames<ComputerBrain>{"Random",     "Seeded",     "Think",    "GoalColumn",
                                           "GoalRow",    "BombAtGoal", "Patience", "Bold",
                                           "GiveUpCell", "Actions"};
template <>
constexpr std::array kNames<ComputerPlayers>{"Computer", "Brain", "Driven"};
template <>
constexpr std::array kNames<BattleState>{"Arena",       "RoundsToWin", "Teams",       "Round",
                                         "RoundWins",   "RoundWinner", "MatchWinner", "RoundFrames",
                                         "ClosingStep", "ExtraReach",  "ExtraSpeed",  "PickUps"};
template <>
constexpr std::array kNames<Sprite>{"Kind",     "X",         "Y",       "Width", "Height",
                                    "AnimPos",  "Alpha",     "Visible", "List",  "Item",
                                    "MapWidth", "MapHeight", "Chips"};

template <class T>
concept Sequence = requires(const T& t) {
  t.begin();
  t.end();
  t.size();
};

// The first byte of the bytes. Raised with any change of what is written or how, together
// with the game's version (VERTUSHAN_VERSION), so that replays and peers of another encoding
// are refused by their version and never told that their game went another way.
constexpr uint8_t kPlayStateVersion = 2;

// Then the sections, every one of them always, in this order: a tag, the length of its
// values (4 bytes), its values.
enum SectionTag : uint8_t {
  kRuleSection = 'G',      // GameState's own values
  kComputerSection = 'C',  // Computers
  kBattleSection = 'B',    // Battle
  kSpriteSection = 'S',    // the store: its count, then every sprite's values
};

// Writes the canonical bytes of the play state. Told a place in the bytes (Find), it also
// names the value written there: the section, then the fields and places down to it.
class Encoder {
 public:
  Encoder(std::vector<uint8_t>& out, const SpriteEngine& store) : out_(out), store_(store) {}

  // The fields of a record, named by the record's table while a place is looked for.
  template <class... T>
  void operator()(const T&... values) {
    if (!finding_) return (Put(values), ...);
    // A table that does not fit the record names its fields by their places.
    const bool named = record_ && recordSize_ == sizeof...(values);
    size_t i = 0;
    auto next = [&] {
      std::string name = "." + (named ? std::string(record_[i]) : std::to_string(i));
      ++i;
      return name;
    };
    (Named(next(), values), ...);
  }
  // A section: its tag, its length, and what `body` writes.
  template <class Body>
  void Section(SectionTag tag, Body&& body) {
    out_.U8(tag);
    const size_t at = out_.Size();
    out_.U32(0);
    if (finding_) path_ = std::string("section ") + static_cast<char>(tag);
    body();
    out_.SetU32At(at, static_cast<uint32_t>(out_.Size() - at - 4));
  }
  // A record of the play state as a whole section's values.
  template <class R>
  void Record(const R& r) {
    if (finding_) return Named(std::string(), r);
    Fields(r, *this);
  }
  // Looks for the value written over byte `offset`.
  void Find(size_t offset) {
    finding_ = true;
    target_ = offset;
  }
  // "section G PlayerSlot[1].X": where the byte asked for was written ("" not yet).
  const std::string& Found() const { return found_; }
  // A sprite of the store, named by its place and catalogue name.
  void PutSprite(int place, const Sprite& s) {
    if (!finding_) return Fields(s, *this);
    Named(" sprite " + std::to_string(place) + " (" + s.Name + ")", s);
  }

 private:
  template <class T>
  void Named(const std::string& name, const T& v) {
    const std::string outer = path_;
    const char* const* record = record_;
    const size_t recordSize = recordSize_;
    path_ += name;
    const size_t before = out_.Size();
    if constexpr (HasFields<const T>) {
      record_ = kNames<T>.data();
      recordSize_ = kNames<T>.size();
      Fields(v, *this);
    } else if constexpr (Sequence<T> && !std::is_same_v<T, std::string>) {
      record_ = nullptr;
      out_.U32(static_cast<uint32_t>(v.size()));
      size_t i = 0;
      for (const auto& e : v) Named("[" + std::to_string(i++) + "]", e);
    } else {
      Put(v);
    }
    if (found_.empty() && before <= target_ && target_ < out_.Size()) found_ = path_;
    path_ = outer;
    record_ = record;
    recordSize_ = recordSize;
  }

  void Put(const std::string& s) {
    out_.U32(static_cast<uint32_t>(s.size()));
    out_.Bytes(s);
  }
  // A record's link to its figure: its place in the store.
  void Put(Sprite* s) { out_.U32(static_cast<uint32_t>(store_.IndexOf(s))); }
  // A sprite's picture: the list by its name.
  void Put(const PictureList* list) { Put(list ? list->Name() : std::string()); }
  void Put(const Rng& r) { out_.U64(r.State()); }
  template <class T>
  void Put(const T& v) {
    if constexpr (std::is_enum_v<T>) {
      out_.Le(static_cast<uint64_t>(v), sizeof(T));
    } else if constexpr (std::is_floating_point_v<T>) {
      out_.U64(std::bit_cast<uint64_t>(static_cast<double>(v)));
    } else if constexpr (std::is_integral_v<T>) {
      out_.Le(static_cast<uint64_t>(v), sizeof(T));
    } else if constexpr (HasFields<const T>) {
      Fields(v, *this);
    } else {
      static_assert(Sequence<T>, "a field of the play state that cannot be written");
      out_.U32(static_cast<uint32_t>(v.size()));
      for (const auto& e : v) Put(e);
    }
  }

  LeWriter out_;
  const SpriteEngine& store_;
  // Looking for a place: the byte, the path so far, the names of the record being written.
  bool finding_ = false;
  size_t target_ = 0;
  std::string path_;
  std::string found_;
  const char* const* record_ = nullptr;
  size_t recordSize_ = 0;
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
// values the rules know, every section to its length.
class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size, const Game& g, SpriteEngine& store)
      : in_(data, size), g_(g), store_(store) {}

  template <class... T>
  void operator()(T&... values) {
    (Get(values), ...);
  }
  bool Ok() const { return in_.Ok(); }
  bool AtEnd() const { return in_.AtEnd(); }
  void Fail() { in_.Fail(); }
  // A section of tag `tag`, whose values `body` reads with a decoder of its own: every one of
  // them, and nothing past them.
  template <class Body>
  void Section(SectionTag tag, Body&& body) {
    if (in_.U8() != tag) in_.Fail();
    const uint32_t length = in_.U32();
    const uint8_t* values = in_.Take(length);
    if (!values) return;
    Decoder inner(values, length, g_, store_);
    body(inner);
    if (!inner.AtEnd()) in_.Fail();
  }

 private:
  // A count of things each at least `least` bytes long.
  size_t Count(size_t least) {
    const uint64_t n = in_.U32();
    if (n * least > in_.Left()) in_.Fail();
    return in_.Ok() ? static_cast<size_t>(n) : 0;
  }
  void Get(std::string& s) {
    const size_t n = Count(1);
    const uint8_t* p = in_.Take(n);
    if (p) s.assign(p, p + n);
  }
  void Get(Sprite*& s) {
    const uint32_t place = in_.U32();
    if (place == UINT32_MAX) {
      s = nullptr;
    } else if (place < static_cast<uint32_t>(store_.Count())) {
      s = &store_.At(static_cast<int>(place));
    } else {
      in_.Fail();
    }
  }
  void Get(const PictureList*& list) {
    std::string name;
    Get(name);
    list = name.empty() ? nullptr : ListNamed(g_, name);
    if (!name.empty() && !list) in_.Fail();
  }
  void Get(Rng& r) { r.SetState(in_.U64()); }
  template <class T>
  void Get(T& v) {
    if constexpr (std::is_enum_v<T>) {
      const auto raw = static_cast<std::underlying_type_t<T>>(in_.Le(sizeof(T)));
      v = static_cast<T>(raw);
      if (!KnownCode(v)) in_.Fail();
    } else if constexpr (std::is_floating_point_v<T>) {
      v = static_cast<T>(std::bit_cast<double>(in_.U64()));
    } else if constexpr (std::is_same_v<T, bool>) {
      v = in_.U8() != 0;
    } else if constexpr (std::is_integral_v<T>) {
      v = static_cast<T>(in_.Le(sizeof(T)));
    } else if constexpr (HasFields<T>) {
      Fields(v, *this);
    } else if constexpr (requires { v.resize(0); }) {
      const size_t n = Count(1);
      v.resize(n);
      for (auto& e : v) Get(e);
    } else {
      // Fixed sizes: an array, or a sprite's chips, sized once by its map.
      if (in_.U32() != v.size()) in_.Fail();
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

  LeReader in_;
  const Game& g_;
  SpriteEngine& store_;
};

// Every section of the play state, in order.
void WriteSections(const Game& g, Encoder& out) {
  out(kPlayStateVersion);
  out.Section(kRuleSection, [&] { out.Record(static_cast<const GameState&>(g)); });
  out.Section(kComputerSection, [&] { out.Record(g.Computers); });
  out.Section(kBattleSection, [&] { out.Record(g.Battle); });
  out.Section(kSpriteSection, [&] {
    out(static_cast<uint32_t>(g.Sprites.Count()));
    for (int i = 0; i < g.Sprites.Count(); ++i) out.PutSprite(i, g.Sprites.At(i));
  });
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
  std::vector<uint8_t> bytes;
  Encoder out(bytes, g.Sprites);
  WriteSections(g, out);
  return bytes;
}

std::string PlayStateDifference(const Game& a, const std::vector<uint8_t>& y) {
  const std::vector<uint8_t> x = PlayStateBytes(a);
  const auto differ = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
  if (differ.first == x.end() && differ.second == y.end()) return {};
  std::vector<uint8_t> bytes;
  Encoder out(bytes, a.Sprites);
  out.Find(static_cast<size_t>(differ.first - x.begin()));
  WriteSections(a, out);
  return out.Found().empty() ? "the version or a section's length" : out.Found();
}

bool ReadPlayStateBytes(const std::vector<uint8_t>& bytes, Game& g) {
  GameState state = g;
  SpriteEngine sprites = g.Sprites;  // read aside, so that a fault changes nothing
  Decoder in(bytes.data(), bytes.size(), g, g.Sprites);
  uint8_t version = 0;
  in(version);
  if (version != kPlayStateVersion) return false;
  in.Section(kRuleSection, [&](Decoder& d) { Fields(state, d); });
  in.Section(kComputerSection, [&](Decoder& d) { Fields(state.Computers, d); });
  in.Section(kBattleSection, [&](Decoder& d) { Fields(state.Battle, d); });
  in.Section(kSpriteSection, [&](Decoder& d) {
    uint32_t count = 0;
    d(count);
    if (count != static_cast<uint32_t>(sprites.Count())) return d.Fail();
    for (int i = 0; i < sprites.Count(); ++i) Fields(sprites.At(i), d);
  });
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
