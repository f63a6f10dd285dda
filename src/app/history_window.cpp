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
#include <utility>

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
// Following the readings, the time axis reaches this share of the span beyond the newest reading when it
// moves, so that it moves once every few readings on a young night, not at each one.
constexpr qint64 timeAxisLeadShare = 16;

// A little under the plot's width in pixels at the size the window opens with (about 700): every line is
// laid out again at each change, at a cost that grows with its points. A column holds at most
// pointsPerColumn points of a line, so a full ring is a couple of thousand points a value, not 65,536.
constexpr std::int64_t plotColumns = 600;
// Unzoomed, the span grows with every reading; the columns reach a quarter further, so that the lines are
// built anew only when the span has grown by a quarter, not at each reading.
constexpr std::int64_t liveColumns = plotColumns + plotColumns / 4;
// A span with no more readings than this draws every one of them.
constexpr std::size_t rawPointLimit = plotColumns * history::pointsPerColumn;
// Qt lays out and paints a whole series again when one point of it changes, and paints every series whose
// extent meets the area to redraw, at a cost that grows with its points. A line is drawn in chunks of at
// most this many points: a new reading redraws the last chunk and those beside it, a few hundred points
// rather than the thousands of the line.
constexpr std::size_t chunkPoints = 128;

// Chunk c of a segment holds its points from c * (chunkPoints - 1) on, the first of them shared with the
// chunk before, so that the line is whole.
constexpr std::size_t chunkStart(std::size_t chunk) {
  return chunk * (chunkPoints - 1);
}
constexpr std::size_t chunksFor(std::size_t points) {
  return points <= 1 ? points : (points - 2) / (chunkPoints - 1) + 1;
}

// Once the ring is full, every reading drops the oldest entry, and the fit must start again from the
// oldest one kept: a walk over the whole ring. It is done at most this often; in between, the fit takes
// the new readings and still holds the few dropped ones, at the far left of a night's plot.
constexpr std::chrono::seconds refitPeriod{30};

// The marks lie in rows along the bottom of the plot, on an axis of their own from 0 to 1: moves, writes,
// compensation switches and line events.
constexpr std::array<double, 4> markRows{0.03, 0.07, 0.11, 0.15};

// Which row an event is marked in, if any.
std::optional<std::size_t> markRowOf(EntryKind kind) {
  switch (kind) {
    case EntryKind::Move:
      return 0;
    case EntryKind::SettingsWritten:
      return 1;
    case EntryKind::CompensationOn:
    case EntryKind::CompensationOff:
      return 2;
    case EntryKind::LineLost:
    case EntryKind::NotAnswering:
      return 3;
    default:
      return std::nullopt;
  }
}

const QColor positionColour(0x1f, 0x5f, 0xbf);
const QColor temperatureColour(0xd0, 0x40, 0x20);
const QColor stepColour(0x60, 0x60, 0x60);

qint64 msOf(history::UtcTime at) {
  return at.time_since_epoch().count();
}

QPointF plotPointOf(const history::PlotPoint& point) {
  return QPointF(static_cast<qreal>(point.atMs), point.value);
}

QList<QPointF> plotPointsOf(history::PlotSegment::const_iterator from,
                            history::PlotSegment::const_iterator to) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(to - from));
  for (auto point = from; point != to; ++point) points.append(plotPointOf(*point));
  return points;
}

// The values' extent with a margin, and at least `leastSpan` wide.
std::pair<double, double> valueRangeOf(const history::SlidingExtent& extent, double leastSpan) {
  if (extent.empty()) return {0, 1};
  const double spread = extent.highest() - extent.lowest();
  if (spread < leastSpan) {
    const double middle = (extent.highest() + extent.lowest()) / 2;
    return {middle - leastSpan / 2, middle + leastSpan / 2};
  }
  return {extent.lowest() - spread * paddingShare, extent.highest() + spread * paddingShare};
}

