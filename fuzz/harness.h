#pragma once
// What every fuzz target shares: a private copy of the generated data directory, files put
// in it for one input and taken back before the next, and the real game played headless over
// it by a script of the headless runner (tools/headless/README.md).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "replay/format.h"
#include "state/game.h"

namespace vt::fuzz {

// Puts `size` bytes in the place of a data-directory file (a path relative to it); the file
// is put back as it was by the next RestoreFiles.
void PutFile(const std::string& path, const uint8_t* data, size_t size);
// Puts back every file put since the last call (removing those that did not exist).
void RestoreFiles();

// Plays a runner script over the data directory with a fixed seed. Every event's error is the
// game's own business (it reports it and goes on) and a start-up it refuses is a clean end;
// a script the runner cannot follow stops the fuzzer, since that is the target's own fault.
void Play(const std::string& script);
// The same, with `setUp` run on the game first, in the data directory (before start-up), for
// what the window does before it starts the game (the settings file).
void Play(const std::string& script, const std::function<void(Game&)>& setUp);
// Plays a replay back over the data directory as the window does, from start-up to its end.
void PlayReplay(const replay::Replay& replay);

// Pieces of scripts, each leaving the game where the next expects it.
namespace steps {
// From start-up past the splash to the main menu, its buttons at rest.
std::string ToMenu();
// Chooses main menu button 1..6 and waits `frames` on the screen it leads to.
std::string Choose(int button, int frames);
// Escape, and the menu's buttons back at rest.
std::string BackToMenu();
// From the menu: the setup screen with every player present, `heroClicks` turns through
// the heroes of each slot, and mode 0 campaign, 1 random, 2 arcade.
std::string Setup(int mode, int heroClicks);
// From the setup screen: "В БОЙ!", and past the opening story in the campaign after
// `storyFrames` frames of it.
std::string Start(int mode, int storyFrames);
// `frames` frames of the four players pressing their keys (the generated keys.dat) at
// random; with `anyKey` any key code at all but F10, F12 and Escape, and two pads plugged in
// with any of their buttons, sticks and triggers.
std::string Play(int frames, unsigned seed, bool anyKey = false);
// Escape from a level, the result screen, and a click back to the menu.
std::string LeaveLevel();
// From the menu: the editor, its load prompt given `name`, `frames` frames of the result.
std::string EditorLoad(const std::string& name, int frames);
}  // namespace steps

}  // namespace vt::fuzz
