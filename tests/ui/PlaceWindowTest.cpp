// The place window reached from View > Place... (Ctrl+L): typed letters or
// pasted coordinates, a pick made with the keyboard alone, the fields it
// fills, the note on zones that GMT+ cannot hold, and the window title.
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "TestSupport.h"
#include "report/Calculate.h"
#include "report/Calculation.h"
#include "report/Inputs.h"
#include "report/SettingsFile.h"
#include "report/ZoneClock.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/places/PlaceWindow.h"
#include "zones/ClockChoice.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

const QDateTime kNow(QDate(2003, 7, 15), QTime(10, 20, 30));

// The title without a place: the template's caption.
QString DialogCaption() { return QString::fromUtf8(MainDialogTemplate().caption); }

}  // namespace

class PlaceWindowTest : public QObject {
  Q_OBJECT
  friend class BrokenZoneFileTest;

 private:
  std::unique_ptr<CMainDlg> Open() {
    auto dialog = std::make_unique<CMainDlg>();
    dialog->SetMessageSink(&m_messages);
    dialog->SetClock([] { return kNow; });
    dialog->SetZone(NamedZoneRules("UTC"));
    dialog->OnInitDialog();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("dialog not active");
    // Without a settings file the start says so; that message is not ours.
    m_messages.Clear();
    return dialog;
  }

  // Presses Ctrl+L in the dialog and, once the place window is up, does what
  // the user does in it with the keyboard.
  static void InPlaceWindow(CMainDlg& dialog, const std::function<void(CPlaceWindow&)>& keys) {
    bool seen = false;
    QTimer::singleShot(0, &dialog, [&] {
      auto* window = dialog.findChild<CPlaceWindow*>();
      if (window == nullptr) return;
      seen = true;
      // The window manager activates a new window; the offscreen platform
      // needs to be told.
      QApplication::setActiveWindow(window);
      if (!QTest::qWaitForWindowActive(window)) qWarning("place window not active");
      keys(*window);
      if (window->isVisible()) window->reject();
    });
    QTest::keyClick(dialog.Edit(IDC_YEAR), Qt::Key_L, Qt::ControlModifier);
    QVERIFY2(seen, "Ctrl+L opened no place window");
  }

  static QList<int> Fields(CMainDlg& dialog, std::initializer_list<int> ids) {
    QList<int> values;
    for (int id : ids) values << dialog.UpDown(id)->GetPos();
    return values;
  }
  static QList<int> Latitude(CMainDlg& d) {
    return Fields(d, {IDC_LATITUDE_DEGREES_SPIN, IDC_LATITUDE_MINUTES_SPIN, IDC_LATITUDE_SECONDS_SPIN});
  }
  static QList<int> Longitude(CMainDlg& d) {
    return Fields(d, {IDC_LONGITUDE_DEGREES_SPIN, IDC_LONGITUDE_MINUTES_SPIN, IDC_LONGITUDE_SECONDS_SPIN});
  }
  static QStringList ListLines(CMainDlg& dialog) {
    QStringList lines;
    for (int i = 0; i < dialog.ListBox()->count(); ++i) lines << dialog.ListBox()->item(i)->text();
    return lines;
  }

  // The seams where a picked place's clock meets the rest of the dialog and
  // the Day and year window.
  static PlacePick Pick(const char* title, const char* name, const char* zone, double latitude, double longitude) {
    PlacePick pick;
    pick.isPlace = true;
    pick.title = title;
    pick.name = name;
    pick.zone = zone;
    pick.latitude = latitude;
    pick.longitude = longitude;
    return pick;
  }
  static void SetMoment(CMainDlg& dialog, int year, int month, int day, int hour, int minute = 0) {
    dialog.UpDown(IDC_YEAR_SPIN)->SetPos(year);
    dialog.UpDown(IDC_MONTH_SPIN)->SetPos(month);
    dialog.UpDown(IDC_DAY_SPIN)->SetPos(day);
    dialog.UpDown(IDC_HOUR_SPIN)->SetPos(hour);
    dialog.UpDown(IDC_MINUTE_SPIN)->SetPos(minute);
    dialog.UpDown(IDC_SECOND_SPIN)->SetPos(0);
  }
  static QString RefractedSunrise(CMainDlg& dialog) {
    const QStringList lines = ListLines(dialog);
    const QRegularExpression rise(QStringLiteral("Sunrise .*\\.\\.\\.\\s+(\\d+:\\d\\d):\\d\\d$"));
    QString last;
    for (const QString& line : lines) {
      const QRegularExpressionMatch m = rise.match(line);
      if (m.hasMatch()) last = m.captured(1);  // the second is the refracted one
    }
    return last;
  }

