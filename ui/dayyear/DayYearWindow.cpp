#include "ui/dayyear/DayYearWindow.h"

#include <QAction>
#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "files/FileSave.h"
#include "numeric/Angles.h"
#include "report/Calculation.h"
#include "report/Messages.h"
#include "report/Report.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/VisibleDay.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRoom.h"
#include "ui/dayyear/SkyChart.h"

namespace tarvek {

namespace {

const QString kTitle = QStringLiteral("Day and year");
constexpr int kRasterRows = 288;  // five minutes a row of the year's picture

// Colours whose lightness falls from day to night, so that the charts read in
// grey too.
const QColor kDayColour(0xFF, 0xE9, 0xA8);
const QColor kNightColour(0x11, 0x1C, 0x33);
// The year's bands: day, civil, nautical and astronomical twilight, night.
const QColor kBandColours[5] = {kDayColour, QColor(0x7F, 0xA8, 0xD0), QColor(0x4A, 0x6F, 0x9E),
                                QColor(0x2A, 0x40, 0x68), kNightColour};
const QColor kSunColour(0xE0, 0x7A, 0x10);

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Degrees(double rad) { return Q(Fixed(rad * kRadToDeg, 2)) + QStringLiteral("\u00B0"); }

QString Time(const Moment& m, bool seconds) { return m ? Q(MomentText(*m, seconds)) : QStringLiteral("\u2014"); }

QString Length(double days) {
  const long long s = static_cast<long long>(days * 86400.0);
  return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

QString KindText(DayKind kind) {
  switch (kind) {
    case DayKind::kPolarDay:
      return QStringLiteral("polar day");
    case DayKind::kPolarNight:
      return QStringLiteral("polar night");
    case DayKind::kTwilightAllNight:
      return QStringLiteral("twilight all night");
    case DayKind::kOrdinary:
      break;
  }
  return QStringLiteral("sun rises and sets");
}

// What a chart must say plainly about a day of the refracted sky.
QString NoteFor(const SkyEvents& sky, double twilightDegrees) {
  switch (sky.kind) {
    case DayKind::kPolarDay:
      return QStringLiteral("Polar day: the sun does not set");
    case DayKind::kPolarNight:
      return QStringLiteral("Polar night: the sun does not rise");
    case DayKind::kTwilightAllNight:
      if (sky.horizon == HorizonContact::kCrosses) {
        return QStringLiteral("Twilight all night: the sun stays above %1\u00B0").arg(twilightDegrees);
      }
      break;
    case DayKind::kOrdinary:
      break;
  }
  if (sky.horizon == HorizonContact::kStaysBelow) return QStringLiteral("The sun stays behind the horizon all day");
  if (sky.horizon == HorizonContact::kStaysAbove) return QStringLiteral("The sun stays above the horizon all day");
  return {};
}

QLineSeries* Line(const QString& name, const QColor& colour, qreal width, Qt::PenStyle style) {
  auto* s = new QLineSeries;
  s->setName(name);
  QPen pen(colour, width, style);
  pen.setCapStyle(Qt::FlatCap);
  s->setPen(pen);
  return s;
}

// An area series owns neither of its edge lines, and the chart that owns the
// area deletes only the area: once the area is on the chart, its edges become
// its children and go with it when the chart is filled again.
void OwnEdges(QAreaSeries* area) {
  if (area->upperSeries() != nullptr) area->upperSeries()->setParent(area);
  if (area->lowerSeries() != nullptr) area->lowerSeries()->setParent(area);
}

// A shaded band across the chart's height from hour a to hour b, which owns
// its edge lines.
QAreaSeries* HoursBand(double a, double b, double lo, double hi, const QString& name, const QColor& fill,
                       const QColor& border) {
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  upper->append({QPointF(a, hi), QPointF(b, hi)});
  lower->append({QPointF(a, lo), QPointF(b, lo)});
  auto* band = new QAreaSeries(upper, lower);
  OwnEdges(band);
  band->setName(name);
  band->setColor(fill);
  band->setBorderColor(border);
  return band;
}

void HideFromLegend(QChart* chart, QAbstractSeries* series) {
  for (QLegendMarker* m : chart->legend()->markers(series)) m->setVisible(false);
}

}  // namespace

struct CDayYearWindow::YearJob {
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

CDayYearWindow::CDayYearWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(kTitle);
  setAttribute(Qt::WA_DeleteOnClose, false);
  m_warn = [this](const QString& text) { QMessageBox::warning(this, kTitle, text); };

  auto* top = new QVBoxLayout(this);
  auto* zoneRow = new QHBoxLayout;
  auto* zoneLabel = new QLabel(QStringLiteral("&Time zone:"));
  m_pZone = new QComboBox;
  m_pZone->setEditable(true);
  m_pZone->setInsertPolicy(QComboBox::NoInsert);
  m_pZone->setMinimumContentsLength(20);
  m_pZone->addItem(QStringLiteral("The main dialog's zone"));
  for (const std::string& name : ZoneNames()) m_pZone->addItem(Q(name));
  m_pZone->completer()->setFilterMode(Qt::MatchContains);
  m_pZone->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  m_pZone->completer()->setCompletionMode(QCompleter::PopupCompletion);
  zoneLabel->setBuddy(m_pZone);
  connect(m_pZone, &QComboBox::textActivated, this, [this](const QString& text) { ChooseZone(text); });
  // Enter on a name that is not in the list still gets its answer.
  connect(m_pZone->lineEdit(), &QLineEdit::returnPressed, this, [this] { ChooseZone(m_pZone->currentText()); });
  m_pStatus = new QLabel;
  m_pStatus->setWordWrap(true);
  zoneRow->addWidget(zoneLabel);
  zoneRow->addWidget(m_pZone);
  zoneRow->addWidget(m_pStatus, 1);
  top->addLayout(zoneRow);
  top->addLayout(BuildDateRow());

  m_pTabs = new QTabWidget;
  auto* dayPage = new QWidget;
  auto* yearPage = new QWidget;
  BuildDayTab(dayPage);
  BuildYearTab(yearPage);
  // Each page scrolls where the window has less room than its chart and
  // table need (a small screen, a large scale factor): they keep a size that
  // reads, and the page moves under them.
  const auto scrolled = [](QWidget* page) {
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
  };
  m_pTabs->addTab(scrolled(dayPage), QStringLiteral("&Day"));
  m_pTabs->addTab(scrolled(yearPage), QStringLiteral("&Year"));
  m_pSky = new CSkyPage;
  m_pSky->OnStatus([this](const QString& text, bool error) { SetStatus(text, error); });
  m_pSky->OnSkyline([this](std::optional<CSkylineProfile> p, const QString& name) { SetSkyline(std::move(p), name); });
  m_pTabs->addTab(m_pSky, QStringLiteral("S&ky"));
  top->addWidget(m_pTabs, 1);
  // Escape and Ctrl+W close the window; Ctrl+Tab and Ctrl+Shift+Tab change
  // the tab from anywhere in it, the zone box too.
  AddCloseKeys(this);
  // Shift+Tab arrives as Backtab from some keyboards and as Tab from others.
  const QList<QKeySequence> next{QKeySequence(Qt::CTRL | Qt::Key_Tab)};
  const QList<QKeySequence> previous{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)};
  for (const auto& [keys, step] : {std::pair{next, 1}, std::pair{previous, -1}}) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, step = step] {
      m_pTabs->setCurrentIndex((m_pTabs->currentIndex() + step + m_pTabs->count()) % m_pTabs->count());
    });
  }
  FollowPalette();
  // Its own size where the screen has the room, the screen's room where not;
  // on a narrow room the day's table goes under its chart, so that the chart
  // keeps the width its legend needs.
  ResizeWithinRoom(this, QSize(1260, 720));
  if (width() < 1000) {
    if (auto* split = dayPage->findChild<QSplitter*>()) split->setOrientation(Qt::Vertical);
  }
  SetStatus(QStringLiteral("Press Calculate in the main dialog."), false);
}

