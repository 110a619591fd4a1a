// The main dialog: start-up, tab order, the field checks, the zone correction,
// the computer's time zone, the minimal horizon, Calculate with its report and
// settings file, help and About.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <sstream>

#include "ExampleSettings.h"
#include "TestSupport.h"
#include "ZoneCases.h"
#include "astro/SunCalculation.h"
#include "cli/CommandLine.h"
#include "report/AngleText.h"
#include "report/Inputs.h"
#include "ui/dialog/AboutDlg.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/DialogUnits.h"
#include "zones/ClockChoice.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

// The example of a saved calculation: 28 June 2003, 14:30:05, two hours east
// with summer time, 45 30 0 north, 10 15 0 east.
const QByteArray kExampleSettings = tarvek::test::kExampleSettingsText;

// A July date is chosen to tell standard time from summer time: with Berlin's rules the zone field
// must show 1, not 2. Hour 10, minute 20 and second 30 all differ, so a field that falls back to
// the value in hand shows where that value came from.
const QDateTime kNow(QDate(2003, 7, 15), QTime(10, 20, 30));

}  // namespace

// Each test sets m_zone and writes its settings file first, then calls Open, then drives the real
// controls and compares m_messages, the field texts, the result list and Tarvek.ini. The order
// matters because Open runs the dialog's start-up, which takes in the zone, the clock and the
// file. With no file there, start-up itself reports a message, which is why many tests clear the
// recorder right after Open. The dialogs are locals of the tests, so they end before cleanup drops
// the working folder.
class MainDlgTest : public QObject {
  Q_OBJECT

 private:
  // Opens the dialog on the fixed clock and m_zone with the recorder in place
  // of the message box, shows it and gives it the focus.
  std::unique_ptr<CMainDlg> Open(IMessageSink* sink = nullptr, QDateTime now = kNow) {
    // The sink, clock, zone and viewer have to be in place before OnInitDialog: it already reports
    // on the settings file and fills the date, time and zone fields. Set later, start-up would use
    // the real clock and message box.
    auto dialog = std::make_unique<CMainDlg>();
    dialog->SetMessageSink(sink != nullptr ? sink : &m_messages);
    // The moment is captured by value, because the dialog keeps calling this function after Open
    // has returned and its parameter is gone. Each reading gives the same moment, however long the
    // test takes.
    dialog->SetClock([now] { return now; });
    dialog->SetZone(m_zone);
    // Only the path is noted down, and no viewer is started. The function keeps a pointer to the
    // test object, whose list must outlive the dialog.
    dialog->SetHelpViewer([this](const QString& fileName) { m_viewed << fileName; });
    dialog->OnInitDialog();
    dialog->show();
    // Qt reports a focus widget only for the active window, and the field checks hang on focus
    // changes. So Open waits for the activation. A failure here only warns, and the test that
    // needs the focus then fails at its own comparison.
    QApplication::setActiveWindow(dialog.get());
    if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("dialog not active");
    return dialog;
  }
  // Gives the dialog back the activation once a box has closed, as a window
  // manager does; the focus returns to the control that had it.
  static void Reactivate(CMainDlg& dialog) {
    // A test needs this after a CModalRecorder box and before it looks at the focus widget or
    // sends the next key. Tests with the plain recorder never lose the activation this way.
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitForWindowActive(&dialog)) qWarning("dialog not active again");
  }
  // Types text into a field that has the focus.
  static void Type(CMainDlg& dialog, int id, const QString& text) {
    // The text is typed but not yet checked: the check comes with the Tab or Return that the
    // caller sends next. Taking the focus also leaves the field that had it, so that field's own
    // check runs here and has to pass silently if the test counts messages.
    QLineEdit* edit = dialog.Edit(id);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // With an empty text keyClicks would send no key at all, and the selected old text would stay
    // in the field. Delete removes the selection instead.
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, text);
  }
  // Gives the text as shown, not the number behind it, so tests can tell "07" from "7" and "0.00"
  // from "0".
  static QString Text(CMainDlg& dialog, int id) { return dialog.Edit(id)->text(); }
  static QStringList ListLines(CMainDlg& dialog) {
    QStringList lines;
    for (int i = 0; i < dialog.ListBox()->count(); ++i) lines << dialog.ListBox()->item(i)->text();
    return lines;
  }

  // The zone-rule case of the current data row.
  static const ZoneCase& ZoneRow() {
    // QFETCH looks up the column "zoneCase" of the running row, so this works only in a test whose
    // data function called AddZoneRows. The result refers to the table entry itself and is no
    // copy.
    QFETCH(int, zoneCase);
    return kZoneCases[zoneCase];
  }
  // One data row for each zone-rule case.
  static void AddZoneRows() {
    QTest::addColumn<int>("zoneCase");
    // A row carries only the index into kZoneCases, and ZoneRow turns it back into the case. The
    // row's name spells out zone, date, box and purpose, so a failure can be read without looking
    // the index up.
    for (int i = 0; i < static_cast<int>(std::size(kZoneCases)); ++i) {
      const ZoneCase& c = kZoneCases[i];
      QTest::addRow("%s %d-%d-%d box %d: %s", c.zone, c.year, c.month, c.day, int(c.daylightSaving), c.shows) << i;
    }
  }

  // One recorder serves all tests of the object. Open hands out its address, so it must stay in
  // place while a dialog lives, and init empties it between tests.
  CRecorder m_messages;
  QStringList m_viewed;
  std::unique_ptr<CWorkingFolder> m_folder;
  ZoneRules m_zone;  // the computer's zone for Open

 private slots:
  // QtTest calls this before every test function and again before every data row. A Tarvek.ini
  // saved by one row is therefore gone for the next, and neither messages nor viewed files carry
  // over.
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_messages.Clear();
    m_viewed.clear();
    // With UTC the zone field starts at 0, which rows such as "zone abc puts back the zone in
    // hand" expect to get back. A test that needs another zone sets it before it calls Open.
    m_zone = NamedZoneRules("UTC");
    // The remembered place is kept in the configuration folder, not in the working folder, so a
    // fresh working folder alone would not clear it. Left over, it could bring its title and zone
    // into the next test.
    CMainDlg::ForgetRememberedPlace();
  }
  // QtTest calls this after a failed row too, so the folder object goes at the end of each row and
  // not only when the next init replaces it.
  void cleanup() { m_folder.reset(); }

  void remembersThePickedPlace();

  void opensWithStartValues();
  void windowHasTemplateLayout();
  void tabOrderIsTheTemplates();
  void enterRunsCalculate();
  void escapeEndsWithoutSaving();
  void runningDialogLeavesOtherWindowsUsable();
  void leavingFieldChecks_data();
  void leavingFieldChecks();
  void refusedTextFallsBackToLastAccepted_data();
  void refusedTextFallsBackToLastAccepted();
  void dayCheck_data();
  void dayCheck();
  void messageBoxFocusRunsNoSecondCheck();
  void zoneCorrection_data();
  void zoneCorrection();
  void leavingTimeZoneReadsInputs();
  void startZone_data();
  void startZone();
  void computerTime_data();
  void computerTime();
  void splitHorizonAngle_data();
  void splitHorizonAngle();
  void minimalHorizonAngle();
  void enterChecksFieldFirst_data();
  void enterChecksFieldFirst();
  void calculateRefusesDayMonthLacks_data();
  void calculateRefusesDayMonthLacks();
  void calculateChecksEveryField_data();
  void calculateChecksEveryField();
  void pressOnCalculateAfterRefusedCheckCalculatesNothing();
  void calculateRefusesLatitudeBeyondPole_data();
  void calculateRefusesLatitudeBeyondPole();
  void settingsRoundTripKeepsEveryFieldInPlace();
  void listMatchesCommandLine();
  void refusedCalculationSavesNothing();
  void failedSaveKeepsOldFile();
  void loadSettings_data();
  void loadSettings();
  void helpFiles_data();
  void helpFiles();
  void aboutOpensFromMenuAndSystemCommand();
};

// The new working folder holds no settings file, so start-up gives exactly one message and fills
// the fields from clock, zone and defaults. Berlin's clocks are two hours ahead of UTC on 15 July,
// but the field shows 1: the zone field holds standard time, and the summer hour is left to the
// checked box.
void MainDlgTest::opensWithStartValues() {
  m_zone = NamedZoneRules("Europe/Berlin");
  auto dialog = Open();
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_SETTINGS_NOT_OPENED});
  QCOMPARE(m_messages.Shown()[0].text,
           std::string("\"Tarvek.ini\" could not be open, thus all initial values will be set to defaults."));
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvek by the Tarvek authors"));
  QVERIFY(!dialog->windowIcon().isNull());
  const std::pair<int, const char*> expected[] = {
      {IDC_YEAR, "2003"},
      {IDC_MONTH, "7"},
      {IDC_DAY, "15"},
      {IDC_HOUR, "10"},
      {IDC_MINUTE, "20"},
      {IDC_SECOND, "30"},
      {IDC_ZONE, "1"},  // standard time, though summer time is in force
      {IDC_LATITUDE_DEGREES, "0"},
      {IDC_LATITUDE_MINUTES, "0"},
      {IDC_LATITUDE_SECONDS, "0"},
      {IDC_LONGITUDE_DEGREES, "0"},
      {IDC_LONGITUDE_MINUTES, "0"},
      {IDC_LONGITUDE_SECONDS, "0"},
      {IDC_HORIZON_DEGREES, "0"},
      {IDC_HORIZON_MINUTES, "0"},
      {IDC_HORIZON_SECONDS, "0"},
      {IDC_TWILIGHT, "-10"},
      {IDC_HEIGHT, "0.00"},
      {IDC_REFERENCE_HEIGHT, "0.00"},
      {IDC_TEMPERATURE, "0.00"},
      {IDC_PRESSURE, "101.29"},
  };
  for (const auto& [id, text] : expected) QCOMPARE(Text(*dialog, id), QString::fromUtf8(text));
  QVERIFY(dialog->DaylightBox()->isChecked());
  QCOMPARE(dialog->ListBox()->count(), 0);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->Edit(IDC_YEAR)));
}

