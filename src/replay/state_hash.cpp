/*
 * Runs the fields the rules depend on through one XXH3 stream and returns its 64-bit digest.
 * Integers, reals and sprite boxes all end up in Int as eight bytes a value. The order and number
 * of the fields shape the result, so a field added, dropped or moved changes the hashes, and those
 * in recorded replays no longer match.
 */
#include "replay/state_hash.h"

#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vt::replay {
namespace {

// Feeds fixed-width little-endian values, so the hash is the same on every machine.
class Hasher {
 public:
  Hasher() { XXH3_64bits_reset(&state_); }
  void Int(int64_t v) {
    uint8_t b[8];
    // Lowest byte first by shifting, whatever the machine's own order: 258 gives 2, 1 and six
    // zeros.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    XXH3_64bits_update(&state_, b, sizeof b);
  }
  void Real(double v) {
    uint64_t bits = 0;
    // The bit pattern is taken, not a rounded value, so the smallest drift shows; 0.0 and -0.0
    // differ too.
    std::memcpy(&bits, &v, sizeof bits);
    Int(static_cast<int64_t>(bits));
  }
  template <class Array>
  void Ints(const Array& values) {
    for (auto v : values) Int(static_cast<int64_t>(v));
  }
  // Where the rules find a figure, and the box they test it with.
  void Figure(const Sprite* s) {
    // A missing sprite feeds one -1 in place of four values, so a figure gone changes the hash.
    if (s == nullptr) {
      Int(-1);
      return;
    }
    Real(s->X);
    Real(s->Y);
    Int(s->Width);
    Int(s->Height);
  }
  void Character(const TPlayerStackItem& c) {
    Int(c.Health);
    Int(c.Speed);
    Int(c.Power);
    Int(c.ImageIndex);
  }
  uint64_t Digest() { return XXH3_64bits_digest(&state_); }

 private:
  XXH3_state_t state_;
};

}  // namespace

uint64_t StateHash(const Game& g) {
  Hasher h;
  h.Int(g.ScreenState);
  h.Int(g.GameMode);
  h.Int(g.LevelNumber);
  h.Int(g.WorldIndex);
  // Two games that look alike but would draw different numbers next must not hash the same.
  h.Int(static_cast<int64_t>(g.Random.State()));
  h.Ints(g.KeyBindings);
  h.Ints(g.ArenaMap);
  // Empty slots are fed as well, so leftover values in them count.
  for (const PlayerSlotRecord& p : g.PlayerSlot) {
    h.Int(p.Present);
    h.Int(p.Score);
    h.Int(p.Health);
    h.Character(p.Character);
    h.Int(p.WalkCounter);
    h.Int(p.Direction);
    h.Int(p.BombCooldown);
    h.Int(p.ShieldTimer);
    h.Int(p.X);
    h.Int(p.Y);
    h.Int(p.CharacterIndex);
    h.Int(p.BombsLeft);
    h.Figure(p.Sprite);
  }
  for (const EnemySlotRecord& e : g.EnemySlot) {
    h.Int(e.Direction);
    h.Int(e.AnimCounter);
    h.Character(e.Character);
    h.Int(e.Alive);
    h.Real(e.X);
    h.Real(e.Y);
    h.Int(e.ShieldTimer);
    h.Int(e.Health);
    h.Figure(e.Sprite);
  }
  for (const BombSlotRecord& b : g.BombSlot) {
    h.Int(b.Active);
    h.Int(b.Fuse);
    h.Int(b.Owner);
    h.Figure(b.Sprite);
  }
  for (const FlameSlotRecord& f : g.FlameSlot) {
    h.Int(f.Life);
    h.Int(f.Owner);
    h.Int(f.Power);
    h.Figure(f.Sprite);
  }
  for (const CrumbleSlotRecord& c : g.CrumbleSlot) {
    h.Int(c.Remaining);
    h.Int(c.Duration);
    h.Figure(c.Sprite);
  }
  h.Int(g.PrizePresent);
  h.Int(g.PrizeKind);
  h.Int(g.PrizeAnimCounter);
  h.Figure(g.PrizeSprite);
  h.Int(g.GateAnimCounter);
  h.Figure(g.GateSprite);
  h.Int(g.GateSprite ? g.GateSprite->Item : -1);  // the finale's gate differs
  h.Figure(g.ArenaSprite);                        // its Y is the arena's top
  return h.Digest();
}

std::string HashText(uint64_t hash) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(16, '0');
  // Filled from the right, four bits a digit, so leading zeros stay: 0xab gives fourteen zeros,
  // then "ab".
  for (int i = 15; i >= 0; --i, hash >>= 4) s[static_cast<size_t>(i)] = kDigits[hash & 15];
  return s;
}

}  // namespace vt::replay