// Every new range of an axis lays out every line on it again, which costs as much as the lines hold
// points; a change of less than a pixel at both ends is left for the next one that shows. `pixels` is
// the axis's length on the screen, 0 before it is laid out.
template <class Number>
bool movesByAPixel(std::pair<Number, Number> shown, std::pair<Number, Number> wanted, double pixels) {
  if (!(pixels > 0)) return shown != wanted;
  const double pixel = static_cast<double>(shown.second - shown.first) / pixels;
  return std::fabs(static_cast<double>(wanted.first - shown.first)) >= pixel ||
         std::fabs(static_cast<double>(wanted.second - shown.second)) >= pixel;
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
  redraw_->setTickHandler([this] { onRedrawTick(); });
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
  unit_.history.setAddedHandler({});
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
  values_ = {
      Pool{"position",
           QStringLiteral("Position [mm]"),
           positionColour,
           EntryKind::Position,
           positionAxis_,
           {},
           {}},
      Pool{"temperature",
           QStringLiteral("Temperature [°C]"),
           temperatureColour,
           EntryKind::Temperature,
           temperatureAxis_,
           {},
           {}},
      Pool{"steps", QStringLiteral("Step count"), stepColour, EntryKind::StepCount, stepAxis_, {}, {}}};
  // The values first, so that the legend names them first.
  for (Pool& pool : values_) pool.chunks.push_back({addChunk(pool, 0, 0)});
  marks_ = {addMarks("moves", QStringLiteral("Motion command"), QScatterSeries::MarkerShapeTriangle,
                     QColor(0x80, 0x30, 0xa0)),
            addMarks("writes", QStringLiteral("Settings written"), QScatterSeries::MarkerShapeRectangle,
                     QColor(0x2e, 0x8b, 0x57)),
            addMarks("compensation", QStringLiteral("Compensation switched"), QScatterSeries::MarkerShapeStar,
                     QColor(0xc0, 0x80, 0x00)),
            addMarks("line", QStringLiteral("Line lost or no answer"), QScatterSeries::MarkerShapeCircle,
                     QColor(0xc0, 0x20, 0x20))};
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

// New entries are added to the end of the lines while the lines' columns still hold the span; entries
// that came and went unseen, or a span grown past the columns, build the lines anew.
bool HistoryWindow::refresh() {
  const std::uint64_t revision = unit_.history.revision();
  if (drawnRevision_ == revision) return false;
  const std::optional<std::uint64_t> drawn = std::exchange(drawnRevision_, revision);
  span_ = spanWanted();
  const std::uint64_t fresh = drawn ? revision - *drawn : 0;
  const bool following = drawn && fresh <= unit_.history.entries().size() && linesHoldSpan();
  placeTimeAxis(!following);
  if (following) {
    followNewEntries(static_cast<std::size_t>(fresh));
  } else {
    rebuildSeries();
  }
  placeValueAxes(!following);
  refitIfDropped();
  showFit();
  return true;
}

// Every wake-up of the program costs it far more than the check itself, its caches gone cold: a tick
// that finds nothing new puts the timer to sleep until the history brings something.
void HistoryWindow::onRedrawTick() {
  if (!refresh()) {
    redraw_->stop();
  } else if (redraw_->interval() != historyRedrawPeriod) {
    redraw_->setInterval(historyRedrawPeriod);
  }
}

// The tick that falls next, as if the timer had never slept.
void HistoryWindow::wakeForNextTick() {
  if (redraw_->isActive()) return;
  const std::chrono::milliseconds since =
      (unit_.shared.platform.clock().now() - shownAt_) % historyRedrawPeriod;
  redraw_->setInterval(historyRedrawPeriod - since);
  redraw_->start();
}

const Entry& HistoryWindow::readEntry(std::size_t index) {
  ++entriesRead_;
  return unit_.history.entries()[index];
}

// Everything kept, unless the user zoomed into a span.
std::pair<qint64, qint64> HistoryWindow::spanWanted() const {
  const history::Ring<Entry>& entries = unit_.history.entries();
  if (zoom_) return *zoom_;
  if (entries.empty()) {
    const qint64 now = msOf(unit_.shared.platform.clock().utcNow());
    return {now - leastTimeSpanMs, now};
  }
  const qint64 first = msOf(entries.front().at);
  return {first, std::max(msOf(entries.back().at), first + leastTimeSpanMs)};
}

// Every move of the time axis lays out and paints the whole plot again, its labels too. Unzoomed, the span
// grows with every reading: while the window follows the readings, the axis's start follows the oldest one
// when the move shows, and its end moves only when the newest reading passes it, then by a share of the
// span beyond it. A span drawn anew (opening, zoom, reset) is shown exactly.
void HistoryWindow::placeTimeAxis(bool exactly) {
  const std::pair<qint64, qint64> shown{timeAxis_->min().toMSecsSinceEpoch(),
                                        timeAxis_->max().toMSecsSinceEpoch()};
  if (shown == span_) return;
  std::pair<qint64, qint64> placed = span_;
  if (!exactly) {
    const bool endPassed = span_.second > shown.second;
    const std::pair<qint64, qint64> startFollowed{span_.first, shown.second};
    if (!endPassed && !movesByAPixel(shown, startFollowed, chart_->plotArea().width())) return;
    placed.second =
        endPassed ? span_.second + (span_.second - span_.first) / timeAxisLeadShare : shown.second;
  }
  placingSpan_ = true;
  timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(placed.first),
                      QDateTime::fromMSecsSinceEpoch(placed.second));
  const QString format = placed.second - placed.first <= 15 * leastTimeSpanMs ? QStringLiteral("HH:mm:ss")
                                                                              : QStringLiteral("HH:mm");
  if (timeAxis_->format() != format) timeAxis_->setFormat(format);
  placingSpan_ = false;
}

