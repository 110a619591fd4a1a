// Events of the user's own in the Day and year window: edited one a line and
// checked as typed, kept in the configuration for the next start, shown as
// rows of the day's table, columns of the year's and lines of the day's
// chart, and saved with the year as a calendar and a printed table.
#include <QAbstractSeries>
#include <QChart>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "TestSupport.h"
#include "report/Inputs.h"
#include "ui/UserSettings.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/EventsDialog.h"
#include "ui/dayyear/YearView.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

InputFields Helsinki() {
  InputFields f;
  f.year = 2026;
  f.month = 3;
  f.day = 21;
  f.hour = 12;
  f.zoneHoursEast = 2;
  f.daylightSaving = false;
  f.latitudeDegrees = 60;
  f.latitudeMinutes = 10;
  f.longitudeDegrees = 24;
  f.longitudeMinutes = 56;
  f.twilightDegrees = -10;
  f.temperatureText = "0.00";
  f.pressureText = "101.29";
  return f;
}

// The cell of the first row whose label begins with start.
QString CellStarting(QTableWidget* table, const QString& start, int column) {
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->item(r, 0)->text().startsWith(start)) return table->item(r, column)->text();
  }
  return QStringLiteral("<no row %1>").arg(start);
}

bool WaitForYear(CDayYearWindow& window) {
  if (!window.YearView()->Running()) return true;
  QSignalSpy done(&window, &CDayYearWindow::yearDone);
  return done.wait(120000);
}

std::vector<CustomEvent> Read(const char* text) { return ReadCustomEventList(text).events; }

}  // namespace

class EventsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    if (auto settings = OpenUserSettings()) settings->remove(QStringLiteral("events"));
  }

  // An event at -6 degrees is civil twilight: its rows in the day's table,
  // its columns in the year's, its lines on the chart; kept for the next
  // window.
  void eventsAreRowsColumnsAndLinesAndKept() {
    CWorkingFolder folder;
    {
      CDayYearWindow window;
      window.SetWarning([](const QString&) {});
      window.Follow(Helsinki());
      window.SetEvents(Read("Civil:-6\nPhotographers:10:evening:+5\n"));
      const QString civil = Cell(window.DayTableView(), QStringLiteral("Civil twilight (\u22126\u00B0)"), 2);
      const QString morning = CellStarting(window.DayTableView(), QStringLiteral("Civil, morning"), 2);
      const QString evening = CellStarting(window.DayTableView(), QStringLiteral("Civil, evening"), 2);
      // Refracted events are shown to the minute with their error bars, as
      // the refracted sunrise is.
      QVERIFY2(civil.left(5) == morning.left(5) && civil.mid(11, 5) == evening.left(5) &&
                   morning.contains(QStringLiteral(" min)")),
               qPrintable(civil + " / " + morning + " / " + evening));
      QVERIFY(CellStarting(window.DayTableView(), QStringLiteral("Photographers, morning"), 2).startsWith("<no row"));
      QVERIFY(!CellStarting(window.DayTableView(), QStringLiteral("Photographers, evening"), 2).startsWith("<no row"));
      bool labelled = false;
      for (QGraphicsSimpleTextItem* label : window.DayChart()->Labels()) {
        labelled = labelled || label->text().contains(QStringLiteral("Photographers"));
      }
      QVERIFY(labelled);
      QVERIFY(WaitForYear(window));
      QTableWidget* year = window.YearView()->Table();
      QStringList headers;
      for (int c = 0; c < year->columnCount(); ++c) {
        headers << year->horizontalHeaderItem(c)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
      }
      QVERIFY2(headers.contains(QStringLiteral("Civil, morning (GMT+2)")) &&
                   headers.contains(QStringLiteral("Photographers, evening (GMT+2)")) &&
                   !headers.contains(QStringLiteral("Photographers, morning (GMT+2)")),
               qPrintable(headers.join(" | ")));
      // Their lines on the year's chart: one for each half asked.
      QStringList series;
      for (const QAbstractSeries* line : window.YearView()->Chart()->series()) series << line->name();
      QVERIFY2(series.contains(QStringLiteral("Civil, morning")) && series.contains(QStringLiteral("Civil, evening")) &&
                   series.contains(QStringLiteral("Photographers, evening")) &&
                   !series.contains(QStringLiteral("Photographers, morning")),
               qPrintable(series.join(" | ")));
    }
    CDayYearWindow again;
    QCOMPARE(again.Events().size(), 2u);
    QCOMPARE(again.Events()[1].offsetMinutes, 5.0);
  }

  // The list is checked as it is typed: a line that does not read names
  // itself and keeps OK from taking the list.
  void theEditorSaysWhatDoesNotRead() {
    CEventsDialog dialog(Read("Civil:-6\n"));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.Events()->size(), 1u);
    dialog.Editor()->setPlainText(QStringLiteral("Civil:-6\nToo low:-95\n"));
    QVERIFY(!ok->isEnabled());
    QVERIFY2(dialog.Problems().startsWith(QStringLiteral("line 2: ")), qPrintable(dialog.Problems()));
    QVERIFY(!dialog.Events().has_value());
    dialog.Editor()->setPlainText(QStringLiteral("Civil:-6\nCivil:-7\n"));
    QVERIFY(!ok->isEnabled());
    dialog.Editor()->setPlainText(QStringLiteral("# mine\nCivil:-6\n\nLate:horizon:evening:rim:+18\n"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.Events()->size(), 2u);
  }

  // A list edited by hand in the configuration keeps the lines that read and
  // says which were left out.
  void aBrokenKeptLineIsLeftOutAndSaid() {
    {
      auto settings = OpenUserSettings();
      QVERIFY(settings != nullptr);
      settings->setValue(QStringLiteral("events/list"), QStringLiteral("Civil:-6\nBroken:abc\n"));
    }
    CDayYearWindow window;
    QCOMPARE(window.Events().size(), 1u);
    QVERIFY2(window.StatusText().contains(QStringLiteral("line 2")), qPrintable(window.StatusText()));
  }

  // The shown year as a calendar and as a printed table.
  void theYearIsSavedAsCalendarAndPrintedTable() {
    CWorkingFolder folder;
    CDayYearWindow window;
    QStringList said;
    window.SetWarning([&](const QString& text) { said << text; });
    window.Follow(Helsinki());
    window.SetEvents(Read("Civil:-6:morning\n"));
    QVERIFY(WaitForYear(window));
    QVERIFY(window.SaveTimetable(folder.File("year.ics"), false));
    const QByteArray ics = ReadText(folder.File("year.ics"));
    QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    // Sunrise and sunset every day; the event on the days it happens: not
    // in the white nights around midsummer, when the sun stays above -6.
    QCOMPARE(ics.count("SUMMARY:Sunrise"), 365);
    QCOMPARE(ics.count("SUMMARY:Sunset"), 365);
    const qsizetype civil = ics.count("SUMMARY:Civil");
    QVERIFY2(civil > 300 && civil < 365, qPrintable(QString::number(civil)));
    QCOMPARE(ics.count("BEGIN:VEVENT"), 730 + civil);
    QVERIFY(window.SaveTimetable(folder.File("year.pdf"), true, true));
    QVERIFY(ReadText(folder.File("year.pdf")).startsWith("%PDF-"));
    // Never over a file that is there unasked: the save refuses a folder.
    QVERIFY(!window.SaveTimetable(folder.Path(), false));
    QVERIFY(!said.isEmpty());
  }
};

QTEST_MAIN(EventsWindowTest)
#include "EventsWindowTest.moc"
