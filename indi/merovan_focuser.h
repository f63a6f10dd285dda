// The INDI driver indi_merovan_focus: a thin INDI::Focuser around the session, moving bytes between the
// serial line and the session, and the session's values and states into the properties.
#pragma once

#include <indifocuser.h>

#include <optional>

#include "core/monotonic_clock.h"
#include "session.h"

namespace merovan::indi {

/// Whether a client's message names this device.
bool isDevice(const char* dev, const char* name);

// The loop callbacks and the move, abort and sync commands change the session and then call
// afterSessionEvent, which writes the session's output, logs, publishes its changes and sets the
// next timer. A new entry point that changes the session needs the same ending, or its bytes would
// wait for some later event.
class MerovanFocuser : public INDI::Focuser {
 public:
  MerovanFocuser();

  const char* getDefaultName() override;
  bool initProperties() override;
  bool updateProperties() override;
  bool ISNewNumber(const char* dev, const char* name, double values[], char* names[], int n) override;
  bool ISNewSwitch(const char* dev, const char* name, ISState* states, char* names[], int n) override;
  bool ISNewText(const char* dev, const char* name, char* texts[], char* names[], int n) override;

 protected:
  bool Handshake() override;
  bool Connect() override;
  bool Disconnect() override;
  IPState MoveAbsFocuser(uint32_t targetTicks) override;
  IPState MoveRelFocuser(FocusDirection dir, uint32_t ticks) override;
  bool AbortFocuser() override;
  bool SyncFocuser(uint32_t ticks) override;
  bool SetFocuserMaxPosition(uint32_t ticks) override;
  bool saveConfigItems(FILE* fp) override;

 private:
  // Static, because INDI takes plain function pointers; self is the driver given at registration.
  static void onReadable(int fd, void* self);
  static void onTimer(void* self);

  bool lockPort(int fd);
  bool awaitFirstAnswer(int fd);
  void readLine();
  void writeOutput();
  void afterSessionEvent();
  void reschedule();
  void stopWatching();
  void lineFailed(const char* why);
  void tellLog();
  void publish(unsigned changes);
  void fillPosition();
  void fillMaxTravel();
  void fillTemperature();
  void fillSettings();
  void fillInfo();
  void setSettingsState(IPState state);
  void sendSettings();
  SettingsEdit settingsEdit(const double values[], char* names[], int n) const;
  bool applyEdit(const SettingsEdit& edit);

  // Declared before session_, which is built from it: members are destroyed in reverse order, so
  // the clock outlasts the session.
  core::SteadyClock clock_;
  // Empty except from Handshake until Disconnect or a handshake without an answer, so entry points
  // test it first.
  std::optional<Session> session_;
  // Borrowed from serialConnection and not closed by this class; -1 when disconnected.
  int fd_ = -1;
  // For this and timer_, -1 means nothing is registered, and stopWatching removes only ids from 0
  // up.
  int readCallback_ = -1;
  int timer_ = -1;

  INumber temperatureN_[1];
  INumberVectorProperty temperatureNP_;

  // The enumerators index settingsN_, and the last one is its size.
  enum { GearRatio, Coefficient, MaxTrip, SlewRate, AccelRamp, SettingsNumberCount };
  INumber settingsN_[SettingsNumberCount];
  INumberVectorProperty settingsNP_;
  ISwitch modelS_[5];
  ISwitchVectorProperty modelSP_;
  ISwitch compensationS_[2];
  ISwitchVectorProperty compensationSP_;
  ISwitch samplesS_[4];
  ISwitchVectorProperty samplesSP_;
  IText descriptionT_[1]{};
  ITextVectorProperty descriptionTP_;
  ISwitch saveS_[1];
  ISwitchVectorProperty saveSP_;
  enum { Hardware, Firmware, Identity, InfoTextCount };
  IText infoT_[InfoTextCount]{};
  ITextVectorProperty infoTP_;
};

}  // namespace merovan::indi
