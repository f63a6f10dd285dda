// One configured focuser as an Alpaca Focuser device: its serial line, the driver session on the real
// clock, and every member answered from what the session last read.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/monotonic_clock.h"
#include "device_call.h"
#include "serial_line.h"
#include "session/session.h"

namespace merovan::alpaca {

/// As long as the window and the INDI driver wait for a controller's first answer on a connect; here
/// the connect also waits for the values every client reads first (maximum travel, position,
/// temperature or its absence).
inline constexpr session::Millis connectLimit{5000};

/// A focuser controller on one serial line. Connect opens the line and returns at once; the session then
/// reads the controller out and polls it, and the members answer from its last values, so that however
/// often clients ask, the line carries only the session's own polls. Move, Halt, the TempComp setter and
/// the connect read-out are the only calls that put frames on the line.
class FocuserDevice final : public QObject, public Device {
 public:
  /// `deviceNumber` as the server publishes it; the device starts disconnected, without a port.
  explicit FocuserDevice(int deviceNumber, QObject* parent = nullptr);

  DeviceOutcome call(const DeviceCall& call) override;

  /// The device path to open on the next connect; refused (false) while the line is open.
  bool setPortPath(std::string path);
  const std::string& portPath() const { return portPath_; }
  bool isConnected() const { return link_ == Link::Connected; }
  std::string name() const;

 private:
  enum class Link { Closed, Connecting, Connected };
  /// What ended the last connection, told to every call that needs the controller until a new connect
  /// or a disconnect.
  struct Fault {
    int errorNumber;
    std::string message;
  };
  struct Member;
  using Handler = DeviceOutcome (FocuserDevice::*)(const Parameters&);

  // The line and the session (focuser_device.cpp).
  DeviceAnswer connect();
  void disconnect();
  void received(std::string_view bytes);
  void lineLost(const std::string& why);
  void afterSessionEvent();
  void writeOutput();
  void tellLog();
  void noteProbe();
  void finishConnecting();
  void carryOutPending();
  void reschedule();
  void endConnection(Fault fault);
  void forgetConnection();
  void tell(session::LogLevel level, const std::string& text) const;
  bool isReady() const;
  bool isMoving() const;
  bool hasProbe() const { return probe_.value_or(false); }
  bool compensationShown() const;

  // The members (focuser_members.cpp).
  static const Member* findMember(std::string_view name);
  std::optional<DeviceAnswer> controllerRefusal(bool mustAnswer) const;
  DeviceOutcome getConnected(const Parameters&);
  DeviceOutcome putConnected(const Parameters& parameters);
  DeviceOutcome putConnect(const Parameters&);
  DeviceOutcome putDisconnect(const Parameters&);
  DeviceOutcome getConnecting(const Parameters&);
  DeviceOutcome getDescription(const Parameters&);
  DeviceOutcome getDriverInfo(const Parameters&);
  DeviceOutcome getDriverVersion(const Parameters&);
  DeviceOutcome getInterfaceVersion(const Parameters&);
  DeviceOutcome getName(const Parameters&);
  DeviceOutcome getSupportedActions(const Parameters&);
  DeviceOutcome putAction(const Parameters& parameters);
  DeviceOutcome putCommand(const Parameters&);
  DeviceOutcome getDeviceState(const Parameters&);
  DeviceOutcome getAbsolute(const Parameters&);
  DeviceOutcome getIsMoving(const Parameters&);
  DeviceOutcome getMaxStep(const Parameters&);
  DeviceOutcome getPosition(const Parameters&);
  DeviceOutcome getStepSize(const Parameters&);
  DeviceOutcome getTempComp(const Parameters&);
  DeviceOutcome putTempComp(const Parameters& parameters);
  DeviceOutcome getTempCompAvailable(const Parameters&);
  DeviceOutcome getTemperature(const Parameters&);
  DeviceOutcome putHalt(const Parameters&);
  DeviceOutcome putMove(const Parameters& parameters);

  int deviceNumber_;
  std::string portPath_;
  Link link_ = Link::Closed;
  std::optional<Fault> fault_;
  core::SteadyClock clock_;
  std::optional<session::Session> session_;
  SerialLine line_;
  QTimer wake_;
  session::Millis connectDeadline_{0};
  std::optional<bool> probe_;  ///< whether the controller has a temperature probe, once it has said
  /// A move taken while a settings write or read-out holds the session: it goes when that has ended.
  std::optional<std::uint32_t> pendingTarget_;
  /// The compensation a client set, shown until the read-out after its write tells what the controller
  /// holds; written once the focuser stands and the session is free.
  std::optional<bool> wantedCompensation_;
  bool compensationWritten_ = false;
};

}  // namespace merovan::alpaca
