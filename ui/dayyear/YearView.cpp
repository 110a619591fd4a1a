/*
 * Computes a year's sun table and colour bands on a worker thread and shows them as a chart over a
 * table, with exports to CSV, PNG and SVG. Start makes a job that worker and window share, the
 * worker fills its rows and bands, and Finished moves them into the view's members on the window's
 * thread. Table, chart, text alternative and exports then read only those members, so the last
 * finished year stays on show while another is computed or after a cancel. A new Start replaces
 * the running job, whose result is then dropped. The export functions return an empty text on
 * success and the reason on failure.
 */
#include "ui/dayyear/YearView.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>
#include <QtMath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "sky/Columns.h"
#include "sky/Csv.h"
#include "ui/dayyear/ChartParts.h"
#include "ui/dayyear/Exports.h"

namespace tarvek {

namespace {

constexpr int kRasterRows = 288;  // five minutes a row of the year's picture

}  // namespace

// One computation, held through a shared pointer by the view, the worker and the finished handler,
// so a replaced job lives until its worker ends. The window's thread reads the three atomics while
// the worker runs; rows and bands are plain data and may be read only once the future has
// finished. Year and zone are set before the worker starts.
struct CYearView::YearJob {
  std::atomic<bool> cancel{false};
  std::atomic<int> done{0};
  std::atomic<int> total{0};
  std::vector<YearRow> rows;
  YearBands bands;
  QFuture<void> future;
  QElapsedTimer started;
  QString zone;
  int year = 0;
};

CYearView::CYearView(QWidget* parent) : QWidget(parent) {
  m_pYear = new QSpinBox;
  // The year comes with the first Calculate's date.
  m_pYear->setRange(1900, 2100);
  // With tracking off a typed year is reported once the entry is finished, not at each digit, so
  // it asks for one computation.
  m_pYear->setKeyboardTracking(false);
  auto* yearLabel = new QLabel(QStringLiteral("Y&ear:"));
  yearLabel->setBuddy(m_pYear);
  // A change by the user only asks for a year; Start must be called from outside and reads the
  // year from this box.
  connect(m_pYear, &QSpinBox::valueChanged, this, [this] { emit yearAsked(); });
  m_pProgress = new QProgressBar;
  m_pProgress->setRange(0, 365);
  m_pProgress->hide();
  m_pCancel = new QPushButton(QStringLiteral("Cancel"));
  m_pCancel->hide();
  connect(m_pCancel, &QPushButton::clicked, this, [this] { Cancel(); });
  m_pTimetable = new QPushButton(QStringLiteral("Ti&metable"));
  m_pTimetable->setToolTip(
      QStringLiteral("The year's sunrise, sunset and your own events as a calendar to import, "
                     "or as a printed table a month a page"));
  m_pTimetable->setEnabled(false);
  auto* timetable = new QMenu(m_pTimetable);
  timetable->addAction(QStringLiteral("Save as &calendar (ICS)..."), this, [this] { emit timetableAsked(false); });
  timetable->addAction(QStringLiteral("Save as printed &table (PDF)..."), this, [this] { emit timetableAsked(true); });
  m_pTimetable->setMenu(timetable);
  m_pCsv = new QPushButton(QStringLiteral("Export &CSV..."));
  m_pCsv->setEnabled(false);
  // Only the path is handed out here; the file itself is written by ExportCsv. The offered name
  // takes the year of the table on show, which may differ from the one in the box.
  connect(m_pCsv, &QPushButton::clicked, this, [this] {
    const QString path =
        AskSavePath(this, QStringLiteral("Export the year's table"),
                    QStringLiteral("sun-%1_%2.csv").arg(m_shownYear).arg(m_whereName), QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) emit csvAsked(path);
  });
  m_pPng = new QPushButton(QStringLiteral("Save as &PNG..."));
  m_pSvg = new QPushButton(QStringLiteral("Save as &SVG..."));
  for (QPushButton* b : {m_pPng, m_pSvg}) {
    b->setEnabled(false);
    // The comparison is made when the button is connected, so each button's handler keeps its own
    // true or false.
    connect(b, &QPushButton::clicked, this, [this, svg = b == m_pSvg] { SavePicture(svg); });
  }
  m_pProgressTimer = new QTimer(this);
  m_pProgressTimer->setInterval(50);
  // The worker never touches the widgets: this timer looks at its counters every 50 ms. The bar
  // and Cancel stay hidden until the job has run for kProgressDelayMs, so a quick year shows
  // neither.
  connect(m_pProgressTimer, &QTimer::timeout, this, [this] {
    if (!m_job || !m_yearRunning) return;
    if (m_job->started.elapsed() >= kProgressDelayMs) {
      m_pProgress->show();
      m_pCancel->show();
    }
    // The total is 0 until the first progress report. A bar whose minimum and maximum are both 0
    // turns into a busy indicator, so the old maximum stays until then.
    if (m_job->total > 0) m_pProgress->setMaximum(m_job->total);
    m_pProgress->setValue(m_job->done);
  });

  auto* row = new QHBoxLayout;
  row->addWidget(yearLabel);
  row->addWidget(m_pYear);
  row->addWidget(m_pProgress, 1);
  row->addWidget(m_pCancel);
  row->addStretch(1);
  row->addWidget(m_pPng);
  row->addWidget(m_pSvg);
  row->addWidget(m_pCsv);
  row->addWidget(m_pTimetable);

  m_pChart = new QChart;
  m_pChart->legend()->setAlignment(Qt::AlignBottom);
  m_pView = new QChartView(m_pChart);
  m_pView->setMinimumHeight(320);
  // Never drawn itself: the item only carries the unscaled picture under data key 0, from which
  // PlaceRaster makes the plot's background.
  m_pRaster = new QGraphicsPixmapItem(m_pChart);  // holds the bands at one pixel a day
  m_pRaster->setVisible(false);
  // A resize or a new layout moves the plot area, and the background must be scaled and shifted
  // again to stay under the lines.
  connect(m_pChart, &QChart::plotAreaChanged, this, [this] { PlaceRaster(); });
  const auto swatch = [](const QColor& c) {
    return QStringLiteral("<span style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span>").arg(c.name());
  };
  // The words follow the order of kBandColours, as do the names in CaptionAt; a change of that
  // order has to be made in both.
  auto* key =
      new QLabel(QStringLiteral("%1 day (sunrise to sunset, with refraction) &nbsp; %2 civil &nbsp; %3 nautical "
                                "&nbsp; %4 astronomical twilight &nbsp; %5 night")
                     .arg(swatch(kBandColours[0]), swatch(kBandColours[1]), swatch(kBandColours[2]),
                          swatch(kBandColours[3]), swatch(kBandColours[4])));
  key->setWordWrap(true);

  // These columns and headers stand only until the first result; FillTable then takes both their
  // number and their texts from the computed rows.
  m_pTable = new QTableWidget(0, 13);
  m_pTable->setHorizontalHeaderLabels(
      {QStringLiteral("Date"), QStringLiteral("Twilight start\nwithout air"),
       QStringLiteral("Twilight start\nrefracted"), QStringLiteral("Sunrise\nwithout air"),
       QStringLiteral("Sunrise\nrefracted"), QStringLiteral("Solar noon"), QStringLiteral("Sunset\nwithout air"),
       QStringLiteral("Sunset\nrefracted"), QStringLiteral("Twilight end\nwithout air"),
       QStringLiteral("Twilight end\nrefracted"), QStringLiteral("Day length\nwithout air"),
       QStringLiteral("Day length\nrefracted"), QStringLiteral("Kind of day")});
  // The dates stand in the row header, which stays in sight when the table
  // scrolls sideways; the first column holds them too, hidden, so that the
  // columns stay the CSV's.
  m_pTable->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_pTable->setAccessibleName(QStringLiteral("Table of the year"));
  m_pTable->setAccessibleDescription(QStringLiteral("Every day of the year: the columns of the CSV export"));
  m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* chartBox = new QWidget;
  auto* chartLayout = new QVBoxLayout(chartBox);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->addWidget(m_pView, 1);
  chartLayout->addWidget(key);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(chartBox);
  split->addWidget(m_pTable);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);
  m_pSplit = split;
  // Room for the header, six rows and the frame above and below, so the splitter cannot squeeze
  // the table to less.
  m_pTable->setMinimumHeight(m_pTable->horizontalHeader()->sizeHint().height() +
                             6 * m_pTable->verticalHeader()->defaultSectionSize() + 2 * m_pTable->frameWidth());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(split, 1);
}

