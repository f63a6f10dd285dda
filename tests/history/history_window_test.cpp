// The history window on the real main window, offscreen: opened from "View", its series and axes for a
// history, the redraw timer, the fitted coefficient of the span shown, zooming, the CSV export and the
// size it keeps.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>
#include <fstream>
#include <map>
#include <sstream>

#include "app/history_window.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using history::EntryKind;
using history::UtcTime;

const UtcTime base = VirtualClock::defaultUtcBase;
qint64 msAt(std::chrono::milliseconds offset) {
  return (base + offset).time_since_epoch().count();
}

class HistoryWindowTest : public DriverTest {
 protected:
  app::HistoryWindow* open(core::UnitIndex index) {
    QAction* action = driver->findChild<QAction*>(QStringLiteral("ViewHistory%1").arg(index + 1));
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    action->trigger();
    app::HistoryWindow* window = driver->historyWindow(index);
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return window;
  }

  history::UnitHistory& historyOf(core::UnitIndex index) { return unit(index).history; }

  /// The series of the value of that name, by segment and in order within it.
  static std::map<std::pair<qulonglong, qulonglong>, QLineSeries*> chunks(app::HistoryWindow* window,
                                                                          const char* name) {
    std::map<std::pair<qulonglong, qulonglong>, QLineSeries*> found;
    for (QAbstractSeries* series : window->chart()->series()) {
      if (series->objectName() != QLatin1String(name)) continue;
      found[{series->property("segment").toULongLong(), series->property("chunk").toULongLong()}] =
          qobject_cast<QLineSeries*>(series);
    }
    return found;
  }
  /// Points of every segment of the value series of that name, in order, its chunks joined where they
  /// share a point.
  static std::vector<QList<QPointF>> segments(app::HistoryWindow* window, const char* name) {
    std::map<qulonglong, QList<QPointF>> joined;
    for (const auto& [place, series] : chunks(window, name)) {
      if (series->count() == 0) continue;
      QList<QPointF>& line = joined[place.first];
      if (place.second == 0) {
        EXPECT_TRUE(line.isEmpty()) << name;
        line = series->points();
        continue;
      }
      EXPECT_FALSE(line.isEmpty()) << name << ": a chunk without the one before";
      if (line.isEmpty()) continue;
      EXPECT_EQ(line.back(), series->at(0)) << name << ": a chunk does not join the one before";
      line.append(series->points().mid(1));
    }
    std::vector<QList<QPointF>> found;
    for (auto& [segment, line] : joined) found.push_back(line);
    return found;
  }
  static int pointCount(app::HistoryWindow* window, const char* name) {
    int count = 0;
    for (const QList<QPointF>& segment : segments(window, name)) count += static_cast<int>(segment.size());
    return count;
  }
  static QScatterSeries* marks(app::HistoryWindow* window, const char* name) {
    for (QAbstractSeries* series : window->chart()->series()) {
      if (series->objectName() == QLatin1String(name)) return qobject_cast<QScatterSeries*>(series);
    }
    return nullptr;
  }
  template <class Axis>
  static Axis* axis(app::HistoryWindow* window, const char* name) {
    for (QAbstractAxis* candidate : window->chart()->axes()) {
      if (candidate->objectName() == QLatin1String(name)) return qobject_cast<Axis*>(candidate);
    }
    return nullptr;
  }
  static std::pair<double, double> rangeOf(QValueAxis* valueAxis) {
    return {valueAxis->min(), valueAxis->max()};
  }
  static std::pair<qint64, qint64> rangeOf(QDateTimeAxis* timeAxis) {
    return {timeAxis->min().toMSecsSinceEpoch(), timeAxis->max().toMSecsSinceEpoch()};
  }
  static QString text(app::HistoryWindow* window, const char* name) {
    return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
  }

