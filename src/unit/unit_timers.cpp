// The timer settings behind the read-out and polling schedules.
#include "unit/unit_timers.h"

namespace merovan::unit {

// Runs a unit's two schedules, each a step in the record plus a timer. Step and interval are set
// before the start, so the first tick finds both; readoutDeadline is not started here.
void startReadout(Unit& unit) {
  unit.record.readoutStep = readoutFirstStep;
  unit.readoutTimer->setInterval(readoutInterval);
  unit.readoutTimer->start();
  unit.record.pollStep = pollFirstStep;
  unit.pollTimer->setInterval(pollInterval);
  unit.pollTimer->start();
}

void rearmTimers(Unit& unit) {
  unit.readoutTimer->setInterval(readoutInterval);
  unit.pollTimer->setInterval(pollInterval);
}

void stopUnitTimers(Unit& unit) {
  unit.pollTimer->stop();
  unit.readoutTimer->stop();
  unit.readoutDeadline->stop();
}

}  // namespace merovan::unit
