// The history window of one unit: position and temperature over time, the marks of the user's
// commands, the fitted coefficient of the span shown, and the CSV export.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "history/coefficient_fit.h"
#include "history/plot_reduction.h"
#include "history/sliding_extent.h"
#include "unit/unit.h"

class QChart;
class QChartView;
class QCheckBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QValueAxis;

namespace merovan::app {

/// Redraws at most this often while shown, on ticks this far apart from when it was shown; nothing is
/// drawn or computed while it is closed, or while nothing new comes.
inline constexpr std::chrono::milliseconds historyRedrawPeriod{250};
/// The size a unit's first history window opens with.
inline constexpr QSize historyWindowSize{900, 520};

/// "History of Focuser unit N", modeless and resizable. The plot is handed at most a few points per column
/// of the span shown (every reading when they are few): what the redraw timer finds new is added to the
/// end of the lines, and they are built anew only when the span changes. Dragging across the plot zooms
/// into a span of time and "Reset zoom" shows everything kept again. Nothing here writes to the controller.
class HistoryWindow : public QWidget {
  Q_OBJECT
 public:
  HistoryWindow(unit::Unit& unit, QWidget* owner);
  ~HistoryWindow() override;

  static QString titleFor(core::UnitIndex index);

  /// What the redraw timer does: what came since the history was last drawn is added to the plot.
  /// Whether anything had come.
  bool refresh();
  QChart* chart() const { return chart_; }
  /// Entries of the history read since the window opened: the span shown is read once, and each redraw
  /// reads what came since, unless the fit has to start again over a ring that dropped entries (at most
  /// every refitPeriod, see refitIfDropped).
  std::uint64_t entriesRead() const { return entriesRead_; }
  /// The span of time shown, in milliseconds since 1970 UTC.
  std::pair<qint64, qint64> shownSpan() const { return span_; }
  /// Shows only [from, to] (UTC milliseconds), as a drag across the plot does.
  void zoomTo(qint64 from, qint64 to);
  void resetZoom();
  void exportCsv();

 signals:
  /// Sent as the window closes, with its size, so that the next one of its unit opens as large.
  void closing(QSize size);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The lines of one value: per segment, its chunks of at most chunkPoints points in order, each chunk
  // sharing its first point with the end of the one before. The first chunk is named in the legend.
  struct Pool {
    const char* name = "";
    QString label;
    QColor colour;
    history::EntryKind kind = history::EntryKind::Position;
    QValueAxis* axis = nullptr;
    std::vector<std::vector<QLineSeries*>> chunks;
    std::optional<history::PlotReduction> reduction;
  };

  void buildChart();
  QScatterSeries* addMarks(const char* name, const QString& label, int shape, const QColor& colour);
  const history::Entry& readEntry(std::size_t index);
  std::pair<qint64, qint64> spanWanted() const;
  void placeTimeAxis(bool exactly);
  bool linesHoldSpan() const;
  void rebuildSeries();
  void followNewEntries(std::size_t fresh);
  QLineSeries* addChunk(const Pool& pool, std::size_t segment, std::size_t chunk);
  void showSegments(Pool& pool, history::PlotReduction::Change from);
  void drawSpanAnew();
  void takeIntoSpan(const history::Entry& entry);
  void placeValueAxes(bool exactly);
  void startFit();
  void refitIfDropped();
  void showFit();
  void onRedrawTick();
  void wakeForNextTick();
  void onTimeRangeChanged();
  void onShowStepsToggled(bool shown);

  unit::Unit& unit_;
  std::unique_ptr<platform::Timer> redraw_;
  std::chrono::milliseconds shownAt_{0};  // on the monotonic clock: the ticks fall from here on
  std::optional<std::uint64_t> drawnRevision_;
  std::optional<std::pair<qint64, qint64>> zoom_;
  std::pair<qint64, qint64> span_{0, 0};
  bool placingSpan_ = false;
  std::uint64_t entriesRead_ = 0;
  // Of the readings of the span, by value: position, temperature, step count.
  std::array<history::SlidingExtent, 3> extents_;
  std::optional<history::CoefficientFitter> fitter_;
  std::uint64_t fitDropped_ = 0;           // entries the ring had dropped when the fit began
  std::chrono::milliseconds fitBegan_{0};  // on the monotonic clock

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QDateTimeAxis* timeAxis_ = nullptr;
  QValueAxis* positionAxis_ = nullptr;
  QValueAxis* temperatureAxis_ = nullptr;
  QValueAxis* stepAxis_ = nullptr;
  QValueAxis* markAxis_ = nullptr;
  std::array<Pool, 3> values_;              // position, temperature, step count
  std::array<QScatterSeries*, 4> marks_{};  // moves, writes, compensation switches, line events
  QCheckBox* showSteps_ = nullptr;
  QLabel* fitText_ = nullptr;
  QLabel* unitCoefficientText_ = nullptr;
};

}  // namespace merovan::app
