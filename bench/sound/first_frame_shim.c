// LD_PRELOAD shim for first_frame.sh: prints when the program first presents a picture
// (SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects), counted from when it was loaded,
// and ends the program there when SHIM_EXIT is set. With SHIM_AUDIO_DELAY_MS set, opening
// the audio subsystem takes that much longer, as it does where probing for a sound card is
// slow (a sound server that does not answer, an ALSA card that is slow to open).
//   cc -shared -fPIC -O2 -o first_frame_shim.so first_frame_shim.c -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double t0;
__attribute__((constructor)) static void init(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  t0 = ts.tv_sec + ts.tv_nsec / 1e9;
}
static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (ts.tv_sec + ts.tv_nsec / 1e9 - t0) * 1000;
}
static void presented(const char* how) {
  static int once;
  if (once) return;
  once = 1;
  fprintf(stderr, "FIRSTPRESENT %s %.1f ms\n", how, now_ms());
  if (getenv("SHIM_EXIT")) _exit(0);
}
int SDL_UpdateWindowSurface(void* w) {
  presented("full");
  int (*f)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  return f(w);
}
int SDL_UpdateWindowSurfaceRects(void* w, const void* r, int n) {
  presented("rects");
  int (*f)(void*, const void*, int) =
      (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  return f(w, r, n);
}
int SDL_InitSubSystem(uint32_t flags) {
  const char* delay = getenv("SHIM_AUDIO_DELAY_MS");
  if ((flags & 0x10u) && delay) usleep((useconds_t)atoi(delay) * 1000);  // SDL_INIT_AUDIO
  int (*f)(uint32_t) = (int (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_InitSubSystem");
  return f(flags);
}