// Call on the window's thread, with the year already in the box (see SetYear). A running job is
// told to stop but not waited for: it works on in its own data, and Finished ignores it because
// m_job no longer points to it. The exports are off from here until a job completes; after a
// cancel they stay off.
void CYearView::Start(const Observation& observation, const CClockChoice& clock,
                      const std::shared_ptr<const VisibleSkyline>& skyline, const QString& whereName,
                      const QString& where, const std::shared_ptr<const std::vector<CustomEvent>>& events) {
  m_whereName = whereName;
  m_where = where;
  if (m_job) m_job->cancel = true;
  auto job = std::make_shared<YearJob>();
  job->year = m_pYear->value();
  job->zone = Q(clock.Name());
  job->started.start();
  m_job = job;
  m_yearRunning = true;
  for (QPushButton* b : {m_pCsv, m_pPng, m_pSvg, m_pTimetable}) b->setEnabled(false);
  m_pProgress->setValue(0);
  m_pProgressTimer->start();
  auto* watcher = new QFutureWatcher<void>(this);
  // Connected before setFuture below, so that even a job that ends at once is reported. The
  // handler runs on the window's thread and holds the job; the watcher is deleted later because it
  // is still sending its signal here.
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, job, watcher] {
    watcher->deleteLater();
    Finished(job);
  });
  // Everything is captured by value: the shared pointers keep the skyline and the events alive for
  // the whole run, and the worker needs no member of the view.
  job->future = QtConcurrent::run([job, observation, clock, skyline, events, pace = m_yearPace] {
    job->rows = ComputeYearTable(
        observation, clock, job->year, &job->cancel,
        [&job, &pace](int done, int total) {
          job->done = done;
          job->total = total;
          if (pace) pace();
        },
        skyline.get(), events && !events->empty() ? events.get() : nullptr);
    // The bands are computed from the finished rows, so this step must come second; it watches the
    // same cancel flag.
    job->bands = ComputeYearBands(observation, clock, job->rows, kRasterRows, &job->cancel);
  });
  watcher->setFuture(job->future);
}

