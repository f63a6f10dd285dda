// A serial port for tests: records what is written with its virtual time, and plays a controller's
// replies on the virtual clock.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_port.h"
#include "support/virtual_clock.h"

namespace merovan::testing {

/// One write, with the virtual time it was made at.
struct PortWrite {
  std::chrono::milliseconds at{0};
  std::string bytes;
  friend bool operator==(const PortWrite&, const PortWrite&) = default;
};
std::ostream& operator<<(std::ostream& out, const PortWrite& write);

/// What a scripted controller sends back for one frame, `delay` after it was written.
struct ScriptedReply {
  std::chrono::milliseconds delay{0};
  std::string text;
};

/// Whether two selections name the same device: the same device path, or no path and the same COM
/// number.
bool sameDevice(const platform::PortSelection& a, const platform::PortSelection& b);

/// Behaves as the real port does where the program can tell:
/// - setPort() refuses COM number 0 without a device path (or anything, after setPortFails()); a
///   refused selection leaves nothing chosen, so the next open() fails. It never opens or closes.
/// - open() fails with nothing chosen, when already open, after openFails(), while the cable is out
///   (portGone() until cablePluggedIn()), and when another port holds the same device (see the
///   constructor).
/// - write() on a closed or gone port fails and is kept apart in refusedWrites(); writes() holds only
///   what reached the line.
/// - Received bytes go to the handler one at a time and never re-entrantly: bytes that arrive while
///   the handler runs wait and follow when it returns. Bytes that arrive while the port is closed or
///   gone, with no handler set, or still waiting when it closes or goes, are lost.
/// - portGone() is a pulled cable: from then on every write fails and nothing is received; at the
///   clock's next event the port closes and the line-lost handler is called once, as a real port does
///   after a resource error. While the program is busy (see the constructor), as inside a message box,
///   the call waits and comes 1 ms later in virtual time, as the real port's waits for the box to close.
/// - cablePluggedIn() brings the device back: the next open() succeeds again. A port still open since
///   the pull stays dead until the program closes it, as the handle of a device that went does, and
///   its loss is still reported.
class FakeSerialPort final : public platform::SerialPort {
 public:
  /// Answers whether some other port of the program holds the device of a selection open.
  using DeviceInUse = std::function<bool(const platform::PortSelection&)>;
  /// Answers whether the program is inside a message box, where the loss of the line must not reach it.
  using ProgramBusy = std::function<bool()>;
  /// Called with the bytes of each successful write; a reply is delivered after its delay, by the
  /// clock's advance, never inside write().
  using Responder = std::function<std::optional<ScriptedReply>(std::string_view written)>;

  explicit FakeSerialPort(VirtualClock& clock, DeviceInUse deviceInUse = {}, ProgramBusy programBusy = {});
  FakeSerialPort(const FakeSerialPort&) = delete;
  FakeSerialPort& operator=(const FakeSerialPort&) = delete;

  bool setPort(const platform::PortSelection& selection) override;
  bool open() override;
  void close() override;
  bool isOpen() const override { return open_; }
  bool write(std::string_view bytes) override;
  void setReceiveHandler(std::function<void(char)> handler) override { handler_ = std::move(handler); }
  void setLineLostHandler(std::function<void()> handler) override { lineLostHandler_ = std::move(handler); }

  // Scripting the device.
  void setPortFails(bool fails = true) { setPortFails_ = fails; }
  void openFails(bool fails = true) { openFails_ = fails; }
  void portGone();
  void cablePluggedIn() { devicePresent_ = true; }
  bool cableOut() const { return !devicePresent_; }
  void setResponder(Responder responder) { responder_ = std::move(responder); }

  // Playing the controller.
  /// Delivers `text` now (queued behind the bytes being delivered, if any).
  void receive(std::string_view text);
  /// Delivers `text` at virtual time `at`, as an event of the clock.
  void receiveAt(std::chrono::milliseconds at, std::string text);

  // What the program did.
  const std::vector<PortWrite>& writes() const { return writes_; }
  const std::vector<PortWrite>& refusedWrites() const { return refusedWrites_; }
  /// Forgets the writes so far, refused ones too, so that a test can look at what follows.
  void clearWrites();
  /// Every selection given to setPort(), refused ones too.
  const std::vector<platform::PortSelection>& selections() const { return selections_; }
  /// Whether this port is open on the device of `selection`.
  bool holdsDevice(const platform::PortSelection& selection) const;

 private:
  VirtualClock& clock_;
  DeviceInUse deviceInUse_;
  ProgramBusy programBusy_;
  Responder responder_;
  std::function<void(char)> handler_;
  std::function<void()> lineLostHandler_;

  std::optional<platform::PortSelection> chosen_;
  bool open_ = false;
  bool devicePresent_ = true;  // false from a pulled cable until it is plugged in again
  bool handleDead_ = false;    // the open handle outlived its device: it writes and receives nothing
  bool setPortFails_ = false;
  bool openFails_ = false;

  std::deque<char> waiting_;  // received, not yet handed to the handler
  bool delivering_ = false;

  std::vector<PortWrite> writes_;
  std::vector<PortWrite> refusedWrites_;
  std::vector<platform::PortSelection> selections_;

  void reportLostAt(std::chrono::milliseconds at);

  // Deliveries on the clock hold this weakly, so that the port may go before the clock does.
  std::shared_ptr<FakeSerialPort*> self_ = std::make_shared<FakeSerialPort*>(this);
};

}  // namespace merovan::testing
