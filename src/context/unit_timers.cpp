// The timer settings behind the read-out and polling schedules.
#include "context/unit_timers.h"

namespace merovan::context {

void startReadout(Program& program, core::UnitIndex unit) {
  Unit& u = program.unit(unit);
  // Both countdowns are set back along with their timers, so a cycle broken off halfway is not
  // resumed.
  u.record.readoutStep = readoutFirstStep;
  u.readoutTimer->setInterval(readoutInterval);
  u.readoutTimer->start();
  u.record.pollStep = pollFirstStep;
  u.pollTimer->setInterval(pollInterval);
  u.pollTimer->start();
}

// The step counters stay as they are, so both cycles go on from where they stood.
void rearmTimers(Program& program, core::UnitIndex unit) {
  Unit& u = program.unit(unit);
  u.readoutTimer->setInterval(readoutInterval);
  u.pollTimer->setInterval(pollInterval);
}

// The steps are kept here; startReadout resets them.
void stopUnitTimers(Program& program, core::UnitIndex unit) {
  Unit& u = program.unit(unit);
  u.pollTimer->stop();
  u.readoutTimer->stop();
}

}  // namespace merovan::context