// Sizes are given in dialog units and mapped through the dialog's own font, so the expected pixels
// follow whatever font the test machine has. No fixed pixel position is compared.
void MainDlgTest::windowHasTemplateLayout() {
  auto dialog = Open();
  const DialogBaseUnits units = BaseUnitsOf(dialog->font());
  const int menuHeight = dialog->MenuBar()->height();
  // The template and the clock line under it are the smallest size; the
  // first is as wide and, where the screen has the room, taller for the whole
  // report.
  const int clockLine = SnapUpToGrid(units, 2 * QFontMetrics(dialog->font()).lineSpacing() + 4);
  // The template is 322 by 234 dialog units. The menu bar and the clock line come on top of its
  // height, while the width is the template's alone.
  QCOMPARE(dialog->minimumSize(), QSize(MapDialogX(units, 322), menuHeight + MapDialogY(units, 234) + clockLine));
  QVERIFY(dialog->ClockLine()->height() >= 2 * QFontMetrics(dialog->ClockLine()->font()).lineSpacing());
  // The position of "Exit" is relative to its own parent, the clock line's to the dialog. Without
  // mapTo the two heights would be measured from different origins.
  QVERIFY(dialog->ClockLine()->geometry().top() > dialog->GetDlgItem(IDCANCEL)->mapTo(dialog.get(), QPoint(0, 0)).y());
  // QRect's bottom is top plus height minus one, so the last pixel row of a dialog of height h is
  // h - 1.
  QCOMPARE(dialog->ClockLine()->geometry().bottom(), dialog->height() - 1);
  QCOMPARE(dialog->width(), dialog->minimumSize().width());
  QVERIFY(dialog->height() >= dialog->minimumSize().height());
  // An edit with an up-down gives it its right end; one without keeps its rectangle.
  const QRect year = MapDialogRect(units, 20, 14, 33, 12);
  // The edit's left edge and the up-down's right edge are compared with one rectangle 33 units
  // wide: the pair together fills what the template gives the edit. The height field has no
  // up-down, so its whole rectangle must match.
  QCOMPARE(dialog->Edit(IDC_YEAR)->geometry().left(), year.left());
  QCOMPARE(dialog->UpDown(IDC_YEAR_SPIN)->geometry().right(), year.right());
  QCOMPARE(dialog->Edit(IDC_HEIGHT)->geometry(), MapDialogRect(units, 55, 97, 31, 12));
  // "Exit" keeps its place beside the list's lower right end.
  const int taller = dialog->height() - dialog->minimumSize().height();
  // Extra height moves "Exit" down by the same amount. If the screen leaves no room to grow, the
  // difference is 0 and the button stands at its plain template place.
  QCOMPARE(dialog->GetDlgItem(IDCANCEL)->geometry(), MapDialogRect(units, 275, 208, 34, 15).translated(0, taller));
  // The menu bar holds "Help" at its right end and "View" beside it.
  const QList<QAction*> menus = dialog->MenuBar()->actions();
  // The order of the actions is not the order on screen. "Help" is action 0 yet drawn rightmost,
  // and "View" is action 1 and drawn to its left. Code that takes the first menu therefore gets
  // Help.
  QCOMPARE(menus.size(), 2);
  // Ampersands mark the keyboard shortcut in a menu title. They are taken out so that the
  // comparison does not depend on which letter is marked.
  QCOMPARE(menus[0]->text().remove('&'), QStringLiteral("Help"));
  QCOMPARE(menus[1]->text().remove('&'), QStringLiteral("View"));
  QVERIFY(dialog->MenuBar()->actionGeometry(menus[1]).right() <= dialog->MenuBar()->actionGeometry(menus[0]).left());
  const QRect help = dialog->MenuBar()->actionGeometry(menus[0]);
  QVERIFY2(help.left() > dialog->MenuBar()->width() * 3 / 4, "Help is not at the right end");
  QVERIFY(help.right() < dialog->MenuBar()->width());
  QStringList items;
  for (QAction* action : menus[0]->menu()->actions()) items << action->text();
  QCOMPARE(items, (QStringList{"User's guide", "Licences", "About Tarvek"}));
  // The actions carry their command ids as data, so an action can be tied to its command without
  // comparing its text.
  QCOMPARE(dialog->UserGuideAction()->data().toInt(), ID_USERS_GUIDE);
  QCOMPARE(dialog->AboutAction()->data().toInt(), ID_ABOUT);
}

// The list holds the controls in the order Tab must reach them and ends with the year again, which
// proves that the order closes into a ring. Some neighbours are easy to mix up: the height comes
// before the twilight and the reference height after it, and the minimal horizon button comes
// last, after "Exit".
void MainDlgTest::tabOrderIsTheTemplates() {
  auto dialog = Open();
  const int order[] = {IDC_YEAR,
                       IDC_MONTH,
                       IDC_DAY,
                       IDC_HOUR,
                       IDC_MINUTE,
                       IDC_SECOND,
                       IDC_ZONE,
                       IDC_COMPUTER_TIME,
                       IDC_LATITUDE_DEGREES,
                       IDC_LATITUDE_MINUTES,
                       IDC_LATITUDE_SECONDS,
                       IDC_LONGITUDE_DEGREES,
                       IDC_LONGITUDE_MINUTES,
                       IDC_LONGITUDE_SECONDS,
                       IDC_SHOW_CITIES,
                       IDC_HORIZON_DEGREES,
                       IDC_HORIZON_MINUTES,
                       IDC_HORIZON_SECONDS,
                       IDC_HEIGHT,
                       IDC_TWILIGHT,
                       IDC_REFERENCE_HEIGHT,
                       IDC_TEMPERATURE,
                       IDC_PRESSURE,
                       IDC_DAYLIGHT_SAVING,
                       IDC_CALCULATE,
                       IDCANCEL,
                       IDC_MINIMAL_HORIZON,
                       IDC_YEAR};
  QCOMPARE(QApplication::focusWidget(), dialog->GetDlgItem(IDC_YEAR));
  // Removes the message about the absent settings file, so that the final check sees only what the
  // walk through the fields caused.
  m_messages.Clear();
  for (std::size_t i = 1; i < std::size(order); ++i) {
    // The key goes to whichever widget has the focus now, so each step starts where the last one
    // really ended. The first wrong stop ends the test and names the step, the expected control
    // and the actual one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(QApplication::focusWidget() == dialog->GetDlgItem(order[i]),
             qPrintable(QStringLiteral("step %1: expected control %2, focus on %3")
                            .arg(i)
                            .arg(order[i])
                            .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none")));
  }
  // Passing every field with its first value refuses none of them.
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
}

// Return pressed in an edit must act like the Calculate button and still leave the focus in that
// edit, so the user can go on typing. The saved file shows that the whole calculation ran and not
// only the list output.
void MainDlgTest::enterRunsCalculate() {
  auto dialog = Open();
  Type(*dialog, IDC_LATITUDE_DEGREES, "45");
  QTest::keyClick(dialog->Edit(IDC_LATITUDE_DEGREES), Qt::Key_Return);
  QVERIFY(dialog->ListBox()->count() >= 13);
  QVERIFY(QFile::exists(m_folder->File("Tarvek.ini")));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->Edit(IDC_LATITUDE_DEGREES)));
  QVERIFY(dialog->isVisible());
}

// The year 1850 would be refused if its field were left in the normal way. An empty message list
// therefore proves that Escape closes the dialog without running the check of the field in hand.
void MainDlgTest::escapeEndsWithoutSaving() {
  auto dialog = Open();
  m_messages.Clear();
  Type(*dialog, IDC_YEAR, "1850");
  QTest::keyClick(dialog->Edit(IDC_YEAR), Qt::Key_Escape);
  QVERIFY(!dialog->isVisible());
  QCOMPARE(dialog->result(), int(QDialog::Rejected));
  QCOMPARE(m_messages.Ids(), std::vector<int>{});  // closing checks nothing
  QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
  // "Exit" ends it the same way.
  auto again = Open();
  // This takes a second dialog, because the first is already closed. click() presses the button
  // without a mouse, so the test does not depend on where the button lies.
  qobject_cast<QPushButton*>(again->GetDlgItem(IDCANCEL))->click();
  QVERIFY(!again->isVisible());
  QCOMPARE(again->result(), int(QDialog::Rejected));
  QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
}

// The dialog runs until it ends, but like the platform's dialog boxes without
// an owner it blocks no other window: a help window opened from it must take
// clicks while it runs. The About box blocks only the dialog.
void MainDlgTest::runningDialogLeavesOtherWindowsUsable() {
  // DoModal has to run the dialog itself here, so the test sets the dialog up by hand and does not
  // use Open, which would already have initialised and shown it.
  CMainDlg dialog;
  dialog.SetMessageSink(&m_messages);
  dialog.SetClock([] { return kNow; });
  dialog.SetZone(m_zone);
  QWidget other;
  other.show();
  // Both flags start at the failing value. If a timer never fires or the About box is never found,
  // the test fails and does not pass by default.
  bool otherWasBlocked = true;
  bool aboutBlockedOnlyTheDialog = false;
  // DoModal does not return until the dialog ends, so the checks must be queued beforehand. A
  // timer of 0 milliseconds fires once the event loop inside DoModal is running, that is, while
  // the dialog is really up.
  QTimer::singleShot(0, &dialog, [&] {
    // Any modal window at this moment counts as blocking, since an application-modal dialog would
    // take the input away from the other window even though that window still reports itself
    // enabled.
    otherWasBlocked = QGuiApplication::modalWindow() != nullptr || !other.isEnabled() ||
                      other.windowHandle() == nullptr || QGuiApplication::modalWindow() == other.windowHandle();
    // Queued before OnAbout, because that call returns only once the box is closed. The timer
    // fires inside the box's own event loop, finds the box among the top-level windows and accepts
    // it.
    QTimer::singleShot(0, &dialog, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<CAboutDlg*>(top); about != nullptr && about->isVisible()) {
          // Window modality blocks only the box's parent windows, whereas application modality
          // would also block an open help window.
          aboutBlockedOnlyTheDialog = about->windowModality() == Qt::WindowModal;
          about->accept();
        }
      }
    });
    dialog.OnAbout();
    // Runs after the About box has closed and ends the dialog. Without it DoModal would never
    // return and the test would hang.
    dialog.reject();
  });
  dialog.DoModal();
  QVERIFY(!otherWasBlocked);
  QVERIFY(aboutBlockedOnlyTheDialog);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// An integer field has two ways back. A whole number out of range goes to the nearer limit, as