// A zoomed span stays where it is: what comes after it is cut to the reading that leads the line out.
// Unzoomed, the span's end follows the readings, and the columns hold it until it reaches their end. The
// oldest readings that a full ring drops stay drawn left of the axis until then, where nothing shows them.
bool HistoryWindow::linesHoldSpan() const {
  if (zoom_) return true;
  for (const Pool& pool : values_) {
    if (!pool.reduction || pool.reduction->pastEnd() || span_.second >= pool.reduction->columns().endMs())
      return false;
  }
  return true;
}

// A gap event ends the line of every reading; the next reading starts a new segment.
void HistoryWindow::rebuildSeries() {
  history::PlotColumns columns = history::columnsOver(span_.first, span_.second, plotColumns);
  if (!zoom_) columns.count = liveColumns;
  for (Pool& pool : values_) pool.reduction.emplace(columns, rawPointLimit);
  extents_ = {};
  startFit();
  std::array<QList<QPointF>, markRows.size()> marks;
  for (std::size_t i = 0; i < unit_.history.entries().size(); ++i) {
    const Entry& entry = readEntry(i);
    takeIntoSpan(entry);
    if (const std::optional<std::size_t> row = markRowOf(entry.kind))
      marks[*row].append(QPointF(static_cast<qreal>(msOf(entry.at)), markRows[*row]));
  }
  for (Pool& pool : values_) {
    pool.reduction->takeChange();
    showSegments(pool, {});
  }
  for (std::size_t row = 0; row < marks.size(); ++row) marks_[row]->replace(marks[row]);
}

// The last `fresh` entries of the ring, which came since the lines were last drawn.
void HistoryWindow::followNewEntries(std::size_t fresh) {
  const std::size_t size = unit_.history.entries().size();
  for (std::size_t i = size - fresh; i < size; ++i) {
    const Entry& entry = readEntry(i);
    takeIntoSpan(entry);
    if (const std::optional<std::size_t> row = markRowOf(entry.kind))
      marks_[*row]->append(static_cast<qreal>(msOf(entry.at)), markRows[*row]);
  }
  for (Pool& pool : values_) {
    if (const std::optional<history::PlotReduction::Change> change = pool.reduction->takeChange())
      showSegments(pool, *change);
  }
}

