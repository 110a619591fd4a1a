// The "Day and year" window: it follows the main dialog's Calculate, its day
// table says what the report says, unusual days say so on the chart, the
// exports fail with a message and lose nothing, and the year's table can be
// cancelled while the window stays responsive.
#include <QAccessible>
#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <thread>

#include <QDate>
#include <QTime>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>

#include "ExampleSettings.h"
#include "TestSupport.h"
#include "report/Inputs.h"
#include "sky/Csv.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"
#include "ui/dialog/DialogTemplate.h"
#include "zones/ClockChoice.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

// The year's table opens on the entered date's year: 2026 for every Place().
constexpr std::size_t kDaysOf2026 = 365;

// 28 June 2003, 14:30:05, two hours east with summer time, 45 30 0 north,
// 10 15 0 east.
const QByteArray kExampleSettings = tarvek::test::kExampleSettingsText;

InputFields Place(int latitude, int month, int day, int horizonDegrees = 0) {
  InputFields f;
  f.year = 2026;
  f.month = month;
  f.day = day;
  f.hour = 12;
  f.zoneHoursEast = 2;
  f.daylightSaving = false;
  f.latitudeDegrees = latitude;
  f.longitudeDegrees = 25;
  f.horizonDegrees = horizonDegrees;
  f.twilightDegrees = -10;
  f.temperatureText = "0.00";
  f.pressureText = "101.29";
  return f;
}

}  // namespace

class DayYearWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CWorkingFolder> m_folder;
  CRecorder m_messages;
  QStringList m_warnings;

  std::unique_ptr<CDayYearWindow> Window(const InputFields& fields) {
    auto w = std::make_unique<CDayYearWindow>();
    w->SetWarning([this](const QString& text) { m_warnings << text; });
    QSignalSpy done(w.get(), &CDayYearWindow::yearDone);
    w->Follow(fields);
    if (!done.wait(60000)) qWarning("the year's table did not finish");
    return w;
  }

 private slots:
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_messages.Clear();
    m_warnings.clear();
  }
  void cleanup() { m_folder.reset(); }

  void followsEveryAcceptedCalculate();
  void dayTableShowsTheReportsSunriseAndSunset();
  void unusualDaysSayWhatTheyAre_data();
  void unusualDaysSayWhatTheyAre();
  void realZoneMovesTheClock();
  void chartExportsAsPngAndSvg();
  void csvExportFailsWithMessageAndKeepsOldFile_data();
  void csvExportFailsWithMessageAndKeepsOldFile();
  void yearCanBeCancelled();
  void yearChartMarksClockChanges_data();
  void yearChartMarksClockChanges();
  void lightBandsInTheTableAndOnTheChart_data();
  void lightBandsInTheTableAndOnTheChart();
  void dateSteppingCrossesMonthsAndYears();
  void dateSteppingByKeysAndToday();
  void yearTabFollowsTheShownDatesYear();
  void chartFilledAgainFreesItsBands();
};

void DayYearWindowTest::followsEveryAcceptedCalculate() {
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), kExampleSettings));
  CMainDlg dialog;
  dialog.SetMessageSink(&m_messages);
  dialog.SetZone(NamedZoneRules("UTC"));
  dialog.OnInitDialog();
  dialog.show();
  QCOMPARE(dialog.DayYearAction()->text(), QStringLiteral("Day and year"));
  QCOMPARE(dialog.DayYearAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  QVERIFY(dialog.DayYearWindow() == nullptr);
  dialog.DayYearAction()->trigger();
  CDayYearWindow* window = dialog.DayYearWindow();
  QVERIFY(window != nullptr);
  QVERIFY(window->isVisible());
  QVERIFY(window->isWindow());
  QCOMPARE(window->windowTitle(), QStringLiteral("Day and year"));
  QCOMPARE(window->windowModality(), Qt::NonModal);
  QVERIFY(window->Fields().has_value());
  QCOMPARE(window->Fields()->latitudeDegrees, 45);

  // An accepted Calculate hands over the fields it used.
  dialog.UpDown(IDC_LATITUDE_DEGREES_SPIN)->SetPos(60);
  dialog.UpDown(IDC_MONTH_SPIN)->SetPos(12);
  dialog.OnCalculate();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  QCOMPARE(window->Fields()->latitudeDegrees, 60);
  QCOMPARE(window->Fields()->month, 12);
  QCOMPARE(window->Day()->month, 12);
  QVERIFY(window->Day()->noonElevation < 0.2);  // about 6.5 degrees at 60 N in December

  // A refused one leaves the window as it was.
  const std::string pressure = window->Fields()->pressureText;
  dialog.UpDown(IDC_LATITUDE_DEGREES_SPIN)->SetPos(50);
  dialog.Edit(IDC_PRESSURE)->setText(QStringLiteral("abc"));
  dialog.OnCalculate();
  QVERIFY(!m_messages.Ids().empty());
  QCOMPARE(window->Fields()->pressureText, pressure);
  QCOMPARE(window->Fields()->latitudeDegrees, 60);

  // The menu entry raises the same window again.
  window->hide();
  dialog.DayYearAction()->trigger();
  QCOMPARE(dialog.DayYearWindow(), window);
  QVERIFY(window->isVisible());
}

