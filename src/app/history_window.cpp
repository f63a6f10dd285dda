// The history window of one unit: position and temperature over time, the marks of the user's
// commands, the fitted coefficient of the span shown, and the CSV export.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/history_window.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "history/coefficient_fit.h"
#include "history/history_csv.h"
#include "unit/message.h"
#include "unit/panel_widgets.h"

namespace merovan::app {

namespace {

using history::Entry;
using history::EntryKind;

// Less than this is shown as this much, so that a still focuser or a steady night is a flat line in
// the middle rather than noise blown up to the full height.
constexpr double leastPositionSpanMm = 0.1;
constexpr double leastTemperatureSpanC = 1.0;
constexpr double leastStepSpan = 10;
constexpr double paddingShare = 0.05;
constexpr qint64 leastTimeSpanMs = 60'000;

// The marks lie in rows along the bottom of the plot, on an axis of their own from 0 to 1.
constexpr double moveRow = 0.03;
constexpr double writeRow = 0.07;
constexpr double compensationRow = 0.11;
constexpr double lineRow = 0.15;

const QColor positionColour(0x1f, 0x5f, 0xbf);
const QColor temperatureColour(0xd0, 0x40, 0x20);
const QColor stepColour(0x60, 0x60, 0x60);

qint64 msOf(history::UtcTime at) {
  return at.time_since_epoch().count();
}

struct Extent {
  double lowest = 0;
  double highest = 0;
  bool any = false;
  void take(double value) {
    if (!any) lowest = highest = value;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    any = true;
  }
};

// The values' extent with a margin, and at least `leastSpan` wide.
void placeValueAxis(QValueAxis* axis, const Extent& extent, double leastSpan) {
  if (!extent.any) {
    axis->setRange(0, 1);
    return;
  }
  const double spread = extent.highest - extent.lowest;
  if (spread < leastSpan) {
    const double middle = (extent.highest + extent.lowest) / 2;
    axis->setRange(middle - leastSpan / 2, middle + leastSpan / 2);
  } else {
    axis->setRange(extent.lowest - spread * paddingShare, extent.highest + spread * paddingShare);
  }
}

QString decimalText(double value, int places, char separator) {
  QString text = QString::number(value, 'f', places);
  return text.replace(QLatin1Char('.'), QChar::fromLatin1(separator));
}

}  // namespace

HistoryWindow::HistoryWindow(unit::Unit& unit, QWidget* owner)
    : QWidget(owner, Qt::Window), unit_(unit), redraw_(unit.shared.platform.createTimer()) {
  setObjectName(QStringLiteral("History%1").arg(unit.index + 1));
  setWindowTitle(titleFor(unit.index));
  setAttribute(Qt::WA_DeleteOnClose);
  redraw_->setInterval(historyRedrawPeriod);
  redraw_->setTickHandler([this] { refresh(); });
  buildChart();

  auto* showSteps = new QCheckBox(QStringLiteral("Show step count"), this);
  showSteps->setObjectName(QStringLiteral("ShowSteps"));
  connect(showSteps, &QCheckBox::toggled, this, &HistoryWindow::onShowStepsToggled);
  showSteps_ = showSteps;
  auto* reset = new QPushButton(QStringLiteral("Reset zoom"), this);
  reset->setObjectName(QStringLiteral("ResetZoom"));
  connect(reset, &QPushButton::clicked, this, &HistoryWindow::resetZoom);
  auto* exportButton = new QPushButton(QStringLiteral("Export CSV..."), this);
  exportButton->setObjectName(QStringLiteral("ExportCsv"));
  connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
  fitText_ = new QLabel(this);
  fitText_->setObjectName(QStringLiteral("FitText"));
  unitCoefficientText_ = new QLabel(this);
  unitCoefficientText_->setObjectName(QStringLiteral("UnitCoefficientText"));
  // It repeats the panel's coefficient box, whatever the user has typed there.
  unitCoefficientText_->setTextFormat(Qt::PlainText);

  auto* tools = new QHBoxLayout;
  tools->addWidget(showSteps);
  tools->addStretch(1);
  tools->addWidget(reset);
  tools->addWidget(exportButton);
  auto* fit = new QHBoxLayout;
  fit->addWidget(fitText_);
  fit->addSpacing(24);
  fit->addWidget(unitCoefficientText_);
  fit->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(view_, 1);
  layout->addLayout(fit);
  resize(historyWindowSize);
}

HistoryWindow::~HistoryWindow() {
  redraw_->stop();
  redraw_->setTickHandler({});
}

QString HistoryWindow::titleFor(core::UnitIndex index) {
  return QStringLiteral("History of Focuser unit %1").arg(index + 1);
}

void HistoryWindow::buildChart() {
  chart_ = new QChart;
  chart_->setObjectName(QStringLiteral("HistoryChart"));
  chart_->legend()->setAlignment(Qt::AlignTop);
  timeAxis_ = new QDateTimeAxis(chart_);
  timeAxis_->setObjectName(QStringLiteral("TimeAxis"));
  timeAxis_->setTitleText(QStringLiteral("Local time"));
  timeAxis_->setTickCount(7);
  positionAxis_ = new QValueAxis(chart_);
  positionAxis_->setObjectName(QStringLiteral("PositionAxis"));
  positionAxis_->setTitleText(QStringLiteral("Position [mm]"));
  temperatureAxis_ = new QValueAxis(chart_);
  temperatureAxis_->setObjectName(QStringLiteral("TemperatureAxis"));
  temperatureAxis_->setTitleText(QStringLiteral("Temperature [°C]"));
  stepAxis_ = new QValueAxis(chart_);
  stepAxis_->setObjectName(QStringLiteral("StepAxis"));
  stepAxis_->setTitleText(QStringLiteral("Step count"));
  stepAxis_->setLabelFormat(QStringLiteral("%.0f"));
  stepAxis_->setVisible(false);
  markAxis_ = new QValueAxis(chart_);
  markAxis_->setObjectName(QStringLiteral("MarkAxis"));
  markAxis_->setRange(0, 1);
  markAxis_->setVisible(false);
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(positionAxis_, Qt::AlignLeft);
  chart_->addAxis(markAxis_, Qt::AlignLeft);
  chart_->addAxis(temperatureAxis_, Qt::AlignRight);
  chart_->addAxis(stepAxis_, Qt::AlignRight);
  // The values first, so that the legend names them first.
  fillPool(positions_, {}, positionAxis_, "position", QStringLiteral("Position [mm]"), positionColour);
  fillPool(temperatures_, {}, temperatureAxis_, "temperature", QStringLiteral("Temperature [°C]"),
           temperatureColour);
  fillPool(steps_, {}, stepAxis_, "steps", QStringLiteral("Step count"), stepColour);
  steps_.segments.front()->setVisible(false);
  moveMarks_ = addMarks("moves", QStringLiteral("Motion command"), QScatterSeries::MarkerShapeTriangle,
                        QColor(0x80, 0x30, 0xa0));
  writeMarks_ = addMarks("writes", QStringLiteral("Settings written"), QScatterSeries::MarkerShapeRectangle,
                         QColor(0x2e, 0x8b, 0x57));
  compensationMarks_ = addMarks("compensation", QStringLiteral("Compensation switched"),
                                QScatterSeries::MarkerShapeStar, QColor(0xc0, 0x80, 0x00));
  lineMarks_ = addMarks("line", QStringLiteral("Line lost or no answer"), QScatterSeries::MarkerShapeCircle,
                        QColor(0xc0, 0x20, 0x20));
  connect(timeAxis_, &QDateTimeAxis::rangeChanged, this, &HistoryWindow::onTimeRangeChanged);

  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("HistoryPlot"));
  view_->setRubberBand(QChartView::HorizontalRubberBand);
  view_->setRenderHint(QPainter::Antialiasing);
}

