#pragma once
// What the computer players weigh, in one place: how each strength plays, and what the
// things of the arena are worth to all of them (points of a place to stand, against half a
// point a frame of walking there).
namespace vt::ai {

// By strength (1 weak .. 3 strong; 0 unused).
struct Strength {
  int reaction;  // frames between two looks at the arena
  int misjudge;  // the chance in a hundred that a look misjudges what is best
  int danger;    // frames at the most before it sees a new danger (0: at once)
  int bombs;     // bombs it keeps ticking at once
  // The battle's:
  int sight;             // cells round it within which it sees the other players at all
  int hunt;              // points each step nearer an opponent is worth
  int traps;             // ways out it reads: 0 none, 1 whether a bomb leaves an opponent none,
                         // 2 also how few it leaves
  int margin;            // frames of slack it keeps round a burn
  int deadEnd;           // points off a dead end with an opponent near
  int careless;          // the chance in a hundred that it lays a bomb without looking for its
                         // way out first (a beginner's trap for himself)
  int wary;              // cells from its bomb within which it reckons with an opponent's answer
  int foresight;         // frames ahead it keeps out of the closing walls' way
  int trapSteps;         // steps away it looks for a cell where a bomb traps an opponent
  int slack;             // frames of slack more on its way out from a bomb laid on the spur of the
                         // moment (an opponent caught where it stands)
  int waryReflex;        // as wary, for such a bomb
  int bold;              // frames into a round after which it gives up wary and slack (0 never)
  int carelessInLevels;  // as careless, in the campaign's levels and the other modes
  // The levels': points each step nearer the nearest enemy (through bricks) is worth, and
  // each step nearer the nearest brick while the gate is hidden: a search that goes on when
  // nothing worth a bomb is close.
  int seek;
  int dig;
  // The chance in a hundred that, with nothing to do where it stands in a level, it walks off
  // to another place: enemies held in line behind walls stand still while it stays.
  int wander;
  int misjudgeInLevels;  // as misjudge, in the campaign's levels and the other modes
  // Points an enemy is worth whose walk, foreseen, takes it into a bomb's flames (0: it
  // reckons only with the enemies on or just before the cross).
  int foresee;
  int brickInLevels;  // points a brick a bomb opens is worth in the levels, the gate hidden
  // The battle's: where a bomb squeezes an opponent, it looks for a second bomb that closes
  // the opponent's last ways out (a pincer; 0 never).
  int pincer;
  int boldMargin;  // the battle's: frames of slack round a burn once bold (0: margin still)
};
constexpr Strength kStrengths[4] = {
    {1, 0, 0, 1, 99, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 0, 0},
    {28, 60, 45, 1, 99, 16, 0, 0, 0, 80, 0, 0, 2, 12, 0, 0, 20, 0, 0, 0, 85, 0, 60, 0, 0},
    {12, 20, 10, 2, 99, 10, 1, 8, 0, 0, 0, 300, 3, 6, 0, 0, 0, 0, 0, 0, 20, 0, 60, 0, 0},
    {4, 2, 0, 3, 99, 16, 2, 8, 60, 0, 1, 900, 4, 3, 2, 2500, 0, 4, 4, 60, 2, 60, 300, 1, 4},
};

// The campaign's levels' own habits (`ai/levels.h`), by strength; zero turns each habit off
// (the weak and the middling have none).
struct LevelTemper {
  int keepRefuge;   // frames nearer the refuge it already makes for counts, fleeing a fire
  int spareHealth;  // health it keeps above the strongest enemy's touch before walking past one
  int toGate;       // frames at most it walks past enemies to an open gate they bar
  int flee;         // frames at most it walks past enemies to a refuge from a fire they bar
  int idle;         // chance in a hundred that a look with nothing to do sends it past them
  int idleFrames;   // and for how long
};
constexpr LevelTemper kLevelTempers[4] = {
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {20, 10, 120, 120, 5, 90},
};

// What things are worth.
struct Worth {
  int gate = 5000;
  int prize = 300;
  int pickUp = 250;
  int brick = 60;           // a brick a bomb would open, while the gate is hidden
  int brickGateFound = 10;  // and once it is found
  int enemyHeat = 90;       // an enemy on or about to walk into a cell the bomb burns
  int enemyInLine = 40;     // an enemy in line beyond the arms, drawn to the bomb
  int holdsEnemy = 40;      // frames a refuge with an enemy held at its bomb is worth
  int caught = 150;         // another player in the cross where it stands
  int nearCross = 25;       // another player a step from the cross
  int kill = 2000;          // a bomb that leaves an opponent no way out, and its last health
  int hit = 900;            // one that leaves it no way out
  int squeeze = 220;        // one that leaves it a few cells at most
  int squeezeCells = 4;     // what counts as a few
  int keepGoal = 200;       // what another goal must beat to be taken instead
  int pincer = 60;          // percent of a kill's (or hit's) worth a pincer's first bomb is worth
};
constexpr Worth kWorth{};

}  // namespace vt::ai