  /// Three position and temperature polls, a lost line, then three more; a move and a write among them.
  void fillNight(history::UnitHistory& history) {
    using namespace std::chrono_literals;
    history.addReading(base + 0s, EntryKind::Temperature, 12.0);
    history.addReading(base + 2s, EntryKind::Position, 3.00);
    history.addReading(base + 4s, EntryKind::StepCount, 1433);
    history.addReading(base + 6s, EntryKind::Temperature, 11.5);
    history.addReading(base + 8s, EntryKind::Position, 3.10);
    history.addEvent(base + 9s, EntryKind::Move);
    history.addReading(base + 10s, EntryKind::StepCount, 1481);
    history.addEvent(base + 20s, EntryKind::LineLost);
    history.addEvent(base + 60s, EntryKind::Connected);
    history.addReading(base + 62s, EntryKind::Position, 3.20);
    history.noteSettingsWritten(base + 70s, true);
    history.addReading(base + 90s, EntryKind::Position, 3.15);
  }
};

TEST_F(HistoryWindowTest, OneModelessResizableWindowPerUnitFromTheViewMenu) {
  app::HistoryWindow* first = open(0);
  app::HistoryWindow* third = open(2);
  ASSERT_TRUE(first && third);
  EXPECT_NE(first, third);
  EXPECT_EQ(first->windowTitle(), "History of Focuser unit 1");
  EXPECT_EQ(third->windowTitle(), "History of Focuser unit 3");
  for (app::HistoryWindow* window : {first, third}) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_LT(window->minimumWidth(), window->maximumWidth());  // resizable
  }
  EXPECT_TRUE(driver->isEnabled());
  EXPECT_EQ(open(0), first);  // chosen again: the same window, brought to the front
  EXPECT_EQ(driver->findChildren<app::HistoryWindow*>().size(), 2);
}

TEST_F(HistoryWindowTest, SeriesAndAxesShowTheWholeHistory) {
  fillNight(historyOf(0));
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  using namespace std::chrono_literals;
  // The lost line parts the lines: two segments of position, one of temperature before it.
  EXPECT_EQ(segments(window, "position"),
            (std::vector<QList<QPointF>>{{{qreal(msAt(2s)), 3.00}, {qreal(msAt(8s)), 3.10}},
                                         {{qreal(msAt(62s)), 3.20}, {qreal(msAt(90s)), 3.15}}}));
  EXPECT_EQ(pointCount(window, "temperature"), 2);
  EXPECT_EQ(pointCount(window, "steps"), 2);
  EXPECT_EQ(marks(window, "moves")->count(), 1);
  EXPECT_EQ(marks(window, "writes")->count(), 1);
  EXPECT_EQ(marks(window, "compensation")->count(), 1);  // nothing known before: the write switched it on
  EXPECT_EQ(marks(window, "line")->count(), 1);
  EXPECT_EQ(marks(window, "moves")->at(0).x(), qreal(msAt(9s)));
  EXPECT_EQ(rangeOf(axis<QDateTimeAxis>(window, "TimeAxis")), std::make_pair(msAt(0s), msAt(90s)));
  // 3.00 to 3.20 mm with 5 % on each side; 11.5 to 12 °C is less than a degree, so one degree around it.
  const auto [lowest, highest] = rangeOf(axis<QValueAxis>(window, "PositionAxis"));
  EXPECT_NEAR(lowest, 2.99, 1e-9);
  EXPECT_NEAR(highest, 3.21, 1e-9);
  EXPECT_EQ(rangeOf(axis<QValueAxis>(window, "TemperatureAxis")), std::make_pair(11.25, 12.25));
  EXPECT_EQ(rangeOf(axis<QValueAxis>(window, "StepAxis")), std::make_pair(1433 - 2.4, 1481 + 2.4));
  // The step count is there to be shown, not shown at first.
  EXPECT_FALSE(axis<QValueAxis>(window, "StepAxis")->isVisible());
  QCheckBox* showSteps = window->findChild<QCheckBox*>(QStringLiteral("ShowSteps"));
  QTest::mouseClick(showSteps, Qt::LeftButton);
  EXPECT_TRUE(axis<QValueAxis>(window, "StepAxis")->isVisible());
}

