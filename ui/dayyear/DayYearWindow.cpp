#include "ui/dayyear/DayYearWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "ui/UserSettings.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRoom.h"
#include "ui/dayyear/AirPage.h"
#include "ui/dayyear/ChartParts.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/EventsDialog.h"
#include "ui/dayyear/Exports.h"
#include "ui/dayyear/SkyChart.h"
#include "ui/dayyear/SkyPage.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"
#include "zones/Calendar.h"
#include "zones/Offsets.h"

namespace tarvek {

namespace {

const QString kTitle = QStringLiteral("Day and year");

// To a screen reader the window is a window: a plain widget with its own
// title bar is otherwise taken for a filler inside another.
QAccessibleInterface* AsWindow(const QString& className, QObject* object) {
  if (className == QLatin1String(CDayYearWindow::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window, kTitle);
  }
  return nullptr;
}

// A tab's page: it scrolls where the window has less room than its chart and
// table need (a small screen, a large scale factor), so that they keep a
// size that reads and the page moves under them; and it asks for the whole
// of its content's size, where a plain scroll area asks for no more than 36
// by 24 lines.
class CPage : public QScrollArea {
 public:
  explicit CPage(QWidget* content) {
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
  }
  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
  }
};

}  // namespace

CDayYearWindow::CDayYearWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(kTitle);
  setAttribute(Qt::WA_DeleteOnClose, false);
  static const bool kFactory = [] {
    QAccessible::installFactory(AsWindow);
    return true;
  }();
  (void)kFactory;
  m_warn = [this](const QString& text) { QMessageBox::warning(this, kTitle, text); };

  auto* top = new QVBoxLayout(this);
  auto* zoneRow = new QHBoxLayout;
  m_pZone = new CZoneChooser;
  connect(m_pZone, &CZoneChooser::status, this, [this](const QString& text, bool error) { SetStatus(text, error); });
  connect(m_pZone, &CZoneChooser::chosen, this, [this] {
    ShowDay();
    StartYear();
  });
  m_pStatus = new QLabel;
  m_pStatus->setWordWrap(true);
  m_pDayCancel = new QPushButton(QStringLiteral("Cancel"));
  m_pDayCancel->setAccessibleName(QStringLiteral("Cancel the day over the skyline"));
  m_pDayCancel->hide();
  connect(m_pDayCancel, &QPushButton::clicked, this, [this] { CancelDay(); });
  zoneRow->addWidget(m_pZone);
  zoneRow->addWidget(m_pStatus, 1);
  zoneRow->addWidget(m_pDayCancel);
  top->addLayout(zoneRow);
  m_pStepper = new CDateStepper(this);
  connect(m_pStepper, &CDateStepper::stepped, this, [this](int days) { StepDays(days); });
  connect(m_pStepper, &CDateStepper::todayAsked, this, [this] { ShowToday(); });
  top->addWidget(m_pStepper);

  m_pTabs = new QTabWidget;
  auto* dayPage = new QWidget;
  BuildDayTab(dayPage);
  m_pYearView = new CYearView;
  m_pYearView->SetToday([this] { return m_clock().date(); });
  connect(m_pYearView, &CYearView::yearAsked, this, [this] { StartYear(); });
  connect(m_pYearView, &CYearView::csvAsked, this, [this](const QString& path) { ExportYearCsv(path); });
  connect(m_pYearView, &CYearView::timetableAsked, this, [this](bool pdf) { AskTimetable(pdf); });
  connect(m_pYearView, &CYearView::status, this, [this](const QString& text, bool error) { SetStatus(text, error); });
  connect(m_pYearView, &CYearView::yearDone, this, &CDayYearWindow::yearDone);
  connect(m_pYearView, &CYearView::warning, this, [this](const QString& text) { Warn(text); });
  m_pTabs->addTab(new CPage(dayPage), QStringLiteral("&Day"));
  m_pTabs->addTab(new CPage(m_pYearView), QStringLiteral("&Year"));
  // The keyboard's focus brings the page to the control that takes it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == nullptr || now->window() != this) return;
    for (QWidget* up = now->parentWidget(); up != nullptr; up = up->parentWidget()) {
      if (auto* area = qobject_cast<QScrollArea*>(up)) {
        area->ensureWidgetVisible(now);
        return;
      }
    }
  });
  m_pSky = new CSkyPage;
  m_pSky->OnStatus([this](const QString& text, bool error) { SetStatus(text, error); });
  m_pSky->OnTilesWaiting([this](const QStringList& tiles) {
    m_tiles = tiles;
    m_tileSkylines.clear();
  });
  m_pSky->OnSkyline([this](std::optional<VisibleSkyline> skyline, const QString& name, const QStringList& tiles) {
    if (skyline && !tiles.isEmpty()) {
      SetTileSkyline(std::move(*skyline), name, tiles);
    } else {
      SetSkyline(skyline ? std::optional<CSkylineProfile>(std::move(skyline->apparent)) : std::nullopt, name);
    }
  });
  m_pTabs->addTab(m_pSky, QStringLiteral("S&ky"));
  m_pAir = new CAirPage;
  m_pAir->OnStatus([this](const QString& text, bool error) { SetStatus(text, error); });
  m_pTabs->addTab(new CPage(m_pAir), QStringLiteral("A&ir"));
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
  ResizeWithinRoom(this, QSize(1260, 720));
  SetStatus(QStringLiteral("Press Calculate in the main dialog."), false);
  // The user's own events, as kept for the next start; lines that do not
  // read (a file edited by hand) are left out and said.
  {
    CustomEventListRead kept = KeptEvents();
    m_events = std::make_shared<const std::vector<CustomEvent>>(std::move(kept.events));
    if (!kept.errors.empty()) {
      SetStatus(QStringLiteral("Events kept in the configuration were left out: %1")
                    .arg(Q(kept.errors.front()) + (kept.errors.size() > 1 ? QStringLiteral(" (and more)") : QString())),
                true);
    }
  }
}

