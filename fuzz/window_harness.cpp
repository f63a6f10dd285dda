// The window under fuzzing: built, driven and checked as the widget tests do, without a test framework.
#include "window_harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/readout_replies.h"
#include "support/wire_check.h"
#include "unit/panel_widgets.h"

namespace merovan::fuzz {

namespace {

using namespace std::chrono_literals;

// How long a box stays open, by the answer byte's upper bits.
constexpr std::chrono::milliseconds boxOpenFor[] = {0ms, 0ms, 10ms, 100ms, 600ms, 2500ms, 5500ms, 9000ms};

void printWrites(const char* kind, int unit, const std::vector<testing::PortWrite>& writes) {
  for (const testing::PortWrite& write : writes)
    std::cerr << "unit " << unit << ' ' << kind << ' ' << write << '\n';
}

// The grammar lets the description carry any byte, but on the line ':' and '#' would start and end frames,
// so the program never puts them inside a payload.
std::optional<std::string> frameWithMarkInside(const std::vector<testing::PortWrite>& writes) {
  for (const testing::PortWrite& write : writes) {
    const std::string_view payload = std::string_view(write.bytes).substr(3, write.bytes.size() - 4);
    if (payload.find_first_of(":#") != std::string_view::npos) return write.bytes;
  }
  return std::nullopt;
}

std::function<void()>& beforeFault() {
  static std::function<void()> keep;
  return keep;
}

// The offscreen platform says so each time the window's size hints change, which the long-lived window does
// at every step: its log would hold little else.
QtMessageHandler qtMessages = nullptr;
void dropSizeHintNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  qtMessages(type, context, message);
}

bool supportReportedFailure() {
  return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
}

}  // namespace

void ensureApplication() {
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "merovan-fuzz";
    static char* argv[] = {name, nullptr};
    qtMessages = qInstallMessageHandler(dropSizeHintNotices);
    return new QApplication(argc, argv);
  }();
  (void)application;
}

void fault(std::string_view what) {
  std::cerr << "fuzz fault: " << what << std::endl;
  // Taken out first, so that a fault inside it aborts at once.
  if (const std::function<void()> keep = std::exchange(beforeFault(), {})) keep();
  std::abort();
}

void setBeforeFault(std::function<void()> keep) {
  beforeFault() = std::move(keep);
}

WindowUnderFuzz::WindowUnderFuzz(FuzzInput& input) : boxAnswers_(&input) {
  const std::uint8_t system = input.byte();
  platform_.setDecimalSeparator((system & 1) ? ',' : '.');
  platform_.setTraceRequested((system & 2) != 0);
  build();
}

WindowUnderFuzz::WindowUnderFuzz() {
  build();
  // Nor repainted, as a click on a button or a tab would do at once: on a window that lives for many
  // inputs, the painting of Qt's own widgets took nearly all of the time.
  driver_->setUpdatesEnabled(false);
}

void WindowUnderFuzz::build() {
  ensureApplication();
  testing::ScriptedMessageBoxes& boxes = platform_.messageBoxes();
  boxes.setOnShow([this, &boxes](const testing::ShownBox& box) {
    if (!boxAnswers_) return;
    const std::uint8_t answer = boxAnswers_->byte();
    if (box.buttons == platform::BoxButtons::OkCancel && (answer & 1)) {
      boxes.queueAnswer(platform::BoxAnswer::Cancel);
    }
    platform_.clock().wait(boxOpenFor[(answer >> 1) % std::size(boxOpenFor)]);
  });
  driver_ = std::make_unique<app::Driver>(platform_);
  // Shown and active, so that focus moves as for a user, but never painted: painting the window on every
  // input would cost more than all the rest and is none of the program's own code.
  driver_->setAttribute(Qt::WA_DontShowOnScreen);
  driver_->show();
  QApplication::setActiveWindow(driver_.get());
  if (!driver_->isActiveWindow()) fault("the window did not become active");
}

WindowUnderFuzz::~WindowUnderFuzz() {
  driver_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void WindowUnderFuzz::clickConnectButton(int index) {
  QTest::mouseClick(unit(index).controls.Command6, Qt::LeftButton);
}

QString WindowUnderFuzz::ownPortText(int index) {
  return QStringLiteral("Test port (COM%1)").arg(5 + index);
}

void WindowUnderFuzz::clickTab(int index) {
  QTest::mouseClick(&tabStrip(), Qt::LeftButton, {}, tabStrip().tabRect(index).center());
}

void WindowUnderFuzz::clickConnect(int index) {
  tabStrip().setCurrentIndex(index);
  unit(index).controls.ComboComExar->setEditText(ownPortText(index));
  clickConnectButton(index);
}

void WindowUnderFuzz::connectFully(int index) {
  clickConnect(index);
  port(index).receive(testing::completeReadoutReplies());
}

void WindowUnderFuzz::leaveBox(QLineEdit* box, QWidget* next) {
  box->setFocus(Qt::MouseFocusReason);
  next->setFocus(Qt::TabFocusReason);
}

void WindowUnderFuzz::checkAfterInput() {
  // MEROVAN_FUZZ_SHOW=1 prints what an input made the window do, to read a found input by.
  if (!qEnvironmentVariableIsEmpty("MEROVAN_FUZZ_SHOW")) showWhatHappened();
  if (const ::testing::AssertionResult wire = testing::allWritesAreWellFormedFrames(platform_); !wire) {
    fault(wire.message());
  }
  for (int index = 0; index < testing::TestPlatform::unitCount; ++index) {
    for (const auto* writes : {&port(index).writes(), &port(index).refusedWrites()}) {
      if (const std::optional<std::string> frame = frameWithMarkInside(*writes)) {
        fault("unit " + std::to_string(index) + " wrote a frame with ':' or '#' inside: " + *frame);
      }
    }
  }
  if (supportReportedFailure()) fault("the test platform reported a failure (see above)");
}

void WindowUnderFuzz::checkAndForget() {
  checkAfterInput();
  for (int index = 0; index < testing::TestPlatform::unitCount; ++index) port(index).clearWrites();
  platform_.messageBoxes().clearShown();
}

void WindowUnderFuzz::showWhatHappened() {
  for (const testing::ShownBox& box : platform_.messageBoxes().shown()) std::cerr << "box " << box << '\n';
  for (int index = 0; index < testing::TestPlatform::unitCount; ++index) {
    printWrites("wrote", index, port(index).writes());
    printWrites("refused", index, port(index).refusedWrites());
  }
  std::cerr << "at " << platform_.clock().now().count() << " ms" << std::endl;
}

}  // namespace merovan::fuzz