// Following the readings, the time axis moves only when the newest one passes its end, and then reaches a
// sixteenth of the span beyond it; a reset shows the span exactly again.
TEST_F(HistoryWindowTest, TheTimeAxisReachesAheadOfTheNewestReading) {
  using namespace std::chrono_literals;
  fillNight(historyOf(0));
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  QDateTimeAxis* timeAxis = axis<QDateTimeAxis>(window, "TimeAxis");
  EXPECT_EQ(rangeOf(timeAxis), std::make_pair(msAt(0s), msAt(90s)));
  historyOf(0).addReading(base + 98s, EntryKind::Position, 3.2);
  window->refresh();
  EXPECT_EQ(rangeOf(timeAxis), std::make_pair(msAt(0s), msAt(104'125ms)));
  historyOf(0).addReading(base + 103s, EntryKind::Position, 3.2);
  window->refresh();
  EXPECT_EQ(rangeOf(timeAxis), std::make_pair(msAt(0s), msAt(104'125ms)));
  historyOf(0).addReading(base + 106s, EntryKind::Position, 3.2);
  window->refresh();
  EXPECT_EQ(rangeOf(timeAxis), std::make_pair(msAt(0s), msAt(112'625ms)));
  EXPECT_EQ(segments(window, "position").back().back(), QPointF(qreal(msAt(106s)), 3.2));
  window->resetZoom();
  EXPECT_EQ(rangeOf(timeAxis), std::make_pair(msAt(0s), msAt(106s)));
}

TEST_F(HistoryWindowTest, AShortHistoryIsShownOverAMinute) {
  historyOf(1).addReading(base + std::chrono::seconds{5}, EntryKind::Position, 7.5);
  app::HistoryWindow* window = open(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(pointCount(window, "position"), 1);
  EXPECT_EQ(rangeOf(axis<QDateTimeAxis>(window, "TimeAxis")),
            std::make_pair(msAt(std::chrono::seconds{5}), msAt(std::chrono::seconds{65})));
  EXPECT_EQ(rangeOf(axis<QValueAxis>(window, "PositionAxis")), std::make_pair(7.45, 7.55));
}

// New replies show at the next tick of the redraw timer, every 250 ms, and not before.
TEST_F(HistoryWindowTest, RepliesFromTheLineAreDrawnAtMostFourTimesASecond) {
  connectFully(0);
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  const std::chrono::milliseconds openedAt = platform.clock().now();
  EXPECT_EQ(pointCount(window, "position"), 0);
  platform.advance(10ms);
  reply(0, ":F600300#");
  platform.advanceTo(openedAt + 249ms);
  EXPECT_EQ(pointCount(window, "position"), 0);
  platform.advanceTo(openedAt + 250ms);
  EXPECT_EQ(pointCount(window, "position"), 1);
  reply(0, ":F600301#");
  reply(0, ":F5+1250#");
  platform.advanceTo(openedAt + 499ms);
  EXPECT_EQ(pointCount(window, "position"), 1);
  platform.advanceTo(openedAt + 500ms);
  EXPECT_EQ(pointCount(window, "position"), 2);
  EXPECT_EQ(pointCount(window, "temperature"), 1);
}

// A window on a quiet night sleeps: a tick that finds nothing new stops its timer, and the next entry of
// the history wakes it for the tick that falls next, on the same beat as before.
TEST_F(HistoryWindowTest, AQuietWindowSleepsUntilTheHistoryBringsSomething) {
  using namespace std::chrono_literals;
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  const std::chrono::milliseconds shownAt = platform.clock().now();
  EXPECT_EQ(platform.clock().nextEventTime(), shownAt + 250ms);
  platform.advance(250ms);
  EXPECT_EQ(platform.clock().nextEventTime(), std::nullopt) << "a tick with nothing new sleeps";
  platform.advance(10'100ms);
  historyOf(0).addReading(base + 10s, EntryKind::Position, 3.0);
  EXPECT_EQ(platform.clock().nextEventTime(), shownAt + 10'500ms);
  platform.advanceTo(shownAt + 10'499ms);
  EXPECT_EQ(pointCount(window, "position"), 0);
  platform.advanceTo(shownAt + 10'500ms);
  EXPECT_EQ(pointCount(window, "position"), 1);
  EXPECT_EQ(platform.clock().nextEventTime(), shownAt + 10'750ms);
  // Closed, it is told nothing more.
  window->close();
  historyOf(0).addReading(base + 12s, EntryKind::Position, 3.1);
  EXPECT_EQ(platform.clock().nextEventTime(), std::nullopt);
}

// A night of 400 polls cooling by 0.004 °C per poll round, the position following by -0.12 mm/°C;
// a move half-way shifts it by 2 mm.
void fillCompensatedNight(history::UnitHistory& history) {
  using namespace std::chrono_literals;
  UtcTime at = base;
  double temperature = 10;
  for (int round = 0; round < 400; ++round) {
    if (round == 200) {
      history.addEvent(at, EntryKind::Move);
      at += 60s;
    }
    const double offset = round < 200 ? 0 : 2;
    history.addReading(at, EntryKind::Temperature, temperature);
    history.addReading(at + 2s, EntryKind::Position, 5 + offset - 0.12 * temperature);
    at += 6s;
    temperature -= 0.004;
  }
}

TEST_F(HistoryWindowTest, FittedCoefficientOfTheSpanShownBesideTheUnitsOwn) {
  fillCompensatedNight(historyOf(0));
  controls(0).Text3->setText(QStringLiteral("0.100"));
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(text(window, "FitText"), "Fitted coefficient: 0.120 mm/°C from 400 points");
  EXPECT_EQ(text(window, "UnitCoefficientText"), "Coefficient of the unit: 0.100 mm/°C");
  // The first 100 rounds only: positions 2 s after each of them.
  using namespace std::chrono_literals;
  window->zoomTo(msAt(0s), msAt(100 * 6s - 1s));
  EXPECT_EQ(text(window, "FitText"), "Fitted coefficient: 0.120 mm/°C from 100 points");
  EXPECT_EQ(rangeOf(axis<QDateTimeAxis>(window, "TimeAxis")), std::make_pair(msAt(0s), msAt(599s)));
  // After the move only: the rounds from 200 on begin 60 s after it, at 1260 s.
  window->zoomTo(msAt(1260s), msAt(100'000s));
  EXPECT_EQ(text(window, "FitText"), "Fitted coefficient: 0.120 mm/°C from 200 points");
  // Within one position reading there is no temperature change to fit.
  window->zoomTo(msAt(1s), msAt(3s));
  EXPECT_EQ(text(window, "FitText"), "Fitted coefficient: none (no temperature change without a move)");
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ResetZoom")), Qt::LeftButton);
  EXPECT_EQ(text(window, "FitText"), "Fitted coefficient: 0.120 mm/°C from 400 points");
  EXPECT_EQ(rangeOf(axis<QDateTimeAxis>(window, "TimeAxis")).first, msAt(0s));
}

// The unit's coefficient is repeated from its box, where the user may have typed anything.
TEST_F(HistoryWindowTest, TheUnitsCoefficientIsShownAsTypedEvenWhenItLooksLikeMarkup) {
  controls(0).Text3->setText(QStringLiteral("<b>0.1</b>"));
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  auto* label = window->findChild<QLabel*>(QStringLiteral("UnitCoefficientText"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  // Qt hands a screen reader the text a label shows, with any markup it renders taken out.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).toStdString(),
            "Coefficient of the unit: <b>0.1</b> mm/°C");
}

TEST_F(HistoryWindowTest, DraggingAcrossThePlotZoomsIntoThatSpan) {
  fillCompensatedNight(historyOf(0));
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  QChartView* view = window->findChild<QChartView*>(QStringLiteral("HistoryPlot"));
  const QRectF plot = window->chart()->plotArea();
  const int y = static_cast<int>(plot.center().y());
  const QPoint from(static_cast<int>(plot.left() + plot.width() / 4), y);
  const QPoint to(static_cast<int>(plot.left() + plot.width() / 2), y);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(view->viewport(), to);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
  const auto [first, last] = window->shownSpan();
  const qint64 whole =
      historyOf(0).entries().back().at.time_since_epoch().count() - msAt(std::chrono::seconds{0});
  EXPECT_NEAR(static_cast<double>(first - msAt(std::chrono::seconds{0})), whole / 4.0, whole / 50.0);
  EXPECT_NEAR(static_cast<double>(last - first), whole / 4.0, whole / 50.0);
  EXPECT_EQ(rangeOf(axis<QDateTimeAxis>(window, "TimeAxis")), std::make_pair(first, last));
  // The second quarter of the night: about 100 of its 400 position readings, the move among them.
  EXPECT_TRUE(text(window, "FitText").startsWith("Fitted coefficient: 0.120 mm/°C from "));
  EXPECT_NE(text(window, "FitText"), "Fitted coefficient: 0.120 mm/°C from 400 points");
}

// A full ring of polls, 65,536 replies two seconds apart: position, temperature and step count in turn,
// with one position spike far above the rest.
double wobbleOf(long reply) {
  return static_cast<double>((reply * 7919) % 100) / 1000;
}
void addRingReply(history::UnitHistory& history, long i, long spikeAt = -1) {
  const UtcTime at = base + std::chrono::seconds{2 * i};
  const double wobble = wobbleOf(i);
  if (i % 3 == 0) history.addReading(at, EntryKind::Position, i == spikeAt ? 9.99 : 5 + wobble);
  if (i % 3 == 1) history.addReading(at, EntryKind::Temperature, 10 - wobble);
  if (i % 3 == 2) history.addReading(at, EntryKind::StepCount, 1400 + 100 * wobble);
}
void fillFullRing(history::UnitHistory& history, long spikeAt) {
  for (long i = 0; i < 65'536; ++i) addRingReply(history, i, spikeAt);
}

// The plot of a full ring is handed a few thousand points a value, not every reading, and still shows
// the spike and the newest reading; zoomed into a minute, every reading of it.
TEST_F(HistoryWindowTest, AFullRingIsDrawnWithAFewThousandPointsAValue) {
  fillFullRing(historyOf(0), 30'000);
  ASSERT_EQ(historyOf(0).entries().size(), 65'536u);
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  for (const char* name : {"position", "temperature", "steps"}) {
    EXPECT_LE(pointCount(window, name), 5000) << name;
    EXPECT_GE(pointCount(window, name), 1000) << name;
  }
  const std::vector<QList<QPointF>> position = segments(window, "position");
  ASSERT_EQ(position.size(), 1u);
  EXPECT_TRUE(position[0].contains(QPointF(qreal(msAt(std::chrono::seconds{60'000})), 9.99)));
  EXPECT_EQ(position[0].back(), QPointF(qreal(msAt(std::chrono::seconds{2 * 65'535})), 5.065));
  // The axes go by every reading of the span: 5.00 to the spike at 9.99, with 5 % on each side.
  EXPECT_NEAR(rangeOf(axis<QValueAxis>(window, "PositionAxis")).second, 9.99 + 4.99 * 0.05, 1e-9);
  // A minute holds 11 position readings, 6 s apart, and one on each side that leads the line on.
  window->zoomTo(msAt(std::chrono::seconds{60'000 - 30}), msAt(std::chrono::seconds{60'000 + 30}));
  QList<QPointF> expected;
  for (long i = 29'982; i <= 30'018; i += 3)
    expected.append(QPointF(qreal(msAt(std::chrono::seconds{2 * i})), i == 30'000 ? 9.99 : 5 + wobbleOf(i)));
  EXPECT_EQ(expected.size(), 13);
  EXPECT_EQ(segments(window, "position"), std::vector<QList<QPointF>>{expected});
}

// A new reading changes only the last chunk of the line, and the marks follow: the thousands of points
// before it are left alone. A zoom builds the line anew.
TEST_F(HistoryWindowTest, ANewReadingChangesOnlyTheLastChunkOfTheLine) {
  fillFullRing(historyOf(0), -1);
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  const auto position = chunks(window, "position");
  ASSERT_GE(position.size(), 8u);
  QLineSeries* last = position.rbegin()->second;
  int lastChanged = 0;
  int othersChanged = 0;
  for (const auto& [place, series] : position) {
    int& changes = series == last ? lastChanged : othersChanged;
    QObject::connect(series, &QXYSeries::pointsReplaced, [&changes] { ++changes; });
    for (auto signal : {&QXYSeries::pointAdded, &QXYSeries::pointReplaced, &QXYSeries::pointRemoved})
      QObject::connect(series, signal, [&changes] { ++changes; });
    QObject::connect(series, &QXYSeries::pointsRemoved, [&changes] { ++changes; });
  }
  using namespace std::chrono_literals;
  const UtcTime after = base + 2s * 65'536;
  historyOf(0).addReading(after, EntryKind::Position, 6.5);
  historyOf(0).addEvent(after + 1s, EntryKind::Move);
  window->refresh();
  EXPECT_EQ(othersChanged, 0);
  EXPECT_GE(lastChanged, 1);
  EXPECT_LE(last->count(), 128);
  EXPECT_EQ(last->at(last->count() - 1), QPointF(qreal(msAt(2s * 65'536)), 6.5));
  EXPECT_EQ(segments(window, "position").back().back(), QPointF(qreal(msAt(2s * 65'536)), 6.5));
  EXPECT_EQ(marks(window, "moves")->count(), 1);
  EXPECT_EQ(marks(window, "moves")->at(0), QPointF(qreal(msAt(2s * 65'536 + 1s)), 0.03));
  // A zoom is a new span: the line is built anew for it.
  window->zoomTo(msAt(0s), msAt(3600s));
  EXPECT_GE(othersChanged, 1);
}

// A new reading costs the window the entries that came, not a walk over the ring: the lines, the marks, the
// axes and the fit follow it, and what they show is what a window drawing the span anew shows.
TEST_F(HistoryWindowTest, ANewReadingReadsOnlyWhatCame) {
  using namespace std::chrono_literals;
  history::UnitHistory& history = historyOf(0);
  fillCompensatedNight(history);
  for (long i = 0; i < 60'000 - 801; ++i) {
    const UtcTime at = base + 4000s + 2s * i;
    history.addReading(at, i % 2 ? EntryKind::Position : EntryKind::Temperature,
                       i % 2 ? 4 - 0.0001 * static_cast<double>(i) : 9 - wobbleOf(i));
  }
  ASSERT_LT(history.entries().size(), history.entries().capacity());
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  const std::uint64_t opened = window->entriesRead();
  EXPECT_EQ(opened, history.entries().size());
  const UtcTime newest = history.entries().back().at;
  history.addReading(newest + 2s, EntryKind::Temperature, 30.0);
  history.addReading(newest + 4s, EntryKind::Position, -5.0);
  window->refresh();
  EXPECT_EQ(window->entriesRead() - opened, 2u);
  const QString followed = text(window, "FitText");
  const std::pair<double, double> position = rangeOf(axis<QValueAxis>(window, "PositionAxis"));
  const std::pair<double, double> temperature = rangeOf(axis<QValueAxis>(window, "TemperatureAxis"));
  // Both new readings lie far outside what the axes showed: they take them in, with the margin.
  EXPECT_LT(position.first, -5.0);
  EXPECT_GT(temperature.second, 30.0);
  window->resetZoom();
  EXPECT_EQ(text(window, "FitText"), followed);
  EXPECT_EQ(rangeOf(axis<QValueAxis>(window, "PositionAxis")), position);
  EXPECT_EQ(rangeOf(axis<QValueAxis>(window, "TemperatureAxis")), temperature);
}

// On a full ring each new reading drops the oldest entry. The fit starts again over what the ring keeps
// at most every 30 s, not at each redraw (a walk over 65,536 entries), and then it is what a window drawing
// the span anew fits.
TEST_F(HistoryWindowTest, AFullRingIsFittedAnewEveryHalfMinute) {
  using namespace std::chrono_literals;
  fillFullRing(historyOf(0), -1);
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  const std::uint64_t opened = window->entriesRead();
  for (long i = 65'536; i < 65'539; ++i) addRingReply(historyOf(0), i);
  window->refresh();
  EXPECT_EQ(window->entriesRead() - opened, 3u);
  platform.advance(30s);
  for (long i = 65'539; i < 65'542; ++i) addRingReply(historyOf(0), i);
  window->refresh();
  EXPECT_GE(window->entriesRead() - opened, 3u + 65'536u);
  const QString refitted = text(window, "FitText");
  window->resetZoom();
  EXPECT_EQ(text(window, "FitText").toStdString(), refitted.toStdString());
}

// A drag zooms between two redraws, with readings come since the last one: the zoom draws them, and the
// next redraw does not take them a second time.
TEST_F(HistoryWindowTest, AZoomBetweenRedrawsDrawsWhatCameOnce) {
  using namespace std::chrono_literals;
  fillNight(historyOf(0));
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  historyOf(0).addEvent(base + 94s, EntryKind::Move);
  historyOf(0).addReading(base + 96s, EntryKind::Position, 3.05);
  window->zoomTo(msAt(0s), msAt(100s));
  window->refresh();
  EXPECT_EQ(segments(window, "position"),
            (std::vector<QList<QPointF>>{
                {{qreal(msAt(2s)), 3.00}, {qreal(msAt(8s)), 3.10}},
                {{qreal(msAt(62s)), 3.20}, {qreal(msAt(90s)), 3.15}, {qreal(msAt(96s)), 3.05}}}));
  ASSERT_EQ(marks(window, "moves")->count(), 2);
  EXPECT_EQ(marks(window, "moves")->at(1).x(), qreal(msAt(94s)));
}

// Once the ring is full, the oldest reading goes with each new one: a spike it held leaves the axis.
TEST_F(HistoryWindowTest, ASpikeTheRingDropsLeavesTheAxis) {
  fillFullRing(historyOf(0), 0);
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  EXPECT_NEAR(rangeOf(axis<QValueAxis>(window, "PositionAxis")).second, 9.99 + 4.99 * 0.05, 1e-9);
  using namespace std::chrono_literals;
  historyOf(0).addReading(base + 2s * 65'536, EntryKind::Position, 5.05);
  window->refresh();
  // 5.000 to 5.099 is less than the least span of 0.1 mm: 0.1 mm around its middle.
  const auto [lowest, highest] = rangeOf(axis<QValueAxis>(window, "PositionAxis"));
  EXPECT_NEAR(lowest, 5.0495 - 0.05, 1e-9);
  EXPECT_NEAR(highest, 5.0495 + 0.05, 1e-9);
}

// Closing the window deletes it with its chart and every series, whatever they held.
TEST_F(HistoryWindowTest, AClosedWindowTakesItsSeriesWithIt) {
  fillFullRing(historyOf(0), -1);
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  std::vector<QPointer<QAbstractSeries>> series;
  for (QAbstractSeries* one : window->chart()->series()) series.emplace_back(one);
  ASSERT_GE(series.size(), 7u);
  QPointer<QChart> chart = window->chart();
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chart.isNull());
  for (const QPointer<QAbstractSeries>& one : series) EXPECT_TRUE(one.isNull());
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class HistoryExportTest : public HistoryWindowTest, public ::testing::WithParamInterface<char> {};

// The file is the same on point and comma systems; the window's own texts follow the system.
TEST_P(HistoryExportTest, ExportWritesTheCsvAsChosen) {
  platform.setDecimalSeparator(GetParam());
  startDriver();
  fillNight(historyOf(1));
  app::HistoryWindow* window = open(1);
  ASSERT_NE(window, nullptr);
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "history-export-test.csv";
  std::filesystem::remove(path);
  platform.exportFiles().queueAnswer(path);
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ExportCsv")), Qt::LeftButton);
  ASSERT_EQ(platform.exportFiles().asked().size(), 1u);
  EXPECT_EQ(platform.exportFiles().asked()[0],
            (AskedSavePath{"Export the history of Focuser unit 2", "focuser-unit-2-history.csv",
                           "CSV files (*.csv)", platform.clock().now()}));
  EXPECT_EQ(fileBytes(path),
            "time_utc,unit,position_mm,temperature_c,steps,event\r\n"
            "2024-01-01T00:00:00.000Z,2,,12.00,,\r\n"
            "2024-01-01T00:00:02.000Z,2,3.00,,,\r\n"
            "2024-01-01T00:00:04.000Z,2,,,1433,\r\n"
            "2024-01-01T00:00:06.000Z,2,,11.50,,\r\n"
            "2024-01-01T00:00:08.000Z,2,3.10,,,\r\n"
            "2024-01-01T00:00:09.000Z,2,,,,move\r\n"
            "2024-01-01T00:00:10.000Z,2,,,1481,\r\n"
            "2024-01-01T00:00:20.000Z,2,,,,line_lost\r\n"
            "2024-01-01T00:01:00.000Z,2,,,,connected\r\n"
            "2024-01-01T00:01:02.000Z,2,3.20,,,\r\n"
            "2024-01-01T00:01:10.000Z,2,,,,settings_written\r\n"
            "2024-01-01T00:01:10.000Z,2,,,,compensation_on\r\n"
            "2024-01-01T00:01:30.000Z,2,3.15,,,\r\n");
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  std::filesystem::remove(path);

  fillCompensatedNight(historyOf(1));
  window->refresh();
  EXPECT_TRUE(text(window, "FitText")
                  .startsWith(GetParam() == ',' ? "Fitted coefficient: 0,1" : "Fitted coefficient: 0.1"))
      << text(window, "FitText").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Separators, HistoryExportTest, ::testing::Values('.', ','),
                         [](const auto& info) { return std::string(info.param == '.' ? "Point" : "Comma"); });

TEST_F(HistoryWindowTest, AFileThatCannotBeWrittenIsToldAndTheHistoryKept) {
  fillNight(historyOf(0));
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  QPushButton* exportButton = window->findChild<QPushButton*>(QStringLiteral("ExportCsv"));
  const std::filesystem::path nowhere =
      std::filesystem::path(::testing::TempDir()) / "no such folder" / "h.csv";
  platform.exportFiles().queueAnswer(nowhere);
  const std::size_t kept = historyOf(0).entries().size();
  QTest::mouseClick(exportButton, Qt::LeftButton);
  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  EXPECT_EQ(platform.messageBoxes().shown()[0],
            (ShownBox{"The history of Focuser unit 1 could not be written to " + nowhere.string() +
                          ". It is still kept: choose another file and export it again.",
                      "Merovan", platform::BoxIcon::Exclamation, platform::BoxButtons::Ok,
                      platform.clock().now()}));
  EXPECT_EQ(historyOf(0).entries().size(), kept);
  EXPECT_EQ(pointCount(window, "position"), 4);
  // Cancelled: nothing written, nothing told.
  QTest::mouseClick(exportButton, Qt::LeftButton);
  EXPECT_EQ(platform.exportFiles().asked().size(), 2u);
  EXPECT_EQ(platform.exportFiles().writes().size(), 1u);
  EXPECT_EQ(platform.messageBoxes().shown().size(), 1u);
}

TEST_F(HistoryWindowTest, AReopenedWindowHasTheSizeItWasClosedWith) {
  app::HistoryWindow* window = open(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), app::historyWindowSize);
  window->resize(760, 430);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(driver->historyWindow(0), nullptr);
  window = open(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(760, 430));
  EXPECT_EQ(open(1)->size(), app::historyWindowSize);  // each unit keeps its own
}

// A closed window is gone with its redraw timer, and the heap it freed is given back; closing the main
// window closes every history window.
TEST_F(HistoryWindowTest, ClosedWindowsAreGone) {
  open(0)->close();
  EXPECT_EQ(platform.freedMemoryReturns, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(platform.clock().nextEventTime(), std::nullopt);  // no redraw timer left ticking
  EXPECT_EQ(platform.freedMemoryReturns, 0) << "given back only once the window's children are gone";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(platform.freedMemoryReturns, 1);
  app::HistoryWindow* second = open(1);
  app::HistoryWindow* third = open(2);
  driver->close();
  EXPECT_FALSE(second->isVisible());
  EXPECT_FALSE(third->isVisible());
}

}  // namespace
}  // namespace merovan::testing
