/*
 * Plays a replay step by step: Next makes a recorded call or tick through GameCalls, or compares
 * the game's state hash with a recorded one. Clock readings recorded behind a call are handed to
 * the host before the call is made, and afterwards the host is asked whether the count was right.
 * A wrong count, or a differing hash at a level end, marks the step but playback goes on; a call
 * that fails ends it. CheckPlayable stands apart and is not run from here.
 */
#include "replay/playback.h"

#include "engine/files.h"
#include "engine/text_catalogue.h"
#include "replay/data_files.h"
#include "replay/net_frame.h"
#include "state/play_state.h"

namespace vt::replay {

// Both must match exactly, since playback runs the game anew on the recorded input. The version is
// compared first, so a replay that differs in both is refused for its version.
Outcome<> CheckPlayable(const Replay& replay) {
  if (replay.gameVersion != GameVersion()) {
    return Fail(Tr("Повтор записан версией игры ") + replay.gameVersion + Tr(", а это версия ") +
                    GameVersion() + Tr(": его нельзя показать, игра пошла бы не так."),
                "the replay was recorded by game version " + replay.gameVersion +
                    ", this is version " + GameVersion() + ": it cannot be played back");
  }
  if (replay.dataHash != DataFilesHash()) {
    return Fail(
        Tr("Повтор записан с другими файлами игры (картинками, уровнями, звуками): его нельзя "
           "показать, игра пошла бы не так."),
        "the replay was recorded with other data files than these: it cannot be played back");
  }
  return {};
}

Playback::Playback(const Replay& replay, ReplayHost& host, GameCalls& calls)
    : replay_(replay), host_(host), calls_(calls) {
  host_.StartPlayback();
  // A network game's replay keeps no readings of its machine's start-up: the start's play
  // state sets everything they would have seeded.
  if (!replay_.netStart.empty()) host_.ClockFrom([] { return uint64_t{0}; });
  for (size_t i = 0; i < replay_.events.size(); ++i) {
    if (replay_.events[i].call == Call::GameStart) lastGameStart_ = i;
  }
  done_ = replay_.events.empty();
}

// Serves the unbroken run of Clock events behind `after` without moving index_. With Frame, Clock,
// Clock, KeyPressed at 0 to 3, an `after` of 0 serves 1 and 2 and stops at 3; Next passes over the
// two later.
void Playback::ServeClocks(size_t after) {
  for (size_t i = after + 1; i < replay_.events.size() && replay_.events[i].call == Call::Clock;
       ++i)
    host_.Serve(replay_.events[i].value);
}

void Playback::NetworkFrame(const NetInput& in) {
  // As the network game put it into the game, the click around the tick.
  Game& g = calls_.game();
  EnterNetInput(g, in);
  if (in.click) calls_.ButtonPressed(MouseButton::Left);
  calls_.FrameTick(nowMs_);
  if (in.click) calls_.ButtonReleased(MouseButton::Left);
  // The slots are driven for this frame only; EnterNetInput sets them again for the next.
  g.DrivenSlots = 0;
}

Outcome<> Playback::Issue(const Event& e) {
  static const MouseButton kButtons[3] = {MouseButton::Left, MouseButton::Right,
                                          MouseButton::Middle};
  switch (e.call) {
    case Call::StartUp:
      calls_.StartUp();
      // The bindings it was played with, whatever the player's key file says now.
      for (size_t i = 0; i < calls_.game().KeyBindings.size(); ++i)
        calls_.game().KeyBindings[i] = i < replay_.keyBindings.size() ? replay_.keyBindings[i] : 0;
      // And the comforts as they were: off unless the file says otherwise next.
      calls_.game().Settings.Comforts = false;
      break;
    case Call::Comforts:
      calls_.game().Settings.Comforts = true;
      break;
    case Call::Activate:
      calls_.Activate();
      break;
    case Call::Frame:
      // Copied in for each tick: the recorded changes build on input_, not on the game's own
      // keyboard, which a loss of focus clears.
      calls_.game().Keyboard = input_;
      calls_.FrameTick(nowMs_);
      break;
    case Call::NetStart: {
      // Read before the clock is replaced, so a failure returns with the clock source as it was,
      // and Next ends the playback.
      const Outcome<> taken = ReadPlayStateBytes(replay_.netStart, calls_.game());
      if (!taken) {
        return Fail(Tr("Повтор сетевой игры повреждён: начало игры в нём не читается."),
                    "the network game's start: " + taken.Failure().reason);
      }
      // Needs no recorded readings: the first call gives seed + kNetworkClockStep, the second seed
      // + 2 * kNetworkClockStep, and so on.
      host_.ClockFrom(
          [seed = e.value, n = uint64_t{0}]() mutable { return seed + kNetworkClockStep * ++n; });
      break;
    }
    case Call::NetFrame:
      NetworkFrame(e.net);
      break;
    case Call::KeyPressed:
      calls_.KeyPressed(e.x);
      break;
    case Call::PointerMoved:
      calls_.PointerMoved(e.x, e.y);
      break;
    case Call::ButtonPressed:
      // The remainder keeps the index inside kButtons whatever the button number.
      calls_.ButtonPressed(kButtons[e.button % 3]);
      break;
    case Call::ButtonReleased:
      calls_.ButtonReleased(kButtons[e.button % 3]);
      break;
    case Call::FocusGained:
    case Call::FocusLost:
      focused_ = e.call == Call::FocusGained;
      calls_.FocusChanged(focused_);
      break;
    default:
      break;
  }
  return {};
}

Playback::Step Playback::Next() {
  Step step;
  if (done_) return step;
  // Marks of a game's start and readings (served with their calls) are passed over.
  while (index_ < replay_.events.size() && (replay_.events[index_].call == Call::GameStart ||
                                            replay_.events[index_].call == Call::Clock)) {
    ++index_;
  }
  if (index_ >= replay_.events.size()) {
    done_ = true;
    step.kind = Step::Kind::End;
    step.recorded = replay_.endHash;
    step.actual = PlayStateHash(calls_.game());
    step.inStep = step.recorded == step.actual;
    if (!step.inStep) step.why = "the state at the end differs from the recorded one";
    return step;
  }
  const Event& e = replay_.events[index_];
  if (e.call == Call::LevelEnd) {
    ++index_;
    // A level end is a comparison only: no call is made and no time passes.
    ++levelEnds_;
    step.kind = Step::Kind::LevelEnd;
    step.recorded = e.value;
    step.actual = PlayStateHash(calls_.game());
    step.inStep = step.recorded == step.actual;
    if (!step.inStep) step.why = "the state at this level end differs from the recorded one";
    return step;
  }

  bool lastTick = true;
  if (e.call == Call::Frame || e.call == Call::NetFrame) {
    step.kind = Step::Kind::Frame;
    if (repeatDone_ == 0) {
      // A listed code flips between up and down, so the list is applied on the event's first tick
      // only. Applied again on the second, it would undo itself.
      for (uint32_t i = 0; i < e.changeCount; ++i) {
        const int code = static_cast<int>(replay_.changes[e.firstChange + i]);
        input_.Set(code, !input_.Holds(code));
      }
    }
    // dt counts for each tick: an event with dt 30 and repeat 3 met at 1000 ticks at 1030, 1060
    // and 1090, one for each Next.
    nowMs_ += e.dt;
    ++framesRun_;
    // With repeat 3 the count goes 1, 2, 3 and the third tick is the last; a repeat of 0 still
    // runs one tick.
    lastTick = ++repeatDone_ >= e.repeat;
  }
  // Readings follow the call that made them; a run of like frames made them in its last.
  if (lastTick) ServeClocks(index_);
  Outcome<> issued;
  {
    // Lives to the end of this block, so it covers the call and nothing after it.
    const WritesWithheld noWrites;
    issued = Issue(e);
  }
  if (!issued) {
    // Nothing after it could be played: the replay ends here, out of step.
    done_ = true;
    step.kind = Step::Kind::End;
    step.inStep = false;
    step.why = issued.Failure().reason;
    step.message = issued.Failure().message;
    return step;
  }
  if (host_.TakeMiscount()) {
    step.inStep = false;
    step.why = "the game read the clock a different number of times than when it was recorded";
  }
  // Until its last tick a repeated frame keeps index_, so the following Next comes back to the
  // same event.
  if (lastTick) {
    repeatDone_ = 0;
    ++index_;
  }
  return step;
}

}  // namespace vt::replay
