// Both ways out ask about unsaved settings unit by unit; only Exit writes the port file.
#include "app/shutdown.h"

#include <QComboBox>

#include "codec/frames.h"
#include "link/connection.h"
#include "unit/message.h"
#include "unit/send_frame.h"
#include "unit/status_text.h"

namespace merovan::app {

namespace {

enum class Answer { Saved, Cancelled, Failed };

// Asks the save question when the unit's settings were written but not saved. OK clears the flag, sends
// the save command and closes the port once it is written.
Answer offerToSave(unit::Unit& unit, bool showWriting) {
  if (!unit::askUser(unit.shared, link::saveQuestion(unit), platform::BoxIcon::Exclamation)) {
    return Answer::Cancelled;
  }
  if (showWriting) unit::setStatusText(unit.shared, unit::writingStatus);
  unit.record.paramsModified = core::Flag::False;
  const bool written = unit::sendFrame(unit, codec::saveSettingsFrame);
  unit.port->close();
  if (!written) return Answer::Failed;
  if (showWriting) {
    unit.shared.platform.clock().wait(closingSavePause);
    unit::setStatusText(unit.shared, unit::readyStatus);
  }
  return Answer::Saved;
}

// Units in order; the first Cancel, or a save that cannot be sent, ends the questions and returns false.
bool askEachModifiedUnit(unit::Program& program, bool showWriting) {
  for (unit::Unit& unit : program.units) {
    if (!core::isSet(unit.record.paramsModified)) continue;
    if (offerToSave(unit, showWriting) != Answer::Saved) return false;
  }
  return true;
}

void closeAboutWindowIfShown(unit::Program& program, const std::function<void()>& closeAboutWindow) {
  if (!core::isSet(program.shared.values.aboutShown)) return;
  closeAboutWindow();
  program.shared.values.aboutShown = core::Flag::False;
}

void closeTraceIfTracing(unit::Program& program) {
  if (program.shared.tracing()) program.shared.platform.programFiles().closeTrace();
}

}  // namespace

std::string savedPortFileText(const unit::Program& program) {
  std::string text;
  for (const unit::Unit& unit : program.units) {
    text += std::to_string(unit.controls.ComboCOM->currentIndex() + 1) + "\r\n";
  }
  return text;
}

void runExitCommand(unit::Program& program, const std::function<void()>& closeAboutWindow) {
  closeTraceIfTracing(program);
  // After a Cancel the About window is left to the closing sequence, which closes it in any case.
  if (askEachModifiedUnit(program, false)) closeAboutWindowIfShown(program, closeAboutWindow);
  // Where neither the program's folder nor the user's state folder can be written (or the disk is
  // full) the older file, if any, stays as it was; the program ends all the same, and says nothing.
  program.shared.platform.programFiles().writeWholeFile(savedPortFileName, savedPortFileText(program));
}

void runClosingSequence(unit::Program& program, const std::function<void()>& closeAboutWindow) {
  closeTraceIfTracing(program);
  for (unit::Unit& unit : program.units) unit.pollTimer->stop();
  for (unit::Unit& unit : program.units) unit.readoutTimer->stop();
  askEachModifiedUnit(program, true);
  closeAboutWindowIfShown(program, closeAboutWindow);
}

}  // namespace merovan::app
