// The focuser device's members: which verb each takes, what it needs, and its answer from the session's
// last values.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>

#include "build_settings.h"
#include "call_values.h"
#include "codec/settings_burst.h"
#include "error_numbers.h"
#include "focuser_device.h"

namespace merovan::alpaca {

namespace {

/// The common members as ASCOM Platform 7 has them.
constexpr int interfaceVersion = 4;

enum class Needs {
  Nothing,     ///< answered while disconnected too
  Connection,  ///< a value read at connect, or a command the session sends whatever the replies
  Answers,     ///< a value the polls keep current: stale while the controller does not answer
};

DeviceAnswer valueAnswer(QJsonValue value) {
  return {.value = std::move(value)};
}

DeviceAnswer refusal(int errorNumber, std::string message) {
  return {.errorNumber = errorNumber, .errorMessage = std::move(message)};
}

// The gear ratio is in hundredths of a millimetre per step, as the window and the session turn it and
// the maximum travel into millimetres; ten micrometres each. Cut to the five decimals of the
// controller's field, so that 0.2094 reads 2.094 and not a binary neighbour of it.
double stepSizeMicrometres(std::uint32_t gearRatioHundredThousandths) {
  const double hundredthsMmPerStep =
      codec::gearRatioInUse(gearRatioHundredThousandths / codec::gearRatioFieldScale);
  return std::round(hundredthsMmPerStep * codec::gearRatioFieldScale) / 10'000;
}

QJsonObject stateItem(const char* name, QJsonValue value) {
  return QJsonObject{{"Name", name}, {"Value", std::move(value)}};
}

}  // namespace

struct FocuserDevice::Member {
  std::string_view name;
  Handler get;
  Handler put;
  Needs needs;
  std::string_view putParameter;  ///< the PUT's parameter that must be there; empty for none
};

const FocuserDevice::Member* FocuserDevice::findMember(std::string_view name) {
  using F = FocuserDevice;
  static constexpr std::array<Member, 26> members{{
      {"connected", &F::getConnected, &F::putConnected, Needs::Nothing, "Connected"},
      {"connect", nullptr, &F::putConnect, Needs::Nothing, {}},
      {"disconnect", nullptr, &F::putDisconnect, Needs::Nothing, {}},
      {"connecting", &F::getConnecting, nullptr, Needs::Nothing, {}},
      {"description", &F::getDescription, nullptr, Needs::Nothing, {}},
      {"driverinfo", &F::getDriverInfo, nullptr, Needs::Nothing, {}},
      {"driverversion", &F::getDriverVersion, nullptr, Needs::Nothing, {}},
      {"interfaceversion", &F::getInterfaceVersion, nullptr, Needs::Nothing, {}},
      {"name", &F::getName, nullptr, Needs::Nothing, {}},
      {"supportedactions", &F::getSupportedActions, nullptr, Needs::Nothing, {}},
      {"action", nullptr, &F::putAction, Needs::Nothing, "Action"},
      {"commandblind", nullptr, &F::putCommand, Needs::Nothing, {}},
      {"commandbool", nullptr, &F::putCommand, Needs::Nothing, {}},
      {"commandstring", nullptr, &F::putCommand, Needs::Nothing, {}},
      {"devicestate", &F::getDeviceState, nullptr, Needs::Answers, {}},
      {"absolute", &F::getAbsolute, nullptr, Needs::Nothing, {}},
      {"ismoving", &F::getIsMoving, nullptr, Needs::Answers, {}},
      {"maxincrement", &F::getMaxStep, nullptr, Needs::Connection, {}},
      {"maxstep", &F::getMaxStep, nullptr, Needs::Connection, {}},
      {"position", &F::getPosition, nullptr, Needs::Answers, {}},
      {"stepsize", &F::getStepSize, nullptr, Needs::Connection, {}},
      {"tempcomp", &F::getTempComp, &F::putTempComp, Needs::Answers, "TempComp"},
      {"tempcompavailable", &F::getTempCompAvailable, nullptr, Needs::Connection, {}},
      {"temperature", &F::getTemperature, nullptr, Needs::Answers, {}},
      // A stop goes out even to a controller that has stopped answering: it may still hear it.
      {"halt", nullptr, &F::putHalt, Needs::Connection, {}},
      {"move", nullptr, &F::putMove, Needs::Answers, "Position"},
  }};
  const auto found = std::ranges::find(members, name, &Member::name);
  return found == members.end() ? nullptr : &*found;
}

DeviceOutcome FocuserDevice::call(const DeviceCall& call) {
  const Member* member = findMember(call.member);
  if (!member) return BadRequest{"A focuser has no member '" + call.member + "'."};
  const bool get = call.verb == Verb::Get;
  const Handler handler = get ? member->get : member->put;
  if (!handler)
    return BadRequest{"'" + call.member + "' is " + (get ? "set or called with PUT" : "read with GET") +
                      ", not " + (get ? "read with GET." : "set with PUT.")};
  if (!get && !member->putParameter.empty() && !call.parameters.find(member->putParameter))
    return BadRequest{"'" + call.member + "' needs the parameter " + std::string(member->putParameter) + "."};
  if (member->needs != Needs::Nothing) {
    if (std::optional<DeviceAnswer> refused = controllerRefusal(member->needs == Needs::Answers))
      return *refused;
  }
  return (this->*handler)(call.parameters);
}

std::optional<DeviceAnswer> FocuserDevice::controllerRefusal(bool mustAnswer) const {
  if (link_ == Link::Connected) {
    if (mustAnswer && !session_->isAnswering())
      return refusal(errors::lineFailed,
                     "The controller on " + portPath_ + " does not answer; its values are out of date.");
    return std::nullopt;
  }
  if (fault_) return refusal(fault_->errorNumber, fault_->message);
  if (link_ == Link::Connecting)
    return refusal(errors::notConnected, name() + " is still connecting to " + portPath_ + ".");
  return refusal(errors::notConnected, name() + " is not connected. Connect it first.");
}

DeviceOutcome FocuserDevice::getConnected(const Parameters&) {
  return valueAnswer(isConnected());
}

DeviceOutcome FocuserDevice::putConnected(const Parameters& parameters) {
  const std::string text = *parameters.find("Connected");
  const std::optional<bool> connected = booleanValue(text);
  if (!connected)
    return refusal(errors::invalidValue, "Connected must be true or false, not '" + text + "'.");
  if (*connected) return connect();
  disconnect();
  return DeviceAnswer{};
}

DeviceOutcome FocuserDevice::putConnect(const Parameters&) {
  return connect();
}

DeviceOutcome FocuserDevice::putDisconnect(const Parameters&) {
  disconnect();
  return DeviceAnswer{};
}

DeviceOutcome FocuserDevice::getConnecting(const Parameters&) {
  return valueAnswer(link_ == Link::Connecting);
}

DeviceOutcome FocuserDevice::getDescription(const Parameters&) {
  return valueAnswer("Merovan focuser controller");
}

DeviceOutcome FocuserDevice::getDriverInfo(const Parameters&) {
  return valueAnswer(QString("merovan-alpaca %1: the ASCOM Alpaca server for Merovan focuser controllers")
                         .arg(build::versionText));
}

// ASCOM asks for the driver's version as "n.n", major and minor only; DriverInfo carries the whole of it.
DeviceOutcome FocuserDevice::getDriverVersion(const Parameters&) {
  return valueAnswer(QString("%1.%2").arg(build::versionMajor).arg(build::versionMinor));
}

DeviceOutcome FocuserDevice::getInterfaceVersion(const Parameters&) {
  return valueAnswer(interfaceVersion);
}

DeviceOutcome FocuserDevice::getName(const Parameters&) {
  return valueAnswer(QString::fromStdString(name()));
}

DeviceOutcome FocuserDevice::getSupportedActions(const Parameters&) {
  return valueAnswer(QJsonArray{});
}

DeviceOutcome FocuserDevice::putAction(const Parameters& parameters) {
  return refusal(errors::actionNotImplemented,
                 "This focuser has no action '" + *parameters.find("Action") + "'; it supports none.");
}

DeviceOutcome FocuserDevice::putCommand(const Parameters&) {
  return refusal(errors::notImplemented, "This focuser takes no raw commands.");
}

// The operational values in one call; a temperature that cannot be given is left out, not refused.
DeviceOutcome FocuserDevice::getDeviceState(const Parameters&) {
  QJsonArray state{stateItem("IsMoving", isMoving()), stateItem("Position", double(*session_->stepCount()))};
  if (hasProbe() && session_->temperatureC())
    state.append(stateItem("Temperature", *session_->temperatureC()));
  state.append(stateItem("TimeStamp", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)));
  return valueAnswer(state);
}

