// vertushan-battle-measure --data DIR --players S,S[,S,S] [--seeds N] [--first SEED]
//                          [--teams 0..2] [--rounds R] [--arena A] [--header] [--phases]
// Plays battle matches between computer players of the strengths listed (1 weak .. 3 strong),
// one match a seed, headless and without pictures, and writes one row of a Markdown table:
// matches won by each player listed (or each team), drawn rounds, how long rounds and
// matches last and how rounds end. Without teams the players change slots from seed to seed,
// so that no strength keeps the best corner; every slot plays the same hero. --phases adds on
// stderr where the rounds' time went: walking and digging to each other, then fighting.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "measure/battle_trial.h"

namespace {

int Number(const char* text, int fallback) {
  int v = fallback;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

const char* kStrengthNames[4] = {"-", "weak", "middling", "strong"};

std::string Clock(int frames) {
  const int seconds = frames * 30 / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

int Median(std::vector<int> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  std::vector<int> players;
  int seeds = 40, first = 1, teams = 0, rounds = 1, arena = 0;
  bool header = false, phases = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--header") {
      header = true;
      continue;
    }
    if (flag == "--phases") {
      phases = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const char* value = argv[++i];
    if (flag == "--data") {
      data = value;
    } else if (flag == "--players") {
      for (const char* c = value; *c; ++c) {
        if (*c >= '1' && *c <= '3') players.push_back(*c - '0');
      }
    } else if (flag == "--seeds") {
      seeds = Number(value, seeds);
    } else if (flag == "--first") {
      first = Number(value, first);
    } else if (flag == "--teams") {
      teams = Number(value, teams);
    } else if (flag == "--rounds") {
      rounds = Number(value, rounds);
    } else if (flag == "--arena") {
      arena = Number(value, arena);
    }
  }
  const int n = static_cast<int>(players.size());
  if (data.empty() || n < 2 || n > 4 || seeds < 1 || teams < 0 || teams > 2 || rounds < 1 ||
      rounds > 9 || arena < 0 || arena > 25) {
    std::fprintf(stderr,
                 "usage: vertushan-battle-measure --data DIR --players S,S[,S,S] [--seeds N] "
                 "[--first SEED] [--teams 0..2] [--rounds R] [--arena A] [--header] [--phases]\n");
    return 2;
  }
  if (header) {
    std::printf(
        "| players | teams | to win | matches | won by each | rounds | drawn | median round | "
        "over before the walls | last fall by a wall | own flames | team-mate's flames | "
        "median match |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  }
  std::vector<int> wins(static_cast<size_t>(n), 0);
  std::vector<int> roundFrames, matchFrames, met, firstHit, afterHit;
  int played = 0, drawn = 0, beforeWalls = 0, byWall = 0, own = 0, mate = 0;
  for (int s = first; s < first + seeds; ++s) {
    vt::measure::BattleSetup setup;
    setup.seed = static_cast<uint64_t>(s);
    setup.teams = teams;
    setup.roundsToWin = rounds;
    setup.arena = arena;
    setup.roundLimit = 4 * rounds + 8;
    setup.strength = {0, 0, 0, 0};
    // Listed player i plays slot `slotOf[i]`.
    std::vector<int> slotOf(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) slotOf[static_cast<size_t>(i)] = teams != 0 ? i : (i + s) % n;
    for (int i = 0; i < n; ++i)
      setup.strength[static_cast<size_t>(slotOf[static_cast<size_t>(i)])] =
          static_cast<uint8_t>(players[static_cast<size_t>(i)]);
    const vt::measure::BattleResult r = vt::measure::PlayBattle(data, setup);
    if (!r.error.empty()) {
      std::fprintf(stderr, "seed %d: %s\n", s, r.error.c_str());
      return 1;
    }
    for (const vt::measure::BattleRound& round : r.rounds) {
      ++played;
      drawn += round.winner < 0 ? 1 : 0;
      beforeWalls += round.beforeWalls ? 1 : 0;
      byWall += round.lastByWall ? 1 : 0;
      own += round.ownFlame;
      mate += round.mateFlame;
      roundFrames.push_back(round.frames);
      if (round.met >= 0) met.push_back(round.met);
      if (round.firstHit >= 0) {
        firstHit.push_back(round.firstHit);
        afterHit.push_back(round.frames - round.firstHit);
      }
    }
    matchFrames.push_back(r.playFrames);
    for (int i = 0; i < n && r.matchWinner >= 0; ++i) {
      if (teams != 0 ? i == r.matchTeam : slotOf[static_cast<size_t>(i)] == r.matchWinner)
        ++wins[static_cast<size_t>(i)];
    }
  }
  std::string names, won;
  for (int i = 0; i < n; ++i) {
    names += (i ? ", " : "") + std::string(kStrengthNames[players[static_cast<size_t>(i)]]);
    // With teams, the first team's wins, then the second's.
    if (teams == 0 || i < 2) won += (i ? " / " : "") + std::to_string(wins[static_cast<size_t>(i)]);
  }
  static const char* const kTeams[3] = {"none", "2 on 2", "1 on 3"};
  std::printf("| %s | %s | %d | %d | %s | %d | %d | %s | %d %% | %d | %d | %d | %s |\n",
              names.c_str(), kTeams[teams], rounds, seeds, won.c_str(), played, drawn,
              Clock(Median(roundFrames)).c_str(), played ? 100 * beforeWalls / played : 0, byWall,
              own, mate, Clock(Median(matchFrames)).c_str());
  if (phases) {
    // Where a round's time goes, on stderr: the table's row stays as it was.
    std::fprintf(stderr,
                 "phases: opponents first within %d cells at %s (median of %zu rounds), first "
                 "hit at %s, then the round's end %s later (medians of %zu rounds)\n",
                 vt::measure::kMeetCells, Clock(Median(met)).c_str(), met.size(),
                 Clock(Median(firstHit)).c_str(), Clock(Median(afterHit)).c_str(), firstHit.size());
  }
  return 0;
}
