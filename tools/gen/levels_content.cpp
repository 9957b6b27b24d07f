// Campaign levels: assets/levels/NN.txt (15 rows of 20 characters, '.' floor, '#' brick,
// 'X' wall; lines starting with ';' are comments) become 336-byte level files, written both
// as Levels/N.bmw (what a campaign level reads) and as N.bmw (what the asset check looks for).
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gen/gen_files.h"
#include "gen/generators.h"

namespace gen {
namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 25;
constexpr int kColumns = 20, kRows = 15;              // the playfield
constexpr int kStoredColumns = 21, kStoredRows = 16;  // the file holds one more of each
constexpr int kMinBricks = 20;                        // room for the gate and something to blow up
constexpr int kMinFloor = 60;  // four players and up to fifteen enemies start on floor
// Column 20 and row 15 lie outside the playfield; the editor saves them as 255, so do we.
constexpr uint8_t kOutside = 255;

using Grid = std::array<std::string, kRows>;

std::string LevelSource(const std::string& assets, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.txt", n);
  return (fs::path(assets) / "levels" / name).string();
}

Grid ParseLevel(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read level map " + path);
  Grid grid;
  int rows = 0, lineNo = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    const std::string where = path + ":" + std::to_string(lineNo);
    if (rows == kRows) throw std::runtime_error(where + ": more than 15 map rows");
    if (line.size() != kColumns) {
      throw std::runtime_error(where + ": a map row must be 20 characters, this one has " +
                               std::to_string(line.size()));
    }
    for (size_t c = 0; c < line.size(); ++c) {
      if (line[c] != '.' && line[c] != '#' && line[c] != 'X') {
        throw std::runtime_error(where + ": column " + std::to_string(c + 1) + " holds '" +
                                 std::string(1, line[c]) + "'; only '.', '#' and 'X' are allowed");
      }
    }
    grid[static_cast<size_t>(rows++)] = line;
  }
  if (rows != kRows) {
    throw std::runtime_error(path + ": " + std::to_string(rows) + " map rows, 15 needed");
  }
  return grid;
}

// A playable level: enough floor to start on, enough bricks to hide the gate, and no part of
// the arena sealed off by walls (bricks can be blown away, walls cannot).
void CheckPlayable(const Grid& grid, const std::string& path) {
  int bricks = 0, floor = 0;
  for (const std::string& row : grid) {
    for (char ch : row) {
      bricks += ch == '#';
      floor += ch == '.';
    }
  }
  if (bricks < kMinBricks) {
    throw std::runtime_error(path + ": " + std::to_string(bricks) + " bricks, at least " +
                             std::to_string(kMinBricks) + " needed");
  }
  if (floor < kMinFloor) {
    throw std::runtime_error(path + ": " + std::to_string(floor) + " floor cells, at least " +
                             std::to_string(kMinFloor) + " needed");
  }
  std::array<std::array<bool, kRows>, kColumns> seen{};
  std::vector<std::pair<int, int>> todo;
  int open = 0, reached = 0;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      if (grid[r][c] == 'X') continue;
      if (open++ == 0) {  // flood from the first open cell
        seen[c][r] = true;
        todo.emplace_back(c, r);
        reached = 1;
      }
    }
  }
  while (!todo.empty()) {
    auto [c, r] = todo.back();
    todo.pop_back();
    const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nc = c + dc[k], nr = r + dr[k];
      if (nc < 0 || nr < 0 || nc >= kColumns || nr >= kRows) continue;
      if (seen[nc][nr] || grid[nr][nc] == 'X') continue;
      seen[nc][nr] = true;
      ++reached;
      todo.emplace_back(nc, nr);
    }
  }
  if (reached != open) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        if (grid[r][c] != 'X' && !seen[c][r]) {
          throw std::runtime_error(path + ": the cell at column " + std::to_string(c + 1) +
                                   ", row " + std::to_string(r + 1) +
                                   " is walled off from the rest of the arena");
        }
      }
    }
  }
}

// Column by column, 16 bytes a column, as the game keeps its arena in memory.
std::vector<uint8_t> EncodeLevel(const Grid& grid) {
  std::vector<uint8_t> bytes(kStoredColumns * kStoredRows, kOutside);
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      const char ch = grid[r][c];
      bytes[static_cast<size_t>(c * kStoredRows + r)] = ch == '#' ? 1 : ch == 'X' ? 2 : 0;
    }
  }
  return bytes;
}

}  // namespace

void GenerateLevels(const std::string& assets, const std::string& out) {
  const fs::path levels = fs::path(out) / "Levels";
  fs::create_directories(levels);
  for (int n = 1; n <= kLevels; ++n) {
    const std::string source = LevelSource(assets, n);
    const Grid grid = ParseLevel(source);
    CheckPlayable(grid, source);
    const std::vector<uint8_t> bytes = EncodeLevel(grid);
    const std::string name = std::to_string(n) + ".bmw";
    WriteGeneratedFile(levels / name, bytes);
    WriteGeneratedFile(fs::path(out) / name, bytes);
  }
}

}  // namespace gen
