// A client's new numbers: every value checked before anything converts it, then the settings and the rest
// poll's period handed to the session, and the focuser's own numbers to INDI's focuser base.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "core/number_rules.h"
#include "merovan_focuser.h"

namespace merovan::indi {

namespace {

constexpr const char* pollingPeriodName = "POLLING_PERIOD";

std::string number(double value) {
  return core::formatNumber(value, '.');
}

// The first value that is not a finite number inside its element's range, told as a message. INDI's
// focuser base turns a client's number into whole steps without a look, which for a value like these is
// undefined and has moved the focuser.
std::optional<std::string> refusal(const INumberVectorProperty& property, const double values[],
                                   char* names[], int n) {
  for (int i = 0; i < n; ++i) {
    const INumber* element = IUFindNumber(&property, names[i]);
    if (element == nullptr) continue;
    const double value = values[i];
    if (std::isfinite(value) && value >= element->min && value <= element->max) continue;
    return std::string(property.name) + "." + element->name + " must be a number from " +
           number(element->min) + " to " + number(element->max) + ", not " + number(value) +
           "; nothing was changed.";
  }
  return std::nullopt;
}

}  // namespace

bool MerovanFocuser::ISNewNumber(const char* dev, const char* name, double values[], char* names[], int n) {
  if (!isDevice(dev, getDeviceName())) return INDI::Focuser::ISNewNumber(dev, name, values, names, n);
  INDI::Property property = getProperty(name, INDI_NUMBER);
  // A property not defined now (the focuser's own while disconnected) takes nothing.
  if (!property.isValid()) return false;
  INumberVectorProperty& vector = *property.getNumber();
  if (const auto why = refusal(vector, values, names, n)) {
    vector.s = IPS_ALERT;
    IDSetNumber(&vector, nullptr);
    LOGF_ERROR("%s", why->c_str());
    return true;
  }
  if (std::strcmp(name, settingsNP_.name) == 0) return applyEdit(settingsEdit(values, names, n));
  const bool taken = INDI::Focuser::ISNewNumber(dev, name, values, names, n);
  if (std::strcmp(name, pollingPeriodName) == 0 && session_) {
    session_->setRestingPollInterval(session::Millis{getCurrentPollingPeriod()});
    afterSessionEvent();
  }
  return taken;
}

session::SettingsEdit MerovanFocuser::settingsEdit(const double values[], char* names[], int n) const {
  session::SettingsEdit edit;
  for (int i = 0; i < n; ++i) {
    const double value = values[i];
    if (std::strcmp(names[i], settingsN_[GearRatio].name) == 0) edit.gearRatio = value;
    if (std::strcmp(names[i], settingsN_[Coefficient].name) == 0) edit.coefficient = value;
    if (std::strcmp(names[i], settingsN_[MaxTrip].name) == 0) edit.maxTripMm = value;
    if (std::strcmp(names[i], settingsN_[SlewRate].name) == 0) edit.slewRate = static_cast<int>(value);
    if (std::strcmp(names[i], settingsN_[AccelRamp].name) == 0) edit.accelRamp = static_cast<int>(value);
  }
  return edit;
}

}  // namespace merovan::indi
