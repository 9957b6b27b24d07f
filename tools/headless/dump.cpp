#include "headless/dump.h"

#include "engine/cp1251.h"
#include "engine/text_catalogue.h"
#include "headless/json_writer.h"
#include "state/play_state.h"

namespace vt::headless {

namespace {

void WriteSprite(JsonWriter& w, const Sprite* s) {
  if (s == nullptr) {
    w.Null();
    return;
  }
  w.BeginObject();
  w.Key("X");
  w.Double(s->X);
  w.Key("Y");
  w.Double(s->Y);
  w.Key("Width");
  w.Int(s->Width);
  w.Key("Height");
  w.Int(s->Height);
  w.Key("Alpha");
  w.Int(s->Alpha);
  w.Key("AnimPos");
  w.Double(s->AnimPos);
  w.Key("Pattern");
  w.Int(s->Pattern());
  w.Key("Picture");
  if (s->List != nullptr) {
    w.String(s->List->Name() + " " + std::to_string(s->Item));
  } else {
    w.Null();
  }
  if (s->Kind == SpriteKind::TBackgroundSprite) {
    // The arena's chips, row by row.
    w.Key("MapWidth");
    w.Int(s->MapWidth);
    w.Key("MapHeight");
    w.Int(s->MapHeight);
    w.Key("Chips");
    w.BeginArray();
    for (int r = 0; r < s->MapHeight; ++r) {
      for (int c = 0; c < s->MapWidth; ++c) w.Int(s->Chip(c, r));
    }
    w.EndArray();
  }
  w.EndObject();
}

void WriteCharacter(JsonWriter& w, const TPlayerStackItem& c) {
  w.BeginObject();
  w.Key("Health");
  w.Int(c.Health);
  w.Key("Speed");
  w.Int(c.Speed);
  w.Key("Power");
  w.Int(c.Power);
  w.Key("Name");
  w.String(Cp1251ToUtf8(c.Name));
  w.Key("Description");
  w.BeginArray();
  for (const std::string& line : c.Description) w.String(Cp1251ToUtf8(line));
  w.EndArray();
  w.Key("ImageIndex");
  w.Int(c.ImageIndex);
  w.EndObject();
}

template <class T>
void WriteNumbers(JsonWriter& w, const T& values) {
  w.BeginArray();
  for (auto v : values) w.Int(static_cast<int64_t>(v));
  w.EndArray();
}

template <class T>
void WriteSprites(JsonWriter& w, const T& sprites, size_t first = 0) {
  w.BeginArray();
  for (size_t i = first; i < sprites.size(); ++i) WriteSprite(w, sprites[i]);
  w.EndArray();
}

// A pool as an array of records, each written by `fields` in its own object.
template <class Pool, class Fields>
void WritePool(JsonWriter& w, const char* name, const Pool& pool, Fields fields) {
  w.Key(name);
  w.BeginArray();
  for (const auto& record : pool) {
    w.BeginObject();
    fields(record);
    w.EndObject();
  }
  w.EndArray();
}

void IntMember(JsonWriter& w, const char* name, int64_t v) {
  w.Key(name);
  w.Int(v);
}

// The texts of the last frame, in drawing order: the screens' own, or the added ones.
void WriteTexts(JsonWriter& w, const std::vector<DrawnText>& log, bool added) {
  w.BeginArray();
  for (const DrawnText& t : log) {
    if (t.Added != added) continue;
    w.BeginObject();
    w.Key("text");
    w.String(t.Utf8 ? t.Text : Cp1251ToUtf8(t.Text));
    IntMember(w, "x", t.X);
    IntMember(w, "y", t.Y);
    IntMember(w, "color", t.Color);
    w.Key("bold");
    w.Bool(t.Bold);
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace

namespace {

// A network game's state, only in a run with --host or --join.
void WriteNet(JsonWriter& w, const net::NetGame& n) {
  static const char* kRoles[] = {"none", "host", "peer", "watcher"};
  static const char* kPhases[] = {"off", "connecting", "lobby", "playing", "ended"};
  w.Key("Net");
  w.BeginObject();
  w.Key("Role");
  w.String(kRoles[static_cast<int>(n.GetRole())]);
  w.Key("Phase");
  w.String(kPhases[static_cast<int>(n.GetPhase())]);
  IntMember(w, "Machine", n.Machine());
  IntMember(w, "Peers", n.Peers());
  IntMember(w, "OwnSlots", n.OwnSlots());
  IntMember(w, "Frame", n.Frame());
  IntMember(w, "InputDelay", n.InputDelay());
  IntMember(w, "WaitingFor", n.WaitingFor());
  IntMember(w, "HashesCompared", n.HashesCompared());
  IntMember(w, "HashesHeld", static_cast<int64_t>(n.HashesHeld()));
  IntMember(w, "InputsKept", static_cast<int64_t>(n.InputsKept()));
  IntMember(w, "GoneSlots", n.GoneSlots());
  w.Key("Departures");
  w.BeginArray();
  for (const std::string& d : n.Departures()) w.String(d);
  w.EndArray();
  w.Key("LevelHashes");
  w.BeginArray();
  for (uint64_t h : n.LevelHashes()) w.String(HashText(h));
  w.EndArray();
  IntMember(w, "BytesSent", static_cast<int64_t>(n.BytesSent()));
  IntMember(w, "BytesReceived", static_cast<int64_t>(n.BytesReceived()));
  IntMember(w, "BytesSentInPlay", static_cast<int64_t>(n.BytesSentInPlay()));
  IntMember(w, "RoundTripMs", n.RoundTripMs());
  IntMember(w, "WaitMs", n.TotalWaitMs());
  IntMember(w, "FramesWaited", n.FramesWaited());
  IntMember(w, "Watchers", n.Watchers());
  IntMember(w, "FramesBehind", n.FramesBehind());
  IntMember(w, "FramesConfirmed", n.FramesConfirmed());
  const vt::net::RollbackFigures rb = n.Rollbacks();
  IntMember(w, "WrongGuesses", static_cast<int64_t>(rb.wrongGuesses));
  IntMember(w, "Rollbacks", static_cast<int64_t>(rb.rollbacks));
  IntMember(w, "FramesAgain", static_cast<int64_t>(rb.framesAgain));
  IntMember(w, "MostAgain", rb.mostAgain);
  IntMember(w, "ReplayBytes", static_cast<int64_t>(n.Replay().size()));
  w.Key("Message");
  w.String(n.Notice());
  w.EndObject();
}

// The room a network game goes through: its code, and the way to the others.
void WriteRoom(JsonWriter& w, const net::RoomLink& r) {
  static const char* kWays[] = {"trying", "direct", "relayed"};
  w.Key("Room");
  w.BeginObject();
  w.Key("Code");
  w.String(r.Code());
  w.Key("Ready");
  w.Bool(r.Ready());
  w.Key("Way");
  w.String(kWays[static_cast<int>(r.Way())]);
  w.Key("Trouble");
  w.String(r.Trouble());
  w.EndObject();
}

}  // namespace

std::string DumpJson(const Game& g, const DumpExtras& x) {
  JsonWriter w;
  w.BeginObject();
  IntMember(w, "ScreenState", CodeNumber(g.ScreenState));
  IntMember(w, "GameMode", CodeNumber(g.GameMode));
  IntMember(w, "LevelNumber", g.LevelNumber);
  IntMember(w, "WorldIndex", g.WorldIndex);
  IntMember(w, "FrameCounter", g.FrameCounter);
  IntMember(w, "FramesPerSecond", g.FramesPerSecond);
  IntMember(w, "PlayedSinceActivation", g.PlayedSinceActivation);
  IntMember(w, "MouseHeld", g.MouseHeld);
  IntMember(w, "MouseNotLeft", g.MouseNotLeft);
  IntMember(w, "HoveredItem", g.HoveredItem);
  IntMember(w, "WorldsCount", g.WorldsCount);
  IntMember(w, "CapturePlayer", g.CapturePlayer);
  IntMember(w, "CaptureAction", g.CaptureAction);
  IntMember(w, "EditorPrompt", g.EditorPrompt);
  w.Key("EditorFileName");
  w.String(Cp1251ToUtf8(g.EditorFileName));
  IntMember(w, "TypingDelay", g.TypingDelay);
  w.Key("KeyBindings");
  WriteNumbers(w, g.KeyBindings);
  w.Key("ArenaMap");
  WriteNumbers(w, g.ArenaMap);

  WritePool(w, "PlayerSlot", g.PlayerSlot, [&](const PlayerSlotRecord& p) {
    w.Key("Sprite");
    WriteSprite(w, p.Sprite);
    w.Key("PanelSprite");
    WriteSprite(w, p.PanelSprite);
    IntMember(w, "Present", p.Present);
    IntMember(w, "Score", p.Score);
    IntMember(w, "Health", p.Health);
    w.Key("Character");
    WriteCharacter(w, p.Character);
    IntMember(w, "WalkCounter", p.WalkCounter);
    IntMember(w, "Direction", p.Direction);
    IntMember(w, "BombCooldown", p.BombCooldown);
    IntMember(w, "ShieldTimer", p.ShieldTimer);
    IntMember(w, "X", p.X);
    IntMember(w, "Y", p.Y);
    IntMember(w, "CharacterIndex", p.CharacterIndex);
    IntMember(w, "BombsLeft", p.BombsLeft);
  });
  WritePool(w, "EnemySlot", g.EnemySlot, [&](const EnemySlotRecord& e) {
    IntMember(w, "Direction", e.Direction);
    IntMember(w, "AnimCounter", e.AnimCounter);
    w.Key("Character");
    WriteCharacter(w, e.Character);
    w.Key("Sprite");
    WriteSprite(w, e.Sprite);
    IntMember(w, "Alive", e.Alive);
    w.Key("X");
    w.Double(e.X);
    w.Key("Y");
    w.Double(e.Y);
    IntMember(w, "ShieldTimer", e.ShieldTimer);
    IntMember(w, "Health", e.Health);
  });
  WritePool(w, "BombSlot", g.BombSlot, [&](const BombSlotRecord& b) {
    w.Key("Sprite");
    WriteSprite(w, b.Sprite);
    IntMember(w, "Active", b.Active);
    IntMember(w, "Fuse", b.Fuse);
    IntMember(w, "Owner", b.Owner);
  });
  WritePool(w, "FlameSlot", g.FlameSlot, [&](const FlameSlotRecord& f) {
    w.Key("Sprite");
    WriteSprite(w, f.Sprite);
    IntMember(w, "Life", f.Life);
    IntMember(w, "Owner", f.Owner);
    IntMember(w, "Power", f.Power);
  });
  WritePool(w, "CrumbleSlot", g.CrumbleSlot, [&](const CrumbleSlotRecord& c) {
    w.Key("Sprite");
    WriteSprite(w, c.Sprite);
    IntMember(w, "Remaining", c.Remaining);
    IntMember(w, "Duration", c.Duration);
  });

  IntMember(w, "PrizePresent", g.PrizePresent);
  IntMember(w, "PrizeKind", CodeNumber(g.PrizeKind));
  IntMember(w, "PrizeAnimCounter", g.PrizeAnimCounter);
  IntMember(w, "GateAnimCounter", g.GateAnimCounter);
  w.Key("MusicFile");
  w.String(Cp1251ToUtf8(g.MusicFile));
  w.Key("ScrollLineY");
  WriteNumbers(w, g.ScrollLineY);
  w.Key("StoryLines");
  w.BeginArray();
  for (const std::string& line : g.StoryLines) w.String(Cp1251ToUtf8(line));
  w.EndArray();
  w.Key("DecorPhase");
  WriteNumbers(w, g.DecorPhase);

  w.Key("PointerSprite");
  WriteSprite(w, g.PointerSprite);
  w.Key("TilePreview");
  WriteSprite(w, g.TilePreview);
  w.Key("GateSprite");
  WriteSprite(w, g.GateSprite);
  w.Key("PrizeSprite");
  WriteSprite(w, g.PrizeSprite);
  w.Key("ModeButton");
  WriteSprite(w, g.ModeButton);
  w.Key("StartButton");
  WriteSprite(w, g.StartButton);
  w.Key("ArenaSprite");
  WriteSprite(w, g.ArenaSprite);
  w.Key("MenuButtons");
  WriteSprites(w, g.MenuButtons, 1);  // the game numbers them 1..5
  w.Key("LogoSprite");
  WriteSprite(w, g.LogoSprite);
  w.Key("KeyButtons");
  WriteSprites(w, g.KeyButtons);
  w.Key("FallingDecor");
  WriteSprites(w, g.FallingDecor);

  if (g.DrawPictures) {  // without pictures no text was drawn either
    w.Key("Texts");
    WriteTexts(w, g.Canvas.Log(), false);
  }
  w.Key("Effects");
  WriteNumbers(w, x.effects);
  w.Key("Music");
  w.BeginArray();
  for (const std::string& m : x.music) w.String(Cp1251ToUtf8(m));
  w.EndArray();
  w.Key("Errors");
  w.BeginArray();
  for (const std::string& e : x.errors) w.String(e);
  w.EndArray();

  // The runner's own view of the run.
  IntMember(w, "Frames", x.frames);
  IntMember(w, "Clock", static_cast<int64_t>(x.clockMs));
  w.Key("Focused");
  w.Bool(x.focused);
  w.Key("WindowClosed");
  w.Bool(x.windowClosed);
  IntMember(w, "FullScreenToggles", x.fullScreenToggles);
  w.Key("MusicMuted");
  w.Bool(x.musicMuted);
  w.Key("Pads");
  w.BeginArray();
  for (const pad::PadInfo& p : x.pads) {
    w.BeginObject();
    w.Key("Attached");
    w.Bool(p.attached);
    w.Key("Name");
    w.String(p.name);
    w.EndObject();
  }
  w.EndArray();
  // Last, so every key before it reads as it always did.
  w.Key("StateHash");
  w.String(HashText(PlayStateHash(g)));

  // Added with the options, after all the above, which reads as it always did.
  w.Key("OptionsButton");
  WriteSprite(w, g.OptionsButton);
  w.Key("OptionButtons");
  w.BeginArray();
  for (const Sprite* b : g.OptionButtons) WriteSprite(w, b);
  w.EndArray();
  w.Key("Settings");
  w.BeginObject();
  IntMember(w, "MusicVolume", g.Settings.MusicVolume);
  IntMember(w, "EffectsVolume", g.Settings.EffectsVolume);
  w.Key("MusicRepeats");
  w.Bool(g.Settings.MusicRepeats);
  w.Key("FullScreen");
  w.Bool(g.Settings.FullScreen);
  w.Key("MusicOn");
  w.Bool(g.Settings.MusicOn);
  // Only when on, so that a run without them dumps as it always did.
  if (g.Settings.Comforts) {
    w.Key("Comforts");
    w.Bool(true);
  }
  // Only once chosen on the options screen, as the file keeps it.
  if (!g.Settings.Language.empty()) {
    w.Key("Language");
    w.String(g.Settings.Language);
  }
  if (!g.Settings.Server.empty()) {
    w.Key("Server");
    w.String(g.Settings.Server);
  }
  w.EndObject();
  // The language the texts are drawn in, only when not the game's own Russian.
  if (vt::CurrentLanguage() != vt::Language::Russian) {
    w.Key("TextsLanguage");
    w.String(vt::LanguageCode(vt::CurrentLanguage()));
  }
  // Added with the computer players (the added texts stay last): per PlayerSlot, 0 a person,
  // 1 to 3 the strengths, weakest first; then the setup screen's buttons that choose it.
  w.Key("Computer");
  WriteNumbers(w, g.Computers.Computer);
  w.Key("ComputerButtons");
  w.BeginArray();
  for (const Sprite* b : g.ComputerButtons) WriteSprite(w, b);
  w.EndArray();
  if (g.DrawPictures) {
    w.Key("AddedTexts");
    WriteTexts(w, g.Canvas.Log(), true);
  }

  // Added with the battle, and only once the battle mode has been chosen, so that every
  // other run dumps as it always did.
  if (g.GameMode == Mode::gmBattle || g.Battle != BattleState{}) {
    w.Key("BattleButtons");
    w.BeginArray();
    for (const Sprite* b : g.BattleButtons) WriteSprite(w, b);
    w.EndArray();
    const BattleState& b = g.Battle;
    w.Key("Battle");
    w.BeginObject();
    IntMember(w, "Arena", b.Arena);
    IntMember(w, "RoundsToWin", b.RoundsToWin);
    IntMember(w, "Teams", b.Teams);  // 0 none, 1 two on two, 2 one on three
    IntMember(w, "Round", b.Round);
    w.Key("RoundWins");
    WriteNumbers(w, b.RoundWins);
    IntMember(w, "RoundWinner", b.RoundWinner);
    IntMember(w, "MatchWinner", b.MatchWinner);
    IntMember(w, "RoundFrames", b.RoundFrames);
    IntMember(w, "ClosingStep", b.ClosingStep);
    w.Key("ExtraReach");
    WriteNumbers(w, b.ExtraReach);
    w.Key("ExtraSpeed");
    WriteNumbers(w, b.ExtraSpeed);
    w.Key("PickUps");  // row by row, as the arena's chips
    w.BeginArray();
    for (int r = 0; r < kPlayfieldRows; ++r) {
      for (int c = 0; c < kPlayfieldColumns; ++c) {
        w.Int(CodeNumber(b.PickUps[static_cast<size_t>(c * kPlayfieldRows + r)]));
      }
    }
    w.EndArray();
    w.EndObject();
    // The player's own arenas the arena button offers, once it has found any.
    if (!g.OwnArenas.empty()) {
      w.Key("OwnArenas");
      w.BeginArray();
      for (const std::string& name : g.OwnArenas) w.String(Cp1251ToUtf8(name));
      w.EndArray();
    }
  }
  if (x.net) WriteNet(w, *x.net);
  if (x.room) WriteRoom(w, *x.room);
  if (g.Network.serverTyping) {
    // The options screen's room server being typed.
    w.Key("ServerTyping");
    w.Bool(true);
  }
  if (!g.Network.setupLine.empty()) {
    // What the network says under the setup screen.
    w.Key("NetworkSetupLine");
    w.String(Cp1251ToUtf8(g.Network.setupLine));
  }
  if (g.ScreenState == Screen::ssNetwork && !g.Network.status.empty()) {
    // What the network says on its screen.
    w.Key("NetworkStatus");
    w.String(Cp1251ToUtf8(g.Network.status));
  }
  if (!g.Network.found.empty()) {
    // The games «Найти игры» found, and the page of them shown.
    w.Key("NetworkFound");
    w.BeginArray();
    for (const std::string& f : g.Network.found) w.String(f);
    w.EndArray();
    IntMember(w, "NetworkFoundPage", g.Network.foundPage);
  }
  w.EndObject();
  return w.Text();
}

}  // namespace vt::headless