// Chunk series are kept and refilled, so that a redraw makes no new series unless a line grew or a gap
// came. Each tells its segment and its place in it.
QLineSeries* HistoryWindow::addChunk(const Pool& pool, std::size_t segment, std::size_t chunk) {
  auto* series = new QLineSeries(chart_);
  series->setObjectName(QString::fromLatin1(pool.name));
  series->setProperty("segment", static_cast<qulonglong>(segment));
  series->setProperty("chunk", static_cast<qulonglong>(chunk));
  series->setName(pool.label);
  series->setColor(pool.colour);
  chart_->addSeries(series);
  series->attachAxis(timeAxis_);
  series->attachAxis(pool.axis);
  // The step count is there to be shown, not shown at first.
  series->setVisible(pool.kind != EntryKind::StepCount || (showSteps_ && showSteps_->isChecked()));
  // One entry in the legend for all the series of a value.
  if (segment > 0 || chunk > 0) {
    for (QLegendMarker* marker : chart_->legend()->markers(series)) marker->setVisible(false);
  }
  return series;
}

// Each chunk from the change on takes what its part of the segment holds: from its start, it is replaced
// whole; from further on, only the points that differ are replaced and the rest added or removed.
void HistoryWindow::showSegments(Pool& pool, history::PlotReduction::Change from) {
  const std::vector<history::PlotSegment>& segments = pool.reduction->segments();
  if (pool.chunks.size() < segments.size()) pool.chunks.resize(segments.size());
  const history::PlotSegment none;
  for (std::size_t s = from.segment; s < pool.chunks.size(); ++s) {
    const history::PlotSegment& points = s < segments.size() ? segments[s] : none;
    std::vector<QLineSeries*>& chunks = pool.chunks[s];
    const std::size_t wantedChunks = chunksFor(points.size());
    while (chunks.size() < wantedChunks) chunks.push_back(addChunk(pool, s, chunks.size()));
    const std::size_t unchanged = s == from.segment ? from.point : 0;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
      const std::size_t begin = std::min(chunkStart(c), points.size());
      const std::size_t end = c < wantedChunks ? std::min(begin + chunkPoints, points.size()) : begin;
      QLineSeries* series = chunks[c];
      const int shown = series->count();
      const int wanted = static_cast<int>(end - begin);
      if (end <= unchanged && shown == wanted) continue;
      const int first = std::min(static_cast<int>(unchanged > begin ? unchanged - begin : 0), shown);
      if (shown == 0 && wanted == 0) continue;
      const auto at = [&](std::size_t i) { return points.begin() + static_cast<std::ptrdiff_t>(begin + i); };
      // Qt adds a list point by point, each one laying out the whole series again: a series taken from
      // its start is handed its points at once.
      if (first == 0) {
        series->replace(plotPointsOf(at(0), at(static_cast<std::size_t>(wanted))));
        continue;
      }
      for (int i = first; i < std::min(shown, wanted); ++i) {
        const QPointF point = plotPointOf(*at(static_cast<std::size_t>(i)));
        if (series->at(i) != point) series->replace(i, point);
      }
      if (shown > wanted) series->removePoints(wanted, shown - wanted);
      if (wanted > shown)
        series->append(
            plotPointsOf(at(static_cast<std::size_t>(shown)), at(static_cast<std::size_t>(wanted))));
    }
  }
}

// Everything the ring holds is drawn for the new span, so what came since the last redraw is drawn too and
// counts as drawn: the next redraw must not add it again.
void HistoryWindow::drawSpanAnew() {
  drawnRevision_.reset();
  refresh();
}

