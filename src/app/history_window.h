// The history window of one unit: position and temperature over time, the marks of the user's
// commands, the fitted coefficient of the span shown, and the CSV export.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QWidget>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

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

/// Redraws at most this often while shown; nothing is drawn or computed while it is closed.
inline constexpr std::chrono::milliseconds historyRedrawPeriod{250};
/// The size a unit's first history window opens with.
inline constexpr QSize historyWindowSize{900, 520};

/// "History of Focuser unit N", modeless and resizable. The plot is built from the unit's history each
/// time the redraw timer finds something new in it; dragging across the plot zooms into a span of time
/// and "Reset zoom" shows everything kept again. Nothing here writes to the controller.
class HistoryWindow : public QWidget {
  Q_OBJECT
 public:
  HistoryWindow(unit::Unit& unit, QWidget* owner);
  ~HistoryWindow() override;

  static QString titleFor(core::UnitIndex index);

  /// What the redraw timer does: the plot built anew when the history has changed since it was last
  /// drawn.
  void refresh();
  QChart* chart() const { return chart_; }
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
  struct Pool {
    std::vector<QLineSeries*> segments;
  };

  void buildChart();
  QScatterSeries* addMarks(const char* name, const QString& label, int shape, const QColor& colour);
  void rebuildSeries();
  void fillPool(Pool& pool, const std::vector<QList<QPointF>>& segments, QValueAxis* axis, const char* name,
                const QString& label, const QColor& colour);
  void placeSpan();
  void fitAxesToSpan();
  void showFit();
  void onTimeRangeChanged();
  void onShowStepsToggled(bool shown);

  unit::Unit& unit_;
  std::unique_ptr<platform::Timer> redraw_;
  std::optional<std::uint64_t> drawnRevision_;
  std::optional<std::pair<qint64, qint64>> zoom_;
  std::pair<qint64, qint64> span_{0, 0};
  bool placingSpan_ = false;

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QDateTimeAxis* timeAxis_ = nullptr;
  QValueAxis* positionAxis_ = nullptr;
  QValueAxis* temperatureAxis_ = nullptr;
  QValueAxis* stepAxis_ = nullptr;
  QValueAxis* markAxis_ = nullptr;
  Pool positions_;
  Pool temperatures_;
  Pool steps_;
  QScatterSeries* moveMarks_ = nullptr;
  QScatterSeries* writeMarks_ = nullptr;
  QScatterSeries* compensationMarks_ = nullptr;
  QScatterSeries* lineMarks_ = nullptr;
  QCheckBox* showSteps_ = nullptr;
  QLabel* fitText_ = nullptr;
  QLabel* unitCoefficientText_ = nullptr;
};

}  // namespace merovan::app