QScatterSeries* HistoryWindow::addMarks(const char* name, const QString& label, int shape,
                                        const QColor& colour) {
  auto* marks = new QScatterSeries(chart_);
  marks->setObjectName(QString::fromLatin1(name));
  marks->setName(label);
  marks->setMarkerShape(static_cast<QScatterSeries::MarkerShape>(shape));
  marks->setMarkerSize(9);
  marks->setColor(colour);
  marks->setBorderColor(colour);
  chart_->addSeries(marks);
  marks->attachAxis(timeAxis_);
  marks->attachAxis(markAxis_);
  return marks;
}

void HistoryWindow::refresh() {
  if (drawnRevision_ == unit_.history.revision()) return;
  drawnRevision_ = unit_.history.revision();
  rebuildSeries();
  placeSpan();
}

// A gap event ends the line of every reading; the next reading starts a new segment.
void HistoryWindow::rebuildSeries() {
  const history::Ring<Entry>& entries = unit_.history.entries();
  std::array<std::vector<QList<QPointF>>, 3> segments{};  // position, temperature, steps
  std::array<bool, 3> open{};
  QList<QPointF> moves, writes, switches, lineEvents;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const qreal at = static_cast<qreal>(msOf(entry.at));
    if (history::isReading(entry.kind)) {
      const std::size_t which =
          static_cast<std::size_t>(entry.kind) - static_cast<std::size_t>(EntryKind::Position);
      if (!open[which]) segments[which].emplace_back();
      open[which] = true;
      segments[which].back().append(QPointF(at, entry.value));
      continue;
    }
    if (history::startsGap(entry.kind)) open = {};
    switch (entry.kind) {
      case EntryKind::Move:
        moves.append(QPointF(at, moveRow));
        break;
      case EntryKind::SettingsWritten:
        writes.append(QPointF(at, writeRow));
        break;
      case EntryKind::CompensationOn:
      case EntryKind::CompensationOff:
        switches.append(QPointF(at, compensationRow));
        break;
      case EntryKind::LineLost:
      case EntryKind::NotAnswering:
        lineEvents.append(QPointF(at, lineRow));
        break;
      default:
        break;
    }
  }
  fillPool(positions_, segments[0], positionAxis_, "position", QStringLiteral("Position [mm]"),
           positionColour);
  fillPool(temperatures_, segments[1], temperatureAxis_, "temperature", QStringLiteral("Temperature [°C]"),
           temperatureColour);
  fillPool(steps_, segments[2], stepAxis_, "steps", QStringLiteral("Step count"), stepColour);
  moveMarks_->replace(moves);
  writeMarks_->replace(writes);
  compensationMarks_->replace(switches);
  lineMarks_->replace(lineEvents);
  for (QLineSeries* series : steps_.segments) series->setVisible(showSteps_->isChecked());
}

