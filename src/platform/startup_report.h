#pragma once
// Start-up timing for measurements from outside (tools/proof/bench.sh): with the environment
// variable VERTUSHAN_STARTUP_REPORT set, the window reports on stderr when it is shown and
// when its first frame is presented, as wall-clock nanoseconds a script can compare with the
// time it started the program:
//   vertushan: startup shown <ns>
//   vertushan: startup first-frame <ns>
namespace vt {

class StartupReport {
 public:
  StartupReport();
  void Shown();
  void FramePresented();

 private:
  bool enabled_ = false;
  bool shown_ = false;
  bool presented_ = false;
};

}  // namespace vt