void DayYearWindowTest::dayTableShowsTheReportsSunriseAndSunset() {
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), kExampleSettings));
  CMainDlg dialog;
  dialog.SetMessageSink(&m_messages);
  dialog.SetZone(NamedZoneRules("UTC"));
  dialog.OnInitDialog();
  dialog.OnCalculate();
  dialog.DayYearAction()->trigger();
  QTableWidget* table = dialog.DayYearWindow()->DayTableView();

  // The report's "Sunrise (top of the rim)" lines, airless first, each with
  // twilight start, sunrise; then the sunset lines with sunset, twilight end.
  QStringList rises, sets;
  for (int i = 0; i < dialog.ListBox()->count(); ++i) {
    const QString line = dialog.ListBox()->item(i)->text();
    const QStringList times = line.section(QStringLiteral(":  "), 1).split(QStringLiteral(" ... "));
    if (line.contains(QStringLiteral("Sunrise (top of the rim)"))) rises << times.value(1).trimmed();
    if (line.contains(QStringLiteral("Sunset (top of the rim)"))) sets << times.value(0).trimmed();
  }
  QCOMPARE(rises.size(), 2);
  QCOMPARE(sets.size(), 2);
  auto time = [](const QString& text) { return QTime::fromString(text.left(8).trimmed(), QStringLiteral("H:mm:ss")); };
  // Airless to the second; refracted to the minute, with its error bar.
  QCOMPARE(time(Cell(table, "Sunrise", 1)), time(rises[0]));
  QCOMPARE(time(Cell(table, "Sunset", 1)), time(sets[0]));
  const QRegularExpression bar(QStringLiteral("^(\\d\\d:\\d\\d) \\(\u2212\\d+\\.\\d/\\+\\d+\\.\\d min\\)$"));
  for (const auto& [cell, report] :
       {std::pair{Cell(table, "Sunrise", 2), rises[1]}, std::pair{Cell(table, "Sunset", 2), sets[1]}}) {
    const QRegularExpressionMatch m = bar.match(cell);
    QVERIFY2(m.hasMatch(), qPrintable(cell));
    QCOMPARE(QTime::fromString(m.captured(1), QStringLiteral("HH:mm")), time(report).addSecs(-time(report).second()));
  }
}

void DayYearWindowTest::unusualDaysSayWhatTheyAre_data() {
  QTest::addColumn<int>("latitude");
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("horizon");
  QTest::addColumn<QString>("note");
  QTest::addColumn<QString>("sunrise");
  QTest::newRow("ordinary") << 45 << 3 << 0 << QString() << QString();
  QTest::newRow("polar night") << 75 << 12 << 0 << "Polar night: the sun does not rise"
                               << "\u2014";
  QTest::newRow("polar day") << 75 << 6 << 0 << "Polar day: the sun does not set"
                             << "\u2014";
  QTest::newRow("twilight all night") << 60 << 6 << 0 << "Twilight all night: the sun stays above -10\u00B0"
                                      << QString();
  QTest::newRow("behind a raised horizon") << 60 << 12 << 10 << "The sun stays behind the horizon all day"
                                           << "\u2014";
}