// Segment series are kept and refilled, so that a redraw makes no new series unless a gap came.
void HistoryWindow::fillPool(Pool& pool, const std::vector<QList<QPointF>>& segments, QValueAxis* axis,
                             const char* name, const QString& label, const QColor& colour) {
  while (pool.segments.size() < std::max<std::size_t>(segments.size(), 1)) {
    auto* series = new QLineSeries(chart_);
    series->setObjectName(QString::fromLatin1(name));
    series->setName(label);
    series->setColor(colour);
    chart_->addSeries(series);
    series->attachAxis(timeAxis_);
    series->attachAxis(axis);
    // One entry in the legend for all segments of a value.
    if (!pool.segments.empty()) {
      for (QLegendMarker* marker : chart_->legend()->markers(series)) marker->setVisible(false);
    }
    pool.segments.push_back(series);
  }
  for (std::size_t i = 0; i < pool.segments.size(); ++i) {
    pool.segments[i]->replace(i < segments.size() ? segments[i] : QList<QPointF>{});
  }
}

// Everything kept, unless the user zoomed into a span.
void HistoryWindow::placeSpan() {
  const history::Ring<Entry>& entries = unit_.history.entries();
  std::pair<qint64, qint64> span;
  if (zoom_) {
    span = *zoom_;
  } else if (entries.empty()) {
    const qint64 now = msOf(unit_.shared.platform.clock().utcNow());
    span = {now - leastTimeSpanMs, now};
  } else {
    const qint64 first = msOf(entries.front().at);
    span = {first, std::max(msOf(entries.back().at), first + leastTimeSpanMs)};
  }
  span_ = span;
  placingSpan_ = true;
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(span.first),
                      QDateTime::fromMSecsSinceEpoch(span.second));
  timeAxis_->setFormat(span.second - span.first <= 15 * leastTimeSpanMs ? QStringLiteral("HH:mm:ss")
                                                                        : QStringLiteral("HH:mm"));
  placingSpan_ = false;
  fitAxesToSpan();
  showFit();
}

