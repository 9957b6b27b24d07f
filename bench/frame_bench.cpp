// One whole frame of the busiest kind: every sprite of the catalogue on screen, a story's
// worth of text, the pointer, and presentation as the game does it: the RGB565 back buffer
// widened and scaled into a 32-bit window surface (platform/pixel_convert.h), here a plain
// buffer of a full-screen window's size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/cp1251.h"
#include "engine/picture_list.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "platform/pixel_convert.h"
#include "platform/present_rect.h"
#include "state/dimensions.h"

namespace {

using vt::PictureItem;
using vt::PictureList;
using vt::SpriteKind;

constexpr int kScreenW = 640, kScreenH = 480;
constexpr uint32_t kKey = 0x00FF00FF;

// A picture of `patterns` cells of pw x ph in one row, about a third of it keyed out.
PictureItem MakePicture(int pw, int ph, int patterns, vt::Rng& rng, bool keyed = true) {
  PictureItem item;
  item.Picture.Resize(pw * patterns, ph);
  item.PatternWidth = pw;
  item.PatternHeight = ph;
  item.Transparent = keyed;
  item.TransparentColor = kKey;
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw * patterns; ++x) {
      const bool hole = keyed && ((x % pw) < pw / 6 || (x % pw) >= pw - pw / 6 || y < ph / 6);
      item.Picture.Set(x, y,
                       hole ? vt::ToRgb565(kKey) : static_cast<vt::Pixel16>(rng.Random(65536)));
    }
  }
  return item;
}

struct Lists {
  PictureList image{"ImageList"}, world{"WorldList"}, players{"PlayerImageList"},
      enemies{"EnemyList"}, prizes{"Priziklist"}, finish{"FinishList"};

  Lists() {
    vt::Rng rng;
    image.Items() = {
        MakePicture(30, 30, 4, rng),   MakePicture(100, 20, 1, rng), MakePicture(30, 30, 1, rng),
        MakePicture(250, 100, 1, rng), MakePicture(100, 20, 1, rng), MakePicture(30, 30, 7, rng),
        MakePicture(130, 150, 1, rng), MakePicture(30, 30, 4, rng),  MakePicture(30, 30, 4, rng)};
    world.Items() = {MakePicture(30, 30, 3, rng, false)};
    players.Items() = {MakePicture(30, 30, 8, rng)};
    enemies.Items() = {MakePicture(30, 30, 8, rng)};
    prizes.Items() = {MakePicture(30, 30, 1, rng)};
    finish.Items() = {MakePicture(30, 30, 1, rng)};
  }
};

// The catalogue, in its creation order, with every sprite placed on screen.
void CreateCatalogue(vt::SpriteEngine& engine, const Lists& l) {
  vt::Rng rng;
  auto place = [&](vt::Sprite& s, int w, int h) -> vt::Sprite& {
    s.Width = w;
    s.Height = h;
    s.X = rng.Random(kScreenW - w + 1) + rng.RandomReal();
    s.Y = rng.Random(kScreenH - h + 1) + rng.RandomReal();
    return s;
  };
  auto make = [&](SpriteKind kind, const PictureList& list, int item, int w, int h) -> vt::Sprite& {
    vt::Sprite& s = engine.Create(kind, "bench");
    s.SetPicture(&list, item);
    return place(s, w, h);
  };
  make(SpriteKind::TImageSprite, l.image, 0, 30, 30);  // pointer
  make(SpriteKind::TImageSpriteEx, l.world, 0, 30, 30).Alpha = 128;
  for (int i = 0; i < vt::kCrumbleSlots; ++i) {  // crumbling bricks, fading
    make(SpriteKind::TImageSpriteEx, l.players, 0, 30, 30).Alpha = 255 - 4 * i;
  }
  for (int p = 0; p < vt::kPlayerSlots; ++p) {
    make(SpriteKind::TImageSpriteEx, l.players, 0, 30, 30).AnimPos = p;
    make(SpriteKind::TImageSpriteEx, l.image, 1, 100, 20);
  }
  for (int i = 0; i < vt::kEnemySlots; ++i) {  // enemies, some dying
    vt::Sprite& s = make(SpriteKind::TImageSpriteEx, l.enemies, 0, 30, 30);
    s.AnimPos = i % 8;
    if (i % 5 == 0) s.Alpha = 100;
  }
  for (int i = 0; i < vt::kFlameSlots; ++i)
    make(SpriteKind::TImageSprite, l.image, 8, 30, 30).AnimPos = i % 4;
  for (int i = 0; i < vt::kBombSlots; ++i)
    make(SpriteKind::TImageSprite, l.image, 7, 30, 30).AnimPos = i % 4;
  make(SpriteKind::TImageSpriteEx, l.finish, 0, 30, 30);
  make(SpriteKind::TImageSpriteEx, l.prizes, 0, 30, 30);
  make(SpriteKind::TImageSprite, l.image, 1, 100, 20);
  make(SpriteKind::TImageSprite, l.image, 1, 100, 20);
  vt::Sprite& arena = engine.Create(SpriteKind::TBackgroundSprite, "ArenaSprite");
  arena.SetPicture(&l.world, 0);
  arena.SetMapSize(20, 15);
  for (int c = 0; c < 20; ++c) {
    for (int r = 0; r < 15; ++r) arena.SetChip(c, r, rng.Random(3));
  }
  arena.X = 20;
  arena.Y = 30;
  for (int i = 1; i <= 5; ++i) make(SpriteKind::TImageSprite, l.image, 1, 200, 50);
  make(SpriteKind::TImageSprite, l.image, 3, 250, 100);
  for (int i = 0; i < 20; ++i) make(SpriteKind::TImageSprite, l.image, 1, 100, 20);
  for (int i = 0; i < 31; ++i) make(SpriteKind::TImageSprite, l.image, 5, 30, 30).AnimPos = i % 7;
}

