// The program for screen readers and the keyboard: every control of the main
// dialog has its accessible name and description and every label its buddy,
// the charts have text alternatives, Escape and Ctrl+W close the windows, F1
// opens the guide, Ctrl+Tab changes tabs from anywhere in the Day and year
// window and Alt+R reaches the results list.
//
// Under the offscreen platform the keys are sent by QTest; with
// TARVEK_REAL_KEYS set (the test under Xvfb with a window manager) they are
// typed by xdotool into whatever window the X server has focused, so that the
// test also proves which window the keys reach.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMultiMap>
#include <QProcess>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "TestSupport.h"
#include "report/Fields.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/LicencesDlg.h"
#include "ui/helpviewer/HelpViewer.h"
#include "ui/places/PlaceWindow.h"
#include "zones/ClockChoice.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

// The user's guide as the build makes it; a build without the help files has none.
QString GuideFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/TarvekHelp.chm"); }

bool RealKeys() { return qEnvironmentVariableIsSet("TARVEK_REAL_KEYS"); }

// Makes window the active one and waits until it is.
bool Activate(QWidget* window) {
  window->raise();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  return QTest::qWaitForWindowActive(window);
}

// Presses a key as the user would: xdotool names it ("ctrl+w"), QTest gets
// the key and its modifiers.
void Press(const char* xdotoolName, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (RealKeys()) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(xdotoolName)});
    QTest::qWait(300);
    return;
  }
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  QTest::keyClick(target, key, modifiers);
}

QString Name(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); }
QString Description(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

InputFields Helsinki() {
  InputFields f;
  f.year = 2026;
  f.month = 12;
  f.day = 19;
  f.hour = 12;
  f.zoneHoursEast = 2;
  f.daylightSaving = false;
  f.latitudeDegrees = 60;
  f.latitudeMinutes = 10;
  f.longitudeDegrees = 24;
  f.longitudeMinutes = 56;
  return f;
}

// The letter a text's "&" marks (its Alt key), or none.
QChar Mnemonic(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// The Alt letters a window offers at once: its buttons', its labels' (with a
// buddy) and its tabs', those that can be seen now.
QMultiMap<QChar, QString> MnemonicsSeen(QWidget* window) {
  QMultiMap<QChar, QString> seen;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || w->window() != window) continue;
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->buddy() != nullptr) text = label->text();
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (const QChar c = Mnemonic(tabs->tabText(i)); !c.isNull()) seen.insert(c, tabs->tabText(i));
      }
    }
    if (const QChar c = Mnemonic(text); !c.isNull()) seen.insert(c, text);
  }
  return seen;
}

// Keys the common desktops keep for themselves (GNOME, KDE, Xfce, openbox):
// a window never gets them.
bool DesktopKeepsIt(const QKeySequence& key) {
  const QKeyCombination k = key[0];
  const Qt::KeyboardModifiers m = k.keyboardModifiers();
  const Qt::Key code = k.key();
  const bool arrow = code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up || code == Qt::Key_Down;
  if (m & Qt::MetaModifier) return true;                                       // Super: every desktop
  if ((m & Qt::ControlModifier) && (m & Qt::AltModifier)) return true;         // Ctrl+Alt: workspaces, terminal
  if ((m & Qt::AltModifier) && (m & Qt::ShiftModifier) && arrow) return true;  // openbox: send to desktop
  if (m == Qt::AltModifier && (code == Qt::Key_Tab || code == Qt::Key_F4 || code == Qt::Key_F2 || code == Qt::Key_F7 ||
                               code == Qt::Key_F8 || code == Qt::Key_Space)) {
    return true;  // switch, close, run, move, resize, the window menu
  }
  return m == Qt::ControlModifier && code >= Qt::Key_F1 && code <= Qt::Key_F12;  // KDE and Xfce: workspaces
}

}  // namespace

class AccessTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CWorkingFolder> m_folder;
  CRecorder m_messages;
  QStringList m_viewed;

  std::unique_ptr<CMainDlg> Open() {
    auto dialog = std::make_unique<CMainDlg>();
    dialog->SetMessageSink(&m_messages);
    dialog->SetClock([] { return QDateTime(QDate(2026, 12, 19), QTime(12, 0, 0)); });
    dialog->SetZone(NamedZoneRules("UTC"));
    dialog->SetHelpViewer([this](const QString& fileName) { m_viewed << fileName; });
    dialog->OnInitDialog();
    dialog->show();
    if (!Activate(dialog.get())) qWarning("dialog not active");
    return dialog;
  }

 private slots:
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_messages.Clear();
    m_viewed.clear();
  }
  void cleanup() { m_folder.reset(); }

  // Every control a screen reader reaches has a name of its own, and every
  // field says what it holds, in which unit and within which bounds.
  void everyControlIsNamed() {
    auto dialog = Open();
    QWidget* client = dialog->GetDlgItem(IDC_YEAR)->parentWidget();
    QSet<QString> names;
    int controls = 0;
    for (QWidget* w : client->findChildren<QWidget*>()) {
      if (qobject_cast<QLabel*>(w) != nullptr || !w->isVisibleTo(dialog.get())) continue;
      const bool control = qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr ||
                           qobject_cast<QListWidget*>(w) != nullptr;
      if (!control) continue;
      ++controls;
      const QString name = Name(w);
      QVERIFY2(!name.isEmpty(), qPrintable(w->objectName() + QStringLiteral(" has no accessible name")));
      QVERIFY2(!names.contains(name), qPrintable(QStringLiteral("two controls are named ") + name));
      names.insert(name);
      QVERIFY2(!Description(w).isEmpty(), qPrintable(name + QStringLiteral(" has no description")));
    }
    // 21 edits, 17 up-downs of two arrows each, 5 buttons, the box, the list.
    QCOMPARE(controls, 21 + 34 + 5 + 1 + 1);
    QCOMPARE(Name(dialog->Edit(IDC_HEIGHT)), QStringLiteral("Height, metres"));
    QVERIFY(Description(dialog->Edit(IDC_HEIGHT)).contains(QStringLiteral("metres")));
    QVERIFY(Description(dialog->Edit(IDC_HEIGHT)).endsWith(QStringLiteral("from 0.0 to 35000.0")));
    QVERIFY(Description(dialog->Edit(IDC_HOUR)).endsWith(QStringLiteral("a whole number from 0 to 23")));
    QVERIFY(Description(dialog->Edit(IDC_PRESSURE)).contains(QStringLiteral("kilopascals")));
    QCOMPARE(Name(dialog->ListBox()), QStringLiteral("Results"));
    // The visible texts stay the template's.
    QCOMPARE(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDC_CALCULATE))->text(), QStringLiteral("Calculate"));
  }

  // Every text of the dialog is the label of a control: a screen reader says
  // it with the control.
  void everyLabelHasItsBuddy() {
    auto dialog = Open();
    QWidget* client = dialog->GetDlgItem(IDC_YEAR)->parentWidget();
    int labels = 0;
    for (QLabel* label : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (label->text().isEmpty()) continue;
      ++labels;
      QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
      // The relation as the accessibility interface reports it; a list's
      // interface reports none, its accessible name is its label's.
      if (qobject_cast<QListWidget*>(label->buddy()) != nullptr) continue;
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(label->buddy());
      bool labelled = false;
      for (const auto& [other, relation] : control->relations(QAccessible::Label)) {
        labelled = labelled || other->object() == label;
      }
      QVERIFY2(labelled, qPrintable(label->text()));
    }
    QCOMPARE(labels, 14);
    QCOMPARE(dialog->GetDlgItem(IDC_HEIGHT), [&] {
      for (QLabel* l : client->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Height (m)")) return l->buddy();
      return static_cast<QWidget*>(nullptr);
    }());
  }

  // No two controls seen at once share an Alt letter, on every tab of the
  // Day and year window and in the Place window; and no key of theirs is one
  // that a common desktop keeps.
  void keysAreOneEachAndLeftToTheWindow() {
    CDayYearWindow window;
    window.Follow(Helsinki());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CPlaceWindow place(2026);
    place.show();
    QVERIFY(QTest::qWaitForWindowExposed(&place));
    std::vector<std::pair<QWidget*, QString>> views;
    for (int tab = 0; tab < window.Tabs()->count(); ++tab) {
      window.Tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      const QMultiMap<QChar, QString> seen = MnemonicsSeen(&window);
      QVERIFY(seen.size() >= 5);
      for (const QChar c : seen.uniqueKeys()) {
        QVERIFY2(seen.count(c) == 1, qPrintable(QStringLiteral("tab %1: Alt+%2 is %3")
                                                    .arg(window.Tabs()->tabText(tab), QString(c),
                                                         QStringList(seen.values(c)).join(QStringLiteral(", ")))));
      }
    }
    const QMultiMap<QChar, QString> placeKeys = MnemonicsSeen(&place);
    for (const QChar c : placeKeys.uniqueKeys()) QVERIFY2(placeKeys.count(c) == 1, qPrintable(QString(c)));
    int keys = 0;
    for (QWidget* w : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&place)}) {
      QList<QKeySequence> all;
      for (QShortcut* shortcut : w->findChildren<QShortcut*>()) all << shortcut->key();
      for (QAction* action : w->findChildren<QAction*>()) all << action->shortcuts();
      for (const QKeySequence& key : all) {
        if (key.isEmpty()) continue;
        ++keys;
        QVERIFY2(!DesktopKeepsIt(key), qPrintable(key.toString()));
      }
    }
    QVERIFY(keys >= 8);
  }

  // The charts say in words what they show.
  void chartsHaveTextAlternatives() {
    CDayYearWindow window;
    QSignalSpy done(&window, &CDayYearWindow::yearDone);
    window.Follow(Helsinki());
    QVERIFY(!done.isEmpty() || done.wait(60000));
    const QString day = Description(window.DayChart());
    QVERIFY2(day.contains(QStringLiteral("19 December 2026")), qPrintable(day));
    // The refracted sunrise as the table shows it, to the minute.
    QString sunrise;
    for (int r = 0; r < window.DayTableView()->rowCount(); ++r) {
      if (window.DayTableView()->item(r, 0)->text() == QStringLiteral("Sunrise"))
        sunrise = window.DayTableView()->item(r, 2)->text().left(5);
    }
    QVERIFY2(!sunrise.isEmpty() && day.contains(QStringLiteral("rises at ") + sunrise), qPrintable(day));
    const QString year = Description(window.YearView()->ChartView());
    QVERIFY2(year.contains(QStringLiteral("through 2026")) && year.contains(QStringLiteral("shortest day")),
             qPrintable(year));
    QVERIFY(!Name(window.DayChart()).isEmpty());
    QVERIFY(!Name(window.YearView()->ChartView()).isEmpty());
  }

  // Alt+R takes the keyboard to the results list without changing the tab order.
  void altRReachesTheResults() {
    auto dialog = Open();
    dialog->OnCalculate();
    QVERIFY(dialog->ListBox()->count() > 0);
    dialog->Edit(IDC_YEAR)->setFocus();
    QTRY_VERIFY(dialog->Edit(IDC_YEAR)->hasFocus());
    Press("alt+r", Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(dialog->ListBox()->hasFocus());
    QVERIFY(!(dialog->ListBox()->focusPolicy() & Qt::TabFocus));
  }

  // F1 opens the user's guide, from the dialog and from the Day and year window.
  void f1OpensTheGuide() {
    QVERIFY(WriteText(m_folder->File("TarvekHelp.chm"), "ITSF"));
    auto dialog = Open();
    Press("F1", Qt::Key_F1);
    QTRY_COMPARE(m_viewed.size(), 1);
    dialog->DayYearAction()->trigger();
    QVERIFY(Activate(dialog->DayYearWindow()));
    Press("F1", Qt::Key_F1);
    QTRY_COMPARE(m_viewed.size(), 2);
  }

  void closeKeysCloseTheWindows_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("escape");
    for (const char* window : {"Day and year", "help", "Licences"}) {
      QTest::addRow("%s, Escape", window) << QString::fromLatin1(window) << true;
      QTest::addRow("%s, Ctrl+W", window) << QString::fromLatin1(window) << false;
    }
  }
  void closeKeysCloseTheWindows() {
    QFETCH(QString, window);
    QFETCH(bool, escape);
    auto dialog = Open();
    QPointer<QWidget> shown;
    if (window == QStringLiteral("Day and year")) {
      dialog->DayYearAction()->trigger();
      shown = dialog->DayYearWindow();
    } else if (window == QStringLiteral("help")) {
      if (!QFile::exists(GuideFile())) QSKIP("this build has no help files");
      shown = OpenHelpWindow(GuideFile());
    } else {
      shown = CLicencesDlg::Show();
    }
    QVERIFY(shown != nullptr);
    QVERIFY(Activate(shown));
    if (escape)
      Press("Escape", Qt::Key_Escape);
    else
      Press("ctrl+w", Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(shown.isNull() || !shown->isVisible());
    // The main dialog stays open.
    QVERIFY(dialog->isVisible());
  }

  // In the help window Escape first closes the find bar, then the window.
  void escapeClosesTheFindBarFirst() {
    if (!QFile::exists(GuideFile())) QSKIP("this build has no help files");
    QPointer<QWidget> help = OpenHelpWindow(GuideFile());
    QVERIFY(help != nullptr);
    QVERIFY(Activate(help));
    Press("ctrl+f", Qt::Key_F, Qt::ControlModifier);
    auto* find = help->findChild<QLineEdit*>(QLatin1String(kHelpFindFieldName));
    QTRY_VERIFY(find->isVisible() && find->hasFocus());
    Press("Escape", Qt::Key_Escape);
    QTRY_VERIFY(!find->isVisible());
    QVERIFY(help->isVisible());
    Press("Escape", Qt::Key_Escape);
    QTRY_VERIFY(help.isNull() || !help->isVisible());
  }

  // Ctrl+Tab and Ctrl+Shift+Tab change the tab also while the zone box, outside
  // the tabs, has the keyboard.
  void ctrlTabChangesTabsFromTheZoneBox() {
    auto dialog = Open();
    dialog->DayYearAction()->trigger();
    CDayYearWindow* window = dialog->DayYearWindow();
    QVERIFY(Activate(window));
    window->ZoneChooser()->Box()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(window->ZoneChooser()->Box()->hasFocus());
    QCOMPARE(window->Tabs()->currentIndex(), 0);
    const int tabs = window->Tabs()->count();
    for (int i = 1; i <= tabs; ++i) {
      Press("ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier);
      QTRY_COMPARE(window->Tabs()->currentIndex(), i % tabs);
      QVERIFY(window->ZoneChooser()->Box()->hasFocus());
    }
    Press("ctrl+shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(window->Tabs()->currentIndex(), tabs - 1);
  }
};

QTEST_MAIN(AccessTest)
#include "AccessTest.moc"