void DayYearWindowTest::unusualDaysSayWhatTheyAre() {
  QFETCH(int, latitude);
  QFETCH(int, month);
  QFETCH(int, horizon);
  QFETCH(QString, note);
  QFETCH(QString, sunrise);
  auto window = Window(Place(latitude, month, 21, horizon));
  QCOMPARE(window->DayChart()->Note(), note);
  bool onChart = note.isEmpty();
  for (QGraphicsItem* item : window->DayChart()->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
    if (text != nullptr && !note.isEmpty() && text->text() == note && text->isVisible()) onChart = true;
  }
  QVERIFY(onChart);
  const QString cell = Cell(window->DayTableView(), "Sunrise", 2);
  if (sunrise.isEmpty())
    QVERIFY2(cell.contains(QStringLiteral(" min)")), qPrintable(cell));
  else
    QCOMPARE(cell, sunrise);
}

void DayYearWindowTest::realZoneMovesTheClock() {
  auto window = Window(Place(28, 1, 15));
  const double ownNoon = window->Day()->solarNoon.shown;
  // A name typed and entered that the database does not know is refused
  // with a message; the clock stays.
  window->show();
  QLineEdit* typed = window->ZoneChooser()->Box()->lineEdit();
  typed->setFocus();
  typed->selectAll();
  QTest::keyClicks(typed, QStringLiteral("Europe/Nowhere"));
  QTest::keyClick(typed, Qt::Key_Return);
  QVERIFY2(window->StatusText().contains(QStringLiteral("Unknown time zone \"Europe/Nowhere\"")),
           qPrintable(window->StatusText()));
  QVERIFY(!window->ChooseZone(QStringLiteral("Europe/Nowhere")));
  QCOMPARE(window->Day()->clock.offsetHours, 2.0);
  QSignalSpy done(window.get(), &CDayYearWindow::yearDone);
  QVERIFY(window->ChooseZone(QStringLiteral("Asia/Kolkata")));
  QCOMPARE(window->Day()->clock.offsetHours, 5.5);
  QVERIFY(std::fabs(window->Day()->solarNoon.shown - (ownNoon + 3.5 / 24.0)) < 1.0 / 86400.0);
  QVERIFY(done.wait(60000));
  QVERIFY(window->YearView()->Table()->horizontalHeaderItem(0) != nullptr);
  // Any part of one name is that zone; a part of several names says so.
  QVERIFY(window->ChooseZone(QStringLiteral("oslo")));
  QCOMPARE(window->ZoneChooser()->Box()->currentText(), QStringLiteral("Europe/Oslo"));
  QVERIFY(!window->ChooseZone(QStringLiteral("america")));
  QVERIFY2(window->StatusText().contains(QStringLiteral("zone names")), qPrintable(window->StatusText()));
  // The names can be picked: the list holds the database's names.
  QVERIFY(window->ZoneChooser()->Box()->findText(QStringLiteral("Asia/Kolkata")) > 0);
  QVERIFY(window->ChooseZone(window->ZoneChooser()->Box()->itemText(0)));
  QCOMPARE(window->Day()->clock.offsetHours, 2.0);
}

void DayYearWindowTest::chartExportsAsPngAndSvg() {
  auto window = Window(Place(60, 12, 21));
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QVERIFY(window->ExportDayPng(m_folder->File("day.png")));
  const QImage png(m_folder->File("day.png"));
  // The chart as shown at twice the screen's resolution, and under it the
  // caption that says where.
  QCOMPARE(png.width(), window->DayChart()->width() * 2 * window->devicePixelRatio());
  QVERIFY(png.height() > window->DayChart()->height() * 2 * window->devicePixelRatio());
  QVERIFY(window->ExportDaySvg(m_folder->File("day.svg")));
  const QByteArray svg = ReadText(m_folder->File("day.svg"));
  const QSize size = window->DayChart()->size();
  QVERIFY(svg.contains(QStringLiteral("viewBox=\"0 0 %1 ").arg(size.width()).toUtf8()));
  QVERIFY(svg.contains("Solar noon"));
  QVERIFY(m_warnings.isEmpty());
  // Into a folder that is a file: refused, said.
  QVERIFY(WriteText(m_folder->File("plain"), "x"));
  QVERIFY(!window->ExportDaySvg(m_folder->File("plain/day.svg")));
  QVERIFY(!window->ExportDayPng(m_folder->File("plain/day.png")));
  QCOMPARE(m_warnings.size(), 2);
  QVERIFY(
      m_warnings[0].startsWith(QStringLiteral("The chart could not be saved as ") + m_folder->File("plain/day.svg")));
}

