#pragma once
// The one way the game reports that something could not be done: a value, or a failure that
// carries two texts, one for each reader. The player reads `message` (Russian, UTF-8, said
// in the game's voice); the log and the runner read `reason` (plain English, with the
// details a player does not need: offsets, sizes, codes). A failure is never empty: a
// `message` is always given.
//
//   Outcome<Replay> r = ReadReplayFile(name);
//   if (!r) { ShowNotice(r.Failure().message); Log(r.Failure().reason); return; }
//   Use(*r);
//
// `Outcome<>` is the result of a deed that gives nothing back but success.
#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vt {

struct Failure {
  std::string message;  // for the player
  std::string reason;   // for the log
};

// Builds a failure; `reason` defaults to the message when there is nothing more to say.
inline Failure Fail(std::string message, std::string reason = {}) {
  if (reason.empty()) reason = message;
  return Failure{std::move(message), std::move(reason)};
}

struct Done {};

template <typename T = Done>
class [[nodiscard]] Outcome {
 public:
  Outcome() requires std::is_same_v<T, Done> : value_(Done{}) {}
  Outcome(T value) : value_(std::move(value)) {}                // NOLINT: a value is a success
  Outcome(vt::Failure failure) : value_(std::move(failure)) {}  // NOLINT: as is a failure

  bool Ok() const { return std::holds_alternative<T>(value_); }
  explicit operator bool() const { return Ok(); }

  T& operator*() {
    assert(Ok());
    return std::get<T>(value_);
  }
  const T& operator*() const {
    assert(Ok());
    return std::get<T>(value_);
  }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }

  const vt::Failure& Failure() const {
    assert(!Ok());
    return std::get<vt::Failure>(value_);
  }
  // The player's message, "" on success: for the screens that show a line either way.
  std::string Message() const { return Ok() ? std::string() : Failure().message; }

 private:
  std::variant<T, vt::Failure> value_;
};

}  // namespace vt