// Only raises the flag. The widgets are put back by Finished, once the worker has returned.
void CYearView::Cancel() {
  if (m_job && m_yearRunning) m_job->cancel = true;
}

void CYearView::Finished(const std::shared_ptr<YearJob>& job) {
  if (job != m_job) return;  // a newer year's work has taken its place
  m_yearRunning = false;
  m_pProgressTimer->stop();
  m_pProgress->hide();
  m_pCancel->hide();
  // The flag decides, not how far the work got: a Cancel pressed after the last day was computed
  // but before this call still drops the result.
  if (job->cancel) {
    emit status(QStringLiteral("The table of %1 was cancelled.").arg(job->year), false);
  } else {
    // The members must be set before the three calls below, which read them and not the job. The
    // year comes from the job as well, since the box may have been changed meanwhile.
    m_yearRows = std::move(job->rows);
    m_yearBands = std::move(job->bands);
    m_yearZone = job->zone;
    m_shownYear = job->year;
    FillTable();
    FillChart();
    Describe();
    for (QPushButton* b : {m_pCsv, m_pPng, m_pSvg, m_pTimetable}) b->setEnabled(true);
  }
  // Sent after a finished and after a cancelled job, but not for one that was replaced.
  emit yearDone();
}

void CYearView::FillTable() {
  // The year's columns, as the CSV and the JSON have them.
  const std::vector<YearColumn> columns = YearColumnsOf(m_yearRows);
  const std::string zone = m_yearZone.toStdString();
  QTableWidget* table = m_pTable;
  // Several thousand cells are set one by one; without this the table could repaint in between.
  table->setUpdatesEnabled(false);
  table->clear();
  table->setColumnCount(static_cast<int>(columns.size()));
  QStringList headers;
  for (const YearColumn& c : columns) headers << Q(c.Header(zone));
  table->setHorizontalHeaderLabels(headers);
  table->setRowCount(static_cast<int>(m_yearRows.size()));
  for (int r = 0; r < table->rowCount(); ++r) {
    const YearRow& y = m_yearRows[static_cast<std::size_t>(r)];
    for (int c = 0; c < table->columnCount(); ++c) {
      table->setItem(r, c, new QTableWidgetItem(Q(columns[static_cast<std::size_t>(c)].cell(y).text)));
    }
  }
  // The row header names each row by its date, on screen and to a screen
  // reader.
  QStringList dates;
  // Reads the dates back from column 0, so it has to follow the loop that fills the cells.
  for (int r = 0; r < table->rowCount(); ++r) dates << table->item(r, 0)->text();
  table->setVerticalHeaderLabels(dates);
  table->setColumnHidden(0, true);
  table->resizeColumnsToContents();
  table->setUpdatesEnabled(true);
}