// 1850 goes to 1900, while a text that is no whole number brings back the value in hand, as "12.9"
// brings back hour 10. The real-number fields have only one: a refused text gives way to the value
// the dialog opened with, such as 101.29. The message ids stand here as plain numbers, so
// renumbering one makes its rows fail.
void MainDlgTest::leavingFieldChecks_data() {
  QTest::addColumn<int>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("message");  // 0: none
  QTest::addColumn<QString>("messageText");
  QTest::addColumn<QString>("after");
  const QString year = "Wrong value for year. Please insert an integer between 1900 and 2100.";
  const QString pressure =
      "The pressure value exceeds the limits of the Earth's environment. \n Please insert a real number between "
      "10.0 and 110.0.";
  const QString height =
      "The height value exceeds the limits of the program. \n Please insert a real number between 0.0 and 35000.0.";
  const QString temperature =
      "The temperature value exceeds the limits of the Earth's evironment. \n Please insert a real number between "
      "-60.0 and 60.0.";
  // Fills the two limits into the placeholders %1 and %2 of the expected message. The texts keep
  // their odd blanks, because the comparison is exact.
  auto integer = [](const char* what, int lower, int upper) { return QString::fromUtf8(what).arg(lower).arg(upper); };
  QTest::newRow("year 1850 puts back 1900") << int(IDC_YEAR) << "1850" << 109 << year << "1900";
  QTest::newRow("year 2150 puts back 2100") << int(IDC_YEAR) << "2150" << 109 << year << "2100";
  // The limits belong to the range: 2100 passes and 2150 does not.
  QTest::newRow("year 2100 passes") << int(IDC_YEAR) << "2100" << 0 << ""
                                    << "2100";
  // An empty integer field counts as 0. For the month that is below 1, so the message comes and 1
  // is put back; for the minute 0 is allowed, so no message comes and only the text changes.
  QTest::newRow("empty month puts back 1")
      << int(IDC_MONTH) << "" << 110 << "Wrong value for month. Please insert an integer between 1 and 12."
      << "1";
  // What is shown is what is used: an empty field reads as 0 and shows it.
  QTest::newRow("empty minute reads as 0") << int(IDC_MINUTE) << "" << 0 << ""
                                           << "0";
  // An accepted integer is written back in plain form, so "07" becomes "7" and " -7 " becomes
  // "-7".
  QTest::newRow("a leading zero is dropped") << int(IDC_HOUR) << "07" << 0 << ""
                                             << "7";
  QTest::newRow("blanks around a number") << int(IDC_LATITUDE_MINUTES) << " -7 " << 0 << ""
                                          << "-7";
  QTest::newRow("hour 24") << int(IDC_HOUR) << "24" << 112
                           << "Wrong value for hour. Please insert an integer between 0 and 23."
                           << "23";
  // A text that is no whole number: the message, and the position in hand
  // (the clock's 10:20:30) comes back.
  QTest::newRow("hour 12.9 is no whole number")
      << int(IDC_HOUR) << "12.9" << 112
      << integer("Wrong value for hour. Please insert an integer between %1 and %2.", 0, 23) << "10";
  QTest::newRow("hour abc") << int(IDC_HOUR) << "abc" << 112
                            << integer("Wrong value for hour. Please insert an integer between %1 and %2.", 0, 23)
                            << "10";
  QTest::newRow("minute 12x") << int(IDC_MINUTE) << "12x" << 113
                              << integer("Wrong value for minute. Please insert an integer between %1 and %2.", 0, 59)
                              << "20";
  QTest::newRow("minute 60") << int(IDC_MINUTE) << "60" << 113
                             << integer("Wrong value for minute. Please insert an integer between %1 and %2.", 0, 59)
                             << "59";
  // Cutting off the fraction would turn -0.7 into 0, which is within range. The row makes sure
  // that the text is refused as it stands: 30 comes back, not 0.
  QTest::newRow("second -0.7 is no whole number")
      << int(IDC_SECOND) << "-0.7" << 121
      << integer("Wrong value for the seconds field of the time input. \n Please insert an integer between %1 and %2.",
                 0, 59)
      << "30";
  QTest::newRow("second -1") << int(IDC_SECOND) << "-1" << 121
                             << integer(
                                    "Wrong value for the seconds field of the time input. \n Please insert an "
                                    "integer between %1 and %2.",
                                    0, 59)
                             << "0";
  QTest::newRow("zone 15 puts back 12")
      << int(IDC_ZONE) << "15" << 130
      << integer("Wrong value for GMT+ field. Please insert an integer between %1 and %2.", -12, 12) << "12";
  // The value in hand is 0 because init chose UTC for the computer's zone.
  QTest::newRow("zone abc puts back the zone in hand")
      << int(IDC_ZONE) << "abc" << 130
      << integer("Wrong value for GMT+ field. Please insert an integer between %1 and %2.", -12, 12) << "0";
  QTest::newRow("zone -12 passes") << int(IDC_ZONE) << "-12" << 0 << ""
                                   << "-12";
  QTest::newRow("latitude 95 puts back 90")
      << int(IDC_LATITUDE_DEGREES) << "95" << 102
      << "Wrong value for degrees of latitude. Please insert an integer between -90 and 90."
      << "90";
  // The limit on the side of the typed value is put back, so -95 gives -90 and not 90.
  QTest::newRow("latitude -95 puts back -90")
      << int(IDC_LATITUDE_DEGREES) << "-95" << 102
      << "Wrong value for degrees of latitude. Please insert an integer between -90 and 90."
      << "-90";
  QTest::newRow("latitude minutes 60")
      << int(IDC_LATITUDE_MINUTES) << "60" << 103
      << integer("Wrong value for minutes of latitude. Please insert an integer between %1 and %2.", -59, 59) << "59";
  QTest::newRow("latitude seconds -60")
      << int(IDC_LATITUDE_SECONDS) << "-60" << 119
      << integer("Seconds of latitude out of range. \n Please insert an integer between %1 and %2.", -59, 59) << "-59";
  QTest::newRow("longitude 181")
      << int(IDC_LONGITUDE_DEGREES) << "181" << 104
      << "Wrong value for degrees of longitude. Please insert an integer between -180 and 180."
      << "180";
  QTest::newRow("longitude minutes -60")
      << int(IDC_LONGITUDE_MINUTES) << "-60" << 105
      << integer("Wrong value for minutes of longitude. Please insert an integer between %1 and %2.", -59, 59) << "-59";
  QTest::newRow("longitude seconds 60")
      << int(IDC_LONGITUDE_SECONDS) << "60" << 120
      << "Seconds of longitude out of range. \n Please insert an integer between -59 and 59."
      << "59";
  QTest::newRow("horizon degrees -61")
      << int(IDC_HORIZON_DEGREES) << "-61" << 114
      << "Observation horizon altitude degrees out of range. \n Please insert an integer between -60 and 60. "
      << "-60";
  QTest::newRow("horizon minutes 60")
      << int(IDC_HORIZON_MINUTES) << "60" << 115
      << integer(
             "Wrong value for observation horizon altitude minutes. \n Please insert an integer between %1 and "
             "%2. ",
             -59, 59)
      << "59";
  QTest::newRow("horizon seconds -60")
      << int(IDC_HORIZON_SECONDS) << "-60" << 122
      << integer(
             "Wrong value for observation horizon altitude seconds. \n Please insert an integer between %1 and "
             "%2. ",
             -59, 59)
      << "-59";
  QTest::newRow("twilight 1 puts back 0")
      << int(IDC_TWILIGHT) << "1" << 116
      << "Twilight altitude lower limit value (degrees) out of range. \n Please insert an integer between -18 and 0. "
      << "0";
  QTest::newRow("twilight -19 puts back -18")
      << int(IDC_TWILIGHT) << "-19" << 116
      << "Twilight altitude lower limit value (degrees) out of range. \n Please insert an integer between -18 and 0. "
      << "-18";
  // This text stands for a number but is not written as a whole one, so it brings back the
  // longitude in hand, 0. The next row is a plain whole number too large for a 32-bit int; it
  // counts as above the range and gives the limit 180.
  QTest::newRow("1e300 is no whole number")
      << int(IDC_LONGITUDE_DEGREES) << "1e300" << 104
      << "Wrong value for degrees of longitude. Please insert an integer between -180 and 180."
      << "0";
  QTest::newRow("a huge whole number is out of range, not a crash")
      << int(IDC_LONGITUDE_DEGREES) << "99999999999" << 104
      << "Wrong value for degrees of longitude. Please insert an integer between -180 and 180."
      << "180";
  QTest::newRow("pressure 5 puts back 101.29") << int(IDC_PRESSURE) << "5" << 126 << pressure << "101.29";
  QTest::newRow("pressure 120 puts back 101.29") << int(IDC_PRESSURE) << "120" << 126 << pressure << "101.29";
  // Empty reads as 0 here as well, but 0 lies below the lowest pressure of 10, so the field is
  // refused and not left empty.
  QTest::newRow("empty pressure reads as 0") << int(IDC_PRESSURE) << "" << 126 << pressure << "101.29";
  QTest::newRow("pressure 10 passes") << int(IDC_PRESSURE) << "10" << 0 << ""
                                      << "10";
  // Every ordered comparison with nan is false, so a check of the form "below the lower or above
  // the upper limit" would let it through. The row requires a refusal.
  QTest::newRow("pressure nan") << int(IDC_PRESSURE) << "nan" << 126 << pressure << "101.29";
  QTest::newRow("temperature -70 puts back 0.00") << int(IDC_TEMPERATURE) << "-70" << 125 << temperature << "0.00";
  QTest::newRow("temperature 70 puts back 0.00") << int(IDC_TEMPERATURE) << "70" << 125 << temperature << "0.00";
  QTest::newRow("temperature inf") << int(IDC_TEMPERATURE) << "inf" << 125 << temperature << "0.00";
  // The decimal sign is the point. A comma makes the text no number, even if the computer's locale
  // would read it as one and a half.
  QTest::newRow("temperature 1,5") << int(IDC_TEMPERATURE) << "1,5" << 125 << temperature << "0.00";
  // Unlike an integer, an accepted real number keeps its text exactly, blanks included.
  QTest::newRow("temperature with blanks passes") << int(IDC_TEMPERATURE) << " 7.5 " << 0 << ""
                                                  << " 7.5 ";
  QTest::newRow("height -1 puts back 0.00") << int(IDC_HEIGHT) << "-1" << 124 << height << "0.00";
  // Read as hexadecimal this would be 2000, well within 0 to 35000, so it would pass unnoticed.
  // Only decimal forms are accepted.
  QTest::newRow("height 0x7D0 is no decimal number") << int(IDC_HEIGHT) << "0x7D0" << 124 << height << "0.00";
  QTest::newRow("height abc") << int(IDC_HEIGHT) << "abc" << 124 << height << "0.00";
  QTest::newRow("at height 40000") << int(IDC_REFERENCE_HEIGHT) << "40000" << 124 << height << "0.00";
  QTest::newRow("at height 12x") << int(IDC_REFERENCE_HEIGHT) << "12x" << 124 << height << "0.00";
  // Only the first nine characters are read. Here they are 000035001, that is 35001, which is over
  // the limit of 35000.
  QTest::newRow("ten-digit height read by its first nine and refused")
      << int(IDC_HEIGHT) << "0000350010" << 124 << height << "0.00";
  // The first nine characters are 35000.000, exactly the limit, so the field passes although the
  // full text is slightly above it. The text itself stays as typed.
  QTest::newRow("the tenth character does not count") << int(IDC_HEIGHT) << "35000.0009" << 0 << ""
                                                      << "35000.0009";
}