CDayYearWindow::~CDayYearWindow() {
  // QWidget's destructor, which runs after this one, hides the window and
  // deletes the controls; the zone box's edit then loses the focus and
  // reports its text as chosen, and other controls may signal too. By then
  // this is no CDayYearWindow any more, so nothing of the controls may reach
  // it: a chosen zone would start a year's work that nothing waits for.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
  for (QObject* chart : {static_cast<QObject*>(m_pDayChart), static_cast<QObject*>(m_pYearChart)}) {
    if (chart != nullptr) disconnect(chart, nullptr, this, nullptr);
  }
  if (m_job) {
    m_job->cancel = true;
    m_job->future.waitForFinished();
  }
}

void CDayYearWindow::FollowPalette() {
  // On a dark palette the charts take the dark theme, so that their ground,
  // axes and texts follow it; on a light one the light theme. The curves and
  // the year's bands keep their own colours, chosen to read on both.
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  const QChart::ChartTheme theme = dark ? QChart::ChartThemeDark : QChart::ChartThemeLight;
  if (m_pDayChart->theme() == theme) return;
  // A theme repaints every series there is: the charts are drawn again.
  for (QChart* chart : {m_pDayChart, m_pYearChart}) {
    chart->setTheme(theme);
    chart->legend()->setAlignment(Qt::AlignBottom);
  }
  if (m_day) ShowDay();
  if (!m_yearRows.empty()) FillYearChart();
}

void CDayYearWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && m_pDayChart != nullptr) FollowPalette();
}

void CDayYearWindow::BuildDayTab(QWidget* page) {
  m_pDayChart = new QChart;
  m_pDayChart->legend()->setAlignment(Qt::AlignBottom);
  m_pDayView = new QChartView(m_pDayChart);
  m_pDayView->setRenderHint(QPainter::Antialiasing);
  m_pDayView->setMinimumSize(360, 280);
  connect(m_pDayChart, &QChart::plotAreaChanged, this, [this] { PlaceDayMarks(); });

  m_pDayTable = new QTableWidget(0, 3);
  m_pDayTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Without air"), QStringLiteral("With refraction")});
  m_pDayTable->verticalHeader()->hide();
  m_pDayTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pDayTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_pDayTable->setMinimumWidth(240);
  // Room for the header and six rows, however the page is pressed.
  m_pDayTable->setMinimumHeight(m_pDayTable->horizontalHeader()->sizeHint().height() +
                                6 * m_pDayTable->verticalHeader()->defaultSectionSize() +
                                2 * m_pDayTable->frameWidth());

  auto* png = new QPushButton(QStringLiteral("Save as &PNG..."));
  auto* svg = new QPushButton(QStringLiteral("Save as &SVG..."));
  connect(png, &QPushButton::clicked, this, [this] { SaveDayPicture(false); });
  connect(svg, &QPushButton::clicked, this, [this] { SaveDayPicture(true); });
  auto* note = new QLabel(
      QStringLiteral("Times are local and truncated. Refracted sunrise and sunset carry their error bar: the "
                     "refraction at the horizon scatters by 0.175\u00B0, and the crossing is searched again for "
                     "that much less and more. Golden hour is the sun's centre from \u22124\u00B0 to +6\u00B0 "
                     "and blue hour from \u22126\u00B0 to \u22124\u00B0, as photographers' tools define them "
                     "(with refraction from the true elevation seen at the horizontal, as the twilights); the "
                     "chart shades them with refraction. An end marked * is cut at a culmination: the sun turns "
                     "there inside the band."));
  note->setWordWrap(true);

  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(m_pDayView, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(png);
  buttons->addWidget(svg);
  buttons->addStretch(1);
  leftLayout->addLayout(buttons);
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(m_pDayTable, 1);

  auto* split = new QSplitter(Qt::Horizontal);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  split->setSizes({720, 520});
  split->setChildrenCollapsible(false);
  // The note under both, outside the splitter: a wrapped text asks for its
  // height at the page's width there, which the scrolling page then keeps.
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(split, 1);
  layout->addWidget(note);
}

namespace {
QString WhereName(const InputFields& f, const QString& zone);  // with the exports below

// The day chart's vertical axes' titles, in full or in short.
QString AxisTitle(bool elevation, bool full) {
  if (elevation)
    return full ? QStringLiteral("Elevation of the sun's centre (\u00B0)") : QStringLiteral("Elevation (\u00B0)");
  return full ? QStringLiteral("Azimuth from north (\u00B0)") : QStringLiteral("Azimuth (\u00B0)");
}
QString WhereText(const InputFields& f, const QString& zone);
}  // namespace

void CDayYearWindow::BuildYearTab(QWidget* page) {
  m_pYear = new QSpinBox;
  // The year comes with the first Calculate's date.
  m_pYear->setRange(1900, 2100);
  m_pYear->setKeyboardTracking(false);
  auto* yearLabel = new QLabel(QStringLiteral("Y&ear:"));
  yearLabel->setBuddy(m_pYear);
  connect(m_pYear, &QSpinBox::valueChanged, this, [this] { StartYear(); });
  m_pProgress = new QProgressBar;
  m_pProgress->setRange(0, 365);
  m_pProgress->hide();
  m_pCancel = new QPushButton(QStringLiteral("Cancel"));
  m_pCancel->hide();
  connect(m_pCancel, &QPushButton::clicked, this, [this] { CancelYear(); });
  m_pCsv = new QPushButton(QStringLiteral("Export &CSV..."));
  m_pCsv->setEnabled(false);
  connect(m_pCsv, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export the year's table"),
        QStringLiteral("sun-%1_%2.csv").arg(m_shownYear).arg(m_fields ? WhereName(*m_fields, m_yearZone) : QString()),
        QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) ExportYearCsv(path);
  });
  m_pProgressTimer = new QTimer(this);
  m_pProgressTimer->setInterval(50);
  connect(m_pProgressTimer, &QTimer::timeout, this, [this] {
    if (!m_job || !m_yearRunning) return;
    if (m_job->started.elapsed() >= kProgressDelayMs) {
      m_pProgress->show();
      m_pCancel->show();
    }
    if (m_job->total > 0) m_pProgress->setMaximum(m_job->total);
    m_pProgress->setValue(m_job->done);
  });

  auto* row = new QHBoxLayout;
  row->addWidget(yearLabel);
  row->addWidget(m_pYear);
  row->addWidget(m_pProgress, 1);
  row->addWidget(m_pCancel);
  row->addStretch(1);
  row->addWidget(m_pCsv);

  m_pYearChart = new QChart;
  m_pYearChart->legend()->setAlignment(Qt::AlignBottom);
  m_pYearView = new QChartView(m_pYearChart);
  m_pYearView->setMinimumHeight(320);
  m_pYearRaster = new QGraphicsPixmapItem(m_pYearChart);  // holds the bands at one pixel a day
  m_pYearRaster->setVisible(false);
  connect(m_pYearChart, &QChart::plotAreaChanged, this, [this] { PlaceYearRaster(); });
  const auto swatch = [](const QColor& c) {
    return QStringLiteral("<span style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span>").arg(c.name());
  };
  auto* key =
      new QLabel(QStringLiteral("%1 day (sunrise to sunset, with refraction) &nbsp; %2 civil &nbsp; %3 nautical "
                                "&nbsp; %4 astronomical twilight &nbsp; %5 night")
                     .arg(swatch(kBandColours[0]), swatch(kBandColours[1]), swatch(kBandColours[2]),
                          swatch(kBandColours[3]), swatch(kBandColours[4])));
  key->setWordWrap(true);

  m_pYearTable = new QTableWidget(0, 13);
  m_pYearTable->setHorizontalHeaderLabels(
      {QStringLiteral("Date"), QStringLiteral("Twilight start\nwithout air"),
       QStringLiteral("Twilight start\nrefracted"), QStringLiteral("Sunrise\nwithout air"),
       QStringLiteral("Sunrise\nrefracted"), QStringLiteral("Solar noon"), QStringLiteral("Sunset\nwithout air"),
       QStringLiteral("Sunset\nrefracted"), QStringLiteral("Twilight end\nwithout air"),
       QStringLiteral("Twilight end\nrefracted"), QStringLiteral("Day length\nwithout air"),
       QStringLiteral("Day length\nrefracted"), QStringLiteral("Kind of day")});
  m_pYearTable->verticalHeader()->hide();
  m_pYearTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* chartBox = new QWidget;
  auto* chartLayout = new QVBoxLayout(chartBox);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->addWidget(m_pYearView, 1);
  chartLayout->addWidget(key);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(chartBox);
  split->addWidget(m_pYearTable);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);
  m_pYearTable->setMinimumHeight(m_pYearTable->horizontalHeader()->sizeHint().height() +
                                 6 * m_pYearTable->verticalHeader()->defaultSectionSize() +
                                 2 * m_pYearTable->frameWidth());
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(row);
  layout->addWidget(split, 1);
}

