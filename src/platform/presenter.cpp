#include "platform/presenter.h"

#include "platform/pixel_convert.h"

namespace vt {

Presenter::Presenter(SDL_Window* window) : window_(window) {}

Presenter::~Presenter() {
  if (staging_) SDL_FreeSurface(staging_);
}

void Presenter::OutputSize(int& w, int& h) const {
  if (lastW_ > 0 && lastH_ > 0) {
    w = lastW_;
    h = lastH_;
  } else {
    SDL_GetWindowSize(window_, &w, &h);
  }
}

bool Presenter::Show(const Surface& picture) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);  // cheap unless the window changed
  if (!target) return false;
  bool all = repaintAll_ || target != lastTarget_ || target->w != lastW_ || target->h != lastH_;
  if (all) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    shown_.clear();  // the next conversion writes every pixel
  }
  lastTarget_ = target;
  lastW_ = target->w;
  lastH_ = target->h;
  repaintAll_ = false;

  PresentRect r = FitBuffer(target->w, target->h, picture.Width(), picture.Height());
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  const SDL_PixelFormat* f = target->format;
  if (f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 &&
      f->Bmask == 0x000000FF) {
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    if (IsWholeScale(picture.Width(), picture.Height(), r)) {
      // Only what changed since the last frame is written and sent; a frame like the last
      // sends nothing. A window that loses its picture says so (Invalidate) and gets all.
      const ChangedRows rows =
          ScaleChangedToXrgb8888(picture, shown_, pixels, target->pitch, r, f->Amask);
      if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
      if (all) return SDL_UpdateWindowSurface(window_) == 0;
      if (!rows.Any()) return true;
      const int k = r.w / picture.Width();
      SDL_Rect band{r.x, r.y + rows.first * k, r.w, (rows.last - rows.first) * k};
      return SDL_UpdateWindowSurfaceRects(window_, &band, 1) == 0;
    }
    shown_.clear();
    ScaleToXrgb8888(picture, pixels, target->pitch, r, f->Amask);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else {
    // Any other window format: convert at 1x, let SDL stretch and convert.
    if (!staging_) {
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, picture.Width(), picture.Height(), 32,
                                                SDL_PIXELFORMAT_RGB888);
      if (!staging_) return false;
    }
    ScaleToXrgb8888(picture, static_cast<uint8_t*>(staging_->pixels), staging_->pitch,
                    {0, 0, picture.Width(), picture.Height()}, 0);
    if (SDL_BlitScaled(staging_, nullptr, target, &dst) != 0) return false;
  }
  if (all) return SDL_UpdateWindowSurface(window_) == 0;
  return SDL_UpdateWindowSurfaceRects(window_, &dst, 1) == 0;
}

}  // namespace vt