void MainDlgTest::leavingFieldChecks() {
  QFETCH(int, edit);
  QFETCH(QString, typed);
  QFETCH(int, message);
  QFETCH(QString, messageText);
  QFETCH(QString, after);
  auto dialog = Open();
  m_messages.Clear();
  Type(*dialog, edit, typed);
  // Tab moves the focus on, and that is what sets off the check. The id list is then compared as a
  // whole, so a second message from the same field or from its neighbour would also fail the row.
  QTest::keyClick(dialog->Edit(edit), Qt::Key_Tab);
  if (message == 0) {
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
  } else {
    QCOMPARE(m_messages.Ids(), std::vector<int>{message});
    QCOMPARE(QString::fromStdString(m_messages.Shown()[0].text), messageText);
  }
  QCOMPARE(Text(*dialog, edit), after);
  // Leaving a field checks and reads it but never calculates, so the list must still be empty.
  QCOMPARE(dialog->ListBox()->count(), 0);
}

void MainDlgTest::refusedTextFallsBackToLastAccepted_data() {
  QTest::addColumn<int>("edit");
  QTest::addColumn<QStringList>("typed");  // each followed by Tab
  QTest::addColumn<int>("message");
  QTest::addColumn<QString>("after");
  // The clock shows 10:20:30 on the 15th; what was accepted last comes back,
  // also when it was typed in plain form and never written again.
  QTest::newRow("hour 14, then x") << int(IDC_HOUR) << QStringList{"14", "x"} << 112 << "14";
  // Three values are told apart: 10 from the clock, 18 accepted first and 5 accepted last. Only 5
  // may come back, so each accepted text has to renew the fallback.
  QTest::newRow("hour 18, 5, then 12.9") << int(IDC_HOUR) << QStringList{"18", "5", "12.9"} << 112 << "5";
  // The fallback is the number 7 and not the text "07", so it comes back without the zero.
  QTest::newRow("hour 07, then x") << int(IDC_HOUR) << QStringList{"07", "x"} << 112 << "7";
  QTest::newRow("minute 45, then 4.5") << int(IDC_MINUTE) << QStringList{"45", "4.5"} << 113 << "45";
}

void MainDlgTest::refusedTextFallsBackToLastAccepted() {
  QFETCH(int, edit);
  QFETCH(QStringList, typed);
  QFETCH(int, message);
  QFETCH(QString, after);
  auto dialog = Open();
  m_messages.Clear();
  // Type takes the focus back from the field that Tab had moved to. Leaving that neighbour runs
  // its check as well, but its untouched value passes, so the one message expected belongs to the
  // last text.
  for (const QString& text : typed) {
    Type(*dialog, edit, text);
    QTest::keyClick(dialog->Edit(edit), Qt::Key_Tab);
  }
  QCOMPARE(m_messages.Ids(), std::vector<int>{message});
  QCOMPARE(Text(*dialog, edit), after);
}

// The column "limit" is the last day of the month as the message names it. Century years are the
// special cases: 1900 and 2100 divide by 100 but not by 400 and have no 29 February, while 2000
// divides by 400 and has one.
void MainDlgTest::dayCheck_data() {
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("month");
  QTest::addColumn<QString>("day");
  QTest::addColumn<int>("limit");  // 0: no message
  QTest::addColumn<QString>("after");
  QTest::newRow("29 February 1900 refused") << 1900 << 2 << "29" << 28 << "28";
  QTest::newRow("29 February 2003 refused") << 2003 << 2 << "29" << 28 << "28";
  QTest::newRow("29 February 2100 refused") << 2100 << 2 << "29" << 28 << "28";
  QTest::newRow("29 February 2000 accepted") << 2000 << 2 << "29" << 0 << "29";
  QTest::newRow("29 February 2004 accepted") << 2004 << 2 << "29" << 0 << "29";
  QTest::newRow("30 February 2004 refused") << 2004 << 2 << "30" << 29 << "29";
  QTest::newRow("31 April refused") << 2003 << 4 << "31" << 30 << "30";
  QTest::newRow("30 April passes") << 2003 << 4 << "30" << 0 << "30";
  QTest::newRow("a leading zero is dropped") << 2003 << 5 << "05" << 0 << "5";
  QTest::newRow("45 in May becomes 31") << 2003 << 5 << "45" << 31 << "31";
  QTest::newRow("45 in April becomes 30") << 2003 << 4 << "45" << 30 << "30";
  // The day goes to the limit of the very month, 29 in February 2004, and not to a general 31.
  QTest::newRow("32 in February 2004 becomes 29") << 2004 << 2 << "32" << 29 << "29";
  // Below the range the day becomes 1, yet the message still names the upper limit of June, 30.
  QTest::newRow("day 0 becomes 1") << 2003 << 6 << "0" << 30 << "1";
}

void MainDlgTest::dayCheck() {
  QFETCH(int, year);
  QFETCH(int, month);
  QFETCH(QString, day);
  QFETCH(int, limit);
  QFETCH(QString, after);
  auto dialog = Open();
  m_messages.Clear();
  // The up-downs set year and month without moving the focus, so no check runs for them. Both must
  // be in place before the day is left, since the day's limit is worked out from them.
  dialog->UpDown(IDC_YEAR_SPIN)->SetPos(year);
  dialog->UpDown(IDC_MONTH_SPIN)->SetPos(month);
  Type(*dialog, IDC_DAY, day);
  QTest::keyClick(dialog->Edit(IDC_DAY), Qt::Key_Tab);
  if (limit == 0) {
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
  } else {
    QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_DAY});
    QCOMPARE(m_messages.Shown()[0].text,
             "Wrong value for day. According to the given values of year and month, \n the days must be integers "
             "between 1 and " +
                 std::to_string(limit) + ".");
  }
  QCOMPARE(Text(*dialog, IDC_DAY), after);
}

void MainDlgTest::messageBoxFocusRunsNoSecondCheck() {
  // With a real box: leaving the year for the month shows the year's message;
  // the box then takes the focus from the month, which must not be checked.
  CModalRecorder modal(nullptr);
  // Only a real box takes the focus away from the dialog, and that is the situation under test.
  // The plain recorder would show no window, and the test would pass without trying anything.
  auto dialog = Open(&modal);
  modal.Clear();
  // The month is emptied without giving it the focus. Empty reads as 0 and would be refused, so a
  // check run too early would show up as a second message.
  dialog->Edit(IDC_MONTH)->setText(QString());
  Type(*dialog, IDC_YEAR, "1850");
  QTest::keyClick(dialog->Edit(IDC_YEAR), Qt::Key_Tab);
  QCOMPARE(modal.Ids(), std::vector<int>{IDS_YEAR});
  QCOMPARE(Text(*dialog, IDC_YEAR), QStringLiteral("1900"));
  QVERIFY(!modal.m_focusWhileShown.empty());
  // Guards the test itself: if the box had never taken the focus from the month, the single
  // message above would prove nothing.
  QVERIFY2(modal.m_focusWhileShown.back() != dialog->Edit(IDC_MONTH), "the box did not take the focus");
  Reactivate(*dialog);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->Edit(IDC_MONTH)));
  // The month is checked when it is really left.
  QTest::keyClick(dialog->Edit(IDC_MONTH), Qt::Key_Tab);
  // Now Tab leaves the month for real. Its empty text counts as 0, the message comes, and 1 is put
  // back.
  QCOMPARE(modal.Ids(), (std::vector<int>{IDS_YEAR, IDS_MONTH}));
  QCOMPARE(Text(*dialog, IDC_MONTH), QStringLiteral("1"));
}

