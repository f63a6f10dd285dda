// SIGINT, SIGTERM and SIGHUP end the simulator cleanly.
#include "stop_signals.h"

#include <initializer_list>

namespace merovan::sim {
namespace {

// The handler only sets a flag, which stopRequested reads. Call holdStopSignals before the run
// loop, wait with the mask it returns, and check the flag after each wait.
volatile sig_atomic_t stopSignalSeen = 0;

void noteStopSignal(int) {
  stopSignalSeen = 1;
}

}  // namespace

sigset_t holdStopSignals() {
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal, &action, nullptr);
    sigaddset(&stopSignals, signal);
  }
  signal(SIGPIPE, SIG_IGN);
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  // Removes the three signals in case they were already blocked when the program started.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waitMask, signal);
  return waitMask;
}

bool stopRequested() {
  return stopSignalSeen != 0;
}

}  // namespace merovan::sim
