// Fuzz target: a connected unit's boxes and buttons on the real window, as a user types arbitrary text
// into them and leaves them or presses the commands (pointing, WRITE, calibration, the settings), with
// the controller's bytes and virtual time in between.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "unit/panel_widgets.h"
#include "window_harness.h"

namespace {

using namespace std::chrono_literals;
using merovan::fuzz::FuzzInput;
using merovan::fuzz::WindowUnderFuzz;
namespace unit = merovan::unit;

constexpr std::size_t longestText = 40;

constexpr std::chrono::milliseconds pauses[] = {0ms, 50ms, 500ms, 2000ms, 2100ms, 5000ms, 5100ms, 12000ms};

QString typedText(FuzzInput& input) {
  const std::string bytes = input.piece(longestText);
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The user clicks into the box, which takes the focus (and so leaves the box that had it), and types: the
// input's bytes read as UTF-8, so that letters beyond Latin-1 and broken sequences occur too.
void type(FuzzInput& input, QLineEdit* box) {
  box->setFocus(Qt::MouseFocusReason);
  box->setText(typedText(input));
}

void click(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// Any mouse button may press the buttons that follow the mouse.
Qt::MouseButton mouseButton(FuzzInput& input) {
  constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  return buttons[input.choice(std::size(buttons))];
}

class UnitUser {
 public:
  UnitUser(WindowUnderFuzz& window, int index)
      : window_(window), index_(index), c_(window.unit(index).controls) {}

  void act(FuzzInput& input) {
    switch (input.choice(22)) {
      case 0:
        return typeAndLeave(input, c_.Text3);  // coefficient
      case 1:
        return typeAndLeave(input, c_.Text10);  // max trip
      case 2:
        return typeAndLeave(input, c_.Text9);  // gear ratio
      case 3:
        return typeAndLeave(input, c_.Text16);  // description
      case 4:
        return typeAndPress(input, {c_.Text8}, c_.Command4);
      case 5:
        return typeAndPress(input, {c_.Text5}, c_.Command1);
      case 6:
        return typeAndPress(input, {c_.Text7, c_.Text6}, c_.Command2);
      case 7:
        return typeAndPress(input, {c_.Text12}, c_.Command11);
      case 8:
        return typeAndPress(input, {c_.Text15}, c_.Command13);
      case 9:
        return typeAndPress(input, {c_.Text13, c_.Text14}, c_.Command12);
      case 10:
        return press(input, c_.Command7);  // WRITE, answered from the input
      case 11:
        return click(pick(input, {c_.Command16, c_.Command17, c_.Command20, c_.Command19}));
      case 12:
        return chooseModel(input);
      case 13:
        return setValue(input);
      case 14:
        return click(c_.Check3);
      case 15:
        return jog(input, pick(input, {c_.Command64, c_.Command66}));
      case 16:
        return click(pick(input, {c_.Command67, c_.Command68, c_.Command3}));
      case 17:
        return window_.port(index_).receive(input.piece(64));
      case 18:
        return window_.platform().advance(pauses[input.choice(std::size(pauses))]);
      case 19:
        return window_.clickConnectButton(index_);
      case 20:
        return type(input, pick(input, {c_.Text3, c_.Text10, c_.Text9, c_.Text16, c_.Text8, c_.Text5,
                                        c_.Text7, c_.Text6, c_.Text12, c_.Text15, c_.Text13, c_.Text14}));
      default:
        return connectOn(input);
    }
  }

 private:
  template <class Widget>
  static Widget* pick(FuzzInput& input, std::initializer_list<Widget*> widgets) {
    return widgets.begin()[input.choice(widgets.size())];
  }

  // The focus goes on to the port list, which has no handler of its own for it. A box the user typed into
  // and did not leave is left by whatever takes the focus next, a button pressed with the mouse too.
  void typeAndLeave(FuzzInput& input, QLineEdit* box) {
    type(input, box);
    window_.leaveBox(box, c_.ComboComExar);
  }

  void typeAndPress(FuzzInput& input, std::initializer_list<QLineEdit*> boxes, unit::PanelButton* button) {
    for (QLineEdit* box : boxes) type(input, box);
    press(input, button);
  }

  void press(FuzzInput& input, unit::PanelButton* button) {
    const Qt::MouseButton which = mouseButton(input);
    QTest::mousePress(button, which);
    QTest::mouseRelease(button, which);
  }

  // Held down while time passes, so that polls fall inside the jog.
  void jog(FuzzInput& input, unit::PanelButton* button) {
    const Qt::MouseButton which = mouseButton(input);
    QTest::mousePress(button, which);
    window_.platform().advance(pauses[input.choice(std::size(pauses))]);
    QTest::mouseRelease(button, which);
  }

  // Any text in the port list, then "Connect" (or "Disconnect").
  void connectOn(FuzzInput& input) {
    c_.ComboComExar->setEditText(typedText(input));
    window_.clickConnectButton(index_);
  }

  // By the keyboard, which activates a row as a click in the list does.
  void chooseModel(FuzzInput& input) {
    c_.Combo1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c_.Combo1, (input.byte() & 1) ? Qt::Key_Down : Qt::Key_Up);
  }

  void setValue(FuzzInput& input) {
    const std::uint8_t which = input.byte();
    QAbstractSlider* slider = which % 3 == 0   ? static_cast<QAbstractSlider*>(c_.Slider1)
                              : which % 3 == 1 ? static_cast<QAbstractSlider*>(c_.Slider2)
                                               : static_cast<QAbstractSlider*>(c_.VScroll1);
    const int span = slider->maximum() - slider->minimum();
    slider->setValue(
        slider->minimum() +
        (span > 0 ? static_cast<int>(input.number(2) % static_cast<std::uint32_t>(span + 1)) : 0));
  }

  WindowUnderFuzz& window_;
  int index_;
  unit::UnitControls& c_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  WindowUnderFuzz window(input);
  const int index = static_cast<int>(input.choice(3));
  window.connectFully(index);
  UnitUser user(window, index);
  while (!input.empty()) user.act(input);
  window.platform().advance(12s);
  window.checkAfterInput();
  return 0;
}