// The correction is the hours to add to the entered time to get universal time, so it is negative
// in the east. Two hours east gives -2, and summer time makes it -3, while the standard correction
// stays at -2. In 2003 northern summer time runs from Sunday 30 March up to Saturday 27 September.
// The southern rows are its mirror image, and the equator goes with the north. The checked box
// only allows summer time; date and latitude decide whether it applies.
void MainDlgTest::zoneCorrection_data() {
  QTest::addColumn<int>("latitude");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<int>("zone");
  QTest::addColumn<bool>("summerTime");
  QTest::addColumn<int>("correction");
  QTest::addColumn<int>("standard");
  QTest::newRow("47N January") << 47 << QDate(2003, 1, 15) << 2 << true << -2 << -2;
  QTest::newRow("47N July") << 47 << QDate(2003, 7, 15) << 2 << true << -3 << -2;
  QTest::newRow("47N last Sunday of March") << 47 << QDate(2003, 3, 30) << 2 << true << -3 << -2;
  QTest::newRow("47N Saturday before it") << 47 << QDate(2003, 3, 29) << 2 << true << -2 << -2;
  QTest::newRow("47N Saturday 27 September") << 47 << QDate(2003, 9, 27) << 2 << true << -3 << -2;
  QTest::newRow("47N last Sunday of September") << 47 << QDate(2003, 9, 28) << 2 << true << -2 << -2;
  QTest::newRow("47N October") << 47 << QDate(2003, 10, 15) << 2 << true << -2 << -2;
  QTest::newRow("34S January") << -34 << QDate(2003, 1, 15) << 2 << true << -3 << -2;
  QTest::newRow("34S July") << -34 << QDate(2003, 7, 15) << 2 << true << -2 << -2;
  QTest::newRow("34S 29 March") << -34 << QDate(2003, 3, 29) << 2 << true << -3 << -2;
  QTest::newRow("34S 30 March") << -34 << QDate(2003, 3, 30) << 2 << true << -2 << -2;
  QTest::newRow("34S 28 September") << -34 << QDate(2003, 9, 28) << 2 << true << -3 << -2;
  QTest::newRow("34S October") << -34 << QDate(2003, 10, 15) << 2 << true << -3 << -2;
  QTest::newRow("equator follows the northern rule") << 0 << QDate(2003, 7, 15) << 2 << true << -3 << -2;
  QTest::newRow("equator in January") << 0 << QDate(2003, 1, 15) << 2 << true << -2 << -2;
  // With summer time the correction may go one hour past the limit of the zone field itself, so
  // -13 is a proper result.
  QTest::newRow("12 east in summer") << 47 << QDate(2003, 7, 15) << 12 << true << -13 << -12;
  // With the box clear the July date has no effect and both corrections agree. Five hours west
  // gives +5.
  QTest::newRow("box clear, 5 west") << 47 << QDate(2003, 7, 15) << -5 << false << 5 << 5;
  QTest::newRow("box clear, south") << -34 << QDate(2003, 1, 15) << 2 << false << -2 << -2;
}

void MainDlgTest::zoneCorrection() {
  QFETCH(int, latitude);
  QFETCH(QDate, date);
  QFETCH(int, zone);
  QFETCH(bool, summerTime);
  QFETCH(int, correction);
  QFETCH(int, standard);
  auto dialog = Open();
  dialog->UpDown(IDC_YEAR_SPIN)->SetPos(date.year());
  dialog->UpDown(IDC_MONTH_SPIN)->SetPos(date.month());
  dialog->UpDown(IDC_DAY_SPIN)->SetPos(date.day());
  dialog->UpDown(IDC_ZONE_SPIN)->SetPos(zone);
  dialog->UpDown(IDC_LATITUDE_DEGREES_SPIN)->SetPos(latitude);
  dialog->DaylightBox()->setChecked(summerTime);
  // Reads the fields into the calculation's inputs without running Calculate. No place has been
  // picked, so the correction comes from the zone field, the box, the date and the latitude.
  const EnteredMoment moment = dialog->CurrentInputs().moment;
  QCOMPARE(int(moment.zoneCorrection), correction);
  QCOMPARE(int(moment.standardZoneCorrection), standard);
}

// Leaving the zone field must take the new zone into use at once, without a result in the list.
// The box is cleared first, so that no summer hour mixes into the expected 7.
void MainDlgTest::leavingTimeZoneReadsInputs() {
  auto dialog = Open();
  m_messages.Clear();
  dialog->DaylightBox()->setChecked(false);
  dialog->UpDown(IDC_LATITUDE_DEGREES_SPIN)->SetPos(47);
  Type(*dialog, IDC_ZONE, "-7");
  QTest::keyClick(dialog->Edit(IDC_ZONE), Qt::Key_Tab);
  QCOMPARE(int(dialog->CurrentInputs().moment.zoneCorrection), 7);
  // The latitude came in through its up-down and was never typed or left. It has to be among the
  // inputs all the same.
  QCOMPARE(dialog->CurrentInputs().observation.latitudeRad, DmsToRadians(47, 0, 0));
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  QCOMPARE(dialog->ListBox()->count(), 0);
  // A zone beyond 12 is refused, and the value put back is the one used.
  Type(*dialog, IDC_ZONE, "15");
  QTest::keyClick(dialog->Edit(IDC_ZONE), Qt::Key_Tab);
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_ZONE});
  QCOMPARE(Text(*dialog, IDC_ZONE), QStringLiteral("12"));
  // Field and inputs must agree after a refusal: the calculation gets 12 hours east, as now shown,
  // and not the 15 that was typed.
  QCOMPARE(int(dialog->CurrentInputs().moment.zoneCorrection), -12);
}

void MainDlgTest::startZone_data() { AddZoneRows(); }

// The dialog opens with the box clear, so the zone field gets the standard
// time of the date the clock gives.
void MainDlgTest::startZone() {
  // The zone of the row has to be set before Open, as start-up is what writes the zone field. The
  // clock is set to the row's date, because the standard time of a zone can differ from one year
  // to another.
  const ZoneCase& c = ZoneRow();
  m_zone = NamedZoneRules(c.zone);
  auto dialog = Open(nullptr, QDateTime(QDate(c.year, c.month, c.day), QTime(10, 20, 30)));
  // The table counts corrections, negative in the east, while the field counts hours east of
  // Greenwich. Hence the change of sign: a correction of -1 shows as 1.
  QCOMPARE(Text(*dialog, IDC_ZONE), QString::number(-c.standard));
}

void MainDlgTest::computerTime_data() { AddZoneRows(); }

// "Computer time" puts the standard time of the date shown into the zone
// field, keeps the box, and only then reads the clock.
void MainDlgTest::computerTime() {
  // Two dates are in play. The row's date is what the fields show when the button is pressed and
  // must decide the zone; the clock's date, 24 December 2010, must appear only afterwards. If the
  // clock were read first, a zone whose standard time changed between the two dates would come out
  // wrong.
  const ZoneCase& c = ZoneRow();
  m_zone = NamedZoneRules(c.zone);
  const QDateTime later(QDate(2010, 12, 24), QTime(23, 59, 58));
  auto dialog = Open(nullptr, later);
  // Moves the zone off the value start-up gave it, so that the button has to write the field anew.
  dialog->UpDown(IDC_ZONE_SPIN)->SetPos(-9);
  dialog->UpDown(IDC_YEAR_SPIN)->SetPos(c.year);
  dialog->UpDown(IDC_MONTH_SPIN)->SetPos(c.month);
  dialog->UpDown(IDC_DAY_SPIN)->SetPos(c.day);
  dialog->DaylightBox()->setChecked(c.daylightSaving);
  m_messages.Clear();
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_COMPUTER_TIME))->click();
  QCOMPARE(Text(*dialog, IDC_ZONE), QString::number(-c.standard));
  // The box is the user's choice and stays as it was, whatever the new date and zone are.
  QCOMPARE(dialog->DaylightBox()->isChecked(), c.daylightSaving);
  const QStringList clock{"2010", "12", "24", "23", "59", "58"};
  const int ids[] = {IDC_YEAR, IDC_MONTH, IDC_DAY, IDC_HOUR, IDC_MINUTE, IDC_SECOND};
  for (int i = 0; i < 6; ++i) QCOMPARE(Text(*dialog, ids[i]), clock[i]);
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
}

// The sign goes to every part that is not zero, because 0 degrees cannot carry one: half a degree
// down is 0, -30, 0. The fractions are cut toward zero: -0.2934 degree is -17.604 minutes, which
// gives -17, and the rest of 0.604 minute is 36.24 seconds, which gives -36.
void MainDlgTest::splitHorizonAngle_data() {
  QTest::addColumn<double>("degrees");
  QTest::addColumn<int>("d");
  QTest::addColumn<int>("m");
  QTest::addColumn<int>("s");
  QTest::newRow("-0.5 degree") << -0.5 << 0 << -30 << 0;
  QTest::newRow("-1.25 degrees") << -1.25 << -1 << -15 << 0;
  QTest::newRow("-0.2934 degree") << -0.2934 << 0 << -17 << -36;
  QTest::newRow("exactly 0") << 0.0 << 0 << 0 << 0;
  QTest::newRow("0.75 degree") << 0.75 << 0 << 45 << 0;
}

void MainDlgTest::splitHorizonAngle() {
  QFETCH(double, degrees);
  QFETCH(int, d);
  QFETCH(int, m);
  QFETCH(int, s);
  // The angle is handed over in radians, as the refraction model gives it, so the row's degrees
  // are converted first.
  const CMainDlg::HorizonParts parts = CMainDlg::SplitHorizonAngle(degrees * 0.017453292522222223);
  QCOMPARE(parts.degrees, d);
  QCOMPARE(parts.minutes, m);
  QCOMPARE(parts.seconds, s);
}

