#pragma once
// The level editor (state 1): paint bricks and walls on the arena's own chips, save them as
// a level file under a typed name, or load one to change it.
#include <string>

#include "engine/outcome.h"
#include "state/game.h"

namespace vt {

// One editor frame.
void EditorStep(Game& g);

// The level file the editor writes and reads for the typed name: "Levels\" + name + ".bmw".
// Fails for a name that is empty or would not name a plain file inside Levels (a folder
// separator, a control character, a leading dot), whatever keys typed it.
Outcome<std::string> EditorLevelFile(const Game& g);

// True when saving under the typed name would replace an arena that is there: the player's
// own or the shipped one (false for a name EditorLevelFile refuses).
bool EditorSaveWouldReplace(const Game& g);

// Writes the edit map (the arena's chips, 255 outside its 20 x 15 grid) as a 336-byte level
// file; ArenaMap takes the written image once the file is safely written, and «Сохранено»
// shows for a moment. Fails, writing nothing, for a name EditorLevelFile refuses and for a
// campaign level's name where the player has no folder of his own: the shipped campaign is
// never written over.
Outcome<> EditorSave(Game& g);

// Reads the named level file into ArenaMap and the chips. False when the file cannot be
// opened (nothing changes). Fails, changing nothing, when it is too short or the name is
// refused.
Outcome<bool> EditorLoad(Game& g);

// Enter on the save prompt: EditorSave, or, when that would replace an arena that is there,
// the question first (Game::Saving). The game's state goes on alike either way (ArenaMap takes
// the image at once); only the file waits for a new press of Enter, and Backspace, Escape or
// a new prompt keep the arena that is there. Fails as EditorSave does.
Outcome<> EditorSaveOrAsk(Game& g);

}  // namespace vt
