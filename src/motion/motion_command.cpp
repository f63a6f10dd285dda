// The accept step shared by every pointing command, and the read-outs marked stale by every motion.
#include "motion/motion_command.h"

#include "unit/colours.h"
#include "unit/history_log.h"
#include "unit/message.h"
#include "unit/panel_widgets.h"
#include "unit/send_frame.h"
#include "unit/unit_timers.h"

namespace merovan::motion {

void markReadoutsStale(unit::Unit& unit) {
  unit::setTextColour(unit.controls.Text1, unit::black);
  unit::setTextColour(unit.controls.Text4, unit::black);
}

bool sendPointingFrame(unit::Unit& unit, std::string frame) {
  markReadoutsStale(unit);
  unit.record.rxBuffer = std::move(frame);
  unit::rearmTimers(unit);
  const bool sent = unit::sendFrame(unit, unit.record.rxBuffer);
  if (sent) unit::recordEvent(unit, history::EntryKind::Move);
  return sent;
}

void tellLimit(unit::Unit& unit, const std::string& text) {
  unit::tellUser(unit.shared, text, platform::BoxIcon::Exclamation);
}

}  // namespace merovan::motion
