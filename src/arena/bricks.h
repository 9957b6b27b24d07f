#pragma once
// Bricks and their crumbling, the prize and the finish gate.
#include "state/game.h"

namespace vt {

void DestroyBrick(Game& g, int column, int row);
// The fading copy of a dying enemy's figure (40 frames).
void StartEnemyCrumble(Game& g, const Sprite& figure);
void UpdateCrumbles(Game& g);
// About every other kill leaves a prize at the figure position (x, y).
void DropPrize(Game& g, double x, double y);
void UpdatePrize(Game& g);
void TakePrize(Game& g, int p);
// Campaign and random mode: the gate's brick bursts once no enemy is left. Every mode: the
// gate is hidden while its brick or a ticking bomb covers it.
void UpdateGate(Game& g);
// Every mode: the gate's animation.
void AnimateGate(Game& g);

}  // namespace vt
