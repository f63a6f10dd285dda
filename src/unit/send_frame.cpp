// Sending a frame on a unit's port.
#include "unit/send_frame.h"

#include "unit/trace.h"

namespace merovan::unit {

bool sendFrame(Unit& unit, std::string_view frame) {
  platform::SerialPort& port = *unit.port;
  if (!port.isOpen()) {
    // The Exit command closes ports while timers may still tick; such a frame goes nowhere.
    if (unit.tracing()) writeTraceLine(unit.shared, std::string("dropped, port closed: ").append(frame));
    return false;
  }
  return port.write(frame);
}

bool sendFrameFromBuffer(Unit& unit, std::string frame) {
  std::string& buffer = unit.record.rxBuffer;
  buffer = std::move(frame);
  return sendFrame(unit, buffer);
}

}  // namespace merovan::unit