void DayYearWindowTest::csvExportFailsWithMessageAndKeepsOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("folder is a file") << "file";
  QTest::newRow("read-only folder") << "read-only";
  QTest::newRow("no room") << "no room";
}

void DayYearWindowTest::csvExportFailsWithMessageAndKeepsOldFile() {
  QFETCH(QString, how);
  auto window = Window(Place(60, 6, 21));
  QCOMPARE(window->YearView()->Rows().size(), kDaysOf2026);
  const QString folder = m_folder->File("out");
  QVERIFY(QDir().mkpath(folder));
  QString path = folder + "/year.csv";
  const QByteArray old = "date,sunrise\r\n2025-01-01,09:00:00\r\n";
  QVERIFY(WriteText(path, old));

  // A good export first: the header names the zone, 365 rows follow.
  QVERIFY(window->ExportYearCsv(m_folder->File("good.csv")));
  const QList<QByteArray> lines = ReadText(m_folder->File("good.csv")).split('\n');
  QCOMPARE(lines.size(), static_cast<qsizetype>(kDaysOf2026) + 2);  // header, the days, nothing after the last CRLF
  QVERIFY(lines[1].startsWith("2026-01-01,"));

  bool ok = true;
  if (how == "file") {
    path = m_folder->File("good.csv/year.csv");
    ok = window->ExportYearCsv(path);
  } else if (how == "read-only") {
    if (geteuid() == 0) QSKIP("root writes into a read-only folder");
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ok = window->ExportYearCsv(path);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  } else {
    // No file may grow: a limit that binds root too.
    struct rlimit before {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit none = before;
    none.rlim_cur = 0;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
    ok = window->ExportYearCsv(path);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
  }
  QVERIFY(!ok);
  QCOMPARE(m_warnings.size(), 1);
  QVERIFY2(m_warnings[0].startsWith(QStringLiteral("The year's table could not be saved as ") + path),
           qPrintable(m_warnings[0]));
  QCOMPARE(ReadText(folder + "/year.csv"), old);
  QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"year.csv"});
}