std::vector<std::string> StoryLines() {
  std::vector<std::string> lines;
  const std::string base =
      vt::Utf8ToCp1251("Давным-давно в далёком королевстве жил мастер бомб и кирпичей, строка ");
  for (int i = 0; i < 35; ++i) lines.push_back(base + std::to_string(i + 1));
  return lines;
}

// The window surface of a full-screen window of w x h: 32 bits a pixel, the picture centred
// in it at the largest whole scale that fits, as the presenter draws it.
struct WindowSurface {
  int w, h, pitch;
  vt::PresentRect rect;
  std::vector<uint8_t> pixels;

  WindowSurface(int width, int height)
      : w(width),
        h(height),
        pitch(width * 4),
        rect(vt::FitBuffer(width, height, kScreenW, kScreenH)),
        pixels(static_cast<size_t>(pitch) * static_cast<size_t>(height)) {}
  void Show(const vt::Surface& buffer) {
    vt::ScaleToXrgb8888(buffer, pixels.data(), pitch, rect, 0);
  }
};

struct Frame {
  Lists lists;
  vt::SpriteEngine engine;
  vt::Surface buffer{kScreenW, kScreenH};
  vt::Canvas canvas{buffer};
  std::unique_ptr<vt::TextRenderer> text = vt::CreateTtfTextRenderer();
  std::vector<std::string> story = StoryLines();
  WindowSurface window{1920, 1080};  // 2x, centred: the usual full screen
  vt::Rng rng;

  Frame() {
    CreateCatalogue(engine, lists);
    canvas.SetRenderer(text.get());
    canvas.BrushClear = true;
  }

  void Sprites() {
    buffer.Fill(0);
    engine.Draw(buffer);
  }
  void Texts() {
    canvas.ClearLog();
    canvas.FontColor = vt::kWhite;
    for (size_t i = 0; i < story.size(); ++i) {
      canvas.TextOut(10, 10 + 13 * static_cast<int>(i), story[i]);
    }
    canvas.TextOut(0, 0, "FPS:33");
  }
  void Pointer() {
    const vt::Sprite& pointer = engine.At(0);
    lists.image.Draw(buffer, static_cast<int>(pointer.X), static_cast<int>(pointer.Y), 0,
                     rng.Random(lists.image.Item(0).PatternCount()));
  }
  void Whole() {
    Sprites();
    Texts();
    Pointer();
    window.Show(buffer);
  }
};

Frame& TheFrame() {
  static Frame frame;
  return frame;
}

void BM_WholeFrame(benchmark::State& state) {
  Frame& f = TheFrame();
  if (f.text == nullptr) {
    state.SkipWithError("fonts unavailable");
    return;
  }
  for (auto _ : state) {
    f.Whole();
    benchmark::DoNotOptimize(f.buffer.Pixels().data());
  }
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

void BM_ClearAndSprites(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) {
    f.Sprites();
    benchmark::DoNotOptimize(f.buffer.Pixels().data());
  }
}
BENCHMARK(BM_ClearAndSprites)->Unit(benchmark::kMicrosecond);

void BM_StoryText(benchmark::State& state) {
  Frame& f = TheFrame();
  if (f.text == nullptr) {
    state.SkipWithError("fonts unavailable");
    return;
  }
  for (auto _ : state) {
    f.Texts();
    benchmark::DoNotOptimize(f.buffer.Pixels().data());
  }
}
BENCHMARK(BM_StoryText)->Unit(benchmark::kMicrosecond);

// Presentation alone, for a window of range(0) x range(1): 640 x 480 at 1x, 1024 x 768
// (1x with borders), 1280 x 1024 and 1920 x 1080 (2x with borders).
void BM_Present(benchmark::State& state) {
  Frame& f = TheFrame();
  WindowSurface window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    window.Show(f.buffer);
    benchmark::DoNotOptimize(window.pixels.data());
  }
}
BENCHMARK(BM_Present)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
