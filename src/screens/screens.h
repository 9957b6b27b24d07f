#pragma once
// Frame steps of the screens between games and levels.
#include "state/game.h"

namespace vt {

void MainMenuStep(Game& g);
void SettingsStep(Game& g);
// A click on the settings screen: the pad buttons act on the press, once.
void SettingsClick(Game& g);
void KeyCaptureStep(Game& g);
void AboutStep(Game& g);
void SetupStep(Game& g);
void SetupClick(Game& g);
void StoryStep(Game& g);
void LevelResultStep(Game& g);
// The battle's round and match results; their clicks are the flow's.
void RoundResultStep(Game& g);
void MatchResultStep(Game& g);
void OptionsStep(Game& g);
// A click on the options screen: the value under the pointer, up with the left button and
// down with the others; "back" leaves, keeping the settings.
void OptionsClick(Game& g);
// The network screen: host a game, or type the host's address and join; Escape or «Назад»
// back to the setup screen.
void NetworkStep(Game& g);
void NetworkClick(Game& g);
// The setup screen's «Сеть» button and, in a network game, its line; a click on the button
// (true) opens the network screen.
void NetworkOnSetup(Game& g);
bool NetworkSetupClick(Game& g);

}  // namespace vt