QString CDayYearWindow::StatusText() const { return m_pStatus->text(); }

void CDayYearWindow::SetSkyline(std::optional<CSkylineProfile> profile, const QString& name) {
  if (profile) {
    m_skyline = VisibleSkyline{std::move(*profile), std::nullopt};
  } else {
    m_skyline.reset();
  }
  ShowDay();
  StartYear();
  if (m_skyline && !name.isEmpty()) {
    SetStatus(QStringLiteral("Skyline %1: %2 points.").arg(name).arg(m_skyline->apparent.Points().size()), false);
  }
}

void CDayYearWindow::SetStatus(const QString& text, bool error) {
  m_pStatus->setText(text);
  m_pStatus->setStyleSheet(error ? QStringLiteral("color: #B00020") : QString());
}

void CDayYearWindow::Warn(const QString& text) {
  SetStatus(text, true);
  if (m_warn) m_warn(text);
}

CClockChoice CDayYearWindow::Clock() const { return m_named ? *m_named : m_inputs->clock; }

void CDayYearWindow::Follow(const InputFields& fields) { Follow(InputsOf(fields)); }

void CDayYearWindow::Follow(const CalculationInputs& inputs) {
  if (const std::optional<Refusal> refusal = CheckInputs(inputs)) {
    SetStatus(QStringLiteral("The main dialog's inputs were refused: %1").arg(Q(refusal->text)), true);
    return;
  }
  m_inputs = inputs;
  m_fields = inputs.fields;
  const QDate entered(inputs.moment.date.year, inputs.moment.date.month, inputs.moment.date.day);
  if (entered.year() != m_shownDate.year()) {
    // The year tab goes with the entered date's year; the work starts below.
    const QSignalBlocker quiet(m_pYear);
    m_pYear->setValue(entered.year());
  }
  m_shownDate = entered;
  m_pZone->setItemText(0, QStringLiteral("The main dialog's clock (%1)").arg(Q(inputs.clock.Name())));
  if (!m_named) m_pZone->setCurrentIndex(0);
  ShowDay();
  StartYear();
}

bool CDayYearWindow::ChooseZone(const QString& name) {
  const QString trimmed = name.trimmed();
  const bool own = trimmed.isEmpty() || trimmed == m_pZone->itemText(0);
  // The same choice again (Enter activates an entry and ends the edit) is no new work.
  if (own ? !m_named : (m_named && Q(m_named->Name()) == trimmed)) return true;
  if (own) {
    m_named.reset();
    m_pZone->setCurrentIndex(0);
  } else {
    // A name of the database, or any part of one that names only one zone
    // ("oslo", "kolk").
    QString name = trimmed;
    if (m_pZone->findText(trimmed, Qt::MatchFixedString) < 1) {
      QStringList matches;
      for (int i = 1; i < m_pZone->count(); ++i) {
        if (m_pZone->itemText(i).contains(trimmed, Qt::CaseInsensitive)) matches << m_pZone->itemText(i);
      }
      if (matches.size() == 1) name = matches.front();
      if (matches.size() > 1) {
        SetStatus(QStringLiteral("\"%1\" is part of %2 zone names (%3): type more of the one you mean.")
                      .arg(trimmed)
                      .arg(matches.size())
                      .arg(QStringList(matches.mid(0, 4)).join(QStringLiteral(", ")) +
                           (matches.size() > 4 ? QStringLiteral(", ...") : QString())),
                  true);
        return false;
      }
    } else {
      name = m_pZone->itemText(m_pZone->findText(trimmed, Qt::MatchFixedString));
    }
    if (m_named && Q(m_named->Name()) == name) return true;
    try {
      m_named = CClockChoice::Named(name.toStdString());
    } catch (const std::runtime_error& e) {
      SetStatus(Q(e.what()), true);
      return false;
    }
    m_pZone->setCurrentText(name);
  }
  ShowDay();
  StartYear();
  return true;
}

void CDayYearWindow::ShowDay() {
  if (!m_fields) return;
  const CClockChoice clock = Clock();
  const InputFields f = ShownFields();
  m_pDateLabel->setText(QLocale::c().toString(m_shownDate, QStringLiteral("dddd d MMMM yyyy")));
  const Observation& observation = m_inputs->observation;
  m_day = ComputeDayTable(observation, clock, f.year, f.month, f.day, m_skyline ? &*m_skyline : nullptr);
  m_dayStart = clock.DateStart(f.year, f.month, f.day);
  // Drawn: the table alone is well within a pixel, and costs no trace after
  // it where a raised observer sees the sun below the horizontal.
  FillDayChart(ComputeDayCurve(observation, clock, f.year, f.month, f.day, CurveThroughAir::kFromTable));
  FillDayTable();
  m_pSky->Show(observation, clock, *m_day, m_skyline ? &m_skyline->apparent : nullptr, WhereText(f, Q(clock.Name())));
  // A zone chosen here changes only this window's clock, and says so.
  const QString own =
      m_named ? QStringLiteral("; the main dialog's clock is %1").arg(Q(m_inputs->clock.Name())) : QString();
  SetStatus(QStringLiteral("%1-%2-%3, %4 (UTC%5 h)%6%7")
                .arg(f.year, 4, 10, QLatin1Char('0'))
                .arg(f.month, 2, 10, QLatin1Char('0'))
                .arg(f.day, 2, 10, QLatin1Char('0'))
                .arg(Q(clock.Name()))
                .arg(Q(OffsetName(m_day->clock.offsetSeconds).substr(3)))
                .arg(m_day->clock.summerTime && clock.IsNamed() ? QStringLiteral(", summer time") : QString())
                .arg(own),
            false);
  DescribeDayChart();
}

