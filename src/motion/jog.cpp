// Jogging drives the focuser from a press to the release; polls wait meanwhile. The read-out buttons
// ask at once.
#include "motion/jog.h"

#include <string_view>

#include "codec/frames.h"
#include "motion/motion_command.h"
#include "unit/history_log.h"
#include "unit/send_frame.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::motion {

namespace {

enum class Readouts { MarkStale, Keep };

// A port that has gone takes no frame; the flag still follows the mouse, so polling resumes.
void jog(unit::Unit& unit, bool pressed, Readouts readouts, std::string_view frame) {
  unit::rearmTimers(unit);
  unit.record.jogActive = core::toFlag(pressed);
  if (readouts == Readouts::MarkStale) markReadoutsStale(unit);
  if (unit::sendFrame(unit, frame)) unit::recordEvent(unit, history::EntryKind::Move);
  unit::traceFrameSent(unit.shared, frame);
}

void askNow(unit::Unit& unit, std::string_view frame) {
  unit::rearmTimers(unit);
  unit::sendFrame(unit, frame);
}

}  // namespace

// Moving up marks the read-outs stale at the press, moving down at the release.
void onUpPressed(unit::Unit& unit) {
  jog(unit, true, Readouts::MarkStale, codec::moveUpFrame);
}

void onUpReleased(unit::Unit& unit) {
  jog(unit, false, Readouts::Keep, codec::stopFrame);
}

void onDownPressed(unit::Unit& unit) {
  jog(unit, true, Readouts::Keep, codec::moveDownFrame);
}

void onDownReleased(unit::Unit& unit) {
  jog(unit, false, Readouts::MarkStale, codec::stopFrame);
}

void onStopKey(unit::Unit& unit) {
  if (!unit.port->isOpen()) return;
  unit::rearmTimers(unit);
  unit.record.jogActive = core::Flag::False;
  if (unit::sendFrame(unit, codec::stopFrame)) unit::recordEvent(unit, history::EntryKind::Move);
  unit::traceFrameSent(unit.shared, codec::stopFrame);
}

void onPositionClicked(unit::Unit& unit) {
  askNow(unit, codec::askPositionFrame);
}

void onTemperatureClicked(unit::Unit& unit) {
  askNow(unit, codec::askTemperatureFrame);
}

void onStepClicked(unit::Unit& unit) {
  askNow(unit, codec::askStepCountFrame);
}

}  // namespace merovan::motion
