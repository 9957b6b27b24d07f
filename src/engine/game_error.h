#pragma once
// The one exception the game raises on purpose. Readers, writers and everything else that can
// fail return an Outcome (engine/outcome.h); a GameError is thrown only where a failure must
// abandon the rest of an event the player caused (a frame, a click, a key, the activation):
// app/events.h catches it at the event's edge and shows its message, and the game goes on.
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/outcome.h"

namespace vt {

// The message is the player's (UTF-8, Russian).
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of an outcome, or the failure thrown as a GameError: for code inside an event,
// where a failure ends the event.
template <typename T>
T ValueOrThrow(Outcome<T> outcome) {
  if (!outcome) throw GameError(outcome.Failure().message);
  return std::move(*outcome);
}
// The same where the value is not wanted.
template <typename T>
void ThrowIfFailed(const Outcome<T>& outcome) {
  if (!outcome) throw GameError(outcome.Failure().message);
}

}  // namespace vt