CDayYearWindow::~CDayYearWindow() {
  if (isVisible()) KeepLayout();
  // QWidget's destructor, which runs after this one, hides the window and
  // deletes the controls; the zone box's edit then loses the focus and
  // reports its text as chosen, and other controls may signal too. By then
  // this is no CDayYearWindow any more, so nothing of the controls may reach
  // it: a chosen zone would start a year's work that nothing waits for.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void CDayYearWindow::FollowPalette() {
  // On a dark palette the charts take the dark theme, so that their ground,
  // axes and texts follow it; on a light one the light theme. The curves and
  // the year's bands keep their own colours, chosen to read on both.
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  m_pDayChart->FollowTheme(dark);
  m_pYearView->FollowTheme(dark);
  if (m_pAir != nullptr) m_pAir->FollowTheme(dark);
}

void CDayYearWindow::showEvent(QShowEvent* event) {
  if (!m_bSized) OpenBeside(nullptr);
  QWidget::showEvent(event);
}

void CDayYearWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) KeepLayout();
}

void CDayYearWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && m_pDayChart != nullptr) FollowPalette();
}

void CDayYearWindow::BuildDayTab(QWidget* page) {
  m_pDayChart = new CDayChart;
  m_pDayTable = new CDayTableView;
  auto* png = new QPushButton(QStringLiteral("Save as &PNG..."));
  auto* svg = new QPushButton(QStringLiteral("Save as &SVG..."));
  auto* events = new QPushButton(QStringLiteral("E&vents..."));
  events->setToolTip(
      QStringLiteral("Events of your own: an elevation of the sun, morning or evening, moved by "
                     "minutes if you like"));
  connect(png, &QPushButton::clicked, this, [this] { SaveDayPicture(false); });
  connect(svg, &QPushButton::clicked, this, [this] { SaveDayPicture(true); });
  connect(events, &QPushButton::clicked, this, [this] { EditEvents(); });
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
  leftLayout->addWidget(m_pDayChart, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(png);
  buttons->addWidget(svg);
  buttons->addWidget(events);
  buttons->addStretch(1);
  leftLayout->addLayout(buttons);
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(m_pDayTable, 1);

  auto* split = new QSplitter(Qt::Horizontal);
  split->setObjectName(QStringLiteral("daySplit"));
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  split->setChildrenCollapsible(false);
  m_pDaySplit = split;
  // The note under both, outside the splitter: a wrapped text asks for its
  // height at the page's width there, which the scrolling page then keeps.
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(split, 1);
  layout->addWidget(note);
}

QString CDayYearWindow::StatusText() const { return m_pStatus->text(); }

namespace {

// The place and the air a tiles' skyline belongs to.
QString TileKey(const Observation& o) {
  return QStringLiteral("%1 %2 %3 %4 %5 %6")
      .arg(o.latitudeRad, 0, 'g', 17)
      .arg(o.longitudeRad, 0, 'g', 17)
      .arg(o.observerHeightKm, 0, 'g', 17)
      .arg(o.referenceHeightKm, 0, 'g', 17)
      .arg(o.temperatureK, 0, 'g', 17)
      .arg(o.pressureKPa, 0, 'g', 17);
}

}  // namespace

void CDayYearWindow::SetTileSkyline(VisibleSkyline skyline, const QString& name, const QStringList& tiles) {
  if (tiles != m_tiles) m_tileSkylines.clear();
  m_tiles = tiles;
  if (m_inputs) m_tileSkylines.insert_or_assign(TileKey(m_inputs->observation), skyline);
  m_skyline = std::move(skyline);
  m_skylineName = name;
  ShowDay();
  StartYear();
}

void CDayYearWindow::SetSkyline(std::optional<CSkylineProfile> profile, const QString& name) {
  m_tiles.clear();
  m_tileSkylines.clear();
  if (profile) {
    m_skyline = VisibleSkyline{std::move(*profile), std::nullopt};
    m_skylineName = name;
  } else {
    m_skyline.reset();
    m_skylineName.clear();
  }
  ShowDay();
  StartYear();
}

void CDayYearWindow::SetStatus(const QString& text, bool error) {
  m_pStatus->setText(text);
  m_pStatus->setStyleSheet(error ? QStringLiteral("color: #B00020") : QString());
}

void CDayYearWindow::Warn(const QString& text) {
  SetStatus(text, true);
  if (m_warn) m_warn(text);
}

CClockChoice CDayYearWindow::Clock() const { return m_pZone->Chosen() ? *m_pZone->Chosen() : m_inputs->clock; }

void CDayYearWindow::Follow(const InputFields& fields) { Follow(InputsOf(fields)); }

void CDayYearWindow::Follow(const CalculationInputs& inputs) {
  if (const std::optional<Refusal> refusal = CheckInputs(inputs)) {
    SetStatus(QStringLiteral("The main dialog's inputs were refused: %1").arg(Q(refusal->text)), true);
    return;
  }
  // A skyline of tiles belongs to its place: another place takes the one
  // computed there before, or has the same tiles' computed (none meanwhile).
  bool computeTiles = false;
  if (!m_tiles.isEmpty() && (!m_inputs || TileKey(m_inputs->observation) != TileKey(inputs.observation))) {
    const auto kept = m_tileSkylines.find(TileKey(inputs.observation));
    if (kept != m_tileSkylines.end()) {
      m_skyline = kept->second;
    } else {
      m_skyline.reset();
      computeTiles = true;
    }
  }
  m_inputs = inputs;
  m_fields = inputs.fields;
  const QDate entered(inputs.moment.date.year, inputs.moment.date.month, inputs.moment.date.day);
  // The year tab goes with the entered date's year; the work starts below.
  if (entered.year() != m_shownDate.year()) m_pYearView->SetYear(entered.year());
  m_shownDate = entered;
  m_pZone->ShowDialogClock(Q(inputs.clock.Name()));
  ShowDay();
  StartYear();
  if (computeTiles) m_pSky->StartTiles(m_tiles, inputs.observation);
}

bool CDayYearWindow::ChooseZone(const QString& name) { return m_pZone->Choose(name); }

struct CDayYearWindow::DayJob {
  std::atomic<bool> dropped{false};
  DayTable day;
  std::vector<CurvePoint> curve;
};

void CDayYearWindow::ShowDay() {
  if (!m_inputs) return;
  const CClockChoice clock = Clock();
  const InputFields f = ShownFields();
  m_pStepper->ShowDate(m_shownDate);
  const Observation observation = m_inputs->observation;
  if (m_dayJob) m_dayJob->dropped = true;
  m_dayJob.reset();
  // The day's table; drawn: the table alone is well within a pixel, and
  // costs no trace after it where a raised observer sees the sun below the
  // horizontal.
  const auto events = m_events;
  const auto compute = [observation, clock, f, events](DayJob& job, const VisibleSkyline* skyline) {
    job.day =
        ComputeDayTable(observation, clock, f.year, f.month, f.day, skyline, events->empty() ? nullptr : events.get());
    job.curve = ComputeDayCurve(observation, clock, f.year, f.month, f.day, CurveThroughAir::kFromTable);
  };
  if (!m_skyline) {
    DayJob job;
    compute(job, nullptr);
    ApplyDay(std::move(job.day), std::move(job.curve));
    return;
  }
  // Over a skyline the visible events take their time (a forest's edge of
  // many thousand points): on a worker, the window going on, with Cancel
  // once it takes longer than a third of a second.
  auto job = std::make_shared<DayJob>();
  m_dayJob = job;
  const auto skyline = std::make_shared<const VisibleSkyline>(*m_skyline);
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, job, watcher] {
    watcher->deleteLater();
    if (job != m_dayJob || job->dropped) return;
    m_dayJob.reset();
    m_pDayCancel->hide();
    ApplyDay(std::move(job->day), std::move(job->curve));
  });
  watcher->setFuture(QtConcurrent::run([job, skyline, compute] {
    if (!job->dropped) compute(*job, skyline.get());
  }));
  QTimer::singleShot(CYearView::kProgressDelayMs, this, [this, job] {
    if (job != m_dayJob) return;
    SetStatus(QStringLiteral("Computing the day over the skyline..."), false);
    m_pDayCancel->show();
  });
}