// Builds the whole chart anew from the stored rows, so it can be called at any time after a
// result, as FollowTheme does.
void CYearView::FillChart() {
  QChart* chart = m_pChart;
  chart->removeAllSeries();
  // removeAxis hands the axis back to the caller, who must delete it; otherwise each rebuild would
  // leave the old axes behind.
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  const int days = static_cast<int>(m_yearRows.size());
  auto* x = new QCategoryAxis;
  x->setRange(0.0, days);
  x->setStartValue(0.0);
  for (int month = 1; month <= 12; ++month) {
    // A category is given by its end, the day of the year on which the month closes: January 31 +
    // 1 - 1 = 31, February of a common year 28 + 32 - 1 = 59, December 365. The last one thus
    // meets the end of the axis.
    x->append(QLocale::c().monthName(month, QLocale::ShortFormat),
              QDate(m_shownYear, month, 1).daysInMonth() + QDate(m_shownYear, month, 1).dayOfYear() - 1);
  }
  x->setGridLineVisible(false);
  auto* y = new QValueAxis;
  y->setRange(0.0, 24.0);
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0.0);
  y->setTickInterval(3.0);
  y->setLabelFormat(QStringLiteral("%02.0f:00"));
  y->setTitleText(QStringLiteral("Local time, %1").arg(m_yearZone));
  y->setGridLineColor(QColor(255, 255, 255, 60));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);

  // Lines split where an event is missing or runs past midnight.
  auto lines = [&](auto moment, const QString& name, const QColor& colour, bool inLegend = true) {
    QLineSeries* s = nullptr;
    double last = 0.0;
    // Each piece of a split line is a series of its own. Only the first may stand in the legend,
    // and none where inLegend is false, since the flag then starts as true.
    bool named = !inLegend;
    for (int d = 0; d < days; ++d) {
      const Moment m = moment(m_yearRows[static_cast<std::size_t>(d)]);
      if (!m) {
        s = nullptr;
        continue;
      }
      // The moment is a fraction of a day and can lie outside 0 to 1; adding 48 hours first keeps
      // fmod from giving a negative hour. For example -0.02 gives -0.48, then 47.52 and 23.52;
      // 1.01 gives 24.24, then 72.24 and 0.24.
      const double h = std::fmod(m->shown * 24.0 + 48.0, 24.0);
      // A jump of more than three hours from one day to the next is taken as a passage over
      // midnight: from 23.9 to 0.1 a new piece begins, where a single series would draw a stroke
      // down the whole chart.
      if (s == nullptr || std::fabs(h - last) > 3.0) {
        s = Line(name, colour, 1.5, Qt::SolidLine);
        // The series must be in the chart before it can be attached to the axes or have its legend
        // entry hidden.
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        if (named) HideFromLegend(chart, s);
        named = true;
      }
      // Half a day is added to put the point in the middle of the day's column: 1 January lies at
      // 0.5.
      s->append(d + 0.5, h);
      last = h;
    }
  };
  // Index 1 of these pairs is the value with refraction, matching the daylight band of the key.
  lines([](const YearRow& r) { return r.sunrise[1]; }, QStringLiteral("Sunrise"), QColor(0xD0, 0x50, 0x00));
  lines([](const YearRow& r) { return r.sunset[1]; }, QStringLiteral("Sunset"), QColor(0x90, 0x20, 0x60));
  lines([](const YearRow& r) { return r.skipped ? Moment() : Moment(r.solarNoon); }, QStringLiteral("Solar noon"),
        QColor(0xC0, 0x00, 0x00));
  // Over a skyline, the visible sunrise and sunset.
  const auto visible = [](const YearRow& r, bool sunrise) {
    if (!r.visible) return Moment();
    const VisibleEvent* e = sunrise ? r.visible->refracted.Sunrise() : r.visible->refracted.Sunset();
    return e ? Moment(e->moment) : Moment();
  };
  if (std::any_of(m_yearRows.begin(), m_yearRows.end(), [](const YearRow& r) { return r.visible != nullptr; })) {
    lines([&](const YearRow& r) { return visible(r, true); }, QStringLiteral("Visible sunrise"),
          QColor(0x79, 0x55, 0x48));
    lines([&](const YearRow& r) { return visible(r, false); }, QStringLiteral("Visible sunset"),
          QColor(0x4B, 0x5E, 0x3A));
  }
  // The user's own events, a line for each half asked, in teal shades.
  const auto first = std::find_if(m_yearRows.begin(), m_yearRows.end(), [](const YearRow& r) { return r.custom; });
  if (first != m_yearRows.end() && first->custom->events) {
    const std::vector<CustomEvent>& events = *first->custom->events;
    for (std::size_t i = 0; i < events.size(); ++i) {
      // Four hues and three brightnesses repeat together only after twelve events. Event 5 gets
      // hue 170 + 12 = 182 and brightness 150 - 60 = 90.
      const QColor colour =
          QColor::fromHsv(170 + static_cast<int>(i % 4) * 12, 255, 150 - static_cast<int>(i % 3) * 30);
      for (const bool morning : {true, false}) {
        if (!(morning ? events[i].Morning() : events[i].Evening())) continue;
        const QString name = QStringLiteral("%1, %2").arg(
            Q(events[i].name), morning ? QStringLiteral("morning") : QStringLiteral("evening"));
        lines(
            [i, morning](const YearRow& r) {
              // A row without results for this event counts as a missing moment and breaks the
              // line there.
              if (!r.custom || i >= r.custom->days.size()) return Moment();
              return morning ? r.custom->days[i].morning.moment : r.custom->days[i].evening.moment;
            },
            name, colour);
      }
    }
  }
  // Without the hook the date is invalid and its year is 0, which matches no year the box allows,
  // so no mark is drawn.
  const QDate today = m_today ? m_today() : QDate();
  if (today.year() == m_shownYear) {
    auto* mark = Line(QStringLiteral("Today"), QColor(0x00, 0xA0, 0x40), 2.0, Qt::SolidLine);
    mark->append({QPointF(today.dayOfYear() - 0.5, 0.0), QPointF(today.dayOfYear() - 0.5, 24.0)});
    chart->addSeries(mark);
    mark->attachAxis(x);
    mark->attachAxis(y);
  }

  // The user's own twilight limit over the bands, and the days on which the
  // shown clock changes its offset (summer time begins or ends).
  lines([](const YearRow& r) { return r.twilightStart[1]; }, QStringLiteral("Twilight limit"),
        QColor(0xE8, 0xE8, 0xF0));
  lines([](const YearRow& r) { return r.twilightEnd[1]; }, QStringLiteral("Twilight limit"), QColor(0xE8, 0xE8, 0xF0),
        false);
  bool switchNamed = false;
  // Each day is compared with the one before, hence the start at 1. The mark stands at d, the left
  // edge of the first day with the new offset, not at the middle of its column.
  for (int d = 1; d < days; ++d) {
    const double before = m_yearRows[static_cast<std::size_t>(d - 1)].clock.offsetHours;
    const double after = m_yearRows[static_cast<std::size_t>(d)].clock.offsetHours;
    if (before == after) continue;
    auto* mark = Line(QStringLiteral("Clock change"), QColor(0xD0, 0x70, 0xD0), 1.0, Qt::DashLine);
    mark->append({QPointF(d, 0.0), QPointF(d, 24.0)});
    chart->addSeries(mark);
    mark->attachAxis(x);
    mark->attachAxis(y);
    if (switchNamed) HideFromLegend(chart, mark);
    switchNamed = true;
  }

  // The bands, one column a day, one row five minutes.
  QImage image(std::max(days, 1), kRasterRows, QImage::Format_RGB32);
  image.fill(kNightColour);
  // The number of days that have bands: 105120 entries at 288 a day make 365. Bands with another
  // number of rows count as none, because the loop below could not index them properly.
  const std::size_t banded =
      m_yearBands.rowsPerDay == kRasterRows ? m_yearBands.bands.size() / static_cast<std::size_t>(kRasterRows) : 0;
  for (int d = 0; d < days && static_cast<std::size_t>(d) < banded; ++d) {
    for (int row = 0; row < kRasterRows; ++row) {
      // Row 0 is the top of the picture, the end of the day.
      const SkyBand band = m_yearBands.At(static_cast<std::size_t>(d), kRasterRows - 1 - row);
      image.setPixelColor(d, row, kBandColours[static_cast<int>(band)]);
    }
  }
  // Stored unscaled, so each resize starts from the original and not from an already scaled copy.
  m_pRaster->setData(0, QPixmap::fromImage(image));
  chart->setTitle(QStringLiteral("The sun through %1").arg(m_shownYear));
  // Called directly, because a new year can leave the plot area as it was, and then
  // plotAreaChanged does not come.
  PlaceRaster();
}

