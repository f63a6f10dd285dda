// SIGINT, SIGTERM and SIGHUP end the simulator cleanly: they are held back except while it waits, so
// a stop is seen by the run loop and never interrupts it half-way.
#pragma once

#include <signal.h>

namespace merovan::sim {

/// Installs the handlers and blocks the three signals; returns the signal mask to wait with, in
/// which they are let through. Also ignores SIGPIPE, so a closed output only fails a write.
sigset_t holdStopSignals();

/// Whether one of the three signals has arrived.
bool stopRequested();

}  // namespace merovan::sim