void CDayYearWindow::CancelDay() {
  if (!m_dayJob) return;
  m_dayJob->dropped = true;
  m_dayJob.reset();
  m_pDayCancel->hide();
  SetStatus(QStringLiteral("The day over the skyline was cancelled; the chart and the table show the day before."),
            false);
  emit dayShown();
}

void CDayYearWindow::ApplyDay(DayTable day, std::vector<CurvePoint> curve) {
  const CClockChoice clock = Clock();
  const InputFields f = ShownFields();
  const Observation& observation = m_inputs->observation;
  m_day = std::move(day);
  DayChartInputs chart;
  chart.day = *m_day;
  chart.curve = std::move(curve);
  chart.horizonDegrees = observation.horizonAngleRad * kRadToDeg;
  chart.clockName = Q(clock.Name());
  chart.dayStart = clock.DateStart(f.year, f.month, f.day);
  chart.where = WhereText(f, Q(clock.Name()));
  // The instant Calculate used for the moment entered in the main dialog,
  // read on this window's clock; only on the entered date itself: a stepped
  // date has no entered moment.
  if (m_inputs->moment.date == CivilDay{f.year, f.month, f.day}) {
    ClockMoment entered;
    entered.universal = static_cast<double>(m_inputs->moment.universal);
    const ZoneOffset offset = clock.At(m_inputs->moment.universal);
    entered.offsetSeconds = offset.secondsEast;
    entered.shown = static_cast<double>(ReadingOf(m_inputs->moment.universal, offset.secondsEast) -
                                        DaySeconds(f.year, f.month, f.day)) /
                    86400.0;
    chart.entered = entered;
  }
  m_pDayChart->Show(chart);
  m_pDayTable->Show(*m_day);
  m_pSky->Show(observation, clock, *m_day, m_skyline ? &m_skyline->apparent : nullptr, chart.where,
               WhereName(f, Q(clock.Name())));
  m_pAir->Show(observation, clock, f.year, f.month, f.day, m_inputs->moment.universal, chart.where,
               WhereName(f, Q(clock.Name())));
  // A zone chosen here changes only this window's clock, and says so; the
  // skyline in use is named.
  const QString own =
      m_pZone->Chosen() ? QStringLiteral("; the main dialog's clock is %1").arg(Q(m_inputs->clock.Name())) : QString();
  const QString skyline =
      m_skyline && !m_skylineName.isEmpty()
          ? QStringLiteral("; skyline %1 (%2 points)").arg(m_skylineName).arg(m_skyline->apparent.Points().size())
          : QString();
  SetStatus(QStringLiteral("%1-%2-%3, %4 (UTC%5 h)%6%7%8")
                .arg(f.year, 4, 10, QLatin1Char('0'))
                .arg(f.month, 2, 10, QLatin1Char('0'))
                .arg(f.day, 2, 10, QLatin1Char('0'))
                .arg(Q(clock.Name()))
                .arg(Q(OffsetName(m_day->clock.offsetSeconds).substr(3)))
                .arg(m_day->clock.summerTime && clock.IsNamed() ? QStringLiteral(", summer time") : QString())
                .arg(own)
                .arg(skyline),
            false);
  emit dayShown();
}

