// The replay file: what the recorder writes reads back as the same calls, compactly; a cut or
// damaged file is told apart and never read past its end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "replay/format.h"
#include "replay/recorder.h"

namespace vt::replay {
namespace {

constexpr int kCodes = KeyboardState::kCodeCount;

// What a reading came to, told by the words its reason begins with.
enum class Read { Ok, NotAReplay, NewerFormat, Truncated, Damaged, TooLarge, Unknown };
Read KindOf(const Outcome<Replay>& r) {
  if (r) return Read::Ok;
  const std::string& why = r.Failure().reason;
  const std::pair<const char*, Read> kinds[] = {
      {"not a replay file", Read::NotAReplay},
      {"the replay is in a format this game does not know", Read::NewerFormat},
      {"the replay file is cut short", Read::Truncated},
      {"the replay file is damaged", Read::Damaged},
      {"the replay asks for more than any game records", Read::TooLarge}};
  for (const auto& [words, kind] : kinds) {
    if (why.rfind(words, 0) == 0) return kind;
  }
  return Read::Unknown;
}
// The byte where reading stopped, as the reason names it.
size_t StoppedAt(const Outcome<Replay>& r) {
  const std::string& why = r.Failure().reason;
  const size_t at = why.find("(at byte ");
  return at == std::string::npos ? 0 : std::stoul(why.substr(at + 9));
}

// A short session: start-up with two clock readings, some frames with input, the pointer,
// buttons, a key, the focus, a level end.
std::vector<uint8_t> Session(uint64_t endHash = 0xABCDEF) {
  Recorder r;
  r.StartUp();
  r.Clock(1000);
  r.Clock(1003);
  r.StartedUp(0x1234, {38, 40, -5});
  r.Activate();
  KeyboardState in;
  uint64_t now = 500;
  for (int i = 0; i < 10; ++i) r.Frame(now += 30, in);  // the first, then one and 8 repeats
  in.Set(38, true);
  in.Set(17, true);
  r.Frame(now += 31, in);
  r.Frame(now += 31, in);
  r.PointerMoved(10, 10);
  r.PointerMoved(300, 200);  // only the last move before the next call is kept
  r.ButtonPressed(1);
  r.ButtonReleased(1);
  r.KeyPressed(121);
  r.Focus(false);
  r.Frame(now += 5000, in);  // a long pause
  r.Clock(900);              // the clock went back
  r.GameStart();
  r.LevelEnd(0x77);
  r.PointerMoved(-4, 7);
  return r.File("1.2.3", endHash);
}

// A network game's replay: its machine's start-up, the start's play state, every machine's
// input frame by frame (like frames repeated), a level end.
std::vector<uint8_t> NetworkSession() {
  Recorder r;
  r.StartUp();
  r.ComfortsOn();
  r.Activate();
  r.NetworkStart(0x5EED, {1, 2, 3, 4, 5});
  NetInput in;
  for (int i = 0; i < 6; ++i) r.NetworkFrame(in);
  in.actions = {1, 0x10, 0, 0x1F};
  in.click = true;
  r.NetworkFrame(in);
  r.LevelEnd(0x77);
  in.click = false;
  in.escape = true;
  in.goneSlots = 0b1000;
  r.NetworkFrame(in);
  r.StartedUp(0x1234, {38});
  return r.File("1.2.3", 0xE4D);
}

TEST(ReplayFormat, WhatIsRecordedReadsBackAsTheSameCalls) {
  const Outcome<Replay> read = ReadReplay(Session(), kCodes);
  ASSERT_TRUE(read) << read.Failure().reason;
  const Replay& rp = *read;
  EXPECT_EQ(rp.gameVersion, "1.2.3");
  EXPECT_EQ(rp.dataHash, 0x1234u);
  EXPECT_EQ(rp.seed, 1000u);
  EXPECT_EQ(rp.keyBindings, (std::vector<int32_t>{38, 40, -5}));
  EXPECT_EQ(rp.endHash, 0xABCDEFu);
  EXPECT_EQ(rp.frames, 13u);

  std::vector<Call> calls;
  for (const Event& e : rp.events) calls.push_back(e.call);
  const std::vector<Call> expected = {Call::StartUp,        Call::Clock,        Call::Clock,
                                      Call::Activate,       Call::Frame,        Call::Frame,
                                      Call::Frame,          Call::PointerMoved, Call::ButtonPressed,
                                      Call::ButtonReleased, Call::KeyPressed,   Call::FocusLost,
                                      Call::Frame,          Call::Clock,        Call::GameStart,
                                      Call::LevelEnd,       Call::PointerMoved};
  ASSERT_EQ(calls, expected);
  const auto& ev = rp.events;
  EXPECT_EQ(ev[1].value, 1000u);
  EXPECT_EQ(ev[2].value, 1003u);
  EXPECT_EQ(ev[4].dt, 530u);  // the first frame counts from 0
  EXPECT_EQ(ev[4].repeat, 1u);
  EXPECT_EQ(ev[5].dt, 30u);
  EXPECT_EQ(ev[5].repeat, 9u);
  EXPECT_EQ(ev[6].repeat, 2u);
  EXPECT_EQ(ev[6].dt, 31u);
  ASSERT_EQ(ev[6].changeCount, 2u);
  EXPECT_EQ(rp.changes[ev[6].firstChange], 17u);
  EXPECT_EQ(rp.changes[ev[6].firstChange + 1], 38u);
  EXPECT_EQ(ev[7].x, 300);
  EXPECT_EQ(ev[7].y, 200);
  EXPECT_EQ(ev[8].button, 1);
  EXPECT_EQ(ev[10].x, 121);
  EXPECT_EQ(ev[12].dt, 5000u);
  EXPECT_EQ(ev[12].changeCount, 0u);
  EXPECT_EQ(ev[13].value, 900u);
  EXPECT_EQ(ev[15].value, 0x77u);
  EXPECT_EQ(ev[16].x, -4);
  EXPECT_EQ(ev[16].y, 7);
}

// An hour of play: a frame every 30 to 33 ms, keys changing a few times a second, the pointer
// now and then. Well under a megabyte.
TEST(ReplayFormat, AnHourOfPlayIsSmall) {
  Recorder r;
  r.StartUp();
  r.Clock(1);
  std::mt19937 rng(7);
  KeyboardState in;
  uint64_t now = 0;
  const int frames = 3600 * 1000 / 31;
  for (int i = 0; i < frames; ++i) {
    if (rng() % 10 == 0) {
      const int key = static_cast<int>(rng() % 20) + 30;
      in.Set(key, !in.IsDown(key));
    }
    if (rng() % 50 == 0)
      r.PointerMoved(static_cast<int>(rng() % 640), static_cast<int>(rng() % 480));
    r.Frame(now += 30 + rng() % 4, in);
  }
  const std::vector<uint8_t> file = r.File("v", 0);
  RecordProperty("hour_bytes", static_cast<int>(file.size()));
  EXPECT_LT(file.size(), 400u * 1024);
  const Outcome<Replay> rp = ReadReplay(file, kCodes);
  ASSERT_TRUE(rp);
  EXPECT_EQ(rp->frames, static_cast<uint64_t>(frames));
}

TEST(ReplayFormat, CutFilesAreTruncatedAndOtherFilesAreNotReplays) {
  for (const std::vector<uint8_t>& file : {Session(), NetworkSession()}) {
    ASSERT_TRUE(ReadReplay(file, kCodes));
    for (size_t n = 0; n < file.size(); ++n) {
      const Outcome<Replay> res = ReadReplay(
          std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(n)), kCodes);
      if (n < 4) {
        EXPECT_EQ(KindOf(res), Read::NotAReplay) << n;
      } else {
        // A cut may end on bytes that happen to look like an end mark and a checksum: those
        // are caught by the checksum.
        EXPECT_TRUE(KindOf(res) == Read::Truncated || KindOf(res) == Read::Damaged) << n;
        EXPECT_LE(StoppedAt(res), n);
        EXPECT_FALSE(res.Failure().message.empty());
      }
    }
    std::vector<uint8_t> newer = file;
    newer[4] = 3;  // format 3
    EXPECT_EQ(KindOf(ReadReplay(newer, kCodes)), Read::NewerFormat);
  }
  EXPECT_EQ(KindOf(ReadReplay({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kCodes)), Read::NotAReplay);
}

TEST(ReplayFormat, EveryFlippedBitIsCaught) {
  for (const std::vector<uint8_t>& file : {Session(), NetworkSession()}) {
    for (size_t i = 4 + 1; i < file.size(); ++i) {  // past the magic and the format
      for (int bit = 0; bit < 8; ++bit) {
        std::vector<uint8_t> bad = file;
        bad[i] ^= static_cast<uint8_t>(1 << bit);
        EXPECT_FALSE(ReadReplay(bad, kCodes)) << "byte " << i << " bit " << bit;
      }
    }
  }
}

TEST(ReplayFormat, ANetworkGameReadsBackAsItsStartAndEveryMachinesInput) {
  const Outcome<Replay> read = ReadReplay(NetworkSession(), kCodes);
  ASSERT_TRUE(read) << read.Failure().reason;
  const Replay& rp = *read;
  EXPECT_EQ(rp.format, kNetworkFormat);
  EXPECT_EQ(rp.netStart, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rp.dataHash, 0x1234u);
  EXPECT_EQ(rp.endHash, 0xE4Du);
  EXPECT_EQ(rp.frames, 8u);
  const std::vector<Call> calls = {Call::StartUp,  Call::Comforts, Call::Activate, Call::NetStart,
                                   Call::NetFrame, Call::NetFrame, Call::LevelEnd, Call::NetFrame};
  ASSERT_EQ(rp.events.size(), calls.size());
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(rp.events[i].call, calls[i]) << i;
  EXPECT_EQ(rp.events[3].value, 0x5EEDu);
  EXPECT_EQ(rp.events[4].repeat, 6u);  // six like frames, written once
  EXPECT_EQ(rp.events[4].net, NetInput{});
  EXPECT_EQ(rp.events[5].net.actions, (std::array<uint8_t, kPlayerSlots>{1, 0x10, 0, 0x1F}));
  EXPECT_TRUE(rp.events[5].net.click);
  EXPECT_FALSE(rp.events[5].net.escape);
  EXPECT_EQ(rp.events[6].value, 0x77u);
  EXPECT_TRUE(rp.events[7].net.escape);
  EXPECT_EQ(rp.events[7].net.goneSlots, 0b1000);
  // A game without the network's tags is written in the format it always was.
  EXPECT_EQ(ReadReplay(Session(), kCodes)->format, kFormatVersion);
}

// A network game's tags only in its own format, its start once behind the start-up, and
// nothing of a machine's own calls after it.
TEST(ReplayFormat, ANetworkGamesTagsOutOfPlaceAreDamage) {
  const std::vector<uint8_t> start = {tag::kNetStart, 7, 2, 0xAA, 0xBB};
  const std::vector<uint8_t> frame = {tag::kNetFrame, 0, 0, 1, 2, 4, 8};
  auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all = {tag::kStartUp};
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* name;
    uint32_t format;
    std::vector<uint8_t> events;
    Read expected;
  };
  const Case cases[] = {
      {"a whole network game", kNetworkFormat, cat({start, frame, {tag::kRepeat, 3}}), Read::Ok},
      {"its start in an old file", kFormatVersion, cat({start, frame}), Read::Damaged},
      {"its frame in an old file", kFormatVersion, cat({frame}), Read::Damaged},
      {"no start", kNetworkFormat, cat({{30}}), Read::Damaged},
      {"a frame before the start", kNetworkFormat, cat({frame, start}), Read::Damaged},
      {"two starts", kNetworkFormat, cat({start, start, frame}), Read::Damaged},
      {"the start after play", kNetworkFormat, cat({{30}, start, frame}), Read::Damaged},
      {"a key after the start", kNetworkFormat, cat({start, {tag::kKey, 40}}), Read::Damaged},
      {"a frame of keys after it", kNetworkFormat, cat({start, {30}}), Read::Damaged},
      {"an empty start state", kNetworkFormat, cat({{tag::kNetStart, 7, 0}, frame}), Read::Damaged},
      {"a start state past the end", kNetworkFormat, cat({{tag::kNetStart, 7, 90, 1}}),
       Read::Truncated},
      {"unknown flags", kNetworkFormat, cat({start, {tag::kNetFrame, 4, 0, 0, 0, 0, 0}}),
       Read::Damaged},
      {"a fifth slot gone", kNetworkFormat, cat({start, {tag::kNetFrame, 0, 16, 0, 0, 0, 0}}),
       Read::Damaged},
      {"a sixth action", kNetworkFormat, cat({start, {tag::kNetFrame, 0, 0, 0, 0x20, 0, 0}}),
       Read::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome<Replay> res =
        ReadReplay(WriteReplayFile("v", 0, 0, {}, c.events, 0, c.format), kCodes);
    EXPECT_EQ(KindOf(res), c.expected) << (res ? "" : res.Failure().reason);
  }
}

// Values no recorder writes, behind a correct checksum: each is refused on its own.
TEST(ReplayFormat, ImpossibleValuesAreDamage) {
  auto withEvents = [](std::vector<uint8_t> events) {
    std::vector<uint8_t> all = {tag::kStartUp};
    all.insert(all.end(), events.begin(), events.end());
    return WriteReplayFile("v", 0, 0, {}, all, 0);
  };
  const std::vector<std::vector<uint8_t>> kBad = {
      {0xFF},                                      // no such tag
      {tag::kRepeat, 3},                           // a repeat with no frame before it
      {30, tag::kRepeat, 0},                       // a repeat of nothing
      {30, tag::kRepeat, 0xFF, 0xFF, 0xFF, 0x7F},  // more frames than a day holds
      {tag::kFrameFull, 30, 1, 0x80, 0x04},        // input code 512, past the codes this game has
      {tag::kFrameFull, 30, 0x81, 0x04},           // more changes than codes
      {tag::kKey, 0x80, 0x80, 0x04},               // key 65536
      {tag::kPointer, 0x80, 0x80, 0x80, 0x02, 0},  // the pointer far off
      {0x8E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // varint past 64 bits
      {30, tag::kStartUp},  // a second start-up: the run starts up once
  };
  for (size_t i = 0; i < kBad.size(); ++i) {
    EXPECT_EQ(KindOf(ReadReplay(withEvents(kBad[i]), kCodes)), Read::Damaged) << i;
  }
  // Without its start-up first, nothing can be played.
  EXPECT_EQ(KindOf(ReadReplay(WriteReplayFile("v", 0, 0, {}, {30}, 0), kCodes)), Read::Damaged);
  EXPECT_EQ(KindOf(ReadReplay(withEvents({30, tag::kRepeat, 5}), kCodes)), Read::Ok);
}

// A small file must not make the reader hold gigabytes: past the fixed bounds on the file,
// its calls and its input changes it is refused, before the excess is kept.
TEST(ReplayFormat, WhatAFileMayAskForIsBounded) {
  auto withEvents = [](std::vector<uint8_t> events) {
    events.insert(events.begin(), tag::kStartUp);
    return WriteReplayFile("v", 0, 0, {}, events, 0);
  };
  // Calls of one byte each (focus lost and gained), and frames changing every input code.
  auto calls = [](size_t n) {
    std::vector<uint8_t> e(n);
    for (size_t i = 0; i < n; ++i) e[i] = i % 2 ? tag::kFocusGained : tag::kFocusLost;
    return e;
  };
  auto changes = [](size_t frames) {
    std::vector<uint8_t> e;
    for (size_t f = 0; f < frames; ++f) {
      e.push_back(tag::kFrameFull);
      e.push_back(30);
      ByteWriter(e).Varint(kCodes);
      e.insert(e.end(), kCodes, 0);
    }
    return e;
  };
  const size_t changeFrames = kMaxChanges / kCodes;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    Read read;
  } cases[] = {
      {"calls up to the bound", withEvents(calls(kMaxEvents - 1)), Read::Ok},
      {"one call more", withEvents(calls(kMaxEvents)), Read::TooLarge},
      {"changes up to the bound", withEvents(changes(changeFrames)), Read::Ok},
      {"a frame of changes more", withEvents(changes(changeFrames + 1)), Read::TooLarge},
  };
  for (Case& c : cases) {
    const Outcome<Replay> res = ReadReplay(c.file, kCodes);
    EXPECT_EQ(KindOf(res), c.read) << c.what;
    if (!res) continue;
    EXPECT_LE(res->events.size(), kMaxEvents) << c.what;
    EXPECT_LE(res->changes.size(), kMaxChanges) << c.what;
  }
  // A file past the bound is refused before a byte of it is read, whatever it holds.
  std::vector<uint8_t> huge = Session();
  huge.resize(kMaxReplayBytes + 1);
  const Outcome<Replay> res = ReadReplay(huge, kCodes);
  EXPECT_EQ(KindOf(res), Read::TooLarge);
  EXPECT_NE(res.Message().find("слишком велик"), std::string::npos);
}

}  // namespace
}  // namespace vt::replay