void CDayYearWindow::DescribeDayChart() {
  // The chart's text alternative, for screen readers: what it shows and the
  // day's main events; the table beside it holds every value.
  const DayTable& t = *m_day;
  QString text = m_pDayChart->title() + QStringLiteral(
                                            ": the elevation of the sun's centre through the day, without air "
                                            "and through the air, and its azimuth. ");
  text += QStringLiteral("Solar noon at %2, elevation %1. ")
              .arg(Degrees(t.noonElevation), Q(MomentText(t.solarNoon, false)));
  if (t.refracted.sunrise || t.refracted.sunset) {
    text += QStringLiteral("With refraction the sun rises at %1 and sets at %2. ")
                .arg(Time(t.refracted.sunrise, false), Time(t.refracted.sunset, false));
  }
  if (!m_dayNote.isEmpty()) text += m_dayNote + QStringLiteral(". ");
  text += QStringLiteral("The day's table lists every time.");
  m_pDayView->setAccessibleName(QStringLiteral("Chart of the day"));
  m_pDayView->setAccessibleDescription(text);
}

void CDayYearWindow::DescribeYearChart() {
  // The year chart's text alternative: what it shows, the shortest and the
  // longest day with refraction, and the days without sunrise or sunset.
  QString text = QStringLiteral(
                     "The sun through %1: for every day, the hours of day, civil, nautical and astronomical "
                     "twilight and night, with the lines of sunrise, sunset and solar noon, local time, %2. ")
                     .arg(m_shownYear)
                     .arg(m_yearZone);
  if (!m_yearRows.empty()) {
    auto date = [](const YearRow& r) { return QDate(r.year, r.month, r.day).toString(QStringLiteral("d MMMM")); };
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
  m_pYearView->setAccessibleName(QStringLiteral("Chart of the year"));
  m_pYearView->setAccessibleDescription(text);
}

double CDayYearWindow::HoursOf(const ClockMoment& moment) const {
  return (moment.universal - static_cast<double>(m_dayStart)) / 3600.0;
}

void CDayYearWindow::FillDayChart(const std::vector<CurvePoint>& curve) {
  const DayTable& t = *m_day;
  const InputFields f = ShownFields();
  QChart* chart = m_pDayChart;
  chart->removeAllSeries();
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  for (QGraphicsItem* item : m_markItems) delete item;
  m_markItems.clear();
  m_marks.clear();

  const double horizon = m_inputs->observation.horizonAngleRad * kRadToDeg;
  const double limit = t.events.airless.twilightThreshold * kRadToDeg;
  double lo = std::min({horizon, limit, -18.0}), hi = std::max(horizon, limit);
  for (const CurvePoint& p : curve) {
    lo = std::min(lo, p.airless * kRadToDeg);
    hi = std::max(hi, p.airless * kRadToDeg);
  }
  lo = std::floor((lo - 5.0) / 5.0) * 5.0;
  hi = std::ceil((hi + 5.0) / 5.0) * 5.0;

  auto* x = new QValueAxis;
  const double span = t.lengthHours > 0.0 ? t.lengthHours : 24.0;
  x->setRange(0.0, span);
  x->setTickType(QValueAxis::TicksDynamic);
  x->setTickAnchor(0.0);
  x->setTickInterval(3.0);
  x->setLabelFormat(QStringLiteral("%02.0f:00"));
  // On a day the clock changes, the axis counts the hours from the date's
  // first reading, and says so.
  x->setTitleText(span == 24.0 ? QStringLiteral("Local time, %1").arg(Q(Clock().Name()))
                               : QStringLiteral("Hours from the start of the date, %1 (the clock changes: %2 hours)")
                                     .arg(Q(Clock().Name()))
                                     .arg(span, 0, 'f', 0));
  auto* y = new QValueAxis;
  y->setRange(lo, hi);
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0.0);
  y->setTickInterval(hi - lo > 60.0 ? 10.0 : 5.0);
  y->setLabelFormat(QStringLiteral("%.0f"));
  y->setTitleText(AxisTitle(true, true));
  y->setTruncateLabels(false);
  auto* az = new QValueAxis;
  az->setRange(0.0, 360.0);
  az->setTickType(QValueAxis::TicksDynamic);
  az->setTickAnchor(0.0);
  az->setTickInterval(45.0);
  az->setLabelFormat(QStringLiteral("%.0f"));
  az->setTitleText(AxisTitle(false, true));
  az->setTruncateLabels(false);
  az->setGridLineVisible(false);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  chart->addAxis(az, Qt::AlignRight);
  auto add = [&](QAbstractSeries* s, QValueAxis* vertical, bool legend) {
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(vertical);
    if (!legend) HideFromLegend(chart, s);
  };

  // The error bars of the refracted sunrise and sunset, as bands.
  bool bandNamed = false;
  for (const auto& [moment, spread] :
       {std::pair{t.refracted.sunrise, &t.sunriseSpread}, std::pair{t.refracted.sunset, &t.sunsetSpread}}) {
    if (!moment) continue;
    const double a = HoursOf(*moment) + spread->Earliest() / 60.0;
    const double b = HoursOf(*moment) + spread->Latest() / 60.0;
    // An area series does not own its lines: the band takes them, and the
    // chart deletes it with them when it is filled again.
    add(HoursBand(a, b, lo, hi, QStringLiteral("Error bar"), QColor(0xE0, 0x7A, 0x10, 70),
                  QColor(0xE0, 0x7A, 0x10, 140)),
        y, !bandNamed);
    bandNamed = true;
  }

  AddLightBands(x, y, lo, hi);

  // Over a skyline, the times the sun stands above the horizon angle (with
  // refraction) but its rim is hidden behind the skyline, shaded.
  if (t.visible) {
    const VisibleSky& sky = t.visible->refracted;
    const double dayStart = HoursOf(t.lowestSun);
    // Where the sun is up over the horizon angle: from sunrise to sunset, all
    // day in a polar day, never in a polar night.
    double upFrom = dayStart, upTo = dayStart + 24.0;
    if (t.refracted.sunrise && t.refracted.sunset) {
      upFrom = HoursOf(*t.refracted.sunrise);
      upTo = HoursOf(*t.refracted.sunset);
    } else if (t.refractedKind != DayKind::kPolarDay) {
      upTo = upFrom;
    }
    std::vector<std::pair<double, double>> hidden;
    bool shown = sky.shownAtStart;
    double from = dayStart;
    for (const VisibleEvent& e : sky.events) {
      const double h = HoursOf(e.moment);
      if (!shown) hidden.emplace_back(from, h);
      shown = e.appears;
      from = h;
    }
    if (!shown) hidden.emplace_back(from, dayStart + 24.0);
    bool hiddenNamed = false;
    for (const auto& [a0, b0] : hidden) {
      const double a = std::clamp(std::max(a0, upFrom), 0.0, span);
      const double b = std::clamp(std::min(b0, upTo), 0.0, span);
      if (!(b > a)) continue;
      add(HoursBand(a, b, lo, hi, QStringLiteral("Behind the skyline"), QColor(0x4B, 0x5E, 0x3A, 80),
                    QColor(0x4B, 0x5E, 0x3A, 140)),
          y, !hiddenNamed);
      hiddenNamed = true;
    }
  }

  auto* horizonLine =
      Line(QStringLiteral("Horizon (%1\u00B0)").arg(horizon, 0, 'f', 2), QColor(0x2E, 0x7D, 0x32), 2.0, Qt::SolidLine);
  horizonLine->append({QPointF(0.0, horizon), QPointF(span, horizon)});
  add(horizonLine, y, true);
  auto* limitLine = Line(QStringLiteral("Twilight limit (%1\u00B0)").arg(limit, 0, 'f', 0), QColor(0x1E, 0x50, 0x96),
                         1.5, Qt::DashLine);
  limitLine->append({QPointF(0.0, limit), QPointF(span, limit)});
  add(limitLine, y, true);

  auto* airless = Line(QStringLiteral("Without air"), kSunColour, 2.0, Qt::DashLine);
  for (const CurvePoint& p : curve) airless->append(p.minute / 60.0, p.airless * kRadToDeg);
  add(airless, y, true);
  // A line series joins every point: one series a run where the sun is seen.
  QLineSeries* run = nullptr;
  bool refractedNamed = false;
  for (const CurvePoint& p : curve) {
    if (!p.refracted) {
      run = nullptr;
      continue;
    }
    if (run == nullptr) {
      run = Line(QStringLiteral("Through the air"), QColor(0xA0, 0x20, 0x10), 2.0, Qt::SolidLine);
      add(run, y, !refractedNamed);
      refractedNamed = true;
    }
    run->append(p.minute / 60.0, *p.refracted * kRadToDeg);
  }
  QLineSeries* azRun = nullptr;
  double lastAz = -1000.0;
  bool azNamed = false;
  for (const CurvePoint& p : curve) {
    const double a = p.azimuth * kRadToDeg;
    if (azRun == nullptr || std::fabs(a - lastAz) > 180.0) {
      azRun = Line(QStringLiteral("Azimuth"), QColor(0x80, 0x80, 0x80), 1.0, Qt::DotLine);
      add(azRun, az, !azNamed);
      azNamed = true;
    }
    azRun->append(p.minute / 60.0, a);
    lastAz = a;
  }

  // The events, each a vertical line with its time.
  // The instant Calculate used for the moment entered in the main dialog,
  // read on this window's clock; only on the entered date itself: a stepped
  // date has no entered moment.
  const CivilDay& enteredDate = m_inputs->moment.date;
  const bool onEnteredDate = enteredDate == CivilDay{f.year, f.month, f.day};
  ClockMoment entered;
  entered.universal = static_cast<double>(m_inputs->moment.universal);
  const ZoneOffset enteredOffset = Clock().At(static_cast<std::int64_t>(entered.universal));
  entered.offsetSeconds = enteredOffset.secondsEast;
  entered.shown = static_cast<double>(ReadingOf(m_inputs->moment.universal, enteredOffset.secondsEast) -
                                      DaySeconds(f.year, f.month, f.day)) /
                  86400.0;
  const TwilightPair& tw = t.twilight[3].refracted;
  // Over a skyline, the visible sunrise and sunset too.
  const auto visible = [&t](bool sunrise) {
    if (!t.visible) return Moment();
    const VisibleEvent* e = sunrise ? t.visible->refracted.Sunrise() : t.visible->refracted.Sunset();
    return e ? Moment(e->moment) : Moment();
  };
  const std::pair<Moment, QString> events[] = {{tw.morning, QStringLiteral("Twilight starts")},
                                               {t.refracted.sunrise, QStringLiteral("Sunrise")},
                                               {Moment(t.solarNoon), QStringLiteral("Solar noon")},
                                               {t.refracted.sunset, QStringLiteral("Sunset")},
                                               {tw.evening, QStringLiteral("Twilight ends")},
                                               {onEnteredDate ? Moment(entered) : Moment(), QStringLiteral("Entered")},
                                               {visible(true), QStringLiteral("Visible sunrise")},
                                               {visible(false), QStringLiteral("Visible sunset")}};
  for (const auto& [moment, name] : events) {
    if (!moment) continue;
    const double h = HoursOf(*moment);
    const double at = std::clamp(h, 0.0, t.lengthHours);
    QString text = name + QLatin1Char(' ') + Q(MomentText(*moment, false));
    if (h < 0.0) text = QStringLiteral("\u2190 ") + text;
    if (h > t.lengthHours) text = QStringLiteral("\u2192 ") + text;
    const bool isEntered = &name == &events[5].second;
    const bool isVisible = &name == &events[6].second || &name == &events[7].second;
    auto* v = Line(name,
                   isEntered   ? QColor(0xC0, 0x00, 0xC0)
                   : isVisible ? QColor(0x4B, 0x5E, 0x3A)
                               : QColor(0x60, 0x60, 0x60),
                   isVisible ? 1.5 : 1.0, isEntered || isVisible ? Qt::SolidLine : Qt::DashDotLine);
    v->append({QPointF(at, lo), QPointF(at, hi)});
    add(v, y, false);
    m_marks.push_back({at, text});
  }
  std::stable_sort(m_marks.begin(), m_marks.end(), [](const Mark& a, const Mark& b) { return a.hours < b.hours; });
  for (const Mark& m : m_marks) {
    auto* item = new QGraphicsSimpleTextItem(m.text, chart);
    item->setZValue(20);
    m_markItems.push_back(item);
  }

  SkyEvents refracted = t.events.refracted;
  refracted.kind = t.refractedKind;
  m_dayNote = NoteFor(refracted, t.twilight[3].depressionDegrees * -1.0);
  if (m_dayNote.isEmpty() && t.airlessKind != DayKind::kOrdinary) {
    m_dayNote = QStringLiteral("Without air: %1").arg(KindText(t.airlessKind));
  }
  m_pNoteItem = nullptr;
  m_pNoteBack = nullptr;
  if (!m_dayNote.isEmpty()) {
    // On a pale card, so that it reads wherever the curves run.
    m_pNoteBack = new QGraphicsRectItem(chart);
    m_pNoteBack->setBrush(QColor(255, 255, 255, 225));
    m_pNoteBack->setPen(QPen(QColor(0xB0, 0x00, 0x20), 1.0));
    m_pNoteBack->setZValue(21);
    m_markItems.push_back(m_pNoteBack);
    m_pNoteItem = new QGraphicsSimpleTextItem(m_dayNote, m_pNoteBack);
    QFont font = m_pNoteItem->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_pNoteItem->setFont(font);
    m_pNoteItem->setBrush(QColor(0xB0, 0x00, 0x20));
    m_pNoteItem->setPos(8.0, 4.0);
    const QRectF box = m_pNoteItem->boundingRect();
    m_pNoteBack->setRect(0.0, 0.0, box.width() + 16.0, box.height() + 8.0);
  }
  chart->setTitle(
      QStringLiteral("The sun on %1").arg(QDate(f.year, f.month, f.day).toString(QStringLiteral("d MMMM yyyy"))));
  PlaceDayMarks();
}

