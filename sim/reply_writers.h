// The simulator's writer of each reply: its data formed from what the controller holds, in the reply's form.
#pragma once

#include <cstdint>
#include <string>

#include "codec/reply_forms.h"
#include "controller_settings.h"
#include "temperature_sensor.h"

namespace merovan::sim {

/// What the replies are written from, as the controller stands at the moment of the request.
struct ReplySources {
  std::int64_t positionSteps;
  const codec::ControllerSettings& settings;
  const ControllerIdentity& identity;
  TemperatureSensor& sensor;  ///< read only by the temperature's writer, since each reading adds noise
};

/// The data part of reply `form`, one of the codec's reply forms, written from `sources`.
std::string replyData(const codec::ReplyForm& form, ReplySources& sources);

}  // namespace merovan::sim
