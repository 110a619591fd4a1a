// Every window on a screen of 1600x1000 at scale factor 1 and 2 (at 2 it has
// 800x500 to lay out in): it fits the screen's available area with every button on it, the Day and
// year window opens beside the main dialog, and the day chart's labels keep
// apart and its legend whole.
#include <QAbstractAxis>
#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLegend>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "TestSupport.h"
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

// Helsinki on 19 December 2026, a short winter day.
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
  f.twilightDegrees = -10;
  return f;
}

QRect Room() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window lies on the room, and so does every visible button in it.
void VerifyFits(QWidget* window) {
  QVERIFY(QTest::qWaitForWindowExposed(window));
  const QRect room = Room();
  const QRect frame = window->frameGeometry();
  QVERIFY2(room.contains(frame), qPrintable(QStringLiteral("%1: %2x%3 at %4,%5 on %6x%7")
                                                .arg(window->windowTitle())
                                                .arg(frame.width())
                                                .arg(frame.height())
                                                .arg(frame.x())
                                                .arg(frame.y())
                                                .arg(room.width())
                                                .arg(room.height())));
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(window) || button->window() != window) continue;
    const QRect face(button->mapToGlobal(QPoint(0, 0)), button->size());
    QVERIFY2(window->geometry().contains(face) && room.contains(face), qPrintable(button->text()));
  }
}

// The window on Helsinki's short day, shown on the room, once its year is
// done.
void ShowWithItsYear(CDayYearWindow& window) {
  QSignalSpy done(&window, &CDayYearWindow::yearDone);
  window.Follow(Helsinki());
  window.show();
  VerifyFits(&window);
  if (QTest::currentTestFailed()) return;
  QVERIFY(!done.isEmpty() || done.wait(60000));
}

}  // namespace

class ScreenTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CWorkingFolder> m_folder;
  CRecorder m_messages;

  std::unique_ptr<CMainDlg> Open() {
    auto dialog = std::make_unique<CMainDlg>();
    dialog->SetMessageSink(&m_messages);
    dialog->SetClock([] { return QDateTime(QDate(2026, 12, 19), QTime(12, 0, 0)); });
    dialog->SetZone(NamedZoneRules("UTC"));
    dialog->OnInitDialog();
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get())) qWarning("dialog not shown");
    return dialog;
  }

 private slots:
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_messages.Clear();
  }
  void cleanup() { m_folder.reset(); }

  void mainDialogFits() {
    auto dialog = Open();
    VerifyFits(dialog.get());
  }

  // At its first size the results list shows the whole report where the
  // screen has the room, and the window keeps to the room where not.
  void firstSizeShowsTheWholeReport() {
    auto dialog = Open();
    dialog->OnCalculate();
    QListWidget* list = dialog->ListBox();
    QVERIFY(list->count() >= 15);
    if (dialog->frameGeometry().height() < Room().height() * 9 / 10) {
      for (int row = 0; row < 15; ++row) {
        QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(row))),
                 qPrintable(QStringLiteral("line %1 is hidden").arg(row + 1)));
      }
    } else {
      VerifyFits(dialog.get());
      QVERIFY(dialog->height() > dialog->minimumSize().height());
    }
  }

  void dayYearWindowFitsBesideTheDialog() {
    auto dialog = Open();
    dialog->move(Room().topLeft());
    dialog->DayYearAction()->trigger();
    CDayYearWindow* window = dialog->DayYearWindow();
    QVERIFY(window != nullptr);
    VerifyFits(window);
    if (QTest::currentTestFailed()) return;
    // Beside the dialog where the room allows (the dialog at the room's left).
    if (Room().width() - dialog->frameGeometry().width() >= window->minimumSizeHint().width() + 40) {
      QVERIFY(!window->frameGeometry().intersects(dialog->frameGeometry()));
      QVERIFY(window->frameGeometry().left() > dialog->frameGeometry().left());
    }
    for (int tab = 0; tab < window->Tabs()->count(); ++tab) {
      window->Tabs()->setCurrentIndex(tab);
      VerifyFits(window);
    }
  }

  void placeWindowFits() {
    auto dialog = Open();
    CPlaceWindow window(2026, dialog.get());
    window.show();
    VerifyFits(&window);
  }

  void licencesWindowFits() {
    CLicencesDlg* window = CLicencesDlg::Show();
    VerifyFits(window);
    window->close();
  }

  void helpWindowFits() {
    const QString guide = QCoreApplication::applicationDirPath() + QStringLiteral("/TarvekHelp.chm");
    if (!QFile::exists(guide)) QSKIP("this build has no help files");
    QWidget* window = OpenHelpWindow(guide);
    QVERIFY(window != nullptr);
    VerifyFits(window);
    window->close();
  }

  // On a dark palette the charts take the dark theme and their texts read on
  // it; back on a light palette, the light theme.
  void chartsFollowADarkPalette() {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    QApplication::setPalette(dark);
    CDayYearWindow window;
    window.Follow(Helsinki());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QChart* chart = window.DayChart()->chart();
    QCOMPARE(chart->theme(), QChart::ChartThemeDark);
    QCOMPARE(window.YearView()->ChartView()->chart()->theme(), QChart::ChartThemeDark);
    int labels = 0;
    for (QGraphicsItem* item : chart->childItems()) {
      if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text != nullptr && text->parentItem() == chart) {
        ++labels;
        QVERIFY(text->brush().color().lightness() > 160);
      }
    }
    QVERIFY(labels >= 5);
    QApplication::setPalette(light);
    QTRY_COMPARE(chart->theme(), QChart::ChartThemeLight);
    QVERIFY(window.Day().has_value());
  }

  // A short winter day in the north: its events crowd the chart's top.
  void dayChartLabelsKeepApart() {
    CDayYearWindow window;
    ShowWithItsYear(window);
    if (QTest::currentTestFailed()) return;
    QChart* chart = window.DayChart()->chart();
    QCoreApplication::processEvents();
    const QRectF plot = chart->plotArea();
    std::vector<QRectF> labels;
    for (QGraphicsItem* item : chart->childItems()) {
      auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
      if (text == nullptr || !text->isVisible() || text->parentItem() != chart) continue;
      labels.push_back(text->sceneBoundingRect());
    }
    QVERIFY(labels.size() >= 5);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      QVERIFY2(plot.contains(labels[i]), qPrintable(QStringLiteral("label %1 leaves the plot").arg(i)));
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        QVERIFY2(!labels[i].intersects(labels[j]),
                 qPrintable(QStringLiteral("labels %1 and %2 overlap").arg(i).arg(j)));
      }
    }
    // The legend lies whole inside the chart and has the room it asks for.
    QLegend* legend = chart->legend();
    const QRectF box = legend->sceneBoundingRect();
    QVERIFY(QRectF(QPointF(0, 0), window.DayChart()->size()).contains(box));
    const QSizeF wanted = legend->effectiveSizeHint(Qt::MinimumSize, QSizeF(box.width(), -1));
    QVERIFY2(box.height() >= wanted.height() - 0.5,
             qPrintable(QStringLiteral("legend %1 high, needs %2").arg(box.height()).arg(wanted.height())));
  }

  // On the smallest room the pages scroll rather than press the charts and
  // tables flat: each chart keeps the height its axes need, its vertical axes
  // write their numbers whole and their titles fit the plot (shorter ones
  // where the full ones would be cut), and each table shows six rows.
  void chartsAndTablesKeepTheirSize() {
    CDayYearWindow window;
    ShowWithItsYear(window);
    if (QTest::currentTestFailed()) return;
    for (int tab = 0; tab < 2; ++tab) {
      window.Tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      QChartView* view = tab == 0 ? window.DayChart() : window.YearView()->ChartView();
      QTableWidget* table = tab == 0 ? window.DayTableView() : window.YearView()->Table();
      const QRectF plot = view->chart()->plotArea();
      QVERIFY2(plot.height() >= 120.0, qPrintable(QStringLiteral("tab %1: plot %2 high").arg(tab).arg(plot.height())));
      for (QAbstractAxis* axis : view->chart()->axes(Qt::Vertical)) {
        QVERIFY(!axis->truncateLabels() || tab == 1);
        const double title = QFontMetricsF(axis->titleFont()).horizontalAdvance(axis->titleText());
        QVERIFY2(title <= plot.height(), qPrintable(QStringLiteral("\"%1\" is %2 long on a plot %3 high")
                                                        .arg(axis->titleText())
                                                        .arg(title)
                                                        .arg(plot.height())));
      }
      const int rows = table->horizontalHeader()->height() + 6 * table->verticalHeader()->defaultSectionSize();
      QVERIFY2(table->height() >= rows, qPrintable(QStringLiteral("table %1 high").arg(table->height())));
    }
  }
};

QTEST_MAIN(ScreenTest)
#include "ScreenTest.moc"