void CDayYearWindow::PlaceDayMarks() {
  // A legend too wide for one row under the chart goes to its right, one name
  // a line, so that no name is cut short.
  QLegend* legend = m_pDayChart->legend();
  qreal row = 0.0;
  const QFontMetricsF metrics(legend->font());
  for (QLegendMarker* marker : legend->markers()) {
    if (marker->isVisible()) row += metrics.horizontalAdvance(marker->label()) + 2.5 * metrics.height() + 8.0;
  }
  const Qt::Alignment side = row > m_pDayChart->size().width() * 0.95 ? Qt::AlignRight : Qt::AlignBottom;
  if (legend->alignment() != side) legend->setAlignment(side);

  const QRectF plot = m_pDayChart->plotArea();
  if (plot.width() <= 0.0) return;
  // The vertical axes' titles in full where the plot is high enough for them,
  // else in short.
  for (QAbstractAxis* axis : m_pDayChart->axes(Qt::Vertical)) {
    const bool elevation = axis->alignment() == Qt::AlignLeft;
    const QString full = AxisTitle(elevation, true);
    const QString wanted =
        QFontMetricsF(axis->titleFont()).horizontalAdvance(full) <= plot.height() ? full : AxisTitle(elevation, false);
    if (axis->titleText() != wanted) axis->setTitleText(wanted);
  }
  // Each label beside its line, right of it or else left of it, on the
  // highest line of text where it keeps clear of the labels already there;
  // as many lines as the plot's height holds. A label with no room anywhere
  // is left out: its time is in the table.
  double height = 0.0;
  for (std::size_t i = 0; i < m_marks.size(); ++i) height = std::max(height, m_markItems[i]->boundingRect().height());
  const int lines = std::max(1, static_cast<int>((plot.height() - 4.0) / std::max(height, 1.0)));
  std::vector<double> lastRight(static_cast<std::size_t>(lines), -1e9);
  for (std::size_t i = 0; i < m_marks.size(); ++i) {
    auto* item = static_cast<QGraphicsSimpleTextItem*>(m_markItems[i]);
    item->setBrush(m_pDayChart->titleBrush());  // the theme's colour of texts
    const double width = item->boundingRect().width();
    const double span = m_day && m_day->lengthHours > 0.0 ? m_day->lengthHours : 24.0;
    const double x = plot.left() + m_marks[i].hours / span * plot.width();
    const double limit = std::max(plot.left(), plot.right() - width);
    const double sides[2] = {std::clamp(x + 3.0, plot.left(), limit), std::clamp(x - 3.0 - width, plot.left(), limit)};
    bool placed = false;
    for (std::size_t line = 0; line < lastRight.size() && !placed; ++line) {
      for (const double left : sides) {
        if (left < lastRight[line] + 4.0 || left + width > plot.right() + 0.5) continue;
        lastRight[line] = left + width;
        item->setPos(left, plot.top() + 2.0 + static_cast<double>(line) * height);
        placed = true;
        break;
      }
    }
    item->setVisible(placed);
  }
  if (m_pNoteBack != nullptr) {
    const QRectF box = m_pNoteBack->rect();
    m_pNoteBack->setPos(plot.center().x() - box.width() / 2.0, plot.top() + plot.height() * 0.4);
  }
}