namespace vt::replay {
namespace {

// Every cut and every flipped bit of a real golden game: a clear error, never a crash.
TEST(ReplayGoldenFile, CutsAndFlipsOfARealGameAreRefused) {
  const Outcome<std::vector<uint8_t>> read =
      ReadWholeFile(VERTUSHAN_SOURCE_DIR "/tests/goldens/campaign.vtr");
  ASSERT_TRUE(read);
  const std::vector<uint8_t>& file = *read;
  ASSERT_TRUE(ReadReplay(file, kCodes));
  for (size_t n = 0; n < file.size(); ++n) {
    const Outcome<Replay> res =
        ReadReplay(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(n)), kCodes);
    ASSERT_FALSE(res) << n;
    EXPECT_NE(KindOf(res), Read::Unknown) << res.Failure().reason;
    EXPECT_FALSE(res.Failure().message.empty());
  }
  for (size_t i = 0; i < file.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> bad = file;
      bad[i] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_FALSE(ReadReplay(bad, kCodes)) << i << ":" << bit;
    }
  }
}

// The comforts as a run started: read back right behind the start-up and its clock, and
// refused anywhere else (a second start-up state in the middle of a game is damage).
TEST(ReplayFormat, TheComfortsReadBackOnlyBehindTheStartUp) {
  struct Case {
    const char* name;
    bool afterActivate;
    Read expected;
  };
  for (const Case& c : {Case{"behind the start-up", false, Read::Ok},
                        Case{"after other calls", true, Read::Damaged}}) {
    SCOPED_TRACE(c.name);
    Recorder r;
    r.StartUp();
    r.Clock(1000);
    r.StartedUp(0x1234, {38});
    if (c.afterActivate) r.Activate();
    r.ComfortsOn();
    r.Frame(30, KeyboardState{});
    const Outcome<Replay> res = ReadReplay(r.File("1.2.3", 1), kCodes);
    EXPECT_EQ(KindOf(res), c.expected) << (res ? "" : res.Failure().reason);
    if (res) {
      ASSERT_GE(res->events.size(), 3u);
      EXPECT_EQ(res->events[2].call, Call::Comforts);
    }
  }
}

}  // namespace
}  // namespace vt::replay