void MainDlgTest::minimalHorizonAngle() {
  auto dialog = Open();
  m_messages.Clear();
  // The height is set without leaving its field, so the button has to read the fields itself and
  // cannot rely on an earlier check.
  dialog->Edit(IDC_HEIGHT)->setText("1000");
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_MINIMAL_HORIZON))->click();
  const int d = Text(*dialog, IDC_HORIZON_DEGREES).toInt();
  const int m = Text(*dialog, IDC_HORIZON_MINUTES).toInt();
  const int s = Text(*dialog, IDC_HORIZON_SECONDS).toInt();
  // About 55 arc minutes below the horizontal, the sign on every part.
  QCOMPARE(d, 0);
  QVERIFY2(m <= -54 && m >= -56, qPrintable(QString::number(m)));
  QVERIFY(s <= 0 && s >= -59);
  // The parts add up to the lowest visible angle of the model (within an arc second).
  CSunCalculation alone;
  // A second, separate calculation gets the same height and otherwise the default fields. Its
  // angle shows whether the dialog passed its inputs on correctly, whatever the model's exact
  // value is.
  InputFields fields;
  fields.heightText = "1000";
  ReadInputs(alone, fields);
  const double lowest = alone.m_refraction.MinimalApparentElevation();
  // The fields hold whole seconds only, so the written angle can differ from the exact one by up
  // to one arc second, 1/3600 of a degree.
  QVERIFY(std::fabs(DmsToRadians(d, m, s) - lowest) < 1.0 / 3600.0 * 0.017453292522222223);
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  // Only the horizon fields change; the angle takes effect at the next reading.
  QCOMPARE(Text(*dialog, IDC_HEIGHT), QStringLiteral("1000"));
  QCOMPARE(dialog->CurrentInputs().observation.horizonAngleRad, DmsToRadians(d, m, s));
  // An air value that never left its field is checked before it is used.
  m_messages.Clear();
  // The minutes are set to 0 first, so that a refused press can be seen to leave the horizon
  // alone.
  dialog->UpDown(IDC_HORIZON_MINUTES_SPIN)->SetPos(0);
  dialog->Edit(IDC_TEMPERATURE)->setText("70");
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_MINIMAL_HORIZON))->click();
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_TEMPERATURE});
  QCOMPARE(Text(*dialog, IDC_TEMPERATURE), QStringLiteral("0.00"));
  QCOMPARE(Text(*dialog, IDC_HORIZON_MINUTES), QStringLiteral("0"));
  // The refusal has put back 0.00, so the second press finds a valid temperature. It adds no
  // message and writes the same minutes as the first time.
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_MINIMAL_HORIZON))->click();
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_TEMPERATURE});
  QCOMPARE(Text(*dialog, IDC_HORIZON_MINUTES), QString::number(m));
  // Where the lowest direction lies above the horizontal (the air given at
  // 35 km, cold and dense), the angle written is one Calculate accepts.
  m_messages.Clear();
  // All four air values are set without leaving a field. The height goes back to 0 because the
  // 1000 from above would change the angle.
  dialog->Edit(IDC_HEIGHT)->setText("0.00");
  dialog->Edit(IDC_REFERENCE_HEIGHT)->setText("35000");
  dialog->Edit(IDC_TEMPERATURE)->setText("-60");
  dialog->Edit(IDC_PRESSURE)->setText("110");
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_MINIMAL_HORIZON))->click();
  const QStringList written{Text(*dialog, IDC_HORIZON_DEGREES), Text(*dialog, IDC_HORIZON_MINUTES),
                            Text(*dialog, IDC_HORIZON_SECONDS)};
  // Above the horizontal the parts are positive: 6 degrees, 41 minutes and 42 seconds.
  QCOMPARE(written, (QStringList{"6", "41", "42"}));
  dialog->OnCalculate();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  QVERIFY(dialog->ListBox()->count() > 0);
}

void MainDlgTest::enterChecksFieldFirst_data() {
  QTest::addColumn<int>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("message");
  QTest::addColumn<QString>("after");
  QTest::newRow("year 1850") << int(IDC_YEAR) << "1850" << 109 << "1900";
  QTest::newRow("pressure 5000") << int(IDC_PRESSURE) << "5000" << 126 << "101.29";
  // The limit 28 comes from February, which the test sets, and from the clock's year 2003.
  QTest::newRow("31 in a February day field") << int(IDC_DAY) << "31" << 111 << "28";
  QTest::newRow("minutes -75") << int(IDC_LATITUDE_MINUTES) << "-75" << 103 << "-59";
}

void MainDlgTest::enterChecksFieldFirst() {
  QFETCH(int, edit);
  QFETCH(QString, typed);
  QFETCH(int, message);
  QFETCH(QString, after);
  // A real box, so that its taking of the focus is part of the test.
  CModalRecorder modal(nullptr);
  auto dialog = Open(&modal);
  // February gives the row with day 31 its limit, and day 1 is valid in any month, so the other
  // rows meet no complaint about the day.
  dialog->UpDown(IDC_MONTH_SPIN)->SetPos(2);
  dialog->UpDown(IDC_DAY_SPIN)->SetPos(1);
  modal.Clear();
  Type(*dialog, edit, typed);
  // Return has to check the field first and stop at a refusal, without calculating or saving. The
  // corrected value is shown but not used at once: the user must ask again.
  QTest::keyClick(dialog->Edit(edit), Qt::Key_Return);
  QCOMPARE(modal.Ids(), std::vector<int>{message});  // once, not again when the box takes the focus
  QCOMPARE(Text(*dialog, edit), after);
  QCOMPARE(dialog->ListBox()->count(), 0);
  QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
  // Corrected, the next Enter calculates.
  Reactivate(*dialog);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->Edit(edit)));
  // The same key in the same field now finds the corrected value, so no new message comes, the
  // list fills and the file is written.
  QTest::keyClick(dialog->Edit(edit), Qt::Key_Return);
  QCOMPARE(modal.Ids(), std::vector<int>{message});
  QVERIFY(dialog->ListBox()->count() >= 13);
  QVERIFY(QFile::exists(m_folder->File("Tarvek.ini")));
}

// The limit is both the number in the message and the day put back. February 2000 stands for the
// leap year divisible by 400.
void MainDlgTest::calculateRefusesDayMonthLacks_data() {
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("limit");
  QTest::newRow("31 April") << 2003 << 4 << 30;
  QTest::newRow("31 September") << 2003 << 9 << 30;
  QTest::newRow("31 February 2003") << 2003 << 2 << 28;
  QTest::newRow("31 February 2000") << 2000 << 2 << 29;
}

void MainDlgTest::calculateRefusesDayMonthLacks() {
  QFETCH(int, year);
  QFETCH(int, month);
  QFETCH(int, limit);
  auto dialog = Open();
  // Day 31 passes its check in May; the month is changed afterwards.
  dialog->UpDown(IDC_YEAR_SPIN)->SetPos(year);
  // May has 31 days, so the day passes when it is left. The year is set first, since February's
  // length depends on it.
  dialog->UpDown(IDC_MONTH_SPIN)->SetPos(5);
  Type(*dialog, IDC_DAY, "31");
  QTest::keyClick(dialog->Edit(IDC_DAY), Qt::Key_Tab);
  m_messages.Clear();
  Type(*dialog, IDC_MONTH, QString::number(month));
  // The month passes its own check, yet the date as a whole no longer exists. Calculate has to
  // look at the day again, although the focus is in the month field and the day has not been
  // touched since.
  QTest::keyClick(dialog->Edit(IDC_MONTH), Qt::Key_Return);
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_DAY});
  QCOMPARE(m_messages.Shown()[0].text,
           "Wrong value for day. According to the given values of year and month, \n the days must be integers "
           "between 1 and " +
               std::to_string(limit) + ".");
  QCOMPARE(Text(*dialog, IDC_DAY), QString::number(limit));
  QCOMPARE(dialog->ListBox()->count(), 0);
  QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
}

// A value that came in without the focus ever leaving its field (text
// dropped onto it, a field left while the window was inactive) is checked by
// Calculate all the same: every field in tab order, the first refusal speaks
// and stops.
void MainDlgTest::calculateChecksEveryField_data() {
  // The lists go together by position: texts[i] is put into edits[i], and after[i] is what must
  // stand there at the end.
  QTest::addColumn<QList<int>>("edits");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<int>("message");
  QTest::addColumn<QStringList>("after");
  QTest::newRow("2100 dropped onto the temperature")
      << QList<int>{IDC_TEMPERATURE} << QStringList{"210015.00"} << int(IDS_TEMPERATURE) << QStringList{"0.00"};
  QTest::newRow("a year never left") << QList<int>{IDC_YEAR} << QStringList{"1850"} << int(IDS_YEAR)
                                     << QStringList{"1900"};
  QTest::newRow("a zone never left") << QList<int>{IDC_ZONE} << QStringList{"13"} << int(IDS_ZONE) << QStringList{"12"};
  // The pressure is named first in the row, but the height comes earlier in the tab order and must
  // speak alone. The wrong pressure "5" stays as it is, because checking stops at the first
  // refusal.
  QTest::newRow("only the first in tab order speaks")
      << QList<int>{IDC_PRESSURE, IDC_HEIGHT} << QStringList{"5", "40000"} << int(IDS_HEIGHT)
      << QStringList{"5", "0.00"};
  QTest::newRow("a second no whole number")
      << QList<int>{IDC_SECOND} << QStringList{"5.5"} << int(IDS_SECOND) << QStringList{"30"};
}

void MainDlgTest::calculateChecksEveryField() {
  QFETCH(QList<int>, edits);
  QFETCH(QStringList, texts);
  QFETCH(int, message);
  QFETCH(QStringList, after);
  auto dialog = Open();
  m_messages.Clear();
  // The focus stays in a field that none of the cases touches.
  dialog->Edit(IDC_TWILIGHT)->setFocus(Qt::OtherFocusReason);
  // setText moves no focus, so no check of a field being left runs for these values. Only the
  // check inside Calculate can catch them.
  for (int i = 0; i < edits.size(); ++i) dialog->Edit(edits[i])->setText(texts[i]);
  // click() acts on the button without giving it the focus, unlike a press with the mouse. The
  // twilight field keeps the focus, so the message can only come from Calculate.
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
  QCOMPARE(m_messages.Ids(), std::vector<int>{message});
  for (int i = 0; i < edits.size(); ++i) QCOMPARE(Text(*dialog, edits[i]), after[i]);
  QCOMPARE(dialog->ListBox()->count(), 0);
  QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
}

