// The dialog as a window: every button takes clicks on its whole face, the
// report can be copied, the window grows and gives the room to the results
// list, and the Help menu opens the About box.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "ExampleSettings.h"
#include "TestSupport.h"
#include "ui/dialog/AboutDlg.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/DialogUnits.h"
#include "zones/ClockChoice.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

// 28 June 2003, 14:30:05, two hours east with summer time, 45 30 0 north,
// 10 15 0 east.
const QByteArray kExampleSettings = tarvek::test::kExampleSettingsText;

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CMainDlg> Open() {
    auto dialog = std::make_unique<CMainDlg>();
    dialog->SetMessageSink(&m_messages);
    dialog->SetClock([] { return QDateTime(QDate(2003, 7, 15), QTime(10, 20, 30)); });
    dialog->SetZone(NamedZoneRules("UTC"));
    dialog->SetHelpViewer([this](const QString& fileName) { m_viewed << fileName; });
    dialog->OnInitDialog();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("dialog not active");
    return dialog;
  }
  static QPushButton* Button(CMainDlg& dialog, int id) { return qobject_cast<QPushButton*>(dialog.GetDlgItem(id)); }
  static QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    return lines;
  }

  CRecorder m_messages;
  QStringList m_viewed;
  std::unique_ptr<CWorkingFolder> m_folder;

 private slots:
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_messages.Clear();
    m_viewed.clear();
  }
  void cleanup() { m_folder.reset(); }

  // No text or frame lies over a button: a click anywhere on a button's face
  // reaches the button.
  void buttonsTakeClicksOnTheirWholeFace() {
    auto dialog = Open();
    QWidget* client = dialog->GetDlgItem(IDC_SHOW_CITIES)->parentWidget();
    for (int id :
         {IDC_COMPUTER_TIME, IDC_SHOW_CITIES, IDC_MINIMAL_HORIZON, IDC_CALCULATE, IDCANCEL, IDC_DAYLIGHT_SAVING}) {
      QWidget* control = dialog->GetDlgItem(id);
      const QRect face = control->geometry().adjusted(1, 1, -1, -1);
      for (int x = face.left(); x <= face.right(); x += 2) {
        for (int y = face.top(); y <= face.bottom(); y += 2) {
          QWidget* hit = client->childAt(x, y);
          QVERIFY2(hit == control || control->isAncestorOf(hit),
                   qPrintable(QStringLiteral("control %1 covered at %2,%3 by a %4")
                                  .arg(id)
                                  .arg(x)
                                  .arg(y)
                                  .arg(hit ? hit->metaObject()->className() : "nothing")));
        }
      }
    }
  }

  // Every control's edges lie on whole screen pixels at the scale factor in
  // use, so no frame line falls between two pixels and is lost (the suite
  // runs this test at the scale factors 1.25, 1.5, 1.75 and 2 as well).
  void controlsLieOnWholeScreenPixels() {
    auto dialog = Open();
    const qreal ratio = dialog->devicePixelRatioF();
    auto whole = [ratio](int logical) {
      const qreal device = logical * ratio;
      return std::fabs(device - std::round(device)) < 1e-6;
    };
    QWidget* client = dialog->GetDlgItem(IDC_YEAR)->parentWidget();
    QList<QWidget*> controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Inside the list too: its scroll bars would otherwise cover the last
    // line of its frame.
    QListWidget* list = dialog->ListBox();
    controls << client << dialog->MenuBar() << list->viewport() << list->horizontalScrollBar()
             << list->verticalScrollBar();
    int checked = 0;
    for (QWidget* control : controls) {
      if (control->isHidden()) continue;
      const QRect rect(control->mapTo(dialog.get(), QPoint(0, 0)), control->size());
      QVERIFY2(whole(rect.left()) && whole(rect.top()) && whole(rect.width()) && whole(rect.height()),
               qPrintable(QStringLiteral("%1 %2 at %3,%4 size %5x%6, scale %7")
                              .arg(control->metaObject()->className(), control->objectName())
                              .arg(rect.left())
                              .arg(rect.top())
                              .arg(rect.width())
                              .arg(rect.height())
                              .arg(ratio)));
      ++checked;
    }
    QVERIFY(checked > 60);
    QVERIFY(whole(dialog->width()) && whole(dialog->height()));
    // At the first size the list's frame is whole inside the window.
    QVERIFY(dialog->rect().contains(
        QRect(dialog->ListBox()->mapTo(dialog.get(), QPoint(0, 0)), dialog->ListBox()->size())));
  }

  // A click on "Show them" where the two-line text beside it reaches over
  // the button opens the table of cities, as the window system routes it.
  void clickOnShowThemUnderItsLabel() {
    QVERIFY(WriteText(m_folder->File("LatLonGMT.chm"), "ITSF"));
    auto dialog = Open();
    QWidget* button = dialog->GetDlgItem(IDC_SHOW_CITIES);
    QLabel* label = nullptr;
    for (QLabel* candidate : button->parentWidget()->findChildren<QLabel*>()) {
      if (candidate->text().startsWith(QStringLiteral("Location and GMT+"))) label = candidate;
    }
    QVERIFY(label != nullptr);
    const QRect overlap = label->geometry().intersected(button->geometry());
    QVERIFY2(!overlap.isEmpty(), "the label no longer reaches over the button");
    // Clicked on the window, not on a widget: the click goes to whatever
    // lies uppermost at that point.
    const QPoint point = button->parentWidget()->mapTo(dialog.get(), overlap.center());
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(m_viewed.size(), 1);
    QVERIFY(m_viewed.first().endsWith(QStringLiteral("/LatLonGMT.chm")));
  }

  // Copy puts the selected lines on the clipboard, all of them when none is
  // selected; Select all selects every line; Ctrl+C and the context menu do it.
  void resultsCanBeCopied() {
    QVERIFY(WriteText(m_folder->File("Tarvek.ini"), kExampleSettings));
    auto dialog = Open();
    Button(*dialog, IDC_CALCULATE)->click();
    QListWidget* list = dialog->ListBox();
    const QStringList lines = Lines(list);
    QVERIFY(lines.size() >= 13);
    QStringList menu;
    for (QAction* action : list->actions()) menu << action->text().remove('&');
    QCOMPARE(menu, (QStringList{"Copy", "Select all"}));
    QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);

    // A click gives the list the focus; the keys work there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->selectedItems().size(), 1);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[2] + '\n');

    // Several lines, copied in the list's order.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(list->selectedItems().size(), 2);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[0] + '\n' + lines[2] + '\n');

    // None selected: every line.
    list->clearSelection();
    list->actions().at(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join('\n') + '\n');

    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->selectedItems().size(), lines.size());
    // The list is still no tab stop.
    QVERIFY(!(list->focusPolicy() & Qt::TabFocus));
  }

  // At the template's size the window is the template (its first size is
  // taller where the screen has room for the whole report); made larger, only
  // the list grows ("Exit" keeps its place beside the list's lower right end);
  // it never gets smaller than the template; nothing of its size is saved.
  void windowGrowsTheResultsList() {
    QVERIFY(WriteText(m_folder->File("Tarvek.ini"), kExampleSettings));
    auto dialog = Open();
    const DialogBaseUnits units = BaseUnitsOf(dialog->font());
    const int menuHeight = dialog->MenuBar()->height();
    // The template and the clock line under it.
    const QSize first(
        MapDialogX(units, 322),
        menuHeight + MapDialogY(units, 234) + SnapUpToGrid(units, 2 * QFontMetrics(dialog->font()).lineSpacing() + 4));
    QCOMPARE(dialog->minimumSize(), first);
    dialog->resize(first);
    QTRY_COMPARE(dialog->size(), first);
    QVERIFY(dialog->maximumSize().width() > first.width() && dialog->maximumSize().height() > first.height());
    QCOMPARE(dialog->ListBox()->geometry(), MapDialogRect(units, 13, 171, 255, 52));
    QMap<QWidget*, QRect> before;
    for (QWidget* child :
         dialog->GetDlgItem(IDC_YEAR)->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      before.insert(child, child->geometry());
    }

    dialog->resize(first + QSize(300, 200));
    QTRY_COMPARE(dialog->size(), first + QSize(300, 200));
    QCOMPARE(dialog->ListBox()->geometry(), MapDialogRect(units, 13, 171, 255, 52).adjusted(0, 0, 300, 200));
    QCOMPARE(dialog->GetDlgItem(IDCANCEL)->geometry(), MapDialogRect(units, 275, 208, 34, 15).translated(300, 200));
    QCOMPARE(dialog->MenuBar()->width(), first.width() + 300);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      if (it.key() == dialog->ListBox() || it.key() == dialog->GetDlgItem(IDCANCEL)) continue;
      QCOMPARE(it.key()->geometry(), it.value());
    }
    // Calculate saves the same file as at the first size.
    Button(*dialog, IDC_CALCULATE)->click();
    QCOMPARE(ReadText(m_folder->File("Tarvek.ini")), kExampleSettings);

    dialog->resize(first - QSize(50, 50));
    QTRY_COMPARE(dialog->size(), first);
    QCOMPARE(dialog->ListBox()->geometry(), MapDialogRect(units, 13, 171, 255, 52));
  }

  // "About Tarvek" is reached by opening the Help menu and choosing it.
  void helpMenuOpensAbout() {
    auto dialog = Open();
    QMenuBar* bar = dialog->MenuBar();
    QAction* helpAction = bar->actions().value(0);
    QVERIFY(helpAction != nullptr && helpAction->menu() != nullptr);
    QMenu* help = helpAction->menu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(helpAction).center());
    QTRY_VERIFY(help->isVisible());
    QString seen;
    QTimer::singleShot(50, [&seen] {
      if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
        seen = about->windowTitle();
        about->reject();
      } else if (QApplication::activeModalWidget() != nullptr) {
        QApplication::activeModalWidget()->close();
      }
    });
    QTest::mouseClick(help, Qt::LeftButton, Qt::NoModifier, help->actionGeometry(dialog->AboutAction()).center());
    QTRY_COMPARE(seen, QStringLiteral("About Tarvek"));
    QVERIFY(dialog->isVisible());
  }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
