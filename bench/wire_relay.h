// A relay between the program's line and a simulator's, stamping the moment each frame crosses it.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace merovan::bench {

using SteadyTime = std::chrono::steady_clock::time_point;

/// Sits where the cable would: the program opens programDevice(), a pseudo-terminal of the relay's own,
/// and every byte is carried on to the simulator's terminal and back by a thread of its own. Each frame
/// the program sends is stamped when its first byte is read on the far side, each reply when its "#" is
/// handed to the program's line, so that both ends of a measurement are taken on the wire.
class WireRelay {
 public:
  struct Frame {
    SteadyTime at;      ///< a request: its first byte read; a reply: just before its "#" is written
    std::string frame;  ///< the whole frame, ":" to "#"
  };

  explicit WireRelay(const std::string& simulatorDevice);
  ~WireRelay();
  WireRelay(const WireRelay&) = delete;
  WireRelay& operator=(const WireRelay&) = delete;

  bool ready() const { return programMaster_ >= 0 && simulator_ >= 0; }
  const std::string& programDevice() const { return programDevice_; }

  /// Sends `frame` to the simulator between two of the program's frames; the program never sees it.
  void injectToSimulator(const std::string& frame);

  std::vector<Frame> requests() const;
  std::vector<Frame> replies() const;

 private:
  void run();
  void carryRequests();
  void carryReplies();

  int programMaster_ = -1;
  int programSlaveHold_ = -1;  // kept open, so that the program closing its end is no hang-up here
  int simulator_ = -1;
  int wake_[2] = {-1, -1};
  std::string programDevice_;

  mutable std::mutex mutex_;
  std::vector<Frame> requests_;
  std::vector<Frame> replies_;
  std::vector<std::string> injections_;

  // Owned by the relay thread.
  std::string requestBuilding_;
  SteadyTime requestStart_{};
  std::string replyBuilding_;

  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace merovan::bench