void DayYearWindowTest::yearCanBeCancelled() {
  auto window = Window(Place(52, 3, 1));
  window->show();
  window->Tabs()->setCurrentIndex(1);
  QCOMPARE(window->YearView()->Rows().size(), kDaysOf2026);
  QSignalSpy done(window.get(), &CDayYearWindow::yearDone);
  // A year takes well under a third of a second here; paced to 10 ms a day it
  // takes nearly four, so the progress and Cancel must appear.
  window->YearView()->SetPace([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
  window->YearView()->YearField()->setValue(2024);  // starts the year's work
  QVERIFY(window->YearView()->Running());
  QVERIFY(!window->YearView()->Progress()->isVisible());
  // Past a third of a second the progress and Cancel appear; the window
  // keeps taking events meanwhile.
  QTRY_VERIFY_WITH_TIMEOUT(window->YearView()->CancelButton()->isVisible(), 5000);
  QVERIFY(window->YearView()->Running());
  QVERIFY(window->YearView()->Progress()->isVisible());
  QTest::mouseClick(window->YearView()->CancelButton(), Qt::LeftButton);
  QVERIFY(done.count() == 1 || done.wait(10000));
  QVERIFY(!window->YearView()->Running());
  QVERIFY(!window->YearView()->CancelButton()->isVisible());
  QVERIFY(!window->YearView()->Progress()->isVisible());
  QCOMPARE(window->StatusText(), QStringLiteral("The table of 2024 was cancelled."));
  // The year shown before stays.
  QCOMPARE(window->YearView()->Rows().size(), kDaysOf2026);
  QCOMPARE(window->YearView()->Rows().front().year, 2026);
  // The next year runs to the end again.
  window->YearView()->YearField()->setValue(2028);
  QVERIFY(done.wait(60000));
  QCOMPARE(window->YearView()->Rows().size(), std::size_t{366});
  QCOMPARE(window->YearView()->Table()->rowCount(), 366);
  QCOMPARE(window->YearView()->Table()->item(59, 0)->text(), QStringLiteral("2028-02-29"));
}

void DayYearWindowTest::yearChartMarksClockChanges_data() {
  QTest::addColumn<bool>("summerTime");
  QTest::addColumn<int>("changes");
  QTest::newRow("summer time: two changes") << true << 2;
  QTest::newRow("standard time all year") << false << 0;
}

// The year's chart draws a dashed line on each day the shown clock changes,
// named once in the legend, and its bands cover every row of every day.
void DayYearWindowTest::yearChartMarksClockChanges() {
  QFETCH(bool, summerTime);
  QFETCH(int, changes);
  InputFields f = Place(52, 3, 1);
  f.daylightSaving = summerTime;
  auto window = Window(f);
  window->show();
  window->Tabs()->setCurrentIndex(1);
  const auto rows = window->YearView()->Rows();
  QCOMPARE(window->YearView()->Bands().bands.size(),
           rows.size() * static_cast<std::size_t>(window->YearView()->Bands().rowsPerDay));
  int marks = 0;
  int named = 0;
  for (QAbstractSeries* series : window->YearView()->Chart()->series()) {
    if (series->name() != QStringLiteral("Clock change")) continue;
    ++marks;
    for (QLegendMarker* m : window->YearView()->Chart()->legend()->markers(series)) named += m->isVisible() ? 1 : 0;
    const auto* line = qobject_cast<QLineSeries*>(series);
    QVERIFY(line != nullptr);
    const int day = static_cast<int>(line->at(0).x());
    QVERIFY(day > 0);
    QVERIFY(rows[static_cast<std::size_t>(day)].clock.offsetHours !=
            rows[static_cast<std::size_t>(day - 1)].clock.offsetHours);
  }
  QCOMPARE(marks, changes);
  QCOMPARE(named, changes > 0 ? 1 : 0);
}

namespace {

// The spans of the chart's shaded bands of one name, in hours, in order.
std::vector<std::pair<double, double>> BandSpans(CDayYearWindow& window, const QString& name) {
  std::vector<std::pair<double, double>> spans;
  for (QAbstractSeries* series : window.DayChart()->chart()->series()) {
    auto* area = qobject_cast<QAreaSeries*>(series);
    if (area == nullptr || area->name() != name) continue;
    const QList<QPointF> points = area->upperSeries()->points();
    spans.emplace_back(points.front().x(), points.back().x());
  }
  std::sort(spans.begin(), spans.end());
  return spans;
}

int SeriesNamed(CDayYearWindow& window, const QString& name) {
  int n = 0;
  for (QAbstractSeries* series : window.DayChart()->chart()->series()) n += series->name() == name ? 1 : 0;
  return n;
}

}  // namespace

void DayYearWindowTest::lightBandsInTheTableAndOnTheChart_data() {
  QTest::addColumn<int>("latitude");
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("spans");  // shaded golden spans on the chart
  QTest::addColumn<bool>("wholeDay");
  QTest::newRow("60 N in December") << 60 << 12 << 2 << false;
  // The sun never reaches +6 degrees: one golden span through noon.
  QTest::newRow("69 N in December") << 69 << 12 << 2 << false;
  // The sun stays between -4 and +6 degrees: golden all day.
  QTest::newRow("88 N at the equinox") << 88 << 3 << 2 << true;
}

// Golden and blue hour: the table's rows are the day table's bands, and the
// chart shades the refracted spans from their start to their end.
void DayYearWindowTest::lightBandsInTheTableAndOnTheChart() {
  QFETCH(int, latitude);
  QFETCH(int, month);
  QFETCH(int, spans);
  QFETCH(bool, wholeDay);
  auto window = Window(Place(latitude, month, 21));
  const DayTable& t = *window->Day();
  const QString golden = QStringLiteral("Golden hour (\u22124\u00B0 to +6\u00B0)");
  const QString blue = QStringLiteral("Blue hour (\u22126\u00B0 to \u22124\u00B0)");
  QCOMPARE(Cell(window->DayTableView(), golden, 1), QString());  // one answer, with refraction
  QCOMPARE(Cell(window->DayTableView(), golden, 2), QString::fromStdString(BandText(t.goldenHour.refracted)));
  QCOMPARE(Cell(window->DayTableView(), blue, 2), QString::fromStdString(BandText(t.blueHour.refracted)));
  const double start = static_cast<double>(ProgramClockOf(*window->Fields()).DateStart(2026, month, 21));
  auto hours = [start](const Moment& m) { return (m->universal - start) / 3600.0; };
  // The chart's legend names them short; the table gives the degrees.
  const auto shaded = BandSpans(*window, QStringLiteral("Golden hour"));
  QCOMPARE(static_cast<int>(shaded.size()), spans);
  if (wholeDay) {
    QCOMPARE(shaded.front().first, 0.0);
    QCOMPARE(shaded.back().second, 24.0);
    QCOMPARE(shaded.front().second, shaded.back().first);  // they meet at the highest sun
    QVERIFY(BandSpans(*window, QStringLiteral("Blue hour")).empty());
    QCOMPARE(Cell(window->DayTableView(), golden, 2), QStringLiteral("all day"));
    return;
  }
  QVERIFY(std::fabs(shaded.front().first - hours(t.goldenHour.refracted.morning.start)) < 1e-6);
  QVERIFY(std::fabs(shaded.back().second - hours(t.goldenHour.refracted.evening.end)) < 1e-6);
  const auto shadedBlue = BandSpans(*window, QStringLiteral("Blue hour"));
  QCOMPARE(static_cast<int>(shadedBlue.size()), 2);
  // Blue hour ends where golden hour begins, and begins again where it ends.
  QVERIFY(std::fabs(shadedBlue.front().second - shaded.front().first) < 1e-6);
  QVERIFY(std::fabs(shadedBlue.back().first - shaded.back().second) < 1e-6);
  // One legend entry a band.
  int legend = 0;
  for (QLegendMarker* m : window->DayChart()->chart()->legend()->markers()) {
    legend += m->label() == QStringLiteral("Golden hour") && m->isVisible() ? 1 : 0;
  }
  QCOMPARE(legend, 1);
  // The window's note says what the bands are.
  bool said = false;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    said = said || label->text().contains(QStringLiteral(
                       "Golden hour is the sun's centre from \u22124\u00B0 to +6\u00B0 and blue hour from "
                       "\u22126\u00B0 to \u22124\u00B0"));
  }
  QVERIFY(said);
}

// The day steps by days and weeks across the ends of months and years, and
// in a leap year through 29 February; the main dialog's fields stay, and a
// new year brings the year's table to it.
void DayYearWindowTest::dateSteppingCrossesMonthsAndYears() {
  QByteArray settings = kExampleSettings;
  settings.replace(0, settings.indexOf('\n'), "2026 12 31");
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), settings));
  CMainDlg dialog;
  dialog.SetMessageSink(&m_messages);
  dialog.SetZone(NamedZoneRules("UTC"));
  dialog.OnInitDialog();
  dialog.DayYearAction()->trigger();
  CDayYearWindow* window = dialog.DayYearWindow();
  QSignalSpy done(window, &CDayYearWindow::yearDone);
  QVERIFY(done.wait(60000));
  QCOMPARE(window->ShownDate(), QDate(2026, 12, 31));
  QCOMPARE(SeriesNamed(*window, QStringLiteral("Entered")), 1);

  const QStringList names = {QStringLiteral("Previous week"), QStringLiteral("Previous day"), QStringLiteral("Today"),
                             QStringLiteral("Next day"), QStringLiteral("Next week")};
  for (int i = 0; i < 5; ++i) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window->Stepper()->Button(i));
    QVERIFY(a != nullptr);
    QCOMPARE(a->text(QAccessible::Name), names[i]);
    QVERIFY(!a->text(QAccessible::Description).isEmpty());
  }

  QTest::mouseClick(window->Stepper()->Button(3), Qt::LeftButton);  // next day
  QCOMPARE(window->ShownDate(), QDate(2027, 1, 1));
  QCOMPARE(window->Day()->year, 2027);
  QCOMPARE(window->Day()->month, 1);
  QCOMPARE(window->Day()->day, 1);
  QCOMPARE(window->DayChart()->chart()->title(), QStringLiteral("The sun on 1 January 2027"));
  QCOMPARE(window->Stepper()->Label()->text(), QStringLiteral("Friday 1 January 2027"));
  QCOMPARE(SeriesNamed(*window, QStringLiteral("Entered")), 0);  // not the entered date
  // The main dialog's fields and the window's copy of them stay.
  QCOMPARE(dialog.UpDown(IDC_YEAR_SPIN)->GetPos(), 2026);
  QCOMPARE(dialog.UpDown(IDC_DAY_SPIN)->GetPos(), 31);
  QCOMPARE(window->Fields()->year, 2026);
  // The year's table follows the new year.
  QCOMPARE(window->YearView()->YearField()->value(), 2027);
  QVERIFY(done.wait(60000));
  QCOMPARE(window->YearView()->Rows().front().year, 2027);

  QTest::mouseClick(window->Stepper()->Button(1), Qt::LeftButton);  // previous day
  QCOMPARE(window->ShownDate(), QDate(2026, 12, 31));
  QCOMPARE(window->YearView()->YearField()->value(), 2026);
  QCOMPARE(SeriesNamed(*window, QStringLiteral("Entered")), 1);
  QTest::mouseClick(window->Stepper()->Button(4), Qt::LeftButton);  // next week
  QCOMPARE(window->ShownDate(), QDate(2027, 1, 7));
  QTest::mouseClick(window->Stepper()->Button(0), Qt::LeftButton);  // previous week
  QCOMPARE(window->ShownDate(), QDate(2026, 12, 31));

  // February, in a leap year and in a common one.
  const struct {
    QDate from;
    int days;
    QDate to;
  } steps[] = {{QDate(2028, 2, 28), 1, QDate(2028, 2, 29)},   {QDate(2028, 2, 29), 1, QDate(2028, 3, 1)},
               {QDate(2027, 2, 28), 1, QDate(2027, 3, 1)},    {QDate(2028, 3, 1), -1, QDate(2028, 2, 29)},
               {QDate(2024, 3, 1), -7, QDate(2024, 2, 23)},   {QDate(2100, 2, 28), 1, QDate(2100, 3, 1)},
               {QDate(2100, 12, 31), 1, QDate(2100, 12, 31)}, {QDate(1900, 1, 3), -7, QDate(1900, 1, 1)}};
  for (const auto& s : steps) {
    window->ShowDate(s.from);
    window->StepDays(s.days);
    QCOMPARE(window->ShownDate(), s.to);
    QCOMPARE(window->Day()->month, s.to.month());
    QCOMPARE(window->Day()->day, s.to.day());
  }
  // A new Calculate brings the window back to the entered date.
  dialog.OnCalculate();
  QCOMPARE(window->ShownDate(), QDate(2026, 12, 31));
}