  CRecorder m_messages;
  std::unique_ptr<CWorkingFolder> m_folder;

 private slots:
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_messages.Clear();
  }
  void cleanup() { m_folder.reset(); }

  void menuEntry() {
    auto dialog = Open();
    QAction* place = dialog->PlaceAction();
    QVERIFY(place != nullptr);
    QCOMPARE(place->text(), QStringLiteral("Place..."));
    QCOMPARE(place->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QVERIFY(place->associatedObjects().size() >= 1);
  }

  // Typed letters, Down to another row, Enter: the fields, the box, the title,
  // the observer's height on the place's ground (kept where the data gives
  // none) and, for a zone of half or three-quarter hours, one note.
  void pickFillsFields_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("latitude");
    QTest::addColumn<QList<int>>("longitude");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("summer");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("height");
    QTest::newRow("Helsinki") << "hels" << 0 << "Helsinki, Finland (Europe/Helsinki)" << QList<int>{60, 10, 10}
                              << QList<int>{24, 56, 8} << 2 << true << ""
                              << "26.00";
    QTest::newRow("Kathmandu") << "kathm" << 0 << "Kathmandu, Nepal (Asia/Kathmandu)" << QList<int>{27, 42, 6}
                               << QList<int>{85, 19, 14} << 5 << false << ""
                               << "1296.00";
    // No ground height in the data: the height entered stays.
    QTest::newRow("Tromsø") << "tromsø" << 0 << "Tromsø, Norway (Europe/Oslo)" << QList<int>{69, 38, 56}
                            << QList<int>{18, 57, 18} << 1 << true << ""
                            << "123.45";
    // The zone's own clock carries its half hour: no note asks the user to add it.
    QTest::newRow("Kolkata") << "kolk" << 0 << "Kolkata, India (Asia/Kolkata)" << QList<int>{22, 33, 45}
                             << QList<int>{88, 21, 47} << 5 << false << ""
                             << "11.00";
    QTest::newRow("St. John's") << "st. john's" << 0
                                << "St. John's, Newfoundland and Labrador, Canada (America/St_Johns)"
                                << QList<int>{47, 33, 54} << QList<int>{-52, -42, -34} << -4 << true << ""
                                << "35.00";
    // 2003: Brazil still kept summer time (not in July): the box says the
    // zone's summer time is followed. Kolkata keeps none.
    QTest::newRow("São Paulo by sao") << "sao" << 0 << "São Paulo, Brazil (America/Sao_Paulo)"
                                      << QList<int>{-23, -32, -51} << QList<int>{-46, -38, -10} << -3 << true << ""
                                      << "769.00";
    QTest::newRow("second Perth") << "perth" << 1 << "Perth, Scotland, United Kingdom (Europe/London)"
                                  << QList<int>{56, 23, 43} << QList<int>{-3, -25, -53} << 0 << true << ""
                                  << "10.00";
  }
  void pickFillsFields() {
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QString, title);
    QFETCH(QList<int>, latitude);
    QFETCH(QList<int>, longitude);
    QFETCH(int, zone);
    QFETCH(bool, summer);
    QFETCH(QString, note);
    QFETCH(QString, height);
    auto dialog = Open();
    dialog->Edit(IDC_HEIGHT)->setText(QStringLiteral("123.45"));
    dialog->UpDown(IDC_ZONE_SPIN)->SetPos(7);
    dialog->DaylightBox()->setChecked(!summer);
    InPlaceWindow(*dialog, [&](CPlaceWindow& window) {
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.SearchField()));
      QTest::keyClicks(window.SearchField(), typed);
      QVERIFY(window.List()->topLevelItemCount() >= downs + 1);
      for (int i = 0; i < downs; ++i) QTest::keyClick(window.SearchField(), Qt::Key_Down);
      QTest::keyClick(window.SearchField(), Qt::Key_Return);
      QVERIFY(!window.isVisible());
    });
    QCOMPARE(Latitude(*dialog), latitude);
    QCOMPARE(Longitude(*dialog), longitude);
    QCOMPARE(dialog->UpDown(IDC_ZONE_SPIN)->GetPos(), zone);
    QCOMPARE(dialog->DaylightBox()->isChecked(), summer);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvek - ") + title);
    QCOMPARE(dialog->Edit(IDC_HEIGHT)->text(), height);
    if (note.isEmpty()) {
      QCOMPARE(m_messages.Ids(), std::vector<int>{});
    } else {
      QCOMPARE(m_messages.Ids(), std::vector<int>{kPlaceNoteMessage});
      QVERIFY2(QString::fromStdString(m_messages.Shown()[0].text).contains(note), m_messages.Shown()[0].text.c_str());
    }
  }

  // A name that no place has: the window says so above what it found instead;
  // a place's own name shows no such words; a name that nothing contains
  // offers the names a slip of typing away.
  void saysWhenNoPlaceHasTheName() {
    CPlaceWindow window(2026);
    window.SearchField()->setText(QStringLiteral("Uelen"));
    QVERIFY2(window.Status()->text().startsWith(
                 QStringLiteral("No place is named 'Uelen'; places whose names contain it: ")),
             qPrintable(window.Status()->text()));
    QVERIFY(window.List()->topLevelItemCount() >= 1);
    QVERIFY(window.List()->topLevelItem(0)->text(0).startsWith(QStringLiteral("Guelendeng")));
    window.SearchField()->setText(QStringLiteral("Washington"));
    QVERIFY2(!window.Status()->text().contains(QStringLiteral("No place is named")),
             qPrintable(window.Status()->text()));
    QCOMPARE(window.List()->topLevelItem(0)->text(0),
             QStringLiteral("Washington, D.C., District of Columbia, United States"));
    window.SearchField()->setText(QStringLiteral("qxzjq"));
    QCOMPARE(window.List()->topLevelItemCount(), 0);
    // A slip of typing: the names it missed, listed to pick.
    window.SearchField()->setText(QStringLiteral("Helsinky"));
    QVERIFY2(window.Status()->text().startsWith(QStringLiteral("No place is named 'Helsinky'; did you mean Helsinki")),
             qPrintable(window.Status()->text()));
    QCOMPARE(window.List()->topLevelItem(0)->text(0), QStringLiteral("Helsinki, Finland"));
    QCOMPARE(window.List()->currentItem(), window.List()->topLevelItem(0));
  }

  // Pasted coordinates fill latitude and longitude and leave zone, box and
  // title; refused ones fill nothing and say why.
  void pastedCoordinates_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QList<int>>("latitude");
    QTest::addColumn<QList<int>>("longitude");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("decimal") << "-33.8688, 151.2093" << QList<int>{-33, -52, -8} << QList<int>{151, 12, 33} << "";
    QTest::newRow("degrees, minutes, seconds")
        << "60°10'12\"N 24°56'18\"E" << QList<int>{60, 10, 12} << QList<int>{24, 56, 18} << "";
    QTest::newRow("western") << "0.12W, 51.5N" << QList<int>{51, 30, 0} << QList<int>{0, -7, -12} << "";
    QTest::newRow("beyond the pole") << "91, 0" << QList<int>{0, 0, 0} << QList<int>{0, 0, 0}
                                     << "latitude of 91 degrees does not exist";
    QTest::newRow("one number") << "60.1699" << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << "Only one number";
    QTest::newRow("comma between digits")
        << "45,5 10" << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << "is the comma a decimal comma";
    QTest::newRow("minus and north") << "N -45 E 10" << QList<int>{0, 0, 0} << QList<int>{0, 0, 0}
                                     << "both a minus sign and the letter N";
    QTest::newRow("the longest paste") << "+" + QString(32763, QLatin1Char('7')) + "+1/" << QList<int>{0, 0, 0}
                                       << QList<int>{0, 0, 0} << "is not ISO 6709 coordinates";
  }
  void pastedCoordinates() {
    QFETCH(QString, pasted);
    QFETCH(QList<int>, latitude);
    QFETCH(QList<int>, longitude);
    QFETCH(QString, refusal);
    auto dialog = Open();
    dialog->UpDown(IDC_ZONE_SPIN)->SetPos(7);
    dialog->DaylightBox()->setChecked(false);
    InPlaceWindow(*dialog, [&](CPlaceWindow& window) {
      window.SearchField()->insert(pasted);
      QTest::keyClick(window.SearchField(), Qt::Key_Return);
      QCOMPARE(window.isVisible(), !refusal.isEmpty());
      if (!refusal.isEmpty()) {
        QVERIFY2(window.Status()->text().contains(refusal), qPrintable(window.Status()->text()));
        QTest::keyClick(window.SearchField(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
      }
    });
    QCOMPARE(Latitude(*dialog), latitude);
    QCOMPARE(Longitude(*dialog), longitude);
    QCOMPARE(dialog->UpDown(IDC_ZONE_SPIN)->GetPos(), 7);
    QCOMPARE(dialog->DaylightBox()->isChecked(), false);
    QCOMPARE(dialog->windowTitle(), DialogCaption());
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
  }

  // The place's name leaves the title when a latitude or longitude field is
  // changed by hand, typed or stepped, and its zone when GMT+ is (the box only
  // says whether the zone's summer time is followed);
  // another field changes neither.
  void titleKeepsPlaceUntilLatitudeOrLongitudeChanges_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("latitude typed") << int(IDC_LATITUDE_SECONDS) << int(Qt::Key_5)
                                    << QStringLiteral("Tarvek - Europe/Helsinki");
    QTest::newRow("longitude stepped") << int(IDC_LONGITUDE_MINUTES) << int(Qt::Key_Up)
                                       << QStringLiteral("Tarvek - Europe/Helsinki");
    QTest::newRow("height typed") << int(IDC_HEIGHT) << int(Qt::Key_5)
                                  << QStringLiteral("Tarvek - Helsinki, Finland (Europe/Helsinki)");
    QTest::newRow("zone stepped") << int(IDC_ZONE) << int(Qt::Key_Up)
                                  << QStringLiteral("Tarvek - Helsinki, Finland (not its clock)");
  }
  void titleKeepsPlaceUntilLatitudeOrLongitudeChanges() {
    QFETCH(int, field);
    QFETCH(int, key);
    QFETCH(QString, title);
    auto dialog = Open();
    PlacePick pick;
    pick.isPlace = true;
    pick.title = "Helsinki, Finland";
    pick.name = "Helsinki";
    pick.zone = "Europe/Helsinki";
    pick.latitude = 60.16952;
    pick.longitude = 24.93545;
    dialog->ApplyPlace(pick);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvek - Helsinki, Finland (Europe/Helsinki)"));
    dialog->Edit(field)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(dialog->Edit(field), static_cast<Qt::Key>(key));
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->PlaceZone().empty(), field == IDC_ZONE);
  }

  // A picked place's clock: GMT+ and the box show what is in force on the
  // entered date and follow it, Calculate reads the zone's real offset (its
  // half hour too), and the old place's report goes when a new place comes.
  void placesClockInTheDialog() {
    auto dialog = Open();
    const auto setDate = [&](int year, int month, int day) {
      dialog->UpDown(IDC_YEAR_SPIN)->SetPos(year);
      dialog->UpDown(IDC_MONTH_SPIN)->SetPos(month);
      dialog->UpDown(IDC_DAY_SPIN)->SetPos(day);
      dialog->UpDown(IDC_HOUR_SPIN)->SetPos(12);
    };
    const auto pickPlace = [&](const char* title, const char* name, const char* zone, double lat, double lon) {
      PlacePick pick;
      pick.isPlace = true;
      pick.title = title;
      pick.name = name;
      pick.zone = zone;
      pick.latitude = lat;
      pick.longitude = lon;
      dialog->ApplyPlace(pick);
    };
    // What the report must say: the entered time read on the zone's clock.
    const auto expected = [&](const char* zone) {
      CSunCalculation calc;
      ReadInputs(calc, dialog->CurrentFields());
      const InputFields f = dialog->CurrentFields();
      const double shift =
          ReadOnZoneClock(calc, NamedZoneRules(zone), f.year, f.month, f.day, f.hour, f.minute, f.second)
              .shownShiftDays;
      CStringResultList report;
      CRecorder none;
      if (!CheckAndShowResults(calc, report, none, shift)) return QStringList{QStringLiteral("refused")};
      QStringList lines;
      for (const std::string& line : report.Lines()) lines << QString::fromStdString(line);
      return lines;
    };
    const auto calculate = [&] { qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click(); };

    setDate(2026, 10, 10);
    pickPlace("Helsinki, Finland", "Helsinki", "Europe/Helsinki", 60.16952, 24.93545);
    QCOMPARE(dialog->UpDown(IDC_ZONE_SPIN)->GetPos(), 2);
    QVERIFY(dialog->DaylightBox()->isChecked());  // summer time until 25 October
    calculate();
    QCOMPARE(ListLines(*dialog), expected("Europe/Helsinki"));
    // Sunrise on the clock of Helsinki on 10 October, with refraction: 07:47,
    // where the dialog's own rule (summer time ended in September) says 06:47.
    QVERIFY2(
        ListLines(*dialog).filter(QRegularExpression(QStringLiteral("Sunrise .*\\.\\.\\.  7:47:\\d\\d$"))).size() == 1,
        qPrintable(ListLines(*dialog).join('\n')));
    setDate(2026, 12, 10);
    QVERIFY(dialog->DaylightBox()->isChecked());  // the zone's summer time is followed
    QCOMPARE(dialog->PlaceZone(), std::string("Europe/Helsinki"));

    setDate(2026, 1, 15);
    pickPlace("Adelaide, Australia", "Adelaide", "Australia/Adelaide", -34.92866, 138.59863);
    QCOMPARE(dialog->ListBox()->count(), 0);  // Helsinki's report is gone
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvek - Adelaide, Australia (Australia/Adelaide)"));
    QCOMPARE(dialog->UpDown(IDC_ZONE_SPIN)->GetPos(), 9);
    QVERIFY(dialog->DaylightBox()->isChecked());
    calculate();
    QCOMPARE(ListLines(*dialog), expected("Australia/Adelaide"));
    QCOMPARE(m_messages.Ids(), std::vector<int>{});

    // Across the date line: GMT+ keeps the hours the longitude asks for as
    // the date changes, so that what is saved is what Calculate accepts.
    pickPlace("Waitangi, New Zealand", "Waitangi", "Pacific/Chatham", -43.95353, -176.55973);
    const int chatham = dialog->UpDown(IDC_ZONE_SPIN)->GetPos();
    setDate(2026, 7, 15);
    QCOMPARE(dialog->UpDown(IDC_ZONE_SPIN)->GetPos(), chatham);
    CSunCalculation own;
    ReadInputs(own, dialog->CurrentFields());
    CRecorder none;
    QVERIFY(CheckTimeZone(own, none));
    calculate();
    QCOMPARE(ListLines(*dialog), expected("Pacific/Chatham"));
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
  }

  // Picking a place and pressing Calculate gives the report of the same values
  // typed into the fields by hand.
  void pickThenCalculateEqualsTyping() {
    QStringList picked, typed;
    {
      auto dialog = Open();
      InPlaceWindow(*dialog, [](CPlaceWindow& window) {
        QTest::keyClicks(window.SearchField(), QStringLiteral("tromso"));
        QTest::keyClick(window.SearchField(), Qt::Key_Return);
      });
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvek - Tromsø, Norway (Europe/Oslo)"));
      qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
      picked = ListLines(*dialog);
    }
    QFile::remove(m_folder->File("Tarvek.ini"));
    {
      auto dialog = Open();
      // Tromsø, 69.6489 N 18.95508 E, as a user types it: 69 38 56, 18 57 18.
      const std::pair<int, const char*> fields[] = {{IDC_LATITUDE_DEGREES, "69"},
                                                    {IDC_LATITUDE_MINUTES, "38"},
                                                    {IDC_LATITUDE_SECONDS, "56"},
                                                    {IDC_LONGITUDE_DEGREES, "18"},
                                                    {IDC_LONGITUDE_MINUTES, "57"},
                                                    {IDC_LONGITUDE_SECONDS, "18"},
                                                    {IDC_ZONE, "1"}};
      for (const auto& [id, text] : fields) {
        QLineEdit* edit = dialog->Edit(id);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Tab);
      }
      dialog->DaylightBox()->setChecked(true);
      qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
      typed = ListLines(*dialog);
      QCOMPARE(dialog->windowTitle(), DialogCaption());
    }
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
    QVERIFY(picked.size() >= 13);
    QCOMPARE(picked, typed);
  }
  // Ticking and unticking the box keeps a place's zone: ticked its summer
  // time is followed, clear its standard time all year, and the line says
  // which; Helsinki on 15 October rises at 07:59 on its own clock.
  void boxKeepsThePlacesClock() {
    auto dialog = Open();
    SetMoment(*dialog, 2026, 10, 15, 12);
    dialog->ApplyPlace(Pick("Helsinki, Finland", "Helsinki", "Europe/Helsinki", 60.16952, 24.93545));
    QVERIFY(dialog->DaylightBox()->isChecked());
    dialog->OnCalculate();
    QCOMPARE(RefractedSunrise(*dialog), QStringLiteral("7:59"));
    QCOMPARE(dialog->ClockLine()->text(), QStringLiteral("Clock: Europe/Helsinki: UTC+3, summer time"));
    dialog->DaylightBox()->setChecked(false);
    QCOMPARE(dialog->PlaceZone(), std::string("Europe/Helsinki"));
    QCOMPARE(dialog->ClockLine()->text(),
             QStringLiteral("Clock: Europe/Helsinki on its standard time all year: UTC+2"));
    dialog->OnCalculate();
    QCOMPARE(RefractedSunrise(*dialog), QStringLiteral("6:59"));
    dialog->DaylightBox()->setChecked(true);
    dialog->OnCalculate();
    QCOMPARE(RefractedSunrise(*dialog), QStringLiteral("7:59"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvek - Helsinki, Finland (Europe/Helsinki)"));
    QCOMPARE(m_messages.Ids(), std::vector<int>{});
  }

  // Adelaide, +9:30 in June: Calculate reads 12:00 as 02:30 UT, and the Day
  // and year window's Entered mark stands at that instant, on its clock.
  void enteredMarkAtTheInstantCalculateUsed() {
    auto dialog = Open();
    SetMoment(*dialog, 2026, 6, 21, 12);
    dialog->ApplyPlace(Pick("Adelaide, Australia", "Adelaide", "Australia/Adelaide", -34.92866, 138.59863));
    dialog->OnCalculate();
    const std::int64_t instant = DaySeconds(2026, 6, 21) + 2 * 3600 + 1800;
    QCOMPARE(dialog->LastInputs()->moment.universal, instant);
    dialog->OnDayYear();
    CDayYearWindow* window = dialog->DayYearWindow();
    QCOMPARE(window->Inputs()->moment.universal, instant);
    QCOMPARE(window->Inputs()->clock.Name(), std::string("Australia/Adelaide"));
    int marks = 0;
    for (QAbstractSeries* series : window->DayChart()->chart()->series()) {
      if (series->name() != QStringLiteral("Entered")) continue;
      ++marks;
      // Hours from the date's first instant on the window's clock.
      const double hours = static_cast<QLineSeries*>(series)->at(0).x();
      QCOMPARE(hours, 12.0);
    }
    QCOMPARE(marks, 1);
  }

  // Pasted coordinates away from the picked place leave its clock, and the
  // line says so; a Calculate the longitude then refuses is said in the
  // dialog, where the paste was made, and the Day and year window stays.
  void pastedCoordinatesLeaveThePlacesClock() {
    auto dialog = Open();
    SetMoment(*dialog, 2026, 6, 21, 12);
    dialog->ApplyPlace(Pick("Kathmandu, Nepal", "Kathmandu", "Asia/Kathmandu", 27.70169, 85.3206));
    dialog->OnCalculate();
    dialog->OnDayYear();
    CDayYearWindow* window = dialog->DayYearWindow();
    QCOMPARE(window->Inputs()->clock.Name(), std::string("Asia/Kathmandu"));
    m_messages.Clear();
    PlacePick pasted;
    pasted.latitude = -43.95353;
    pasted.longitude = -176.55973;
    dialog->ApplyPlace(pasted);
    QVERIFY(dialog->PlaceZone().empty());
    QVERIFY2(dialog->ClockLine()->text().contains(QStringLiteral("away from the place of Asia/Kathmandu")),
             qPrintable(dialog->ClockLine()->text()));
    QVERIFY2(!dialog->windowTitle().contains(QStringLiteral("Kathmandu")), qPrintable(dialog->windowTitle()));
    QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_ZONE_INCONSISTENT});
    QCOMPARE(window->Inputs()->clock.Name(), std::string("Asia/Kathmandu"));
    QVERIFY(!window->StatusText().contains(QStringLiteral("refused")));
  }

  // A zone chosen in the Day and year window changes only its clock, and its
  // status line says so; the dialog's inputs and clock stay.
  void zoneChosenInTheWindowIsTheWindowsAlone() {
    auto dialog = Open();
    SetMoment(*dialog, 2026, 6, 21, 12);
    dialog->ApplyPlace(Pick("Helsinki, Finland", "Helsinki", "Europe/Helsinki", 60.16952, 24.93545));
    dialog->OnCalculate();
    dialog->OnDayYear();
    CDayYearWindow* window = dialog->DayYearWindow();
    QVERIFY(window->ChooseZone(QStringLiteral("Asia/Tokyo")));
    QVERIFY2(window->StatusText().contains(QStringLiteral("Asia/Tokyo")) &&
                 window->StatusText().contains(QStringLiteral("the main dialog's clock is Europe/Helsinki")),
             qPrintable(window->StatusText()));
    QCOMPARE(dialog->PlaceZone(), std::string("Europe/Helsinki"));
    QCOMPARE(dialog->ClockInUse().Name(), std::string("Europe/Helsinki"));
    QCOMPARE(window->Day()->clock.offsetSeconds, 9 * 3600);
  }

  // Dublin's zone file marks winter as a negative saving: a Calculate in
  // July saves GMT+0 with the box ticked, and the saved file gives July's
  // clock back (sunrise at 05:xx, not 04:xx).
  void dublinInJulySavesJulysClock() {
    auto dialog = Open();
    SetMoment(*dialog, 2026, 7, 15, 12);
    dialog->ApplyPlace(Pick("Dublin, Ireland", "Dublin", "Europe/Dublin", 53.34981, -6.26031));
    QVERIFY(dialog->DaylightBox()->isChecked());
    QCOMPARE(dialog->ClockLine()->text(), QStringLiteral("Clock: Europe/Dublin: UTC+1, summer time"));
    dialog->OnCalculate();
    const QStringList onZone = ListLines(*dialog);
    QVERIFY2(RefractedSunrise(*dialog).startsWith(QStringLiteral("5:")), qPrintable(onZone.join('\n')));
    const SettingsReadResult saved = ReadSettingsFile(QFile::encodeName(m_folder->File("Tarvek.ini")).toStdString());
    QVERIFY(saved.opened && saved.AllAccepted());
    QCOMPARE(saved.values.zoneHoursEast, 0);
    QCOMPARE(saved.values.daylightSaving, 1);
    CStringResultList fromFile;
    CRecorder none;
    const CalculationInputs inputs = InputsOf(FieldsFromSettings(saved.values));
    QVERIFY(!CheckInputs(inputs));
    Calculate(inputs, fromFile);
    QStringList lines;
    for (const std::string& line : fromFile.Lines()) lines << QString::fromStdString(line);
    QCOMPARE(lines, onZone);
  }

  // A reading the clock jumps over is read as the first reading after the
  // jump, and the line says so; a date the clock skips is refused.
  void readingsTheClockDoesNotShow() {
    auto dialog = Open();
    SetMoment(*dialog, 2026, 3, 29, 2, 30);
    dialog->ApplyPlace(Pick("Berlin, Germany", "Berlin", "Europe/Berlin", 52.52437, 13.41053));
    QVERIFY2(dialog->ClockLine()->text().contains(QStringLiteral("02:30:00 does not happen on 2026-03-29")) &&
                 dialog->ClockLine()->text().contains(QStringLiteral("The sun of 03:00:00 is shown")),
             qPrintable(dialog->ClockLine()->text()));
    dialog->OnCalculate();
    QCOMPARE(dialog->LastInputs()->moment.universal, DaySeconds(2026, 3, 29) + 3600);
    m_messages.Clear();
    SetMoment(*dialog, 2011, 12, 30, 12);
    dialog->ApplyPlace(Pick("Apia, Samoa", "Apia", "Pacific/Apia", -13.83333, -171.76666));
    dialog->ListBox()->clear();
    dialog->OnCalculate();
    QCOMPARE(m_messages.Ids(), std::vector<int>{IDS_DATE_SKIPPED});
    QCOMPARE(dialog->ListBox()->count(), 0);
  }

 public:
  // A zone whose file is empty, cut off, random or a FIFO, or that the
  // system's database does not know: typing finds the place, the pick fills
  // latitude and longitude, keeps GMT+ and the box and names the zone, and
  // the Day and year window refuses the zone with its name. Run alone by
  // tests/ui/broken-zone-files.sh with the zone's file replaced in a
  // private mount namespace (BrokenZoneFileTest below).
  void ZoneThatCannotBeReadIsNamed() {
    const QByteArray zone = qgetenv("TARVEK_TEST_BROKEN_ZONE");
    const QString why = QString::fromLocal8Bit(qgetenv("TARVEK_TEST_BROKEN_WHY"));
    const QString typed = QString::fromLocal8Bit(qgetenv("TARVEK_TEST_BROKEN_PLACE"));
    QVERIFY(!zone.isEmpty() && !why.isEmpty() && !typed.isEmpty());
    auto dialog = Open();
    dialog->UpDown(IDC_ZONE_SPIN)->SetPos(1);
    dialog->DaylightBox()->setChecked(false);
    InPlaceWindow(*dialog, [&](CPlaceWindow& window) {
      QTest::keyClicks(window.SearchField(), typed);
      QVERIFY(window.List()->topLevelItemCount() >= 1);
      QVERIFY2(window.List()->topLevelItem(0)->text(1).startsWith(QString::fromLatin1(zone)),
               qPrintable(window.List()->topLevelItem(0)->text(1)));
      QTest::keyClick(window.SearchField(), Qt::Key_Return);
      QVERIFY(!window.isVisible());
    });
    QVERIFY(Latitude(*dialog) != (QList<int>{0, 0, 0}));
    QCOMPARE(dialog->UpDown(IDC_ZONE_SPIN)->GetPos(), 1);
    QCOMPARE(dialog->DaylightBox()->isChecked(), false);
    QVERIFY(dialog->PlaceZone().empty());
    QVERIFY2(!dialog->windowTitle().contains(QString::fromLatin1(zone)), qPrintable(dialog->windowTitle()));
    QCOMPARE(m_messages.Ids(), std::vector<int>{kPlaceNoteMessage});
    const QString said = QString::fromStdString(m_messages.Shown()[0].text);
    QVERIFY2(said.contains(QString::fromLatin1(zone)) && said.contains(why), qPrintable(said));
    qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_CALCULATE))->click();
    QVERIFY(ListLines(*dialog).size() >= 13);

    dialog->OnDayYear();
    CDayYearWindow* days = dialog->DayYearWindow();
    QVERIFY(days != nullptr);
    const QString before = days->ZoneChooser()->Box()->currentText();
    QVERIFY(!days->ChooseZone(QString::fromLatin1(zone)));
    QVERIFY2(days->StatusText().contains(QString::fromLatin1(zone)), qPrintable(days->StatusText()));
    QCOMPARE(days->ZoneChooser()->Box()->currentText(), before);
  }
};

// The window with a damaged zone file, when broken-zone-files.sh has made
// one (TARVEK_TEST_BROKEN_ZONE names it): that test alone.
class BrokenZoneFileTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_test.init(); }
  void cleanup() { m_test.cleanup(); }
  void zoneThatCannotBeReadIsNamed() { m_test.ZoneThatCannotBeReadIsNamed(); }

 private:
  PlaceWindowTest m_test;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  QTEST_SET_MAIN_SOURCE_PATH
  if (qEnvironmentVariableIsSet("TARVEK_TEST_BROKEN_ZONE")) {
    BrokenZoneFileTest broken;
    return QTest::qExec(&broken, argc, argv);
  }
  PlaceWindowTest window;
  return QTest::qExec(&window, argc, argv);
}
#include "PlaceWindowTest.moc"
