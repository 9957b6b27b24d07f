/*
 * Measures walking distance to other players, and plans the fire of a bomb before it is laid.
 * PlanBomb fills a PlannedBurst with cells and frames and widens it through AddChains. WaysOut
 * then tests that burst against a player's possible walks without changing the view, while Imagine
 * writes it into the view so that later plans reckon with it.
 */
#include "ai/fight.h"

#include <algorithm>

#include "arena/bombs.h"

namespace vt::ai {
namespace {

constexpr int kDc[4] = {1, 0, -1, 0};
constexpr int kDr[4] = {0, 1, 0, -1};

// A negative playerCell marks a slot as not standing. Comparing the team test with sameTeam lets
// one loop serve both friends and foes.
uint8_t Standing(const ArenaView& v, int p, bool sameTeam) {
  uint8_t bits = 0;
  for (int q = 0; q < kPlayerSlots; ++q) {
    const size_t s = static_cast<size_t>(q);
    if (q == p || v.playerCell[s] < 0) continue;
    if ((v.team[s] == v.team[static_cast<size_t>(p)]) == sameTeam)
      bits = static_cast<uint8_t>(bits | 1u << q);
  }
  return bits;
}

}  // namespace

uint8_t Opponents(const ArenaView& v, int p) {
  return Standing(v, p, false);
}

uint8_t Mates(const ArenaView& v, int p) {
  return Standing(v, p, true);
}

// A player with no cell passes -1 on, which StepsMap skips; with no valid source the whole map
// stays kFar.
void HuntMap(const ArenaView& v, uint8_t players, std::array<int16_t, kCells>& out) {
  std::array<int16_t, kPlayerSlots> cells{};
  int count = 0;
  for (int q = 0; q < kPlayerSlots; ++q) {
    if ((players >> q) & 1u)
      cells[static_cast<size_t>(count++)] = v.playerCell[static_cast<size_t>(q)];
  }
  StepsMap(v, cells.data(), count, out);
}

void StepsMap(const ArenaView& v, const int16_t* from, int count,
              std::array<int16_t, kCells>& out) {
  // Dial's buckets: a step costs 1 or kBrickSteps, so kBrickSteps + 1 rings of them suffice.
  constexpr int kRing = kBrickSteps + 1;
  // The 4 covers both the dearest step, so distances fit int16_t, and the four neighbours through
  // which a cell can be queued, so a bucket cannot overflow.
  static_assert(kCells * 4 < 32768);
  std::array<std::array<int16_t, kCells * 4>, kRing> bucket;
  std::array<int, kRing> size{};
  out.fill(kFar);
  for (int i = 0; i < count; ++i) {
    const int at = from[i];
    if (at < 0 || out[static_cast<size_t>(at)] == 0) continue;
    out[static_cast<size_t>(at)] = 0;
    bucket[0][static_cast<size_t>(size[0]++)] = static_cast<int16_t>(at);
  }
  // Counts entries over all rings, so an empty ring between two distances does not end the search.
  int pending = size[0];
  for (int d = 0; pending > 0; ++d) {
    auto& here = bucket[static_cast<size_t>(d % kRing)];
    int& count = size[static_cast<size_t>(d % kRing)];
    for (int i = 0; i < count; ++i) {
      const int cell = here[static_cast<size_t>(i)];
      --pending;
      if (out[static_cast<size_t>(cell)] != d) continue;  // reached sooner another way
      const int c = cell % kColumns, r = cell / kColumns;
      for (int a = 0; a < 4; ++a) {
        const int nc = c + kDc[a], nr = r + kDr[a];
        if (!InField(nc, nr)) continue;
        const size_t n = static_cast<size_t>(CellAt(nc, nr));
        const int cost = v.open[n] ? 1 : v.brick[n] ? kBrickSteps : 0;
        if (cost == 0 || out[n] <= d + cost) continue;
        out[n] = static_cast<int16_t>(d + cost);
        // A cost of 1 to 4 never lands in the ring being read: from d = 3 a brick goes to ring 7 %
        // 5 = 2.
        const size_t b = static_cast<size_t>((d + cost) % kRing);
        bucket[b][static_cast<size_t>(size[b]++)] = static_cast<int16_t>(n);
        ++pending;
      }
    }
    // Emptied here because distance d + kRing uses the same ring again.
    count = 0;
  }
}

Walker WalkerOf(const ArenaView& v, int q, int margin) {
  Walker w;
  w.framesPerCell = std::max<int>(v.playerFrames[static_cast<size_t>(q)], 1);
  w.margin = margin;
  w.shield = std::max(0, v.playerShield[static_cast<size_t>(q)] - 1);  // as its own
  w.enemyShield = w.shield;
  return w;
}

int WaysOut(const ArenaView& v, const PlannedBurst& x, int q, int margin, int cap) {
  const int at = v.playerCell[static_cast<size_t>(q)];
  // A player who is not standing gets the full cap, so it never looks trapped.
  if (at < 0) return cap;
  const Walker w = WalkerOf(v, q, margin);
  Route route;
  Search(v, &x, w, at, 0, route);
  int found = 0;
  for (int n = 0; n < kCells && found < cap; ++n) {
    const int t = route.time[static_cast<size_t>(n)];
    if (t >= 0 && SafeToStay(v, &x, w, n, t)) ++found;
  }
  return found;
}

// On return cross holds only this bomb's own cells, while out.in also has those of the bombs it
// sets off.
void PlanBomb(const ArenaView& v, int p, int cell, int t, PlannedBurst& out, Cross& cross) {
  BurstCross(v.open, v.brick, cell, v.reachOf[static_cast<size_t>(p)], cross);
  out.in.fill(0);
  for (int i = 0; i < cross.count; ++i)
    out.in[static_cast<size_t>(cross.cells[static_cast<size_t>(i)])] = 1;
  out.from = t + kBombFuse;
  // In the battle a flame reaching its cell before its fuse has burnt sets it off then.
  if (v.battle) out.from = std::min(out.from, FirstBurn(v, cell, t));
  // Both ends are inclusive, and the end follows a start brought forward by another flame.
  out.to = out.from + kFlameLife - 1;
  AddChains(v, out);
}

void AddChains(const ArenaView& v, PlannedBurst& x) {
  if (!v.battle || x.from == kNever) return;
  std::array<uint8_t, kBombSlots> joined{};
  Cross cross;
  // Another pass is needed when a bomb joins after a lower slot was passed: if bomb 2 joins and
  // its cross covers bomb 0, only the next pass finds bomb 0. Each bomb joins once, so this ends.
  for (bool more = true; more;) {
    more = false;
    for (int k = 0; k < v.bombs; ++k) {
      const size_t s = static_cast<size_t>(k);
      const size_t cell = static_cast<size_t>(v.bombCell[s]);
      // A bomb due at or before x.from bursts by its own timing and is not drawn in.
      if (joined[s] || !x.in[cell] || v.bombAt[s] <= x.from) continue;
      joined[s] = 1;
      more = true;
      BurstCross(v.open, v.brick, v.bombCell[s], v.reachOf[v.bombOwner[s] % kPlayerSlots], cross);
      for (int i = 0; i < cross.count; ++i)
        x.in[static_cast<size_t>(cross.cells[static_cast<size_t>(i)])] = 1;
    }
  }
}

void Imagine(ArenaView& v, const PlannedBurst& x, int cell, int owner) {
  if (x.from == kNever) return;
  for (int n = 0; n < kCells; ++n) {
    if (x.in[static_cast<size_t>(n)]) Burn(v, n, x.from, x.to);
  }
  // With the slots full, the fire and the owner's count are still recorded, but later crosses
  // cannot chain to this bomb.
  if (v.bombs < kBombSlots) {
    const size_t k = static_cast<size_t>(v.bombs++);
    v.bombCell[k] = static_cast<int16_t>(cell);
    v.bombOwner[k] = static_cast<uint8_t>(owner);
    v.bombAt[k] = x.from;
  }
  v.ownTicking[owner % kPlayerSlots]++;
}

}  // namespace vt::ai