void CDayYearWindow::StartYear() {
  if (!m_inputs) return;
  const auto skyline = m_skyline ? std::make_shared<const VisibleSkyline>(*m_skyline) : nullptr;
  const CClockChoice clock = Clock();
  m_pYearView->Start(m_inputs->observation, clock, skyline, WhereName(*m_fields, Q(clock.Name())),
                     WhereText(*m_fields, Q(clock.Name())), m_events);
}

bool CDayYearWindow::ExportYearCsv(const QString& path) {
  const QString failure = m_pYearView->ExportCsv(path);
  if (!failure.isEmpty()) {
    Warn(m_pYearView->Rows().empty()
             ? QStringLiteral("There is no year's table to export yet.")
             : QStringLiteral("The year's table could not be saved as %1: %2").arg(path, failure));
    return false;
  }
  SetStatus(QStringLiteral("The year's table was saved as %1.").arg(path), false);
  return true;
}

bool CDayYearWindow::ExportDayPng(const QString& path, QSize pixels) {
  const QString failure = m_pDayChart->ExportPng(path, pixels);
  if (!failure.isEmpty()) {
    Warn(QStringLiteral("The chart could not be saved as %1: %2").arg(path, failure));
    return false;
  }
  SetStatus(QStringLiteral("The chart was saved as %1.").arg(path), false);
  return true;
}