void CDayYearWindow::FillDayTable() {
  const DayTable& t = *m_day;
  QTableWidget* table = m_pDayTable;
  table->clearContents();
  table->clearSpans();
  table->setRowCount(0);
  auto row = [table](const QString& name, const QString& airless, const QString& refracted, bool whole) {
    const int r = table->rowCount();
    table->insertRow(r);
    table->setItem(r, 0, new QTableWidgetItem(name));
    table->setItem(r, 1, new QTableWidgetItem(airless));
    table->setItem(r, 2, new QTableWidgetItem(refracted));
    if (whole) table->setSpan(r, 1, 1, 2);
  };
  if (t.skipped) {
    row(QStringLiteral("This date"), QStringLiteral("The clock skips this date: it does not happen here."), QString(),
        true);
  }
  // The day's rows, as the command line's text and JSON have them.
  for (const DayRow& r : DayRows(t)) row(Q(r.label), Q(r.airless), Q(r.refracted), r.whole);
  table->resizeRowsToContents();
}

void CDayYearWindow::StartYear() {
  if (!m_fields) return;
  if (m_job) m_job->cancel = true;
  auto job = std::make_shared<YearJob>();
  job->year = m_pYear->value();
  job->zone = Q(Clock().Name());
  job->started.start();
  m_job = job;
  m_yearRunning = true;
  m_pCsv->setEnabled(false);
  m_pProgress->setValue(0);
  m_pProgressTimer->start();
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, job, watcher] {
    watcher->deleteLater();
    YearFinished(job);
  });
  const Observation observation = m_inputs->observation;
  const CClockChoice clock = Clock();
  const auto skyline = m_skyline ? std::make_shared<const VisibleSkyline>(*m_skyline) : nullptr;
  job->future = QtConcurrent::run([job, observation, clock, skyline, pace = m_yearPace] {
    job->rows = ComputeYearTable(
        observation, clock, job->year, &job->cancel,
        [&job, &pace](int done, int total) {
          job->done = done;
          job->total = total;
          if (pace) pace();
        },
        skyline.get());
    job->bands = ComputeYearBands(observation, clock, job->rows, kRasterRows, &job->cancel);
  });
  watcher->setFuture(job->future);
}

void CDayYearWindow::CancelYear() {
  if (m_job && m_yearRunning) m_job->cancel = true;
}

void CDayYearWindow::YearFinished(const std::shared_ptr<YearJob>& job) {
  if (job != m_job) return;  // a newer year's work has taken its place
  m_yearRunning = false;
  m_pProgressTimer->stop();
  m_pProgress->hide();
  m_pCancel->hide();
  if (job->cancel) {
    SetStatus(QStringLiteral("The table of %1 was cancelled.").arg(job->year), false);
  } else {
    m_yearRows = std::move(job->rows);
    m_yearBands = std::move(job->bands);
    m_yearZone = job->zone;
    m_shownYear = job->year;
    FillYearTable();
    FillYearChart();
    DescribeYearChart();
    m_pCsv->setEnabled(true);
  }
  emit yearDone();
}

void CDayYearWindow::FillYearTable() {
  // The year's columns, as the CSV and the JSON have them.
  const std::vector<YearColumn>& columns = YearColumns(HasVisibleEvents(m_yearRows));
  const std::string zone = m_yearZone.toStdString();
  QTableWidget* table = m_pYearTable;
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
  table->resizeColumnsToContents();
  table->setUpdatesEnabled(true);
}

void CDayYearWindow::FillYearChart() {
  QChart* chart = m_pYearChart;
  chart->removeAllSeries();
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  const int days = static_cast<int>(m_yearRows.size());
  auto* x = new QCategoryAxis;
  x->setRange(0.0, days);
  x->setStartValue(0.0);
  for (int month = 1; month <= 12; ++month) {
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
    bool named = !inLegend;
    for (int d = 0; d < days; ++d) {
      const Moment m = moment(m_yearRows[static_cast<std::size_t>(d)]);
      if (!m) {
        s = nullptr;
        continue;
      }
      const double h = std::fmod(m->shown * 24.0 + 48.0, 24.0);
      if (s == nullptr || std::fabs(h - last) > 3.0) {
        s = Line(name, colour, 1.5, Qt::SolidLine);
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        if (named) HideFromLegend(chart, s);
        named = true;
      }
      s->append(d + 0.5, h);
      last = h;
    }
  };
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
  const QDate today = m_clock().date();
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
  const std::size_t banded =
      m_yearBands.rowsPerDay == kRasterRows ? m_yearBands.bands.size() / static_cast<std::size_t>(kRasterRows) : 0;
  for (int d = 0; d < days && static_cast<std::size_t>(d) < banded; ++d) {
    for (int row = 0; row < kRasterRows; ++row) {
      // Row 0 is the top of the picture, the end of the day.
      const SkyBand band = m_yearBands.At(static_cast<std::size_t>(d), kRasterRows - 1 - row);
      image.setPixelColor(d, row, kBandColours[static_cast<int>(band)]);
    }
  }
  m_pYearRaster->setData(0, QPixmap::fromImage(image));
  chart->setTitle(QStringLiteral("The sun through %1").arg(m_shownYear));
  PlaceYearRaster();
}