DeviceOutcome FocuserDevice::getAbsolute(const Parameters&) {
  return valueAnswer(true);
}

DeviceOutcome FocuserDevice::getIsMoving(const Parameters&) {
  return valueAnswer(isMoving());
}

// One move may cross the whole travel, so the largest increment is the maximum step.
DeviceOutcome FocuserDevice::getMaxStep(const Parameters&) {
  return valueAnswer(double(*session_->maxTravelSteps()));
}

DeviceOutcome FocuserDevice::getPosition(const Parameters&) {
  return valueAnswer(double(*session_->stepCount()));
}

DeviceOutcome FocuserDevice::getStepSize(const Parameters&) {
  return valueAnswer(stepSizeMicrometres(session_->settings().gearRatioHundredThousandths));
}

DeviceOutcome FocuserDevice::getTempComp(const Parameters&) {
  return valueAnswer(compensationShown());
}

// Only the flag changes: the coefficient stays the one the controller holds, as set in the window or
// the INDI driver.
DeviceOutcome FocuserDevice::putTempComp(const Parameters& parameters) {
  const std::string text = *parameters.find("TempComp");
  const std::optional<bool> on = booleanValue(text);
  if (!on) return refusal(errors::invalidValue, "TempComp must be true or false, not '" + text + "'.");
  if (*on && !hasProbe())
    return refusal(errors::notImplemented,
                   "The controller on " + portPath_ + " has no temperature probe, so it cannot compensate.");
  if (*on == compensationShown()) return DeviceAnswer{};
  wantedCompensation_ = on;
  compensationWritten_ = false;
  afterSessionEvent();
  return DeviceAnswer{};
}

