// The main window: menu, tab strip, the three unit panels and the status bar.
#pragma once

#include <QMainWindow>

#include "unit/program.h"

namespace merovan::app {

/// Built on a platform that outlives it; runs start-up before it returns, so the window is ready to show.
class Driver : public QMainWindow {
  Q_OBJECT
 public:
  explicit Driver(platform::Platform& platform);
  ~Driver() override;

  unit::Program& program() { return program_; }

 private:
  void buildMenu();
  void buildCentralArea();
  void buildStatusBar();
  void attachUnitResources(unit::Unit& unit);

  unit::Program program_;
};

}  // namespace merovan::app
