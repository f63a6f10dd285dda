// The main window: menu, tab strip, the three unit panels and the status bar.
#pragma once

#include <QMainWindow>

#include "context/program.h"

namespace merovan::app {

/// Built on a platform that outlives it; runs start-up before it returns, so the window is ready to show.
class Driver : public QMainWindow {
  Q_OBJECT
 public:
  explicit Driver(platform::Platform& platform);
  ~Driver() override;

  context::Program& program() { return program_; }

 private:
  void buildMenu();
  void buildCentralArea();
  void buildStatusBar();
  void attachUnitResources(core::UnitIndex unit);

  context::Program program_;
};

}  // namespace merovan::app