// Runs on every change of the plot area and after each FillChart. Before the first result there is
// no picture, and it does nothing.
void CYearView::PlaceRaster() {
  const QPixmap source = m_pRaster->data(0).value<QPixmap>();
  const QRectF plot = m_pChart->plotArea();
  if (source.isNull() || plot.width() <= 0.0) return;
  // The time axis names its clock where the plot is high enough for it; the
  // status line above names it too.
  for (QAbstractAxis* axis : m_pChart->axes(Qt::Vertical)) {
    const QString full = QStringLiteral("Local time, %1").arg(m_yearZone);
    // The title runs upwards along the axis, so its text width is measured against the plot's
    // height.
    const QString wanted =
        QFontMetricsF(axis->titleFont()).horizontalAdvance(full) <= plot.height() ? full : QStringLiteral("Local time");
    // A new title can lay the chart out again and lead back here through plotAreaChanged; setting
    // it only when it differs lets that come to rest.
    if (axis->titleText() != wanted) axis->setTitleText(wanted);
  }
  // The plot area's own background, so that the grid and the lines lie on it.
  QBrush brush(source.scaled(plot.size().toSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // A brush's picture starts at the item's origin; the shift puts its corner on the plot's corner.
  brush.setTransform(QTransform::fromTranslate(plot.left(), plot.top()));
  m_pChart->setPlotAreaBackgroundBrush(brush);
  m_pChart->setPlotAreaBackgroundVisible(true);
}

void CYearView::Describe() {
  // The year chart's text alternative: what it shows, the shortest and the
  // longest day with refraction, and the days without sunrise or sunset.
  QString text = QStringLiteral(
                     "The sun through %1: for every day, the hours of day, civil, nautical and astronomical "
                     "twilight and night, with the lines of sunrise, sunset and solar noon, local time, %2. ")
                     .arg(m_shownYear)
                     .arg(m_yearZone);
  if (!m_yearRows.empty()) {
    auto date = [](const YearRow& r) { return QDate(r.year, r.month, r.day).toString(QStringLiteral("d MMMM")); };
    // The rows must not be empty, as both results are read. Among equal days this names the first
    // shortest and the last longest, so where several days last 24 hours the last of them is
    // given.
    const auto [shortest, longest] =
        std::minmax_element(m_yearRows.begin(), m_yearRows.end(),
                            [](const YearRow& a, const YearRow& b) { return a.dayLength[1] < b.dayLength[1]; });
    text += QStringLiteral("With refraction the shortest day is %1 (%2), the longest %3 (%4). ")
                .arg(date(*shortest), Length(shortest->dayLength[1]), date(*longest), Length(longest->dayLength[1]));
    const auto count = [this](DayKind kind) {
      return std::count_if(m_yearRows.begin(), m_yearRows.end(),
                           [kind](const YearRow& r) { return r.refractedKind == kind; });
    };
    if (const auto days = count(DayKind::kPolarDay)) text += QStringLiteral("%1 days of polar day. ").arg(days);
    if (const auto nights = count(DayKind::kPolarNight)) {
      text += QStringLiteral("%1 days of polar night. ").arg(nights);
    }
  }
  text += QStringLiteral("The table below lists every day.");
  m_pView->setAccessibleName(QStringLiteral("Chart of the year"));
  m_pView->setAccessibleDescription(text);
}

QString CYearView::ExportCsv(const QString& path) {
  if (m_yearRows.empty()) return QStringLiteral("there is no year's table to export yet");
  return SaveExport(path, YearTableCsv(m_yearRows, m_yearZone.toStdString()));
}

// Lays the key and the place's name out for a given width, starting at top. It is passed as a
// function to the picture helpers, which can ask for other widths than the screen's.
Caption CYearView::CaptionAt(double width, double top) const {
  const QString names[5] = {QStringLiteral("day (sunrise to sunset, with refraction)"), QStringLiteral("civil"),
                            QStringLiteral("nautical"), QStringLiteral("astronomical twilight"),
                            QStringLiteral("night")};
  std::vector<std::pair<QColor, QString>> keys;
  keys.reserve(5);
  for (int i = 0; i < 5; ++i) keys.emplace_back(kBandColours[i], names[i]);
  return MakeCaption(m_pChart, font(), m_where, width, top, std::move(keys));
}

QSize CYearView::DefaultPictureSize() const {
  // The namespace is needed: inside the class the plain name would find this member, which takes
  // no arguments.
  return tarvek::DefaultPictureSize(m_pChart->size(), m_pView->devicePixelRatioF(),
                                    [this](double w, double top) { return CaptionAt(w, top); });
}

PictureFrame CYearView::Frame(QSize pixels) const {
  const int line = fontMetrics().height();
  // The size passed is counted in text lines and so grows with the font: at a line height of 16 it
  // is 800 by 384.
  return FramePicture(pixels, DefaultPictureScale(m_pView->devicePixelRatioF()), QSizeF(line * 50, line * 24),
                      [this](double w, double top) { return CaptionAt(w, top); });
}

QString CYearView::ExportPng(const QString& path, QSize pixels) {
  if (m_yearRows.empty()) return QStringLiteral("there is no year's chart yet");
  // An invalid size, such as a default QSize, stands for the default picture size.
  const PictureFrame frame = Frame(pixels.isValid() ? pixels : DefaultPictureSize());
  const QByteArray bytes = PngBytes(DrawChartPicture(m_pChart, frame), m_pChart->title(), m_where);
  if (bytes.isEmpty()) return QStringLiteral("the PNG picture could not be made");
  return SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
}

QString CYearView::ExportSvg(const QString& path) {
  if (m_yearRows.empty()) return QStringLiteral("there is no year's chart yet");
  const QSizeF chart(m_pChart->size());
  const Caption caption = CaptionAt(chart.width(), chart.height());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  bool ok = buffer.open(QIODevice::WriteOnly);
  if (ok) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // The picture reaches down to the caption's lower edge and is rounded up so that nothing is
    // cut: a bottom at 452.3 gives 453.
    const QSize size(qCeil(chart.width()), qCeil(caption.box.bottom()));
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(m_pChart->title());
    svg.setDescription(m_where);
    QPainter painter;
    ok = painter.begin(&svg);
    if (ok) {
      painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), caption.paper);
      // The source is given in the scene's coordinates, so the chart's position there is taken off
      // and the picture starts at 0, 0.
      m_pChart->scene()->render(&painter, QRectF(QPointF(0, 0), chart), QRectF(m_pChart->pos(), chart));
      PaintCaption(painter, caption);
      // The generator completes its document when painting ends, so the bytes may be used only
      // after this.
      ok = painter.end();
    }
  }
  if (!ok) return QStringLiteral("the SVG picture could not be made");
  return SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
}