// Type 5 in the pressure field and click Calculate: the press moves the focus,
// the pressure's check refuses 5, and that press calculates nothing, whatever
// the platform does with the release.
void MainDlgTest::pressOnCalculateAfterRefusedCheckCalculatesNothing() {
  auto dialog = Open();
  m_messages.Clear();
  auto* calculate = qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE));
  Type(*dialog, IDC_PRESSURE, "5");
  // A real mouse click is needed: the press takes the focus from the pressure field, which sets
  // off its check before the button is released. With click() the focus would stay and this path
  // would not be taken.
  QTest::mouseClick(calculate, Qt::LeftButton);
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_PRESSURE});
  QCOMPARE(Text(*dialog, IDC_PRESSURE), QStringLiteral("101.29"));
  QCOMPARE(dialog->ListBox()->count(), 0);
  QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
  // The rule holds for that press only: the next click calculates.
  QTest::qWait(10);
  // qWait has run the event loop, so whatever the refused press left queued is done. The pressure
  // is back at 101.29, and this click must go through without a new message.
  QTest::mouseClick(calculate, Qt::LeftButton);
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_PRESSURE});
  QVERIFY(dialog->ListBox()->count() >= 13);
  QVERIFY(QFile::exists(m_folder->File("Tarvek.ini")));
  // A press on another control after a refused check does not hold back a
  // later click on Calculate.
  QFile::remove(m_folder->File("Tarvek.ini"));
  // The list still holds the results of the last calculation, so it could not show whether another
  // one ran. The file has just been deleted, and its return is the proof.
  Type(*dialog, IDC_HEIGHT, "-1");
  QTest::mouseClick(dialog->Edit(IDC_TEMPERATURE), Qt::LeftButton);
  QCOMPARE(m_messages.Ids(), (std::vector<int>{IDS_PRESSURE, IDS_HEIGHT}));
  QTest::qWait(10);
  QTest::mouseClick(calculate, Qt::LeftButton);
  QCOMPARE(m_messages.Ids(), (std::vector<int>{IDS_PRESSURE, IDS_HEIGHT}));
  QVERIFY(QFile::exists(m_folder->File("Tarvek.ini")));
}

void MainDlgTest::calculateRefusesLatitudeBeyondPole_data() {
  // What counts is the sum of the parts, signs included. 90, 59, 15 lies beyond the pole and so
  // does -90, 0, -1, by a single second. 90, -1, 0 is 89 degrees 59 minutes and passes, as does
  // the pole itself.
  QTest::addColumn<int>("d");
  QTest::addColumn<int>("m");
  QTest::addColumn<int>("s");
  QTest::addColumn<bool>("refused");
  QTest::newRow("90 59 15") << 90 << 59 << 15 << true;
  QTest::newRow("-90 0 -1") << -90 << 0 << -1 << true;
  QTest::newRow("90 -1 0 is 89 59 0") << 90 << -1 << 0 << false;
  QTest::newRow("the pole itself") << -90 << 0 << 0 << false;
}

void MainDlgTest::calculateRefusesLatitudeBeyondPole() {
  QFETCH(int, d);
  QFETCH(int, m);
  QFETCH(int, s);
  QFETCH(bool, refused);
  auto dialog = Open();
  m_messages.Clear();
  // Each part is within the range of its own field, so no field check can refuse it. Only the
  // check of the whole latitude can.
  dialog->UpDown(IDC_LATITUDE_DEGREES_SPIN)->SetPos(d);
  dialog->UpDown(IDC_LATITUDE_MINUTES_SPIN)->SetPos(m);
  dialog->UpDown(IDC_LATITUDE_SECONDS_SPIN)->SetPos(s);
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
  if (refused) {
    QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_LATITUDE_BEYOND_POLES});
    QCOMPARE(m_messages.Shown()[0].text,
             std::string("Latitude out of range: its degrees, minutes and seconds add up to more than 90 degrees. "
                         "\n Please insert a latitude between -90 and 90 degrees."));
    QCOMPARE(dialog->ListBox()->count(), 0);
    QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
  } else {
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
    QVERIFY(dialog->ListBox()->count() > 0);
    QVERIFY(QFile::exists(m_folder->File("Tarvek.ini")));
  }
}

// Loaded, calculated and saved again, a file whose every value is distinct
// and not zero comes back byte for byte: no two fields swap on the way.
void MainDlgTest::settingsRoundTripKeepsEveryFieldInPlace() {
  // The twelve lines are date, time, zone, latitude, longitude, horizon, height, twilight,
  // reference height, temperature, pressure and summer time box. The numbers are written as the
  // dialog saves them, such as 120.5 but 95.250, or the comparison of bytes would fail on the form
  // alone.
  const QByteArray distinct = "2004 4 18\n9 41 23\n2\n47 12 34\n19 5 48\n3 7 11\n120.5\n-6\n250.5\n12.25\n95.250\n1\n";
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), distinct));
  auto dialog = Open();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  // The fields show two decimals whatever the file's form: 120.5 appears as 120.50 and 95.250 as
  // 95.25.
  const std::pair<int, const char*> shown[] = {{IDC_HEIGHT, "120.50"},
                                               {IDC_REFERENCE_HEIGHT, "250.50"},
                                               {IDC_TEMPERATURE, "12.25"},
                                               {IDC_PRESSURE, "95.25"},
                                               {IDC_ZONE, "2"},
                                               {IDC_TWILIGHT, "-6"},
                                               {IDC_HORIZON_SECONDS, "11"},
                                               {IDC_LONGITUDE_MINUTES, "5"},
                                               {IDC_DAY, "18"}};
  for (const auto& [id, text] : shown) QCOMPARE(Text(*dialog, id), QString::fromUtf8(text));
  // Without the old file gone, a Calculate that saved nothing would still find the expected bytes
  // on disk.
  QFile::remove(m_folder->File("Tarvek.ini"));
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  QCOMPARE(ReadText(m_folder->File("Tarvek.ini")), distinct);
}

void MainDlgTest::listMatchesCommandLine() {
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), kExampleSettings));
  auto dialog = Open();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  QCOMPARE(Text(*dialog, IDC_YEAR), QStringLiteral("2003"));
  QCOMPARE(Text(*dialog, IDC_PRESSURE), QStringLiteral("101.29"));
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});

  // The command line reads the file that Calculate has just saved, so its output depends on the
  // saved inputs as well as on the report itself.
  std::ostringstream out, err;
  const QByteArray path = m_folder->File("Tarvek.ini").toLocal8Bit();
  const char* argv[] = {"tarvek-cli", path.constData()};
  QCOMPARE(RunCommandLine(2, argv, out, err), int(kExitOk));
  QStringList cli = QString::fromStdString(out.str()).split('\n');
  // The output ends with a newline, and split leaves an empty string after it. The dialog's list
  // has no such row, so it is dropped before the comparison.
  if (!cli.isEmpty() && cli.last().isEmpty()) cli.removeLast();
  // Guards the comparison that follows, which two empty lists would also pass.
  QVERIFY(cli.size() >= 13);
  QCOMPARE(ListLines(*dialog), cli);
  QVERIFY(ListLines(*dialog)[0].startsWith(QStringLiteral("Azimuth")));
  // The file holds the calculation's inputs in the file's own forms.
  QCOMPARE(ReadText(m_folder->File("Tarvek.ini")), kExampleSettings);
}

void MainDlgTest::refusedCalculationSavesNothing() {
  auto dialog = Open();
  m_messages.Clear();
  // An hour of zone is 15 degrees of longitude, and 120 / 15 gives the eight hours. The longitude
  // is within its own range, so the refusal can come only from comparing it with the zone.
  dialog->UpDown(IDC_LONGITUDE_DEGREES_SPIN)->SetPos(120);  // eight hours east, zone 1
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_ZONE_INCONSISTENT});
  QCOMPARE(dialog->ListBox()->count(), 0);
  QVERIFY(!QFile::exists(m_folder->File("Tarvek.ini")));
}

void MainDlgTest::failedSaveKeepsOldFile() {
  // The old file differs from what the calculation would write.
  const QByteArray old = kExampleSettings;
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), old));
  auto dialog = Open();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  // The example has second 5. With 6 a successful save would change the file, so an unchanged file
  // really shows that the save failed.
  dialog->UpDown(IDC_SECOND_SPIN)->SetPos(6);
  // No file may grow beyond 0 bytes: a limit that binds root too.
  struct rlimit before {};
  // The present limits are kept so that they can be put back. Only the soft limit is lowered
  // further down; a process may raise that again up to the hard limit without special rights.
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit none = before;
  none.rlim_cur = 0;
  // By default this signal ends the process when a write exceeds the limit. Ignored, it lets the
  // write fail with an error that the program can report. It has to be set before the limit takes
  // effect.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
  // Limit and signal are restored before the next comparison. A failed QCOMPARE leaves the
  // function at once, and with the limit still at 0 later tests could write no file.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_SETTINGS_NOT_WRITTEN});
  QCOMPARE(m_messages.Shown()[0].text,
           std::string("\"Tarvek.ini\" could not be open for writing. /n Initial data can't be saved!"));
  QCOMPARE(ReadText(m_folder->File("Tarvek.ini")), old);
  // The old file must be the only one left: a failed save may leave no half-written file beside
  // it.
  QCOMPARE(QDir(m_folder->Path()).entryList(QDir::Files), QStringList{"Tarvek.ini"});
  QVERIFY(dialog->ListBox()->count() >= 13);  // the results stay shown
  // With room again the next Calculate saves.
  qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
  // The list of ids is unchanged, so the second save added no message. The new second, 6, is now
  // in the file.
  QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_SETTINGS_NOT_WRITTEN});
  QVERIFY(ReadText(m_folder->File("Tarvek.ini")).startsWith("2003 6 28\n14 30 6\n"));
}

// The column "allRead" tells whether start-up stays silent or reports that not all could be read.
// The other columns are what the fields show after that, from the file as far as it was accepted
// and otherwise from the start values.
void MainDlgTest::loadSettings_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("allRead");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("latitude");
  QTest::addColumn<QString>("pressure");
  QTest::addColumn<bool>("box");
  QTest::newRow("whole file") << kExampleSettings << true << "2003"
                              << "45"
                              << "101.29" << true;
  QTest::newRow("box line 0 clears the box")
      << QByteArray(kExampleSettings).replace("101.290\n1\n", "101.290\n0\n") << true << "2003"
      << "45"
      << "101.29" << false;
  // A file that is there but empty can be opened, so the message is not the one for an absent
  // file.
  QTest::newRow("empty file keeps the start values") << QByteArray() << false << "2003"
                                                     << "0"
                                                     << "101.29" << true;
  // Only the impossible date is passed over: reading goes on, and the latitude of 45 from the
  // fourth line still arrives.
  QTest::newRow("30 February keeps the clock's date")
      << QByteArray(kExampleSettings).replace("2003 6 28", "2003 2 30") << false << "2003"
      << "45"
      << "101.29" << true;
  // Rounded to the two decimals of the field, 99.999 becomes 100.00.
  QTest::newRow("three decimals show as two")
      << QByteArray(kExampleSettings).replace("101.290", "99.999") << true << "2003"
      << "45"
      << "100.00" << true;
  // A line that cannot be read is different from an impossible date: it ends the reading, so
  // neither the latitude nor any line after it is taken.
  QTest::newRow("a letter in line 4 stops the rest")
      << QByteArray(kExampleSettings).replace("45 30 0", "4x 30 0") << false << "2003"
      << "4"
      << "101.29" << true;
}