// Alt+Left and Alt+Right step a day, Alt+Page Up and Alt+Page Down a week
// (keys no common desktop takes for itself), from wherever the
// focus is in the window; Today and Alt+Home show the computer's date.
void DayYearWindowTest::dateSteppingByKeysAndToday() {
  auto window = Window(Place(60, 12, 31));
  window->SetClock([] { return QDateTime(QDate(2029, 2, 28), QTime(23, 59, 59)); });
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  window->DayTableView()->setFocus();
  QWidget* focus = window->DayTableView();
  QTest::keyClick(focus, Qt::Key_Right, Qt::AltModifier);
  QCOMPARE(window->ShownDate(), QDate(2027, 1, 1));
  QTest::keyClick(focus, Qt::Key_PageUp, Qt::AltModifier);
  QCOMPARE(window->ShownDate(), QDate(2026, 12, 25));
  QTest::keyClick(focus, Qt::Key_PageDown, Qt::AltModifier);
  QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(window->ShownDate(), QDate(2026, 12, 31));
  QTest::mouseClick(window->Stepper()->Button(2), Qt::LeftButton);
  QCOMPARE(window->ShownDate(), QDate(2029, 2, 28));
  QCOMPARE(window->Day()->year, 2029);
  QCOMPARE(window->YearView()->YearField()->value(), 2029);
  QTest::keyClick(focus, Qt::Key_Right, Qt::AltModifier);
  QCOMPARE(window->ShownDate(), QDate(2029, 3, 1));
  window->SetClock([] { return QDateTime(QDate(2030, 7, 4), QTime(0, 0, 0)); });
  QTest::keyClick(focus, Qt::Key_Home, Qt::AltModifier);
  QCOMPARE(window->ShownDate(), QDate(2030, 7, 4));
  QCOMPARE(window->Day()->month, 7);
}

