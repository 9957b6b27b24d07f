#pragma once
// Shows the back buffer in the window: scaled by whole steps where it fits, centred, black
// around it, written straight into the window surface.
//
// Why not an SDL_Renderer: measured in a full-screen window under Xvfb (1024 x 768), 20 s on
// the main menu: SDL's software renderer 3.5% of a core and 19 MB peak (46% at 1920 x 1080,
// where its 2x stretch between pixel formats is slow; 9.5% with a 32-bit texture), OpenGL
// 12.7% and 109 MB, OpenGL ES 2 12.8% and 106 MB (both Mesa's llvmpipe, 5 extra threads),
// the software renderer over SDL's default GL-backed window surface 26% and 114 MB. Writing
// the scaled picture ourselves and sending only its rectangle costs least: 2.6-2.9% and
// 18 MB (4.3% and 23 MB at 1920 x 1080, where the 2x writes are most of it).
//
// Nothing waits for the vertical blank: frames are paced at 30 ms by our own timer, and a
// window surface has no vsync to wait for (Xvfb has no vertical blank at all).
#include <SDL.h>

#include <vector>

#include "engine/surface.h"
#include "platform/present_rect.h"

namespace vt {

class Presenter {
 public:
  explicit Presenter(SDL_Window* window);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows `picture` (RGB565). Returns false when the window has no surface to draw on.
  bool Show(const Surface& picture);
  // The window changed size or was uncovered: the next Show repaints the borders too.
  void Invalidate() { repaintAll_ = true; }
  // Size of the drawing surface in pixels (the window's size until the first Show).
  void OutputSize(int& w, int& h) const;

 private:
  SDL_Window* window_;
  SDL_Surface* staging_ = nullptr;  // for window surfaces that are not 32-bit RGB
  SDL_Surface* lastTarget_ = nullptr;
  std::vector<Pixel16> shown_;  // the picture the window surface holds, when scaled whole
  bool repaintAll_ = true;
  int lastW_ = 0, lastH_ = 0;
};

}  // namespace vt
