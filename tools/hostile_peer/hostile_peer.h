#pragma once
// A peer of our own on ENet, on loopback, for the tests and the soak of what a hostile machine
// may do: it says hello as the game does, claims slots, follows the start and sends its input
// and its acknowledgements like an honest peer, until told to do otherwise.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/enet_link.h"
#include "net/lockstep.h"
#include "net/protocol.h"
#include "replay/data_files.h"
#include "state/dimensions.h"

namespace vt::testing {

// The data files' hash a game of the data folder `data` says in its hello.
inline uint64_t DataHashOf(const std::filesystem::path& data) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(data);
  const uint64_t h = replay::DataFilesHash();
  std::filesystem::current_path(here);
  return h;
}

class HostilePeer {
 public:
  using Clock = std::chrono::steady_clock;

  HostilePeer(uint16_t port, uint64_t dataHash) : dataHash_(dataHash) {
    if (auto link = net::EnetLink::Connect("127.0.0.1", port)) link_ = std::move(*link);
  }
  bool Ok() const { return link_ != nullptr; }
  bool Cut() const { return cut_; }
  int Machine() const { return machine_; }
  bool Started() const { return started_; }
  // The frame the host's input is had up to: the host is about this far on.
  uint32_t HostNext() const { return hostNext_[0]; }
  // The frame its own input has been sent up to.
  uint32_t Sent() const { return sent_; }

  // Events for waitMs, following the game: the host's inputs acknowledged, its start taken.
  void Serve(uint32_t waitMs = 1) {
    net::Link::Event e;
    uint32_t wait = waitMs;
    while (link_ && link_->Poll(e, wait)) {
      wait = 0;
      if (e.type == net::Link::Event::Type::Connected) {
        conn_ = e.peer;
      } else if (e.type == net::Link::Event::Type::Disconnected) {
        cut_ = true;
      } else {
        Take(e.data);
      }
    }
  }
  // Serves until `done` or the deadline; true when done.
  template <typename F>
  bool ServeUntil(F done, Clock::time_point deadline) {
    while (!done()) {
      if (Clock::now() > deadline) return false;
      Serve(2);
    }
    return true;
  }
  void Send(const std::vector<uint8_t>& bytes) {
    if (conn_ >= 0) link_->Send(conn_, bytes);
    link_->Flush();
  }
  void Send(const net::Message& m) { Send(net::Encode(m)); }
  // Says goodbye, as a game that leaves does.
  void Leave() {
    if (conn_ >= 0) link_->Close(conn_);
    Serve(50);
  }

  // Says hello and waits for the welcome; then claims `slots`.
  bool Join(uint8_t slots, Clock::time_point deadline) {
    if (!ServeUntil([&] { return conn_ >= 0 || cut_; }, deadline) || cut_) return false;
    net::Message hello;
    hello.kind = net::Kind::Hello;
    hello.hello.gameVersion = replay::GameVersion();
    hello.hello.dataHash = dataHash_;
    Send(hello);
    if (!ServeUntil([&] { return machine_ > 0 || cut_; }, deadline) || cut_) return false;
    net::Message claim;
    claim.kind = net::Kind::Claim;
    claim.number = slots;
    Send(claim);
    return true;
  }

  // Its own input, all keys up, from what the host has up to `upTo` (at most 32 frames), with
  // the acknowledgement of the host's input unless told not to.
  void SendInputs(uint32_t upTo, bool acknowledge = true) {
    net::Message m;
    m.kind = net::Kind::Inputs;
    m.inputs.machine = static_cast<uint8_t>(machine_);
    m.inputs.slots = slots_;
    m.inputs.first = std::min(hostHas_, sent_);
    const uint32_t end = std::min(upTo, m.inputs.first + uint32_t{net::kMaxFramesPerInputs});
    const size_t width = 1 + static_cast<size_t>(__builtin_popcount(slots_));
    for (uint32_t f = m.inputs.first; f < end; ++f) m.inputs.frames.emplace_back(width, 0);
    sent_ = std::max(sent_, end);
    if (acknowledge) {
      m.inputs.ackMask = machines_ & static_cast<uint8_t>(~(1 << machine_));
      m.inputs.ack = hostNext_;
    }
    link_->SendUnreliable(conn_, net::Encode(m));
    link_->Flush();
  }
  // Plays along as an honest peer would, a little ahead of the host, until `done`.
  template <typename F>
  bool PlayUntil(F done, Clock::time_point deadline) {
    return ServeUntil(
        [&] {
          if (started_ && !cut_) SendInputs(hostNext_[0] + 10);
          return done() || cut_;
        },
        deadline);
  }

 private:
  void Take(const std::vector<uint8_t>& bytes) {
    const std::optional<net::Message> m = net::Decode(bytes.data(), bytes.size());
    if (!m) return;
    switch (m->kind) {
      case net::Kind::Welcome:
        machine_ = m->number;
        break;
      case net::Kind::Start:
        started_ = true;
        machines_ = m->start.machines;
        slots_ = 0;
        for (int p = 0; p < kPlayerSlots; ++p) {
          if (m->start.owner[static_cast<size_t>(p)] == machine_)
            slots_ |= static_cast<uint8_t>(1 << p);
        }
        hostNext_.fill(net::kLeadFrames);
        hostHas_ = sent_ = net::kLeadFrames;
        break;
      case net::Kind::Inputs: {
        const net::Inputs& in = m->inputs;
        const size_t k = in.machine;
        if (in.first <= hostNext_[k])
          hostNext_[k] = std::max<uint32_t>(hostNext_[k], in.first + in.frames.size());
        if ((in.ackMask >> machine_) & 1)
          hostHas_ = std::max(hostHas_, in.ack[static_cast<size_t>(machine_)]);
        break;
      }
      default:
        break;
    }
  }

  std::unique_ptr<net::Link> link_;
  uint64_t dataHash_ = 0;
  int conn_ = -1;
  bool cut_ = false;
  int machine_ = 0;
  bool started_ = false;
  uint8_t machines_ = 0;
  uint8_t slots_ = 0;
  std::array<uint32_t, net::kMachines> hostNext_{};
  uint32_t hostHas_ = 0, sent_ = 0;
};

}  // namespace vt::testing
