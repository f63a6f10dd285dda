// Sending a frame on a unit's port.
#include "context/send_frame.h"

namespace merovan::context {

bool sendFrame(Program& program, core::UnitIndex unit, std::string_view frame) {
  platform::SerialPort& port = *program.unit(unit).port;
  if (!port.isOpen()) {
    // The Exit command closes ports while timers may still tick; such a frame goes nowhere.
    if (program.tracing()) writeTraceLine(program, std::string("dropped, port closed: ").append(frame));
    return false;
  }
  return port.write(frame);
}

bool sendFrameFromBuffer(Program& program, core::UnitIndex unit, std::string frame) {
  std::string& buffer = program.unit(unit).record.rxBuffer;
  buffer = std::move(frame);
  return sendFrame(program, unit, buffer);
}

}  // namespace merovan::context
