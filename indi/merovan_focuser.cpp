// The INDI shell's line side: connecting, the bytes between the serial line and the session, INDI's event
// loop driving the session's time, and the focuser commands.
#include "merovan_focuser.h"

#include <connectionplugins/connectionserial.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "build_settings.h"
#include "core/byte_escape.h"

namespace merovan::indi {

namespace {

/// As long as the window waits for a controller's first answer when it connects.
constexpr session::Millis firstAnswerLimit{5000};
/// A line that takes no byte for this long is taken for one whose device has gone.
constexpr int writeStallMs = 1000;

}  // namespace

MerovanFocuser::MerovanFocuser() {
  // INDI keeps a driver's version as major and minor only.
  setVersion(build::versionMajor, build::versionMinor);
  setSupportedConnections(CONNECTION_SERIAL);
  FI::SetCapability(FOCUSER_CAN_ABS_MOVE | FOCUSER_CAN_REL_MOVE | FOCUSER_CAN_ABORT | FOCUSER_CAN_SYNC);
}

const char* MerovanFocuser::getDefaultName() {
  return "Merovan Focuser";
}

// Connecting: the device must be ours alone, and a controller must answer on it.
bool MerovanFocuser::Handshake() {
  const int fd = serialConnection->getPortFD();
  if (fd < 0 || !lockPort(fd)) return false;
  session_.emplace(clock_);
  session_->setRestingPollInterval(session::Millis{getCurrentPollingPeriod()});
  if (!awaitFirstAnswer(fd)) {
    session_.reset();
    LOGF_ERROR(
        "The controller on %s does not answer. Check that it is switched on, that its cable is in and that "
        "this is its port, then connect again.",
        serialConnection->port());
    return false;
  }
  return true;
}

// The window locks the device the same way, so that the two never share a line.
bool MerovanFocuser::lockPort(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    LOGF_ERROR(
        "%s is in use by another program (the Merovan window or another driver). Disconnect it there, "
        "then connect again.",
        serialConnection->port());
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ::tcflush(fd, TCIOFLUSH);
  return true;
}

// INDI's connect is synchronous: the session runs here on the real clock until the controller has
// answered once, the line fails or the limit passes.
bool MerovanFocuser::awaitFirstAnswer(int fd) {
  fd_ = fd;
  session_->start(serialConnection->port());
  const session::Millis deadline = clock_.now() + firstAnswerLimit;
  while (!session_->hasAnswered() && !session_->isFailed() && session_->isAnswering() &&
         clock_.now() < deadline) {
    writeOutput();
    const session::Millis wake = std::min(session_->nextWake().value_or(deadline), deadline);
    pollfd ready{fd, POLLIN, 0};
    const auto waitMs = std::max<session::Millis::rep>((wake - clock_.now()).count(), 0);
    if (::poll(&ready, 1, static_cast<int>(waitMs)) > 0) {
      readLine();
    } else {
      session_->tick();
    }
  }
  writeOutput();
  tellLog();
  return session_->hasAnswered() && !session_->isFailed();
}

bool MerovanFocuser::Connect() {
  if (!INDI::Focuser::Connect()) return false;
  readCallback_ = IEAddCallback(fd_, onReadable, this);
  afterSessionEvent();
  return true;
}

bool MerovanFocuser::Disconnect() {
  stopWatching();
  session_.reset();
  fd_ = -1;
  return INDI::Focuser::Disconnect();
}

void MerovanFocuser::stopWatching() {
  if (readCallback_ >= 0) IERmCallback(readCallback_);
  if (timer_ >= 0) IERmTimer(timer_);
  readCallback_ = timer_ = -1;
}

void MerovanFocuser::onReadable(int, void* self) {
  auto* driver = static_cast<MerovanFocuser*>(self);
  if (!driver->session_) return;
  driver->readLine();
  driver->afterSessionEvent();
}

void MerovanFocuser::onTimer(void* self) {
  auto* driver = static_cast<MerovanFocuser*>(self);
  driver->timer_ = -1;
  if (!driver->session_) return;
  driver->session_->tick();
  driver->afterSessionEvent();
}

// Everything waiting is read at once; a line whose device has gone reads as an end or an error, and is
// then left alone instead of being read again and again.
void MerovanFocuser::readLine() {
  char bytes[256];
  while (session_ && !session_->isFailed()) {
    const ssize_t count = ::read(fd_, bytes, sizeof bytes);
    if (count > 0) {
      const std::string_view received(bytes, static_cast<std::size_t>(count));
      LOGF_DEBUG("received %s", core::escapedBytes(received, {.doubleBackslash = false}).c_str());
      session_->receive(received);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    lineFailed(count == 0 ? "the device closed the line" : std::strerror(errno));
  }
}

void MerovanFocuser::writeOutput() {
  std::string bytes = session_->takeOutput();
  if (!bytes.empty()) LOGF_DEBUG("sent %s", core::escapedBytes(bytes, {.doubleBackslash = false}).c_str());
  std::string_view rest = bytes;
  while (!rest.empty() && !session_->isFailed()) {
    const ssize_t count = ::write(fd_, rest.data(), rest.size());
    if (count > 0) {
      rest.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd_, POLLOUT, 0};
      if (::poll(&ready, 1, writeStallMs) > 0 && !(ready.revents & (POLLERR | POLLHUP))) continue;
      lineFailed("the line takes no more bytes");
      return;
    }
    lineFailed(count == 0 ? "the line took nothing" : std::strerror(errno));
  }
}

void MerovanFocuser::lineFailed(const char* why) {
  session_->lineFailed(why);
}

void MerovanFocuser::afterSessionEvent() {
  if (!session_) return;
  writeOutput();
  // A failed line is left alone: no callback and no timer, until the client disconnects. The connection
  // itself keeps its Ok, which INDI takes for "connected", so that disconnecting works as ever.
  if (session_->isFailed()) stopWatching();
  tellLog();
  publish(session_->takeChanges());
  reschedule();
}

void MerovanFocuser::reschedule() {
  if (timer_ >= 0) IERmTimer(timer_);
  timer_ = -1;
  if (!session_) return;
  const std::optional<session::Millis> wake = session_->nextWake();
  if (!wake) return;
  const auto delay = std::max<session::Millis::rep>((*wake - clock_.now()).count(), 0);
  timer_ = IEAddTimer(static_cast<int>(delay), onTimer, this);
}

void MerovanFocuser::tellLog() {
  for (const session::LogLine& line : session_->takeLog()) {
    switch (line.level) {
      case session::LogLevel::Info:
        LOGF_INFO("%s", line.text.c_str());
        break;
      case session::LogLevel::Warning:
        LOGF_WARN("%s", line.text.c_str());
        break;
      case session::LogLevel::Error:
        LOGF_ERROR("%s", line.text.c_str());
        break;
    }
  }
}

IPState MerovanFocuser::MoveAbsFocuser(uint32_t targetTicks) {
  if (!session_) return IPS_ALERT;
  const bool taken = session_->gotoAbsolute(targetTicks);
  afterSessionEvent();
  return taken ? IPS_BUSY : IPS_ALERT;
}

IPState MerovanFocuser::MoveRelFocuser(FocusDirection dir, uint32_t ticks) {
  if (!session_) return IPS_ALERT;
  // Outward is the controller's positive direction, as step numbers grow outward.
  const codec::Direction direction =
      dir == FOCUS_OUTWARD ? codec::Direction::Positive : codec::Direction::Negative;
  const bool taken = session_->moveRelative(direction, ticks);
  afterSessionEvent();
  return taken ? IPS_BUSY : IPS_ALERT;
}

bool MerovanFocuser::AbortFocuser() {
  if (!session_) return false;
  const bool taken = session_->abort();
  afterSessionEvent();
  return taken;
}

bool MerovanFocuser::SyncFocuser(uint32_t ticks) {
  if (!session_) return false;
  const bool taken = session_->sync(ticks);
  afterSessionEvent();
  return taken;
}

bool MerovanFocuser::SetFocuserMaxPosition(uint32_t ticks) {
  // Only the controller's own value; a client's other one is refused, since the controller keeps it.
  if (session_ && session_->maxTravelSteps() == ticks) return true;
  LOG_ERROR("The maximum travel is the controller's; write the max trip in the Settings tab instead.");
  return false;
}

bool MerovanFocuser::saveConfigItems(FILE* fp) {
  // The focuser's own items but not its maximum, which is read from the controller on every connect.
  INDI::DefaultDevice::saveConfigItems(fp);
  IUSaveConfigNumber(fp, &PresetNP);
  return true;
}

}  // namespace merovan::indi

// The one driver object that INDI's driver main talks to.
static std::unique_ptr<merovan::indi::MerovanFocuser> driver(new merovan::indi::MerovanFocuser());
