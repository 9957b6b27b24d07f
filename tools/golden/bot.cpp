// vertushan-golden-bot --data DIR --seed N [--frames LIMIT]
// Plays a two-player campaign on the headless runner and writes the runner script of what it
// did to stdout: player 1 bombs its way toward each finish gate, player 2 stays by its own
// bombs until it is out. It stops after the result screen of level 3, or after LIMIT play
// frames; a level still running is then left with Escape, back to the main menu. The script,
// run with --record, is the golden game. Player 1 does not fight the enemies yet: one that
// stands between it and the gate keeps it waiting, so few games get past level 1.
#include <charconv>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "arena/bombs.h"
#include "arena/map.h"
#include "engine/rounding.h"
#include "headless/runner.h"

namespace {

using vt::Game;

constexpr int kW = vt::kPlayfieldColumns, kH = vt::kPlayfieldRows;
constexpr int kDc[4] = {0, 0, -1, 1}, kDr[4] = {-1, 1, 0, 0};  // up, down, left, right

struct Cell {
  int c = 0, r = 0;
  bool operator==(const Cell&) const = default;
};

class Bot {
 public:
  Bot(vt::headless::Runner& runner) : runner_(runner) {}

  void Do(const std::string& line) {
    script_ += line + "\n";
    const std::string e = runner_.RunScript(line);
    if (!e.empty()) {
      std::cerr << "script: " << e << "\n";
      std::exit(1);
    }
  }
  void Hold(int key) {  // this key alone of player 1's keys held
    for (int k : {38, 40, 37, 39}) {
      if (k != key && held_[k]) {
        Do("key " + std::to_string(k) + " up");
        held_[k] = false;
      }
    }
    if (key != 0 && !held_[key]) {
      Do("key " + std::to_string(key) + " down");
      held_[key] = true;
    }
  }
  const std::string& Script() const { return script_; }

  Game& g() { return runner_.game(); }
  Cell TileOfPlayer(int p) {
    const auto& pl = g().PlayerSlot[static_cast<size_t>(p)];
    return {vt::TileOf(pl.X), vt::TileOf(pl.Y)};
  }
  static Cell FigureTile(const vt::Sprite* s) {
    return {vt::Round((s->X - vt::ArenaLeft) / 30.0), vt::Round(s->Y / 30.0)};
  }
  bool Free(Cell t) { return vt::TileAt(g(), t.c, t.r) == vt::Tile::tcEmpty; }

  // Tiles a flame burns on now or a ticking bomb (or one laid at `extra`) will burn.
  std::vector<bool> Danger(const Cell* extra = nullptr) {
    std::vector<bool> d(kW * kH, false);
    auto mark = [&](Cell t) {
      if (t.c >= 0 && t.c < kW && t.r >= 0 && t.r < kH)
        d[static_cast<size_t>(t.r * kW + t.c)] = true;
    };
    auto cross = [&](Cell b) {
      mark(b);
      const int reach = vt::FlameReach(g());
      for (int a = 0; a < 4; ++a) {
        for (int i = 1; i <= reach; ++i) {
          Cell t{b.c + kDc[a] * i, b.r + kDr[a] * i};
          if (!Free(t)) break;
          mark(t);
        }
      }
    };
    for (const auto& f : g().FlameSlot)
      if (f.Life > 0) mark(FigureTile(f.Sprite));
    for (const auto& b : g().BombSlot)
      if (b.Active != 0) cross(FigureTile(b.Sprite));
    if (extra) cross(*extra);
    return d;
  }
  bool Enemy(Cell t) {
    for (const auto& e : g().EnemySlot) {
      if (e.Alive == 0) continue;
      const Cell et{vt::Round(e.X / 30.0), vt::Round(e.Y / 30.0)};
      if (std::abs(et.c - t.c) + std::abs(et.r - t.r) <= 1) return true;
    }
    return false;
  }

