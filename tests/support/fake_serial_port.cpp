// A serial port for tests: records what is written with its virtual time, and plays a controller's
// replies on the virtual clock.
#include "support/fake_serial_port.h"

#include "support/printable_text.h"

namespace merovan::testing {

// Records writes at once with the clock's current time, while replies and the loss of the line are
// scheduled and happen when the clock runs its events. Three flags carry the state: open_ is what
// the program sees, devicePresent_ is the cable, and handleDead_ marks a handle whose device went
// away. A write or a received byte needs an open port with a live handle. Scheduled events look at
// these flags when they run, not when they are scheduled.
std::ostream& operator<<(std::ostream& out, const PortWrite& write) {
  return out << '{' << millisecondsText(write.at) << ", " << quotedBytes(write.bytes) << '}';
}

bool sameDevice(const platform::PortSelection& a, const platform::PortSelection& b) {
  // A path on either side decides alone, so a selection with a path never matches one without,
  // even when both have the same COM number.
  if (!a.devicePath.empty() || !b.devicePath.empty()) return a.devicePath == b.devicePath;
  return a.comNumber == b.comNumber;
}

FakeSerialPort::FakeSerialPort(VirtualClock& clock, DeviceInUse deviceInUse, ProgramBusy programBusy)
    : clock_(clock), deviceInUse_(std::move(deviceInUse)), programBusy_(std::move(programBusy)) {}

bool FakeSerialPort::setPort(const platform::PortSelection& selection) {
  selections_.push_back(selection);
  const bool namesPort = selection.comNumber >= 1 || !selection.devicePath.empty();
  if (setPortFails_ || !namesPort) {
    chosen_.reset();
    return false;
  }
  chosen_ = selection;
  return true;
}

bool FakeSerialPort::open() {
  if (!chosen_ || open_ || openFails_ || !devicePresent_) return false;
  if (deviceInUse_ && deviceInUse_(*chosen_)) return false;
  open_ = true;
  // A new handle starts alive. Plugging the cable in does not clear this flag.
  handleDead_ = false;
  return true;
}

void FakeSerialPort::close() {
  open_ = false;
  // When a receive handler closes the port, this also ends the delivery loop in receive(). The
  // chosen port is kept, so open() may follow directly.
  waiting_.clear();
}

bool FakeSerialPort::write(std::string_view bytes) {
  if (!open_ || handleDead_) {
    refusedWrites_.push_back(PortWrite{clock_.now(), std::string(bytes)});
    return false;
  }
  writes_.push_back(PortWrite{clock_.now(), std::string(bytes)});
  // A copy, so that the responder may replace itself while it runs.
  const Responder responder = responder_;
  if (responder) {
    if (std::optional<ScriptedReply> reply = responder(bytes))
      receiveAt(clock_.now() + reply->delay, std::move(reply->text));
  }
  return true;
}

void FakeSerialPort::portGone() {
  // Taken before the flags change. A port that is closed or already dead has no further loss to
  // report.
  const bool wasOpen = open_ && !handleDead_;
  devicePresent_ = false;
  handleDead_ = true;
  waiting_.clear();
  if (!wasOpen) return;
  reportLostAt(clock_.now());
}

void FakeSerialPort::reportLostAt(std::chrono::milliseconds at) {
  clock_.schedule(at, [port = std::weak_ptr<FakeSerialPort*>(self_)] {
    const std::shared_ptr<FakeSerialPort*> alive = port.lock();
    // A program that has closed the port itself by now is told nothing.
    if (!alive || !(*alive)->open_) return;
    FakeSerialPort& self = **alive;
    // Tried again each millisecond: a pull at 10 ms with the program busy at 10 and 11 is reported
    // at 12.
    if (self.programBusy_ && self.programBusy_())
      return self.reportLostAt(self.clock_.now() + std::chrono::milliseconds(1));
    // Closed before the handler is called, so that the handler finds the port closed and may open
    // it again.
    self.open_ = false;
    const std::function<void()> handler = self.lineLostHandler_;
    if (handler) handler();
  });
}

void FakeSerialPort::receive(std::string_view text) {
  if (!open_ || handleDead_) return;
  waiting_.insert(waiting_.end(), text.begin(), text.end());
  if (delivering_) return;  // the delivery under way hands these on after its handler returns
  delivering_ = true;
  while (!waiting_.empty()) {
    const char byte = waiting_.front();
    // Removed before the handler runs, because the handler may close the port and empty the queue.
    waiting_.pop_front();
    // A copy, so that the handler may replace itself.
    const std::function<void(char)> handler = handler_;
    if (handler) handler(byte);
  }
  delivering_ = false;
}

void FakeSerialPort::receiveAt(std::chrono::milliseconds at, std::string text) {
  // Scheduled whatever the state of the port, since receive() decides at delivery time whether the
  // text is lost.
  clock_.schedule(at, [port = std::weak_ptr<FakeSerialPort*>(self_), text = std::move(text)] {
    if (const std::shared_ptr<FakeSerialPort*> alive = port.lock()) (*alive)->receive(text);
  });
}

void FakeSerialPort::clearWrites() {
  writes_.clear();
  refusedWrites_.clear();
}

bool FakeSerialPort::holdsDevice(const platform::PortSelection& selection) const {
  // A dead handle still counts as holding the device until the port is closed.
  return open_ && chosen_ && sameDevice(*chosen_, selection);
}

}  // namespace merovan::testing
