// The INDI shell's property side: the standard focuser properties and the Settings tab, filled from the
// session, and the clients' changes to the settings handed to it.
#include <connectionplugins/connectionserial.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "line_text.h"
#include "merovan_focuser.h"

namespace merovan::indi {

namespace {

constexpr const char* settingsTab = "Settings";

// The position in this list is the modelIndex of the settings, both when shown and when edited, so
// reordering the names would select another model. The labels below keep the same order, and
// modelS_ has one switch for each.
constexpr std::array<const char*, 5> modelNames{"PELLAN_A", "PELLAN_B", "PELLAN_C", "PELLAN_D", "CUSTOM"};
constexpr std::array<const char*, 5> modelLabels{"Pellan A", "Pellan B", "Pellan C", "Pellan D", "Custom"};
// Here too the position is what counts: SAMPLES_64 is sampleSetting 2, not 64.
constexpr std::array<const char*, 4> sampleNames{"SAMPLES_16", "SAMPLES_32", "SAMPLES_64", "SAMPLES_128"};
constexpr std::array<const char*, 4> sampleLabels{"16", "32", "64", "128"};

// Faulty leaves the switch and ends in Alert, as would a value outside the enumeration.
IPState state(session::Standing standing) {
  switch (standing) {
    case session::Standing::Absent:
      return IPS_IDLE;
    case session::Standing::Settled:
      return IPS_OK;
    case session::Standing::InProgress:
      return IPS_BUSY;
    case session::Standing::Faulty:
      break;
  }
  return IPS_ALERT;
}

// The index of the switch a client turned on, among `names`.
template <std::size_t N>
std::optional<int> chosenIndex(ISState* states, char* names[], int n,
                               const std::array<const char*, N>& known) {
  // The result is null when the message turns no switch on, which then counts as no choice, just
  // like an unknown name.
  const char* chosen = IUFindOnSwitchName(states, names, n);
  if (chosen == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i) {
    if (std::strcmp(chosen, known[i]) == 0) return static_cast<int>(i);
  }
  return std::nullopt;
}

// An index outside 0 to count - 1 turns them all off.
void showOnly(ISwitch* switches, int count, int on) {
  for (int i = 0; i < count; ++i) switches[i].s = i == on ? ISS_ON : ISS_OFF;
}

}  // namespace

bool isDevice(const char* dev, const char* name) {
  return dev != nullptr && std::strcmp(dev, name) == 0;
}

bool MerovanFocuser::initProperties() {
  // The base goes first: it creates serialConnection and fills the standard focuser properties
  // that are changed further down.
  INDI::Focuser::initProperties();
  setDriverInterface(FOCUSER_INTERFACE);
  addDebugControl();

  serialConnection->setDefaultBaudRate(Connection::Serial::B_9600);
  // Probing every other serial device with our frames when this one fails is not wanted: the port to use
  // is chosen, and one held by the window must stay a failure.
  {
    // The same message a client would send to switch the search off. The names are arrays because
    // ISNewSwitch takes pointers to writable characters.
    ISState states[] = {ISS_OFF, ISS_ON};
    char enabled[] = "INDI_ENABLED";
    char disabled[] = "INDI_DISABLED";
    char* names[] = {enabled, disabled};
    serialConnection->ISNewSwitch(getDeviceName(), "DEVICE_AUTO_SEARCH", states, names, 2);
  }
  // The maximum travel is the controller's: it follows the max trip written in the settings.
  FocusMaxPosNP.p = IP_RO;
  // The rest poll follows the polling period, saved with the configuration, never below the bound that
  // keeps the line free; INDI's own longest stays.
  constexpr std::uint32_t longestPollingPeriodMs = 600'000;
  // Handshake hands the period in force to the session on each connect.
  setDefaultPollingPeriod(static_cast<std::uint32_t>(session::defaultRestingPollInterval.count()));
  setPollingPeriodRange(static_cast<std::uint32_t>(session::lowestRestingPollInterval.count()),
                        longestPollingPeriodMs);

  // Filling only prepares the structures; clients see the properties once updateProperties defines
  // them.
  IUFillNumber(&temperatureN_[0], "TEMPERATURE", "Celsius", "%6.2f", -50, 70, 0, 0);
  IUFillNumberVector(&temperatureNP_, temperatureN_, 1, getDeviceName(), "FOCUS_TEMPERATURE", "Temperature",
                     MAIN_CONTROL_TAB, IP_RO, 0, IPS_IDLE);

  // The limits come from the codec, so that a client is offered the range the codec gives. The
  // starting values are placeholders until fillSettings puts in the session's.
  IUFillNumber(&settingsN_[GearRatio], "GEAR_RATIO", "Gear ratio [mm per 100 steps]", "%.5f", 0,
               codec::highestGearRatio, 0.00001, 0);
  IUFillNumber(&settingsN_[Coefficient], "T_COEFFICIENT", "T coefficient [mm/°C]", "%.3f", 0,
               codec::highestCoefficient, 0.001, 0);
  IUFillNumber(&settingsN_[MaxTrip], "MAX_TRIP", "Max trip [mm]", "%.2f", codec::lowestMaxTripMm,
               codec::highestMaxTripMm, 1, 0);
  IUFillNumber(&settingsN_[SlewRate], "SLEW_RATE", "Slew rate", "%.0f", codec::lowestSlewRate,
               codec::highestSlewRate, 1, codec::lowestSlewRate);
  IUFillNumber(&settingsN_[AccelRamp], "ACCEL_RAMP", "Acceleration ramp", "%.0f", codec::lowestAccelRamp,
               codec::highestAccelRamp, 1, codec::lowestAccelRamp);
  IUFillNumberVector(&settingsNP_, settingsN_, SettingsNumberCount, getDeviceName(), "MEROVAN_SETTINGS",
                     "Settings", settingsTab, IP_RW, 60, IPS_IDLE);

  // No model is on yet, since it is not known before a controller has been read; fillSettings
  // turns on the right one.
  for (std::size_t i = 0; i < modelNames.size(); ++i)
    IUFillSwitch(&modelS_[i], modelNames[i], modelLabels[i], ISS_OFF);
  IUFillSwitchVector(&modelSP_, modelS_, static_cast<int>(modelNames.size()), getDeviceName(),
                     "MEROVAN_MODEL", "Focuser model", settingsTab, IP_RW, ISR_1OFMANY, 60, IPS_IDLE);

  // INDI's constants serve as the index and, spelled out, as the name; ISNewSwitch compares a
  // client's choice with that name.
  IUFillSwitch(&compensationS_[INDI_ENABLED], "INDI_ENABLED", "On", ISS_OFF);
  IUFillSwitch(&compensationS_[INDI_DISABLED], "INDI_DISABLED", "Off", ISS_ON);
  IUFillSwitchVector(&compensationSP_, compensationS_, 2, getDeviceName(), "MEROVAN_T_COMPENSATION",
                     "T compensation", settingsTab, IP_RW, ISR_1OFMANY, 60, IPS_IDLE);

  for (std::size_t i = 0; i < sampleNames.size(); ++i)
    IUFillSwitch(&samplesS_[i], sampleNames[i], sampleLabels[i], ISS_OFF);
  IUFillSwitchVector(&samplesSP_, samplesS_, static_cast<int>(sampleNames.size()), getDeviceName(),
                     "MEROVAN_T_SAMPLES", "T samples", settingsTab, IP_RW, ISR_1OFMANY, 60, IPS_IDLE);

  IUFillText(&descriptionT_[0], "DESCRIPTION", "Description", "");
  IUFillTextVector(&descriptionTP_, descriptionT_, 1, getDeviceName(), "MEROVAN_DESCRIPTION", "Description",
                   settingsTab, IP_RW, 60, IPS_IDLE);

  IUFillSwitch(&saveS_[0], "SAVE", "Save in controller", ISS_OFF);
  // At most one, not one of many, so that the single switch may go back to off and act as a
  // button.
  IUFillSwitchVector(&saveSP_, saveS_, 1, getDeviceName(), "MEROVAN_SAVE", "Keep after power-off",
                     settingsTab, IP_RW, ISR_ATMOST1, 60, IPS_IDLE);

  IUFillText(&infoT_[Hardware], "HARDWARE", "Hardware version", "");
  IUFillText(&infoT_[Firmware], "FIRMWARE", "Firmware version", "");
  IUFillText(&infoT_[Identity], "IDENTITY", "Identity code", "");
  IUFillTextVector(&infoTP_, infoT_, InfoTextCount, getDeviceName(), "MEROVAN_INFO", "Controller",
                   settingsTab, IP_RO, 60, IPS_IDLE);
  return true;
}

bool MerovanFocuser::updateProperties() {
  INDI::Focuser::updateProperties();
  if (isConnected()) {
    // Filled before they are defined, so that the driver's own properties reach the client with
    // the session's values instead of the placeholders.
    if (session_) {
      fillPosition();
      fillMaxTravel();
      fillTemperature();
      fillSettings();
      fillInfo();
    }
    defineProperty(&temperatureNP_);
    defineProperty(&settingsNP_);
    defineProperty(&modelSP_);
    defineProperty(&compensationSP_);
    defineProperty(&samplesSP_);
    defineProperty(&descriptionTP_);
    defineProperty(&saveSP_);
    defineProperty(&infoTP_);
  } else {
    // This list has to match the properties defined above; one left out would stay with the client
    // after disconnecting.
    for (const char* name : {temperatureNP_.name, settingsNP_.name, modelSP_.name, compensationSP_.name,
                             samplesSP_.name, descriptionTP_.name, saveSP_.name, infoTP_.name})
      deleteProperty(name);
  }
  return true;
}

// The changes are a set of bits, one group of properties for each test. LinkChanged is in every
// group, since the state of the link bears on the standing of all values; TemperatureChanged alone
// sends just the temperature. The session must exist, which afterSessionEvent checks before
// calling.
void MerovanFocuser::publish(unsigned changes) {
  // Changes that come before INDI counts the device as connected are not sent; updateProperties
  // fills everything once it does.
  if (!isConnected() || changes == 0) return;
  if (changes & (session::PositionChanged | session::MotionChanged | session::LinkChanged)) {
    fillPosition();
    IDSetNumber(&FocusAbsPosNP, nullptr);
    // Held back during a motion, because fillPosition leaves this property's state alone until the
    // motion ends.
    if (session_->motionStanding() != session::Standing::InProgress) IDSetNumber(&FocusRelPosNP, nullptr);
  }
  if (changes & (session::MaxTravelChanged | session::LinkChanged)) {
    fillMaxTravel();
    // A plain IDSetNumber carries values but no limits, so the properties with new limits need
    // this call.
    IUUpdateMinMax(&FocusAbsPosNP);
    IUUpdateMinMax(&FocusRelPosNP);
    IUUpdateMinMax(&FocusSyncNP);
    IDSetNumber(&FocusMaxPosNP, nullptr);
  }
  if (changes & (session::TemperatureChanged | session::LinkChanged)) {
    fillTemperature();
    IDSetNumber(&temperatureNP_, nullptr);
  }
  if (changes & (session::SettingsChanged | session::LinkChanged)) {
    fillSettings();
    sendSettings();
  }
  if (changes & (session::InfoChanged | session::LinkChanged)) {
    fillInfo();
    IDSetText(&infoTP_, nullptr);
  }
}

void MerovanFocuser::fillPosition() {
  // Without a count the last position stays on show, and only the state tells how things stand.
  if (const auto steps = session_->stepCount()) FocusAbsPosN[0].value = *steps;
  const IPState motion = state(session_->motionStanding());
  FocusAbsPosNP.s = motion;
  // A relative move shows its own state; an absolute one leaves the relative property as it was.
  if (motion != IPS_BUSY) FocusRelPosNP.s = motion;
}

void MerovanFocuser::fillMaxTravel() {
  // With no maximum known, the earlier limits stay and only the state below changes.
  if (const auto steps = session_->maxTravelSteps()) {
    // A travel of 10000 steps gives arrows of 200 for the absolute position and 100 for a relative
    // move. For 20 steps both would round to 0, so 1 is the least.
    const double most = *steps;
    FocusMaxPosN[0].value = most;
    FocusAbsPosN[0].min = FocusSyncN[0].min = FocusRelPosN[0].min = 0;
    FocusAbsPosN[0].max = FocusSyncN[0].max = FocusRelPosN[0].max = most;
    // Whole steps, as a client's arrows should move the focuser.
    FocusAbsPosN[0].step = FocusSyncN[0].step = std::max(1.0, std::round(most / 50));
    FocusRelPosN[0].step = std::max(1.0, std::round(most / 100));
    // The presets are positions too, so their limits follow the same maximum.
    SyncPresets(*steps);
  }
  FocusMaxPosNP.s = state(session_->maxTravelStanding());
}

void MerovanFocuser::fillTemperature() {
  // As with the position, a missing reading keeps the last value.
  if (const auto celsius = session_->temperatureC()) temperatureN_[0].value = *celsius;
  temperatureNP_.s = state(session_->temperatureStanding());
}

void MerovanFocuser::fillSettings() {
  const codec::ControllerSettings& s = session_->settings();
  // The settings hold scaled whole numbers and the client sees units: a coefficient of 125
  // thousandths shows as 0.125. Dividing by a floating-point number keeps the fraction.
  settingsN_[GearRatio].value = s.gearRatioHundredThousandths / codec::gearRatioFieldScale;
  settingsN_[Coefficient].value = s.coefficientThousandths / 1000.0;
  settingsN_[MaxTrip].value = session_->maxTripMm();
  settingsN_[SlewRate].value = s.slewRate;
  settingsN_[AccelRamp].value = s.accelRamp;
  showOnly(modelS_, static_cast<int>(modelNames.size()), s.modelIndex);
  showOnly(compensationS_, 2, s.compensationOn ? INDI_ENABLED : INDI_DISABLED);
  showOnly(samplesS_, static_cast<int>(sampleNames.size()), s.sampleSetting);
  // IUSaveText copies the text, so the temporary string may go when the call ends. The padding is
  // cut first, so the client sees the description without its fill.
  IUSaveText(&descriptionT_[0], utf8FromLineBytes(withoutTrailingSpaces(s.description)).c_str());
  // This sets the state as well as the values, so a caller that wants another state must set it
  // afterwards, as applyEdit does.
  setSettingsState(state(session_->settingsStanding()));
}

// The five editable properties are parts of one block of settings and share its state; the save
// button and the controller's texts have their own.
void MerovanFocuser::setSettingsState(IPState settingsState) {
  settingsNP_.s = modelSP_.s = compensationSP_.s = samplesSP_.s = descriptionTP_.s = settingsState;
}

// Sends what the structures hold now, so fillSettings comes before it.
void MerovanFocuser::sendSettings() {
  IDSetNumber(&settingsNP_, nullptr);
  IDSetSwitch(&modelSP_, nullptr);
  IDSetSwitch(&compensationSP_, nullptr);
  IDSetSwitch(&samplesSP_, nullptr);
  IDSetText(&descriptionTP_, nullptr);
}

void MerovanFocuser::fillInfo() {
  IUSaveText(&infoT_[Hardware], utf8FromLineBytes(session_->hardwareVersion()).c_str());
  IUSaveText(&infoT_[Firmware], utf8FromLineBytes(session_->firmwareVersion()).c_str());
  IUSaveText(&infoT_[Identity], utf8FromLineBytes(session_->identity()).c_str());
  // The identity alone decides the state, even if a version text is empty.
  infoTP_.s = session_->identity().empty() ? IPS_IDLE : IPS_OK;
}

// A refused edit shows Alert on the settings with the values the controller holds; a taken one shows
// Busy until the read-out after the write shows what the controller took.
bool MerovanFocuser::applyEdit(const session::SettingsEdit& edit) {
  // False tells INDI that the change was not handled.
  if (!session_) return false;
  const bool taken = session_->editSettings(edit);
  tellLog();
  // Puts back the values the session holds, so that a client's refused entry does not stay on
  // show.
  fillSettings();
  // After fillSettings, which would overwrite the Alert with the session's own standing.
  if (!taken) setSettingsState(IPS_ALERT);
  // Sent before afterSessionEvent, because its publish may fill the settings again and replace the
  // Alert before any client has seen it.
  sendSettings();
  afterSessionEvent();
  // True for a refused edit too: the message was dealt with, and the refusal shows in the state.
  return true;
}

bool MerovanFocuser::ISNewSwitch(const char* dev, const char* name, ISState* states, char* names[], int n) {
  if (isDevice(dev, getDeviceName())) {
    if (std::strcmp(name, modelSP_.name) == 0) {
      session::SettingsEdit edit;
      // A choice that matches no model goes on as -1, so that the session judges it and the client
      // still gets the settings sent back.
      edit.modelIndex = chosenIndex(states, names, n, modelNames).value_or(-1);
      return applyEdit(edit);
    }
    if (std::strcmp(name, compensationSP_.name) == 0) {
      session::SettingsEdit edit;
      const char* chosen = IUFindOnSwitchName(states, names, n);
      // A message with no switch on counts as off.
      edit.compensationOn = chosen != nullptr && std::strcmp(chosen, compensationS_[INDI_ENABLED].name) == 0;
      return applyEdit(edit);
    }
    if (std::strcmp(name, samplesSP_.name) == 0) {
      session::SettingsEdit edit;
      edit.sampleSetting = chosenIndex(states, names, n, sampleNames).value_or(-1);
      return applyEdit(edit);
    }
    // Caught here, ahead of the base class, which handles the same property in its own way.
    if (std::strcmp(name, FocusAbortSP.name) == 0) {
      // INDI's base would show the position Idle at once; it stays Busy until the focuser stands.
      IUResetSwitch(&FocusAbortSP);
      // Ok means that the session took the abort. AbortFocuser has by then run afterSessionEvent,
      // so the position's state goes out separately.
      FocusAbortSP.s = AbortFocuser() ? IPS_OK : IPS_ALERT;
      IDSetSwitch(&FocusAbortSP, nullptr);
      return true;
    }
    if (std::strcmp(name, saveSP_.name) == 0) {
      // Released at once, ready for the next press.
      saveS_[0].s = ISS_OFF;
      // Without a session, save is not called and the answer is Alert.
      saveSP_.s = session_ && session_->save() ? IPS_OK : IPS_ALERT;
      IDSetSwitch(&saveSP_, nullptr);
      // Writes out what the save left to send; without a session it does nothing.
      afterSessionEvent();
      return true;
    }
  }
  // The standard focuser switches, and messages for other devices, are left to the base class.
  return INDI::Focuser::ISNewSwitch(dev, name, states, names, n);
}

bool MerovanFocuser::ISNewText(const char* dev, const char* name, char* texts[], char* names[], int n) {
  // The count is tested because texts[0] is read below.
  if (isDevice(dev, getDeviceName()) && std::strcmp(name, descriptionTP_.name) == 0 && n > 0) {
    session::SettingsEdit edit;
    // The session takes the description as line bytes, one for each character; fillSettings makes
    // the opposite conversion.
    edit.description = lineBytesFromUtf8(texts[0]);
    return applyEdit(edit);
  }
  return INDI::Focuser::ISNewText(dev, name, texts, names, n);
}

}  // namespace merovan::indi