// An entry of the history, in the ring's order, taken into the lines, the axes' extents and the fit of the
// span. Unzoomed, the span reaches to the newest reading whatever comes, so the fit has no end.
void HistoryWindow::takeIntoSpan(const Entry& entry) {
  for (Pool& pool : values_) history::feedEntry(*pool.reduction, entry, pool.kind);
  fitter_->take(entry);
  const qint64 at = msOf(entry.at);
  if (!history::isReading(entry.kind) || at < span_.first || at > span_.second) return;
  extents_[static_cast<std::size_t>(entry.kind) - static_cast<std::size_t>(EntryKind::Position)].add(
      at, entry.value);
}

void HistoryWindow::placeValueAxes(bool exactly) {
  for (history::SlidingExtent& extent : extents_) extent.dropBefore(span_.first);
  const std::array<std::pair<QValueAxis*, double>, 3> axes{{{positionAxis_, leastPositionSpanMm},
                                                            {temperatureAxis_, leastTemperatureSpanC},
                                                            {stepAxis_, leastStepSpan}}};
  for (std::size_t i = 0; i < axes.size(); ++i) {
    QValueAxis* axis = axes[i].first;
    const std::pair<double, double> wanted = valueRangeOf(extents_[i], axes[i].second);
    const std::pair<double, double> shown{axis->min(), axis->max()};
    if (exactly || movesByAPixel(shown, wanted, chart_->plotArea().height()))
      axis->setRange(wanted.first, wanted.second);
  }
}

void HistoryWindow::startFit() {
  const history::Ring<Entry>& entries = unit_.history.entries();
  fitter_.emplace(
      history::UtcTime{std::chrono::milliseconds{span_.first}},
      zoom_ ? history::UtcTime{std::chrono::milliseconds{span_.second}} : history::UtcTime::max());
  fitDropped_ = entries.pushed() - entries.size();
  fitBegan_ = unit_.shared.platform.clock().now();
}

// The fit goes by the readings before the span too (the temperature a position is paired with, the
// motion command it settles after), and its sums cannot give back a reading exactly: once the ring has
// dropped its oldest entries, the fit starts again from the oldest one kept, at most every refitPeriod.
void HistoryWindow::refitIfDropped() {
  const history::Ring<Entry>& entries = unit_.history.entries();
  if (entries.pushed() - entries.size() == fitDropped_) return;
  if (unit_.shared.platform.clock().now() - fitBegan_ < refitPeriod) return;
  startFit();
  entriesRead_ += fitter_->takeAll(entries);
}

void HistoryWindow::showFit() {
  const char separator = unit_.shared.values.decimalSeparator;
  const std::optional<history::FittedCoefficient> fit = fitter_->result();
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
  drawSpanAnew();
}

void HistoryWindow::resetZoom() {
  zoom_.reset();
  drawSpanAnew();
}

// A drag across the plot zooms the time axis; the span it leaves becomes the one shown.
void HistoryWindow::onTimeRangeChanged() {
  if (placingSpan_) return;
  zoomTo(timeAxis_->min().toMSecsSinceEpoch(), timeAxis_->max().toMSecsSinceEpoch());
}

void HistoryWindow::onShowStepsToggled(bool shown) {
  stepAxis_->setVisible(shown);
  for (const std::vector<QLineSeries*>& chunks : values_[2].chunks) {
    for (QLineSeries* series : chunks) series->setVisible(shown);
  }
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
  shownAt_ = unit_.shared.platform.clock().now();
  redraw_->setInterval(historyRedrawPeriod);
  redraw_->start();
  unit_.history.setAddedHandler([this] { wakeForNextTick(); });
}

void HistoryWindow::hideEvent(QHideEvent* event) {
  unit_.history.setAddedHandler({});
  redraw_->stop();
  QWidget::hideEvent(event);
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
  emit closing(size());
  QWidget::closeEvent(event);
}

}  // namespace merovan::app
