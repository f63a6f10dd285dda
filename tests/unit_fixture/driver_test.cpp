// The main window on the test platform, driven as a user would.
#include "unit_fixture/driver_test.h"

#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include "unit/panel_widgets.h"

namespace merovan::testing {

// Gives the window tests their steps and their view of the wire: connecting a unit through its
// real widgets, looking up controls by name, answering polls and listing the frames sent.
// Connecting fully builds on the plain connect, then feeds the replies and clears the recorded
// writes, so a test starts with an empty list. The stream operator lets GoogleTest print a timed
// frame readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TimedFrame& frame) {
  return out << frame.at.count() << " ms " << frame.frame;
}

void DriverTest::clickConnectButton(core::UnitIndex index) {
  QTest::mouseClick(controls(index).Command6, Qt::LeftButton);
}

void DriverTest::clickConnect(core::UnitIndex index, const QString& portText) {
  // The unit's tab is brought to the front first, and the port text is entered before the click
  // that uses it.
  program().shared.tabStrip->setCurrentIndex(index);
  controls(index).ComboComExar->setEditText(portText);
  clickConnectButton(index);
}

void DriverTest::connectFully(core::UnitIndex index) {
  clickConnect(index);
  reply(index, completeReadoutReplies());
  port(index).clearWrites();
}

std::vector<QWidget*> DriverTest::controlsNamed(core::UnitIndex index,
                                                const std::vector<const char*>& names) {
  std::vector<QWidget*> found;
  for (const char* name : names) {
    if (QWidget* widget = control(index, QString::fromLatin1(name))) {
      found.push_back(widget);
    } else {
      // A missing name fails the test without ending it, so all missing names are reported. The
      // list then comes back shorter, but never holds a null pointer.
      ADD_FAILURE() << "unit " << index << " has no control " << name;
    }
  }
  return found;
}

void DriverTest::answerPolls(core::UnitIndex index) {
  // The whole write must match one of the three polls; anything else gets no reply. The lambda
  // captures nothing, so it may outlive this call.
  port(index).setResponder([](std::string_view written) -> std::optional<ScriptedReply> {
    if (written == ":F6ASKP0#") return ScriptedReply{20ms, ":F600300#"};
    if (written == ":F5ASKT0#") return ScriptedReply{20ms, ":F5+1250#"};
    if (written == ":F8ASKS0#") return ScriptedReply{20ms, ":F80001433#"};
    return std::nullopt;
  });
}

std::vector<TimedFrame> DriverTest::framesSent(core::UnitIndex index) {
  std::vector<TimedFrame> frames;
  // Refused writes are not included. The frames are copies, so clearing the port's writes later
  // leaves the list intact.
  for (const PortWrite& write : port(index).writes()) frames.push_back({write.at, write.bytes});
  return frames;
}

std::vector<std::string> DriverTest::frameTexts(core::UnitIndex index) {
  std::vector<std::string> texts;
  for (const PortWrite& write : port(index).writes()) texts.push_back(write.bytes);
  return texts;
}

}  // namespace merovan::testing