void HistoryWindow::fitAxesToSpan() {
  const history::Ring<Entry>& entries = unit_.history.entries();
  std::array<Extent, 3> extents{};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const qint64 at = msOf(entry.at);
    if (!history::isReading(entry.kind) || at < span_.first || at > span_.second) continue;
    extents[static_cast<std::size_t>(entry.kind) - static_cast<std::size_t>(EntryKind::Position)].take(
        entry.value);
  }
  placeValueAxis(positionAxis_, extents[0], leastPositionSpanMm);
  placeValueAxis(temperatureAxis_, extents[1], leastTemperatureSpanC);
  placeValueAxis(stepAxis_, extents[2], leastStepSpan);
}

void HistoryWindow::showFit() {
  const char separator = unit_.shared.values.decimalSeparator;
  const std::optional<history::FittedCoefficient> fit = history::fitCoefficient(
      unit_.history.entries(), history::UtcTime{std::chrono::milliseconds{span_.first}},
      history::UtcTime{std::chrono::milliseconds{span_.second}});
  if (fit) {
    // Shown as the panel shows a coefficient, as a size; the tool tip tells which way the focuser went.
    fitText_->setText(QStringLiteral("Fitted coefficient: %1 mm/°C from %2 points")
                          .arg(decimalText(std::fabs(fit->mmPerDegree), 3, separator))
                          .arg(fit->points));
    fitText_->setToolTip(fit->mmPerDegree <= 0 ? QStringLiteral("The focuser went out as it cooled.")
                                               : QStringLiteral("The focuser went in as it cooled."));
  } else {
    fitText_->setText(QStringLiteral("Fitted coefficient: none (no temperature change without a move)"));
    fitText_->setToolTip(QString());
  }
  unitCoefficientText_->setText(
      QStringLiteral("Coefficient of the unit: %1 mm/°C").arg(unit_.controls.Text3->text()));
}

void HistoryWindow::zoomTo(qint64 from, qint64 to) {
  if (to <= from) return;
  zoom_ = std::make_pair(from, to);
  placeSpan();
}

void HistoryWindow::resetZoom() {
  zoom_.reset();
  placeSpan();
}

// A drag across the plot zooms the time axis; the span it leaves becomes the one shown.
void HistoryWindow::onTimeRangeChanged() {
  if (placingSpan_) return;
  zoomTo(timeAxis_->min().toMSecsSinceEpoch(), timeAxis_->max().toMSecsSinceEpoch());
}

void HistoryWindow::onShowStepsToggled(bool shown) {
  stepAxis_->setVisible(shown);
  for (QLineSeries* series : steps_.segments) series->setVisible(shown);
}

void HistoryWindow::exportCsv() {
  const std::string number = std::to_string(unit_.index + 1);
  const std::optional<std::filesystem::path> path = unit_.shared.platform.exportFiles().askSavePath(
      "Export the history of Focuser unit " + number, "focuser-unit-" + number + "-history.csv",
      "CSV files (*.csv)");
  if (!path) return;
  if (unit_.shared.platform.exportFiles().writeFile(
          *path, history::csvText(unit_.history.entries(), unit_.index + 1)))
    return;
  unit::tellUser(unit_.shared,
                 "The history of Focuser unit " + number + " could not be written to " + path->string() +
                     ". It is still kept: choose another file and export it again.",
                 platform::BoxIcon::Exclamation);
}

void HistoryWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
  redraw_->start();
}

void HistoryWindow::hideEvent(QHideEvent* event) {
  redraw_->stop();
  QWidget::hideEvent(event);
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
  emit closing(size());
  QWidget::closeEvent(event);
}

}  // namespace merovan::app