void CDayYearWindow::PlaceYearRaster() {
  const QPixmap source = m_pYearRaster->data(0).value<QPixmap>();
  const QRectF plot = m_pYearChart->plotArea();
  if (source.isNull() || plot.width() <= 0.0) return;
  // The time axis names its clock where the plot is high enough for it; the
  // status line above names it too.
  for (QAbstractAxis* axis : m_pYearChart->axes(Qt::Vertical)) {
    const QString full = QStringLiteral("Local time, %1").arg(m_yearZone);
    const QString wanted =
        QFontMetricsF(axis->titleFont()).horizontalAdvance(full) <= plot.height() ? full : QStringLiteral("Local time");
    if (axis->titleText() != wanted) axis->setTitleText(wanted);
  }
  // The plot area's own background, so that the grid and the lines lie on it.
  QBrush brush(source.scaled(plot.size().toSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  brush.setTransform(QTransform::fromTranslate(plot.left(), plot.top()));
  m_pYearChart->setPlotAreaBackgroundBrush(brush);
  m_pYearChart->setPlotAreaBackgroundVisible(true);
}

namespace {

// An angle of the fields as a place is written: degrees, minutes and seconds
// and the side of the world; the fields put a minus on every part for south
// and west.
QString PlaceAngle(int degrees, int minutes, int seconds, QChar plus, QChar minus) {
  const bool negative = degrees < 0 || minutes < 0 || seconds < 0;
  return QStringLiteral("%1\u00B0%2\u2032%3\u2033 %4")
      .arg(std::abs(degrees))
      .arg(std::abs(minutes), 2, 10, QLatin1Char('0'))
      .arg(std::abs(seconds), 2, 10, QLatin1Char('0'))
      .arg(negative ? minus : plus);
}

// The same angle in decimal degrees, for a file name.
QString PlaceDecimal(int degrees, int minutes, int seconds, QChar plus, QChar minus) {
  const bool negative = degrees < 0 || minutes < 0 || seconds < 0;
  const double value = std::abs(degrees) + std::abs(minutes) / 60.0 + std::abs(seconds) / 3600.0;
  return QString::number(value, 'f', 4) + (negative ? minus : plus);
}

QString FieldText(const std::string& text) { return Q(text).trimmed(); }

// Where a picture was made, in words: the place, the observer's height, the
// zone of its clock and the air.
QString WhereText(const InputFields& f, const QString& zone) {
  return QStringLiteral("%1, %2, %3 m above sea level \u00B7 %4 \u00B7 air %5 \u00B0C and %6 kPa at %7 m")
      .arg(PlaceAngle(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds, QLatin1Char('N'), QLatin1Char('S')),
           PlaceAngle(f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds, QLatin1Char('E'), QLatin1Char('W')),
           FieldText(f.heightText), zone, FieldText(f.temperatureText), FieldText(f.pressureText),
           FieldText(f.referenceHeightText));
}

// The same for a file name: only letters, digits and ". + -", the parts
// joined by "_" ("60.0000N_25.0000E_Europe-Helsinki_0.00C_101.29kPa").
QString WhereName(const InputFields& f, const QString& zone) {
  auto plain = [](QString text) {
    for (QChar& c : text) {
      const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                        c == QLatin1Char('+') || c == QLatin1Char('-');
      if (!kept) c = QLatin1Char('-');
    }
    return text;
  };
  return QStringList{
      PlaceDecimal(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds, QLatin1Char('N'), QLatin1Char('S')),
      PlaceDecimal(f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds, QLatin1Char('E'), QLatin1Char('W')),
      plain(zone), plain(FieldText(f.temperatureText)) + QLatin1Char('C'),
      plain(FieldText(f.pressureText)) + QStringLiteral("kPa")}
      .join(QLatin1Char('_'));
}

// The caption line under an exported chart, in the chart's own colours.
struct Caption {
  QString text;
  QFont font;
  QColor ink;
  QColor paper;
  QRect box;  // under the chart, in the chart's logical pixels
};

constexpr int kCaptionMargin = 8;

// The caption for a chart, in the colour of its title. Under a grabbed
// picture of the view (shown) the strip takes the colour of the picture's
// lower edge, so that it continues the picture; without one (a drawing of
// the chart alone) it has no background.
Caption MakeCaption(const QChartView* view, const QImage& shown, const QChart* chart, const QString& text) {
  Caption c;
  c.text = text;
  c.font = view->font();
  c.ink = chart->titleBrush().color();
  c.paper = Qt::transparent;
  if (!shown.isNull()) {
    c.paper = shown.pixelColor(0, shown.height() - 1);
    if (std::abs(c.ink.lightness() - c.paper.lightness()) < 100) {
      c.ink = c.paper.lightness() < 128 ? Qt::white : Qt::black;
    }
  }
  const int width = view->width();
  const QRect wrapped = QFontMetrics(c.font).boundingRect(QRect(0, 0, width - 2 * kCaptionMargin, 100000),
                                                          Qt::TextWordWrap | Qt::AlignLeft, text);
  c.box = QRect(0, view->height(), width, wrapped.height() + 2 * kCaptionMargin);
  return c;
}

void PaintCaption(QPainter& painter, const Caption& c) {
  painter.fillRect(c.box, c.paper);
  painter.setPen(c.ink);
  painter.setFont(c.font);
  painter.drawText(c.box.adjusted(kCaptionMargin, kCaptionMargin, -kCaptionMargin, -kCaptionMargin),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, c.text);
}

// Saves an export, made whole in memory first, by the rules of every save
// (files/FileSave.h): the reason when it could not be saved, else an empty
// text.
QString SaveExport(const QString& path, std::string_view bytes) {
  const FileSaveResult result = SaveFile(QFile::encodeName(path).toStdString(), bytes);
  return result.saved ? QString() : QString::fromLocal8Bit(result.reason);
}

}  // namespace

bool CDayYearWindow::ExportYearCsv(const QString& path) {
  if (m_yearRows.empty()) {
    Warn(QStringLiteral("There is no year's table to export yet."));
    return false;
  }
  const std::string text = YearTableCsv(m_yearRows, m_yearZone.toStdString());
  const QString failure = SaveExport(path, text);
  if (!failure.isEmpty()) {
    Warn(QStringLiteral("The year's table could not be saved as %1: %2").arg(path, failure));
    return false;
  }
  SetStatus(QStringLiteral("The year's table was saved as %1.").arg(path), false);
  return true;
}

bool CDayYearWindow::ExportDayPng(const QString& path) {
  QString failure;
  if (!m_day) failure = QStringLiteral("there is no day's chart yet");
  QByteArray bytes;
  if (failure.isEmpty()) {
    const QString where = WhereText(*m_fields, Q(Clock().Name()));
    const QPixmap chart = m_pDayView->grab();
    const Caption caption = MakeCaption(m_pDayView, chart.toImage(), m_pDayChart, where);
    const qreal ratio = chart.devicePixelRatio();
    QImage image(QSize(caption.box.width(), caption.box.bottom() + 1) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(caption.paper);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      painter.drawPixmap(QPointF(0.0, 0.0), chart);
      PaintCaption(painter, caption);
    }
    image.setText(QStringLiteral("Title"), m_pDayChart->title());
    image.setText(QStringLiteral("Description"), where);
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
      failure = QStringLiteral("the PNG picture could not be made");
    }
  }
  if (failure.isEmpty()) failure = SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
  if (!failure.isEmpty()) {
    Warn(QStringLiteral("The chart could not be saved as %1: %2").arg(path, failure));
    return false;
  }
  SetStatus(QStringLiteral("The chart was saved as %1.").arg(path), false);
  return true;
}

bool CDayYearWindow::ExportDaySvg(const QString& path) {
  QString failure;
  if (!m_day) failure = QStringLiteral("there is no day's chart yet");
  QByteArray bytes;
  if (failure.isEmpty()) {
    const QString where = WhereText(*m_fields, Q(Clock().Name()));
    const Caption caption = MakeCaption(m_pDayView, QImage(), m_pDayChart, where);
    QBuffer buffer(&bytes);
    bool ok = buffer.open(QIODevice::WriteOnly);
    if (ok) {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      const QSize size(caption.box.width(), caption.box.bottom() + 1);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setResolution(m_pDayView->logicalDpiX());
      svg.setTitle(m_pDayChart->title());
      svg.setDescription(where);
      QPainter painter;
      ok = painter.begin(&svg);
      if (ok) {
        m_pDayView->render(&painter, QRectF(QPointF(0.0, 0.0), QSizeF(m_pDayView->size())));
        PaintCaption(painter, caption);
        ok = painter.end();
      }
    }
    if (!ok) failure = QStringLiteral("the SVG picture could not be made");
  }
  if (failure.isEmpty()) failure = SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
  if (!failure.isEmpty()) {
    Warn(QStringLiteral("The chart could not be saved as %1: %2").arg(path, failure));
    return false;
  }
  SetStatus(QStringLiteral("The chart was saved as %1.").arg(path), false);
  return true;
}

void CDayYearWindow::SaveDayPicture(bool svg) {
  if (!m_day) return;
  const QString name = QStringLiteral("day-%1-%2-%3_%4.%5")
                           .arg(m_day->year)
                           .arg(m_day->month, 2, 10, QLatin1Char('0'))
                           .arg(m_day->day, 2, 10, QLatin1Char('0'))
                           .arg(WhereName(*m_fields, Q(Clock().Name())))
                           .arg(svg ? QStringLiteral("svg") : QStringLiteral("png"));
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save the day's chart"), name,
                                   svg ? QStringLiteral("SVG image (*.svg)") : QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  if (svg)
    ExportDaySvg(path);
  else
    ExportDayPng(path);
}

QLayout* CDayYearWindow::BuildDateRow() {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Date:"));
  m_pDateLabel = new QLabel;
  m_pDateLabel->setAccessibleName(QStringLiteral("Shown date"));
  m_pDateLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  row->addWidget(label);
  row->addWidget(m_pDateLabel);
  // Previous week, previous day, today, next day, next week: Alt+Left and
  // Alt+Right step a day, with Shift a week, Alt+Home comes back to today.
  struct Step {
    const char16_t* text;
    const char16_t* name;
    int days;  // 0: today
    QKeySequence keys;
  };
  const Step steps[5] = {
      {u"\u00AB Week", u"Previous week", -7, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left)},
      {u"\u2039 Day", u"Previous day", -1, QKeySequence(Qt::ALT | Qt::Key_Left)},
      {u"Today", u"Today", 0, QKeySequence(Qt::ALT | Qt::Key_Home)},
      {u"Day \u203A", u"Next day", 1, QKeySequence(Qt::ALT | Qt::Key_Right)},
      {u"Week \u00BB", u"Next week", 7, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right)},
  };
  for (int i = 0; i < 5; ++i) {
    const Step& step = steps[i];
    auto* button = new QPushButton(QString::fromUtf16(step.text));
    const QString keys = step.keys.toString(QKeySequence::NativeText);
    button->setAccessibleName(QString::fromUtf16(step.name));
    button->setAccessibleDescription(
        (step.days == 0 ? QStringLiteral("Shows the computer's date today")
                        : QStringLiteral("Shows the date %1 %2")
                              .arg(std::abs(step.days) == 7 ? QStringLiteral("a week") : QStringLiteral("a day"))
                              .arg(step.days < 0 ? QStringLiteral("earlier") : QStringLiteral("later"))) +
        QStringLiteral(" (%1)").arg(keys));
    button->setToolTip(QString::fromUtf16(step.name) + QStringLiteral(" (%1)").arg(keys));
    const int days = step.days;
    const auto act = [this, days] {
      if (days == 0)
        ShowToday();
      else
        StepDays(days);
    };
    connect(button, &QPushButton::clicked, this, act);
    auto* shortcut = new QShortcut(step.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, act);
    m_pStep[i] = button;
    row->addWidget(button);
  }
  row->addStretch(1);
  return row;
}

