/*
 * Writes two start-up moments to stderr, each at most once per object, and only when the
 * environment variable was present as the object was built.
 */
#include "platform/startup_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vt {

namespace {

void Report(const char* what) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::fprintf(stderr, "vertushan: startup %s %lld\n", what, static_cast<long long>(ns));
  std::fflush(stderr);
}

}  // namespace

// Only presence counts: the variable set to 0 turns the report on as well.
StartupReport::StartupReport() : enabled_(std::getenv("VERTUSHAN_STARTUP_REPORT") != nullptr) {}

void StartupReport::Shown() {
  if (!enabled_ || shown_) return;
  shown_ = true;
  Report("shown");
}

void StartupReport::FramePresented() {
  if (!enabled_ || presented_) return;
  presented_ = true;
  Report("first-frame");
}

}  // namespace vt
