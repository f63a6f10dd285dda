// SIGINT and SIGTERM end the server through its event loop, so that the devices close their ports.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>

namespace merovan::alpaca {

namespace {

// The handler's end and the loop's end of the pair; set once before the handlers are installed.
int signalEnds[2] = {-1, -1};

void tellLoop(int) {
  const char stop = 1;
  // Nothing can be done about a full pair: a stop is already waiting in it.
  [[maybe_unused]] const ssize_t written = ::write(signalEnds[0], &stop, 1);
}

}  // namespace

bool quitOnStopSignals(QCoreApplication& application) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalEnds) != 0) return false;
  auto* notifier = new QSocketNotifier(signalEnds[1], QSocketNotifier::Read, &application);
  QObject::connect(notifier, &QSocketNotifier::activated, &application, [&application] {
    char stops[16];
    while (::read(signalEnds[1], stops, sizeof stops) > 0) {
    }
    application.quit();
  });
  struct sigaction stop {};
  stop.sa_handler = tellLoop;
  ::sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  return ::sigaction(SIGINT, &stop, nullptr) == 0 && ::sigaction(SIGTERM, &stop, nullptr) == 0 &&
         ::sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

}  // namespace merovan::alpaca