InputFields CDayYearWindow::ShownFields() const {
  InputFields f = *m_fields;
  if (m_shownDate.isValid()) {
    f.year = m_shownDate.year();
    f.month = m_shownDate.month();
    f.day = m_shownDate.day();
  }
  return f;
}

void CDayYearWindow::ShowDate(const QDate& date) {
  if (!m_fields || !date.isValid()) return;
  const QDate shown = std::clamp(date, QDate(1900, 1, 1), QDate(2100, 12, 31));
  const int before = m_shownDate.year();
  m_shownDate = shown;
  ShowDay();
  // A new year on the day tab brings the year tab to it (its field starts the work).
  if (shown.year() != before) m_pYear->setValue(shown.year());
}

void CDayYearWindow::StepDays(int days) {
  if (m_shownDate.isValid()) ShowDate(m_shownDate.addDays(days));
}

void CDayYearWindow::ShowToday() { ShowDate(m_clock().date()); }

void CDayYearWindow::AddLightBands(QValueAxis* x, QValueAxis* y, double lo, double hi) {
  const DayTable& t = *m_day;
  const double span = t.lengthHours > 0.0 ? t.lengthHours : 24.0;
  const struct {
    const LightBand* band;
    QString name;
    QColor colour;
  } bands[] = {
      {&t.goldenHour, QStringLiteral("Golden hour"), QColor(0xF0, 0xA8, 0x18)},
      {&t.blueHour, QStringLiteral("Blue hour"), QColor(0x30, 0x60, 0xC8)},
  };
  for (const auto& b : bands) {
    bool named = false;
    for (const BandSpan* s : {&b.band->refracted.morning, &b.band->refracted.evening}) {
      if (!s->start || !s->end) continue;
      double from = HoursOf(*s->start), to = HoursOf(*s->end);
      // A span cut at a lower culmination goes on past it, into the night
      // before or after: the sun's path is nearly the mirror of itself about
      // a culmination, so the span before it is drawn as the mirror of the
      // span after it, and the other way round.
      const bool morning = s == &b.band->refracted.morning;
      if (morning && s->startCut) from -= to - from;
      if (!morning && s->endCut) to += to - from;
      from = std::clamp(from, 0.0, span);
      to = std::clamp(to, 0.0, span);
      if (!(to > from)) continue;
      QColor fill = b.colour;
      fill.setAlpha(55);
      auto* area = HoursBand(from, to, lo, hi, b.name, fill, Qt::transparent);
      m_pDayChart->addSeries(area);
      area->attachAxis(x);
      area->attachAxis(y);
      if (named) HideFromLegend(m_pDayChart, area);
      named = true;
    }
  }
}

}  // namespace tarvek