void CYearView::SavePicture(bool svg) {
  if (m_yearRows.empty()) return;
  const QString name = QStringLiteral("year-%1_%2.%3")
                           .arg(m_shownYear)
                           .arg(m_whereName)
                           .arg(svg ? QStringLiteral("svg") : QStringLiteral("png"));
  const QString path = AskSavePath(this, QStringLiteral("Save the year's chart"), name,
                                   svg ? QStringLiteral("SVG image (*.svg)") : QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  QString failure;
  if (svg) {
    failure = ExportSvg(path);
  } else {
    // Only the PNG has pixels to choose. Closing this question ends the saving without a message,
    // like closing the file dialog.
    const std::optional<QSize> pixels =
        AskPictureSize(this, QStringLiteral("Size of the year's chart"), DefaultPictureSize());
    if (!pixels) return;
    failure = ExportPng(path, *pixels);
  }
  if (failure.isEmpty()) {
    emit status(QStringLiteral("The year's chart was saved as %1.").arg(path), false);
  } else {
    emit warning(QStringLiteral("The year's chart could not be saved as %1: %2").arg(path, failure));
  }
}

// The chart is destroyed later, by the base class, when this class's members are gone; without the
// disconnect a late plotAreaChanged could still call PlaceRaster. The wait blocks until the
// current worker has noticed the flag and returned.
CYearView::~CYearView() {
  for (QObject* chart : {static_cast<QObject*>(m_pChart)}) {
    if (chart != nullptr) disconnect(chart, nullptr, this, nullptr);
  }
  if (m_job) {
    m_job->cancel = true;
    m_job->future.waitForFinished();
  }
}

void CYearView::SetYear(int year) {
  // Keeps valueChanged from sending yearAsked, so setting the year from code starts no
  // computation. The box holds the value to its range: 2150 becomes 2100.
  const QSignalBlocker quiet(m_pYear);
  m_pYear->setValue(year);
}

void CYearView::FollowTheme(bool dark) {
  const QChart::ChartTheme theme = dark ? QChart::ChartThemeDark : QChart::ChartThemeLight;
  if (m_pChart->theme() == theme) return;
  // Setting a theme overwrites the colours and settings made by hand, so the chart is filled again
  // to bring back those of the lines, the grid and the background. The check above spares this
  // work when the theme is unchanged.
  m_pChart->setTheme(theme);
  m_pChart->legend()->setAlignment(Qt::AlignBottom);
  if (!m_yearRows.empty()) FillChart();
}

}  // namespace tarvek