  // Shortest way over free tiles to the first tile `goal` accepts; empty when none.
  template <class Goal>
  std::vector<Cell> Path(Cell from, Goal goal, const std::vector<bool>& avoid) {
    std::vector<int> prev(kW * kH, -2);
    std::deque<Cell> q{from};
    prev[static_cast<size_t>(from.r * kW + from.c)] = -1;
    while (!q.empty()) {
      Cell t = q.front();
      q.pop_front();
      if (goal(t)) {
        std::vector<Cell> path;
        for (int i = t.r * kW + t.c; i >= 0; i = prev[static_cast<size_t>(i)])
          path.insert(path.begin(), {i % kW, i / kW});
        return path;
      }
      for (int a = 0; a < 4; ++a) {
        Cell n{t.c + kDc[a], t.r + kDr[a]};
        if (n.c < 0 || n.c >= kW || n.r < 0 || n.r >= kH || !Free(n)) continue;
        const size_t i = static_cast<size_t>(n.r * kW + n.c);
        if (prev[i] != -2 || avoid[i] || Enemy(n)) continue;
        prev[i] = t.r * kW + t.c;
        q.push_back(n);
      }
    }
    return {};
  }

  // Steps player 1 toward the tile `to` (next to its own or the same); true when centred on it.
  bool StepTo(Cell to) {
    const auto& pl = g().PlayerSlot[0];
    const int s = std::max(1, vt::Round(pl.Character.Speed / 25.0));
    const int dx = to.c * 30 - pl.X, dy = to.r * 30 - pl.Y;
    if (std::abs(dx) >= s) {
      Hold(dx < 0 ? 37 : 39);
    } else if (std::abs(dy) >= s) {
      Hold(dy < 0 ? 38 : 40);
    } else {
      Hold(0);
      return true;
    }
    return false;
  }

  // One frame of decisions for both players.
  void Frame() {
    Game& game = g();
    const Cell me = TileOfPlayer(0);
    const std::vector<bool> danger = Danger();
    const std::vector<bool> none(kW * kH, false);
    auto safe = [&](Cell t) { return !danger[static_cast<size_t>(t.r * kW + t.c)] && !Enemy(t); };

    // Player 2 sits on its own bombs until it is out.
    const auto& p2 = game.PlayerSlot[1];
    if (p2.Health > 0 && p2.ShieldTimer == 0 && p2.BombsLeft > 0 && !bombHeld2_) {
      Do("key 16 down");
      bombHeld2_ = true;
    } else if (bombHeld2_) {
      Do("key 16 up");
      bombHeld2_ = false;
    }

    const Cell gate = FigureTile(game.GateSprite);
    std::vector<Cell> path;
    if (!safe(me)) {
      path = Path(me, safe, none);
    } else if (Free(gate)) {
      path = Path(
          me, [&](Cell t) { return t == gate; }, danger);
    } else if (MyBombs() == 0 && game.PlayerSlot[0].BombsLeft > 0) {
      // Next to the gate's brick, or else next to the brick in the way of it.
      auto nextTo = [&](Cell t, Cell b) { return std::abs(t.c - b.c) + std::abs(t.r - b.r) == 1; };
      Cell target = gate;
      path = Path(
          me, [&](Cell t) { return nextTo(t, gate); }, danger);
      if (path.empty()) {
        // Bricks count as a longer way: the first one on the way is blown up.
        target = FirstBrickTowards(me, gate);
        path = Path(
            me, [&](Cell t) { return nextTo(t, target); }, danger);
      }
      if (!path.empty() && path.size() == 1 && StepTo(me)) {
        // Here: lay the bomb if a safe tile can be reached from its cross.
        const std::vector<bool> after = Danger(&me);
        auto safeAfter = [&](Cell t) { return !after[static_cast<size_t>(t.r * kW + t.c)]; };
        if (!Path(me, safeAfter, none).empty()) {
          Do("key 17 down");
          Do("frames 1");
          Do("key 17 up");
          return;
        }
        path.clear();
      }
    }
    if (path.size() >= 2) {
      StepTo(path[1]);
    } else if (!path.empty()) {
      StepTo(path[0]);
    } else {
      Hold(0);
    }
    Do("frames 1");
  }

  int MyBombs() {
    int n = 0;
    for (const auto& b : g().BombSlot) n += b.Active != 0 && b.Owner == 0;
    return n;
  }

