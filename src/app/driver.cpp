// Building the main window; every behaviour lives in the handlers it wires.
#include "app/driver.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QTabBar>

#include "app/handler_wiring.h"
#include "app/panel_accessibility.h"
#include "app/panel_builder.h"
#include "app/pictures.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "app/tab_strip.h"
#include "link/connection.h"
#include "motion/jog.h"
#include "unit/colours.h"
#include "unit/status_text.h"
#include "unit/twips.h"

namespace merovan::app {

namespace {

constexpr unit::TwipsPlace tabStripPlace{0, 0, 8895, 375};
constexpr int backgroundPictureSide = 64;

// The layout was drawn for a small, narrow system font; DejaVu Sans, which every Debian desktop has,
// fits the captions into their boxes at this size and width.
QFont windowFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(7.5);
  font.setStretch(88);
  return font;
}

// Every colour set explicitly, so that the window's dark red does not reach the control through the
// palette inheritance: the tab strip keeps the look of the system.
QPalette systemColours() {
  QPalette palette = QApplication::palette();
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(g, r, palette.brush(g, r));
    }
  }
  return palette;
}

}  // namespace

Driver::Driver(platform::Platform& platform) : program_(platform) {
  setObjectName(QStringLiteral("Driver"));
  setWindowTitle(QStringLiteral("Merovan"));
  // No maximise button: the layout is fixed and resizing never lays it out again.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(emblemIcon());
  setFont(windowFont());
  buildMenu();
  buildCentralArea();
  buildStatusBar();
  for (unit::Unit& unit : program_.units) attachUnitResources(unit);
  for (unit::Unit& unit : program_.units) wireUnitHandlers(unit);
  connect(program_.shared.tabStrip, &QTabBar::currentChanged, this, [this] { tabStripClick(program_); });
  runStartup(*this, program_);
}

Driver::~Driver() {
  // The handlers work on program_, which goes before the widgets and the platform do: nothing may
  // reach them any more.
  for (unit::Unit& unit : program_.units) {
    unit.port->setReceiveHandler({});
    unit.port->setLineLostHandler({});
  }
  for (QPointer<HistoryWindow>& window : histories_) delete window;
  delete takeCentralWidget();
}

void Driver::buildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("File"));
  QAction* exit = file->addAction(QStringLiteral("Exit"));
  exit->setObjectName(QStringLiteral("Exit"));
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(exit, &QAction::triggered, this, &Driver::onExitChosen);
  QAction* about = menuBar()->addAction(QStringLiteral("About"));
  about->setObjectName(QStringLiteral("About"));
  about->setShortcut(QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this, &Driver::onAboutChosen);
  // After "About", which keeps its place beside "File".
  QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
  view->setObjectName(QStringLiteral("View"));
  for (core::UnitIndex unit : core::allUnits) {
    QAction* history = view->addAction(HistoryWindow::titleFor(unit));
    history->setObjectName(QStringLiteral("ViewHistory%1").arg(unit + 1));
    history->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + unit)));
    connect(history, &QAction::triggered, this, [this, unit] { onHistoryChosen(unit); });
  }
  // Esc stops every focuser, wherever the focus is in the window. The one action holds the key, so
  // that the menu shows it and the key never fires twice; it belongs to the window as well, so that
  // the key does not depend on the menu.
  view->addSeparator();
  QAction* stop = view->addAction(QStringLiteral("Stop all focusers"));
  stop->setObjectName(QStringLiteral("StopAllFocusers"));
  stop->setShortcut(QKeySequence(Qt::Key_Escape));
  addAction(stop);
  connect(stop, &QAction::triggered, this, [this] {
    for (unit::Unit& unit : program_.units) motion::onStopKey(unit);
  });
}