void MainDlgTest::loadSettings() {
  QFETCH(QByteArray, content);
  QFETCH(bool, allRead);
  QFETCH(QString, year);
  QFETCH(QString, latitude);
  QFETCH(QString, pressure);
  QFETCH(bool, box);
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), content));
  // The clock stands in January, so the checked box that the empty file's row expects is a fixed
  // start value and does not come from a summer date.
  auto dialog = Open(nullptr, QDateTime(QDate(2003, 1, 2), QTime(3, 4, 5)));
  if (allRead) {
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
  } else {
    QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_SETTINGS_NOT_ALL_READ});
  }
  QCOMPARE(Text(*dialog, IDC_YEAR), year);
  // For the row with the letter the digit before it counts as nothing: the field must show its
  // start value 0, not a half-read 4.
  QCOMPARE(Text(*dialog, IDC_LATITUDE_DEGREES), latitude == "4" ? QStringLiteral("0") : latitude);
  QCOMPARE(Text(*dialog, IDC_PRESSURE), pressure);
  QCOMPARE(dialog->DaylightBox()->isChecked(), box);
  QCOMPARE(dialog->ListBox()->count(), 0);
}

// Each row is one way to a help file: the menu entry for the guide and the button for the cities.
// Each has its own message for a file that is not found.
void MainDlgTest::helpFiles_data() {
  QTest::addColumn<bool>("cities");
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("message");
  QTest::newRow("User's guide") << false << "TarvekHelp.chm" << 118;
  QTest::newRow("Show them") << true << "LatLonGMT.chm" << 108;
}

void MainDlgTest::helpFiles() {
  QFETCH(bool, cities);
  QFETCH(QString, file);
  QFETCH(int, message);
  auto dialog = Open();
  auto open = [&] {
    if (cities)
      qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_SHOW_CITIES))->click();
    else
      dialog->UserGuideAction()->trigger();
  };
  // The message names both places looked in: the working folder and the data
  // folder of an installation, <prefix>/share/tarvek beside <prefix>/bin.
  const QString dataFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tarvek");
  // Passing all three names in one call replaces the placeholders in a single pass. With chained
  // calls, a folder name that contains something like %2 would be filled in by mistake.
  const QString messageText =
      QStringLiteral("Can't find \"%1\" in the working folder (%2) or in the installed data folder (%3)")
          .arg(file, QDir::currentPath(), dataFolder);
  m_messages.Clear();
  open();
  QCOMPARE(m_messages.Ids(), std::vector<int>{message});
  QCOMPARE(QString::fromStdString(m_messages.Shown()[0].text), messageText);
  QCOMPARE(m_viewed, QStringList{});
  // Present in the working folder: the viewer shows it, as often as asked.
  QVERIFY(WriteText(m_folder->File(file), "ITSF"));
  const QString path = QDir(QDir::currentPath()).filePath(file);
  m_messages.Clear();
  // Asked for three times, the file is passed on three times, without a message and without being
  // held back as already open.
  for (int i = 0; i < 3; ++i) open();
  QCOMPARE(m_messages.Ids(), std::vector<int>{});
  QCOMPARE(m_viewed, (QStringList{path, path, path}));
  // The file is looked for anew at each request. Once it is deleted the message returns, although
  // the same path has worked before, and the viewer is not called a fourth time.
  QVERIFY(QFile::remove(m_folder->File(file)));
  open();
  QCOMPARE(m_messages.Ids(), std::vector<int>{message});
  QCOMPARE(m_viewed.size(), 3);
}

void MainDlgTest::aboutOpensFromMenuAndSystemCommand() {
  auto dialog = Open();
  QStringList seen;
  // Has to be called before the box is opened, because opening it blocks until it closes. The
  // timer fires inside the box's own event loop and closes whatever is modal, so even a wrong box
  // is noted as "unexpected" and does not hang the test.
  auto closeWhenShown = [&seen] {
    QTimer::singleShot(50, [&seen] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* about = qobject_cast<CAboutDlg*>(modal)) {
        seen << about->windowTitle();
        about->reject();
      } else if (modal != nullptr) {
        seen << QStringLiteral("unexpected");
        modal->close();
      }
    });
  };
  // Both ways in, the menu action and the system command, need a timer of their own, as each timer
  // fires once.
  closeWhenShown();
  dialog->AboutAction()->trigger();
  closeWhenShown();
  dialog->OnSysCommand(IDM_ABOUTBOX);
  QCOMPARE(seen, (QStringList{"About Tarvek", "About Tarvek"}));
  // Other commands are the window manager's: no About box.
  dialog->OnSysCommand(0xF020);
  // No timer was started for this command, so a box opened by mistake would block here. The
  // unchanged count and the visible dialog show that it was left alone.
  QCOMPARE(seen.size(), 2);
  QVERIFY(dialog->isVisible());
}

// The last picked place comes back at the next start, from the user's
// configuration folder (here the test's own), while the settings file's
// latitude and longitude are still the place's; the settings file keeps its
// twelve lines and knows nothing of it.
void MainDlgTest::remembersThePickedPlace() {
  // The test needs this variable set, so that the remembered place goes to a folder of the test's
  // own and not into the settings of whoever runs it. The added slash keeps a folder whose name
  // merely begins the same from matching.
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  QVERIFY(!config.isEmpty());
  QVERIFY2(CMainDlg::RememberedPlaceFile().startsWith(config + QLatin1Char('/')),
           qPrintable(CMainDlg::RememberedPlaceFile()));
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), kExampleSettings));  // 28 June 2003
  const QString helsinki = QStringLiteral("Tarvek - Helsinki, Finland (Europe/Helsinki)");
  {
    auto dialog = Open();
    // A full pick has isPlace set and a name and zone besides the coordinates. The pick near the
    // end of the test carries coordinates alone.
    PlacePick pick;
    pick.isPlace = true;
    pick.title = "Helsinki, Finland";
    pick.name = "Helsinki";
    pick.zone = "Europe/Helsinki";
    pick.latitude = 60.16952;
    pick.longitude = 24.93545;
    dialog->ApplyPlace(pick);
    QCOMPARE(dialog->windowTitle(), helsinki);
    // The place comes back only if the settings file holds its coordinates, and it is Calculate
    // that writes them there.
    dialog->OnCalculate();
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
  }
  const QByteArray saved = ReadText(m_folder->File("Tarvek.ini"));
  QCOMPARE(saved.count('\n'), 12);
  QVERIFY(!saved.contains("Helsinki"));
  QVERIFY(ReadText(CMainDlg::RememberedPlaceFile()).contains("Europe/Helsinki"));

  // The next start: the title and the place's clock, summer time in June.
  {
    // The first dialog ended with its block, so this one can know the place only from the files.
    auto dialog = Open();
    QCOMPARE(dialog->windowTitle(), helsinki);
    QCOMPARE(dialog->PlaceZone(), std::string("Europe/Helsinki"));
    // Helsinki's standard time is two hours east. In June the clock is at three, and the third
    // hour is shown by the checked box, not by the field.
    QCOMPARE(Text(*dialog, IDC_ZONE), QStringLiteral("2"));
    QVERIFY(dialog->DaylightBox()->isChecked());
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
    // Its clock follows the date, as a picked place's does: the box says its
    // summer time is followed, in December too.
    dialog->UpDown(IDC_MONTH_SPIN)->SetPos(12);
    // The box stays checked in December because it says that the place's summer time is followed,
    // not that it is in force. The clock line shows the actual offset, which is then UTC+2.
    QVERIFY(dialog->DaylightBox()->isChecked());
    QCOMPARE(dialog->PlaceZone(), std::string("Europe/Helsinki"));
    QVERIFY2(dialog->ClockLine()->text().startsWith(QStringLiteral("Clock: Europe/Helsinki: UTC+2")),
             qPrintable(dialog->ClockLine()->text()));
  }
  // Opening the dialog saved nothing.
  QCOMPARE(ReadText(m_folder->File("Tarvek.ini")), saved);

  // Another latitude in the settings file: nothing comes back.
  {
    QByteArray other = saved;
    // Each inner indexOf finds the end of one more line, so three newlines are passed, and the
    // final + 1 lands on the first character of the latitude line.
    const int line = other.indexOf('\n', other.indexOf('\n', other.indexOf('\n') + 1) + 1) + 1;  // the fourth line
    // Replaces only what stands before the newline, so the file keeps its twelve lines and differs
    // in the latitude alone.
    other.replace(line, other.indexOf('\n', line) - line, "61 0 0");
    QVERIFY(WriteText(m_folder->File("Tarvek.ini"), other));
    auto dialog = Open();
    QCOMPARE(dialog->UpDown(IDC_LATITUDE_DEGREES_SPIN)->GetPos(), 61);
    // The plain caption and the empty zone show that the place was dropped as a whole, while the
    // latitude of 61 was still taken from the file.
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8(MainDialogTemplate().caption));
    QVERIFY(dialog->PlaceZone().empty());
  }

  // Bare coordinates picked: no place is remembered any more.
  QVERIFY(WriteText(m_folder->File("Tarvek.ini"), saved));
  {
    auto dialog = Open();
    QCOMPARE(dialog->windowTitle(), helsinki);
    // The coordinates are again Helsinki's, so the settings file would still match the place. If
    // the title stays away at the next start, that is due to the pick without a place and not to
    // different coordinates. Calculate is not called, so the pick itself has to do the forgetting.
    PlacePick pick;
    pick.latitude = 60.16952;
    pick.longitude = 24.93545;
    dialog->ApplyPlace(pick);
  }
  {
    auto dialog = Open();
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8(MainDialogTemplate().caption));
  }
}

QTEST_MAIN(MainDlgTest)
#include "MainDlgTest.moc"