  // The first brick on the shortest way to `goal` when bricks may be passed.
  Cell FirstBrickTowards(Cell from, Cell goal) {
    std::vector<int> prev(kW * kH, -2);
    std::deque<Cell> q{from};
    prev[static_cast<size_t>(from.r * kW + from.c)] = -1;
    while (!q.empty()) {
      Cell t = q.front();
      q.pop_front();
      if (t == goal) {
        Cell first = goal;
        for (int i = t.r * kW + t.c; i >= 0; i = prev[static_cast<size_t>(i)]) {
          Cell c{i % kW, i / kW};
          if (vt::TileAt(g(), c.c, c.r) == vt::Tile::tcBrick) first = c;
        }
        return first;
      }
      for (int a = 0; a < 4; ++a) {
        Cell n{t.c + kDc[a], t.r + kDr[a]};
        if (n.c < 0 || n.c >= kW || n.r < 0 || n.r >= kH) continue;
        const vt::Tile code = vt::TileAt(g(), n.c, n.r);
        const size_t i = static_cast<size_t>(n.r * kW + n.c);
        if (code != vt::Tile::tcEmpty && code != vt::Tile::tcBrick) continue;
        if (prev[i] != -2) continue;
        prev[i] = t.r * kW + t.c;
        q.push_back(n);
      }
    }
    return goal;
  }

 private:
  vt::headless::Runner& runner_;
  std::string script_;
  bool held_[256] = {};
  bool bombHeld2_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  uint64_t seed = 1;
  int limit = 40000;  // play frames at most
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--data") data = argv[i + 1];
    if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (a == "--frames") limit = std::atoi(argv[i + 1]);
  }
  if (data.empty()) {
    std::cerr << "usage: vertushan-golden-bot --data DIR --seed N\n";
    return 2;
  }
  vt::headless::Runner runner(seed, data);
  Bot bot(runner);
  for (const char* line :
       {"activate",         "frames 3",         "mouse 320 300",  "button left down",
        "button left up",   "frames 70",        "mouse 135 100",  "button left down",
        "frames 1",         "button left up",   "mouse 600 300",  "frames 90",
        "mouse 90 110",     "button left down", "button left up", "mouse 240 110",
        "button left down", "button left up",   "frames 3",       "mouse 325 468",
        "button left down", "frames 1",         "button left up", "frames 5",
        "mouse 600 300",    "button left down", "button left up"})
    bot.Do(line);
  Game& g = runner.game();
  int frames = 0;
  while (frames < limit) {
    if (g.ScreenState == vt::Screen::ssLevelResult) {
      bot.Hold(0);
      bot.Do("frames 40");
      const bool done = g.LevelNumber >= 3;
      bot.Do("button left down");
      bot.Do("button left up");
      if (done || g.ScreenState == vt::Screen::ssMainMenu) break;
      continue;
    }
    if (g.ScreenState != vt::Screen::ssPlay) {
      bot.Do("frames 1");
      continue;
    }
    bot.Frame();
    ++frames;
    if (std::getenv("BOT_TRACE") && frames % 100 == 0) {
      const auto& p = g.PlayerSlot[0];
      std::cerr << "f" << frames << " L" << g.LevelNumber << " p1 " << p.X << "," << p.Y << " h"
                << p.Health << " bombs " << p.BombsLeft << " gate " << (g.GateSprite->X - 20) / 30
                << "," << g.GateSprite->Y / 30 << " p2h " << g.PlayerSlot[1].Health << "\n";
    }
  }
  // On into the next level, and out of it with Escape: back at the main menu.
  if (g.ScreenState == vt::Screen::ssPlay) {
    bot.Do("frames 60");
    bot.Do("key escape down");
    bot.Do("frames 2");
    bot.Do("key escape up");
    bot.Do("frames 40");
    bot.Do("button left down");
    bot.Do("button left up");
    bot.Do("frames 10");
  }
  std::cerr << "level " << g.LevelNumber << ", screen " << int(g.ScreenState) << ", "
            << runner.FramesRun() << " frames\n";
  std::cout << bot.Script();
  return 0;
}