void Driver::buildCentralArea() {
  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("DriverArea"));
  unit::setBackColour(area, unit::darkRed);
  setCentralWidget(area);

  auto* tabs = new QTabBar(area);
  tabs->setObjectName(QStringLiteral("TabStrip1"));
  tabs->setExpanding(false);
  tabs->setPalette(systemColours());
  for (core::UnitIndex unit : core::allUnits) tabs->addTab(QStringLiteral("Focuser Unit %1").arg(unit + 1));
  unit::placeTwips(tabs, tabStripPlace);
  program_.shared.tabStrip = tabs;

  // The background picture lies under the panels, at the top left of the area they cover, as the
  // design has it; it stays out of the tab row, where it would show through between the tabs.
  auto* background = new QLabel(area);
  background->setObjectName(QStringLiteral("BackgroundPicture"));
  background->setAccessibleName(QStringLiteral("Merovan emblem"));
  background->setPixmap(emblemPicture(backgroundPictureSide, devicePixelRatioF()));
  background->setGeometry(0, tabs->geometry().bottom() + 1, backgroundPictureSide, backgroundPictureSide);

  for (core::UnitIndex unit : core::allUnits) {
    program_.unit(unit).controls = buildUnitPanel(area, unit);
    makePanelAccessible(program_.unit(unit).controls, unit);
    program_.unit(unit).controls.Frame5->setVisible(unit == 0);
  }
}

void Driver::buildStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("StatusBar1"));
  auto* text = new QLabel(unit::readyStatus, bar);
  text->setObjectName(QStringLiteral("StatusText"));
  bar->addPermanentWidget(text, 1);
  setStatusBar(bar);
  program_.shared.statusText = text;
}

void Driver::attachUnitResources(unit::Unit& unit) {
  platform::Platform& platform = program_.shared.platform;
  unit.port = &platform.serialPort(unit.index);
  unit.readoutTimer = platform.createTimer();
  unit.pollTimer = platform.createTimer();
  unit.connectTimeout = platform.createTimer();
  unit.connectTimeout->setInterval(link::connectTimeout);
  unit.readoutDeadline = platform.createTimer();
}

// A loaded window, shown or hidden, comes back as it is; only a window closed for good is built anew.
void Driver::onAboutChosen() {
  program_.shared.values.aboutShown = core::Flag::True;
  if (!about_) {
    about_ = new AboutWindow(program_.shared, this);
    connect(about_, &AboutWindow::unloadRequested, this, &Driver::unloadAboutWindow);
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

// One window per unit; choosing it again brings the open one to the front.
void Driver::onHistoryChosen(core::UnitIndex index) {
  QPointer<HistoryWindow>& window = histories_.at(static_cast<std::size_t>(index));
  if (!window) {
    window = new HistoryWindow(program_.unit(index), this);
    const QSize remembered = historySizes_.at(static_cast<std::size_t>(index));
    if (remembered.isValid()) window->resize(remembered);
    connect(window, &HistoryWindow::closing, this,
            [this, index](QSize size) { historySizes_.at(static_cast<std::size_t>(index)) = size; });
    // Its series, their layout and the ring's reduction leave megabytes of freed heap behind. A widget
    // tells it is destroyed before its children go: the heap is given back once they are gone too.
    connect(
        window, &QObject::destroyed, this, [this] { program_.shared.platform.returnFreedMemory(); },
        Qt::QueuedConnection);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

void Driver::closeHistoryWindows() {
  for (QPointer<HistoryWindow>& window : histories_) {
    if (window) window->close();
  }
}

void Driver::onExitChosen() {
  closeHistoryWindows();
  runExitCommand(program_, [this] { unloadAboutWindow(); });
  close();
}

void Driver::closeEvent(QCloseEvent* event) {
  closeHistoryWindows();
  runClosingSequence(program_, [this] { unloadAboutWindow(); });
  event->accept();
}

// Unloaded at once, so that a later "About" builds it afresh; the widget goes once its own events end,
// since the request may come from inside one of them.
void Driver::unloadAboutWindow() {
  if (!about_) return;
  about_->hide();
  about_->deleteLater();
  about_ = nullptr;
}

}  // namespace merovan::app