// The year tab shows the year of the date the day tab shows, whatever the
// computer's clock says; a year picked in its box holds until the shown date
// moves into another year; the year chart marks today only in today's year.
void DayYearWindowTest::yearTabFollowsTheShownDatesYear() {
  auto window = std::make_unique<CDayYearWindow>();
  window->SetWarning([this](const QString& text) { m_warnings << text; });
  window->SetClock([] { return QDateTime(QDate(2031, 6, 15), QTime(12, 0, 0)); });
  QSignalSpy done(window.get(), &CDayYearWindow::yearDone);
  const auto todayMarks = [&window] {
    std::vector<double> at;
    for (QAbstractSeries* series : window->YearView()->Chart()->series()) {
      if (series->name() != QStringLiteral("Today")) continue;
      at.push_back(static_cast<QLineSeries*>(series)->at(0).x());
    }
    return at;
  };
  const InputFields entered = Place(60, 12, 31);
  window->Follow(entered);
  QVERIFY(done.wait(60000));
  QCOMPARE(window->YearView()->YearField()->value(), 2026);
  QCOMPARE(window->YearView()->Rows().front().year, 2026);
  QVERIFY(todayMarks().empty());

  // A year picked in the box holds while Calculate keeps to the same year.
  window->YearView()->YearField()->setValue(2030);
  QVERIFY(done.wait(60000));
  window->Follow(entered);
  QVERIFY(done.wait(60000));
  QCOMPARE(window->YearView()->YearField()->value(), 2030);
  QCOMPARE(window->YearView()->Rows().front().year, 2030);
  // A Calculate of another year's date takes the year tab with it.
  InputFields later = entered;
  later.year = 2027;
  window->Follow(later);
  QVERIFY(done.wait(60000));
  QCOMPARE(window->YearView()->YearField()->value(), 2027);

  // Today is the clock's date, and its year brings the mark of today.
  QTest::mouseClick(window->Stepper()->Button(2), Qt::LeftButton);
  QCOMPARE(window->ShownDate(), QDate(2031, 6, 15));
  QCOMPARE(window->YearView()->YearField()->value(), 2031);
  QVERIFY(done.wait(60000));
  QCOMPARE(window->YearView()->Rows().front().year, 2031);
  QCOMPARE(todayMarks(), std::vector<double>{QDate(2031, 6, 15).dayOfYear() - 0.5});
  QVERIFY(m_warnings.isEmpty());
}

// Every step fills the day's chart again: the shaded bands of the day before
// go, their edge lines too.
void DayYearWindowTest::chartFilledAgainFreesItsBands() {
  auto window = Window(Place(60, 12, 21));
  std::vector<QPointer<QObject>> edges;
  for (QAbstractSeries* series : window->DayChart()->chart()->series()) {
    if (auto* area = qobject_cast<QAreaSeries*>(series)) {
      edges.emplace_back(area->upperSeries());
      edges.emplace_back(area->lowerSeries());
    }
  }
  QCOMPARE(edges.size(), std::size_t{12});  // two error bars, two golden and two blue spans
  window->StepDays(1);
  for (const QPointer<QObject>& edge : edges) QVERIFY(edge.isNull());
}

QTEST_MAIN(DayYearWindowTest)
#include "DayYearWindowTest.moc"