bool CDayYearWindow::ExportDaySvg(const QString& path) {
  const QString failure = m_pDayChart->ExportSvg(path);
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
  const QString path = AskSavePath(this, QStringLiteral("Save the day's chart"), name,
                                   svg ? QStringLiteral("SVG image (*.svg)") : QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  if (svg) {
    ExportDaySvg(path);
    return;
  }
  const std::optional<QSize> pixels =
      AskPictureSize(this, QStringLiteral("Size of the day's chart"), m_pDayChart->DefaultPictureSize());
  if (pixels) ExportDayPng(path, *pixels);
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
  if (!m_inputs || !date.isValid()) return;
  const QDate shown = std::clamp(date, QDate(1900, 1, 1), QDate(2100, 12, 31));
  const int before = m_shownDate.year();
  m_shownDate = shown;
  ShowDay();
  // A new year on the day tab brings the year tab to it.
  if (shown.year() != before && m_pYearView->YearField()->value() != shown.year()) {
    m_pYearView->SetYear(shown.year());
    StartYear();
  }
}

void CDayYearWindow::StepDays(int days) {
  if (m_shownDate.isValid()) ShowDate(m_shownDate.addDays(days));
}

void CDayYearWindow::ShowToday() { ShowDate(m_clock().date()); }

}  // namespace tarvek
