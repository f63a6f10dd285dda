// The focuser device's line side: connecting and disconnecting, the bytes between the serial line and the
// session, a single-shot timer driving the session's time, and the commands that wait for the session.
#include "focuser_device.h"

#include <QtGlobal>

#include <algorithm>

#include "error_numbers.h"

namespace merovan::alpaca {

FocuserDevice::FocuserDevice(int deviceNumber, QObject* parent)
    : QObject(parent),
      deviceNumber_(deviceNumber),
      line_([this](std::string_view bytes) { received(bytes); },
            [this](const std::string& why) { lineLost(why); }) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, this, [this] {
    if (!session_) return;
    session_->tick();
    afterSessionEvent();
  });
}

std::string FocuserDevice::name() const {
  return "Merovan Focuser " + std::to_string(deviceNumber_);
}

bool FocuserDevice::setPortPath(std::string path) {
  if (link_ != Link::Closed) return false;
  portPath_ = std::move(path);
  return true;
}

DeviceAnswer FocuserDevice::connect() {
  if (link_ != Link::Closed) return {};
  fault_.reset();
  if (portPath_.empty()) {
    fault_ =
        Fault{errors::portUnavailable,
              name() + " has no serial port set. Choose its port on the setup page, then connect again."};
  } else if (const std::optional<OpenRefusal> refusal = line_.open(portPath_)) {
    const std::string message =
        refusal->heldElsewhere
            ? portPath_ +
                  " is in use by another program (the Merovan window, the INDI driver or another server). "
                  "Disconnect it there, then connect again."
            : portPath_ + " cannot be opened (" + refusal->reason + "). Check the port, then connect again.";
    fault_ = Fault{errors::portUnavailable, message};
  }
  if (fault_) {
    tell(session::LogLevel::Error, fault_->message);
    return {.errorNumber = fault_->errorNumber, .errorMessage = fault_->message};
  }
  session_.emplace(clock_);
  link_ = Link::Connecting;
  connectDeadline_ = clock_.now() + connectLimit;
  probe_.reset();
  tell(session::LogLevel::Info, "Connecting.");
  session_->start(portPath_);
  afterSessionEvent();
  return {};
}

// A move already sent goes on to its target on the controller, which carries it out by itself, as it
// does when the window or the INDI driver disconnects; the next connect reads where the focuser stands.
void FocuserDevice::disconnect() {
  fault_.reset();
  if (link_ == Link::Closed) return;
  if (session_) writeOutput();
  forgetConnection();
  tell(session::LogLevel::Info, "Disconnected.");
}

void FocuserDevice::received(std::string_view bytes) {
  if (!session_) return;
  session_->receive(bytes);
  afterSessionEvent();
}

void FocuserDevice::lineLost(const std::string& why) {
  if (!session_) return;
  endConnection({errors::lineFailed, "The line to the controller on " + portPath_ + " has failed (" + why +
                                         "), so the focuser is disconnected. Check the cable, then connect "
                                         "again."});
}

void FocuserDevice::afterSessionEvent() {
  if (!session_) return;
  if (link_ == Link::Connected) carryOutPending();
  writeOutput();
  if (!session_) return;
  tellLog();
  noteProbe();
  if (link_ == Link::Connecting) finishConnecting();
  reschedule();
}

void FocuserDevice::writeOutput() {
  const std::string bytes = session_->takeOutput();
  if (bytes.empty()) return;
  if (const std::optional<std::string> why = line_.write(bytes)) lineLost(*why);
}

void FocuserDevice::tellLog() {
  for (const session::LogLine& line : session_->takeLog()) tell(line.level, line.text);
}

void FocuserDevice::tell(session::LogLevel level, const std::string& text) const {
  const QString line = QString::fromStdString(name() + " on " + portPath_ + ": " + text);
  if (level == session::LogLevel::Info) {
    qInfo().noquote() << line;
  } else {
    qWarning().noquote() << line;
  }
}

// The controller says it has no probe with dashes in place of a temperature; any reading says it has one.
// A reply that could not be read says neither, and what was known stays.
void FocuserDevice::noteProbe() {
  switch (session_->temperatureStanding()) {
    case session::Standing::Absent:
      probe_ = false;
      break;
    case session::Standing::Settled:
      probe_ = true;
      break;
    case session::Standing::InProgress:
    case session::Standing::Faulty:
      break;
  }
}

bool FocuserDevice::isReady() const {
  return session_->hasAnswered() && session_->maxTravelSteps() && session_->stepCount() &&
         session_->temperatureStanding() != session::Standing::InProgress;
}

void FocuserDevice::finishConnecting() {
  if (isReady()) {
    link_ = Link::Connected;
    tell(session::LogLevel::Info, "Connected.");
    return;
  }
  if (clock_.now() < connectDeadline_) return;
  const std::string message =
      session_->hasAnswered()
          ? "The controller on " + portPath_ +
                " answered, but did not report its maximum travel, position and temperature within " +
                std::to_string(connectLimit.count() / 1000) + " s. Connect again."
          : "The controller on " + portPath_ +
                " does not answer. Check that it is switched on, that its cable is in and that this is its "
                "port, then connect again.";
  endConnection({errors::lineFailed, message});
}

// A write and the read-out after it hold the session; a move waits for them, and a compensation change
// also for the focuser to stand, since the session writes settings only then.
void FocuserDevice::carryOutPending() {
  if (session_->settingsStanding() == session::Standing::InProgress) return;
  if (pendingTarget_) {
    session_->gotoAbsolute(*std::exchange(pendingTarget_, std::nullopt));
    return;
  }
  if (!wantedCompensation_ || session_->isMoving()) return;
  // Once written, the read-out that followed shows what the controller took; the client sees that.
  if (compensationWritten_ || session_->settings().compensationOn == *wantedCompensation_) {
    wantedCompensation_.reset();
    compensationWritten_ = false;
    return;
  }
  compensationWritten_ = session_->editSettings({.compensationOn = *wantedCompensation_});
  if (!compensationWritten_) wantedCompensation_.reset();
}

void FocuserDevice::reschedule() {
  std::optional<session::Millis> wake = session_->nextWake();
  if (link_ == Link::Connecting) wake = std::min(wake.value_or(connectDeadline_), connectDeadline_);
  if (!wake) {
    wake_.stop();
    return;
  }
  const auto delay = std::max<session::Millis::rep>((*wake - clock_.now()).count(), 0);
  wake_.start(static_cast<int>(delay));
}

void FocuserDevice::endConnection(Fault fault) {
  if (session_) tellLog();
  tell(session::LogLevel::Error, fault.message);
  forgetConnection();
  fault_ = std::move(fault);
}

void FocuserDevice::forgetConnection() {
  line_.close();
  session_.reset();
  wake_.stop();
  link_ = Link::Closed;
  pendingTarget_.reset();
  wantedCompensation_.reset();
  compensationWritten_ = false;
}

bool FocuserDevice::isMoving() const {
  return pendingTarget_ || session_->isMoving();
}

bool FocuserDevice::compensationShown() const {
  // Without a probe the controller compensates nothing, whatever its flag says.
  return hasProbe() && wantedCompensation_.value_or(session_->settings().compensationOn);
}

}  // namespace merovan::alpaca
