// SIGINT and SIGTERM end the server through its event loop, so that the devices close their ports.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

namespace merovan::alpaca {

/// From now on SIGINT and SIGTERM make `application` quit its event loop: the handler only writes a
/// byte that the loop reads, since nothing else may be done inside a handler. SIGPIPE is ignored, so
/// that a client gone mid-answer fails only that write. False when the handlers cannot be installed.
bool quitOnStopSignals(QCoreApplication& application);

}  // namespace merovan::alpaca