DeviceOutcome FocuserDevice::getTempCompAvailable(const Parameters&) {
  return valueAnswer(hasProbe());
}

DeviceOutcome FocuserDevice::getTemperature(const Parameters&) {
  if (probe_ == false)
    return refusal(errors::valueNotSet, "The controller on " + portPath_ + " has no temperature probe.");
  if (!session_->temperatureC())
    return refusal(errors::valueNotSet,
                   "The controller on " + portPath_ + " has not given a temperature yet.");
  return valueAnswer(*session_->temperatureC());
}

DeviceOutcome FocuserDevice::putHalt(const Parameters&) {
  pendingTarget_.reset();
  session_->abort();
  afterSessionEvent();
  return DeviceAnswer{};
}

// A target beyond the travel stops at its end, as clients expect; a move under way heads for the new
// target at once (the controller turns smoothly), and one taken during a settings write goes after it.
DeviceOutcome FocuserDevice::putMove(const Parameters& parameters) {
  const std::string text = *parameters.find("Position");
  const std::optional<std::int32_t> position = int32Value(text);
  if (!position)
    return refusal(errors::invalidValue, "Position must be a whole number of steps, not '" + text + "'.");
  const std::int64_t highest = *session_->maxTravelSteps();
  pendingTarget_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*position, 0, highest));
  afterSessionEvent();
  return DeviceAnswer{};
}

}  // namespace merovan::alpaca
