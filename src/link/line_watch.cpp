// The silence of a controller, shown in the status bar and on its tab until it answers again.
#include "link/line_watch.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTabBar>

#include "unit/history_log.h"
#include "unit/status_text.h"
#include "unit/trace.h"

namespace merovan::link {

namespace {

// The text depends on the unit's index and silentSince alone, so clearNotAnswering can build it
// again to recognise its own message. Index 0 and a silence from 9:05:07 give "Focuser unit 1: no
// answer since 09:05:07".
QString notAnsweringText(const unit::Unit& unit) {
  const core::LocalTime& since = unit.watch.silentSince;
  return QStringLiteral("Focuser unit %1: no answer since %2:%3:%4")
      .arg(unit.index + 1)
      .arg(since.hour, 2, 10, QLatin1Char('0'))
      .arg(since.minute, 2, 10, QLatin1Char('0'))
      .arg(since.second, 2, 10, QLatin1Char('0'));
}

}  // namespace

void resetLineWatch(unit::Unit& unit) {
  // Cleared while the old silentSince is still there: a fresh watch would give another text, and
  // the old message would stay in the status bar.
  clearNotAnswering(unit);
  unit.watch = unit::LineWatch{};
}

void noteReplyArrived(unit::Unit& unit, std::string_view code) {
  // A reply of another code leaves the awaited one open, yet still resets the count below, since
  // it shows that the controller answers.
  if (unit.watch.awaitedReply == code) unit.watch.awaitedReply.clear();
  if (unit.watch.missedPolls >= missedPollsToTell) clearNotAnswering(unit);
  unit.watch.missedPolls = 0;
}

void showNotAnswering(unit::Unit& unit) {
  unit::recordEvent(unit, history::EntryKind::NotAnswering);
  const QString text = notAnsweringText(unit);
  unit::setStatusText(unit.shared, text);
  unit.shared.tabStrip->setTabIcon(unit.index,
                                   QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
  unit.shared.tabStrip->setTabToolTip(unit.index, text);
  if (unit.tracing()) unit::writeTraceLine(unit.shared, text.toStdString());
}

void clearNotAnswering(unit::Unit& unit) {
  // The tab's icon serves as the record of whether the warning is shown, so a call without one
  // changes and traces nothing.
  if (unit.shared.tabStrip->tabIcon(unit.index).isNull()) return;
  unit.shared.tabStrip->setTabIcon(unit.index, QIcon());
  unit.shared.tabStrip->setTabToolTip(unit.index, QString());
  // The status bar is shared: a text written since by something else stays.
  if (unit.shared.statusText->text() == notAnsweringText(unit))
    unit::setStatusText(unit.shared, unit::readyStatus);
  if (unit.tracing()) unit::writeTraceLine(unit.shared, "answering again");
}

}  // namespace merovan::link
