// The main window: menu, tab strip, the three unit panels and the status bar.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <array>

#include "app/about_window.h"
#include "app/history_window.h"
#include "unit/program.h"

namespace merovan::app {

/// Built on a platform that outlives it; runs start-up before it returns, so the window is ready to show.
class Driver : public QMainWindow {
  Q_OBJECT
 public:
  explicit Driver(platform::Platform& platform);
  ~Driver() override;

  unit::Program& program() { return program_; }
  /// The About window while it is loaded, shown or hidden; nullptr otherwise.
  AboutWindow* aboutWindow() const { return about_; }
  /// The history window of a unit while it is open; nullptr otherwise.
  HistoryWindow* historyWindow(core::UnitIndex index) const {
    return histories_.at(static_cast<std::size_t>(index));
  }

 protected:
  /// The closing sequence: it asks about unsaved settings, and the window closes whatever the answers.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenu();
  void buildCentralArea();
  void buildStatusBar();
  void attachUnitResources(unit::Unit& unit);
  void onAboutChosen();
  void onExitChosen();
  void unloadAboutWindow();
  void onHistoryChosen(core::UnitIndex index);
  void closeHistoryWindows();

  unit::Program program_;
  QPointer<AboutWindow> about_;
  std::array<QPointer<HistoryWindow>, core::unitCount> histories_;
  std::array<QSize, core::unitCount> historySizes_;  // as each unit's last history window was closed
};

}  // namespace merovan::app
