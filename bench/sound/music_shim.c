// LD_PRELOAD shim for music_run.sh: prints when the sound device opens, when the game first
// opens a MIDI file (the piece is asked for) and when the first sound that is not silence
// leaves the mixer, counted from when the program was loaded.
//   cc -shared -fPIC -O2 -o music_shim.so music_shim.c $(pkg-config --cflags sdl2) -ldl
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
// Seconds on the monotonic clock; now() subtracts it and returns milliseconds. The constructor
// sets it before main runs, so start-up work is counted too.
static double t0;
__attribute__((constructor)) static void init(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  t0 = ts.tv_sec + ts.tv_nsec / 1e9;
}
static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (ts.tv_sec + ts.tv_nsec / 1e9 - t0) * 1000;
}
// Milliseconds at the first MIDI open; -1 means none yet, which also makes midi() report only
// once.
static double reqAt = -1;
static void midi(const char* p) {
  size_t n = p ? strlen(p) : 0;
  // The length test comes first so that p + n - 4 stays inside the string: "a.mid" (5) passes,
  // ".mid" (4) and a null path (0) do not.
  if (n > 4 && strcasecmp(p + n - 4, ".mid") == 0 && reqAt < 0) {
    reqAt = now();
    fprintf(stderr, "MUSICREQ %.1f ms %s\n", reqAt, p);
  }
}
int open(const char* p, int fl, ...) {
  va_list a;
  va_start(a, fl);
  int m = va_arg(a, int);
  va_end(a);
  midi(p);
  // RTLD_NEXT looks past this library, so the call reaches the real open instead of coming back
  // here.
  int (*f)(const char*, int, ...) = dlsym(RTLD_NEXT, "open");
  return f(p, fl, m);
}
int open64(const char* p, int fl, ...) {
  va_list a;
  va_start(a, fl);
  int m = va_arg(a, int);
  va_end(a);
  midi(p);
  int (*f)(const char*, int, ...) = dlsym(RTLD_NEXT, "open64");
  return f(p, fl, m);
}
FILE* fopen(const char* p, const char* m) {
  midi(p);
  FILE* (*f)(const char*, const char*) = dlsym(RTLD_NEXT, "fopen");
  return f(p, m);
}
FILE* fopen64(const char* p, const char* m) {
  midi(p);
  FILE* (*f)(const char*, const char*) = dlsym(RTLD_NEXT, "fopen64");
  return f(p, m);
}
static SDL_AudioCallback orig;
static int heard;
static void SDLCALL wrap(void* u, Uint8* s, int len) {
  // The real callback must fill the buffer before it is scanned; any byte other than zero then
  // counts as sound.
  orig(u, s, len);
  if (!heard) {
    for (int i = 0; i < len; i++)
      if (s[i]) {
        heard = 1;
        double t = now();
        // With the request at 850 ms and sound at 1000 ms this gives 150.0; with no request before
        // it, -1.0.
        fprintf(stderr, "FIRSTSOUND %.1f ms (%.1f ms after the piece was asked for)\n", t,
                reqAt < 0 ? -1 : t - reqAt);
        break;
      }
  }
}
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* d, int cap, const SDL_AudioSpec* want,
                                      SDL_AudioSpec* have, int ch) {
  SDL_AudioDeviceID (*f)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int) =
      dlsym(RTLD_NEXT, "SDL_OpenAudioDevice");
  // A copy, since the caller's spec is const; userdata stays as it was, so the original callback
  // still gets its own.
  SDL_AudioSpec w = *want;
  if (w.callback) {
    orig = w.callback;
    w.callback = wrap;
  }
  // Printed before the real call, so the time the device takes to open is not included.
  fprintf(stderr, "OPENAUDIO %.1f ms\n", now());
  return f(d, cap, &w, have, ch);
}
// Shared by both present functions, so whichever is called first prints the only line.
static int once;
static void first(void) {
  if (!once) {
    once = 1;
    fprintf(stderr, "FIRSTPRESENT %.1f ms\n", now());
  }
}
int SDL_UpdateWindowSurface(SDL_Window* w) {
  first();
  int (*f)(SDL_Window*) = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  return f(w);
}
int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* r, int n) {
  first();
  int (*f)(SDL_Window*, const SDL_Rect*, int) = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  return f(w, r, n);
}
