// Every window on a screen of 1920x1200 and of 1600x1000 at scale factor 1
// and 2 (at 2 it has 800x500 to lay out in): it fits the screen's available area with every button on it, the Day and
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
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

#include "TestSupport.h"
#include "sky/Csv.h"
#include "ui/WindowRoom.h"
#include "ui/dayyear/ChartParts.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/Exports.h"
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

// The window lies on the room, and so does every visible button in it: on a
// page that scrolls, once the page has scrolled to it, as it does when the
// button takes the focus.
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
    for (QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget()) {
      if (auto* area = qobject_cast<QScrollArea*>(up)) {
        area->ensureWidgetVisible(button);
        break;
      }
    }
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

// The relative luminance of a colour and the contrast of two, as the web's
// accessibility guidelines measure them.
double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
double Distance(const QColor& a, const QColor& b) {
  return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// The colour most pixels of a short row of the picture have: the grid's and
// the lines' pixels crossing it left aside.
QColor MostOf(const QImage& image, int x0, int x1, int y) {
  std::map<QRgb, int> counts;
  for (int x = x0; x <= x1; ++x) ++counts[image.pixel(x, y)];
  return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
                })->first);
}

// On the chart as drawn, the blue and golden hours' shading stands apart
// from the night's ground, and the lines of the sun through the air, the
// horizon and the twilight limit have the contrast the web's guidelines ask
// of graphics (3:1) against it.
void VerifyTheChartReads(CDayYearWindow& window) {
  QCoreApplication::processEvents();
  QChart* chart = window.DayChart()->chart();
  const QImage image = window.DayChart()->grab().toImage();
  const double ratio = image.devicePixelRatio();
  const QRectF plot = chart->plotArea();
  const DayTable& t = *window.Day();
  const auto column = [&](double hours) {
    return static_cast<int>((plot.left() + hours / t.lengthHours * plot.width()) * ratio);
  };
  const auto hoursOf = [](const Moment& m) { return m->shown * 24.0; };  // a day of 24 hours
  const int row = static_cast<int>((plot.top() + plot.height() * 0.93) * ratio);
  const QColor ground = MostOf(image, column(0.3), column(2.0), row);
  for (const LightBand* band : {&t.blueHour, &t.goldenHour}) {
    const BandSpan& morning = band->refracted.morning;
    QVERIFY(morning.start && morning.end);
    const double a = hoursOf(morning.start), b = hoursOf(morning.end);
    const QColor shaded = MostOf(image, column(a + (b - a) * 0.3), column(a + (b - a) * 0.7), row);
    QVERIFY2(Distance(shaded, ground) >= 30.0,
             qPrintable(QStringLiteral("%1 on %2, theme %3").arg(shaded.name(), ground.name()).arg(chart->theme())));
  }
  int lines = 0;
  for (QAbstractSeries* series : chart->series()) {
    const QString name = series->name();
    if (name != QLatin1String("Through the air") && !name.startsWith(QLatin1String("Horizon")) &&
        !name.startsWith(QLatin1String("Twilight limit"))) {
      continue;
    }
    const QColor pen = static_cast<QLineSeries*>(series)->pen().color();
    QVERIFY2(
        Contrast(pen, ground) >= 3.0,
        qPrintable(
            QStringLiteral("%1: %2 on %3 is %4:1").arg(name, pen.name(), ground.name()).arg(Contrast(pen, ground))));
    ++lines;
  }
  QVERIFY(lines >= 3);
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
    CDayYearWindow::ForgetLayout();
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

  // At its first size the Day and year window shows the day's chart and
  // table whole: no axis cuts its numbers and every column of the table is in
  // sight without scrolling sideways. The main dialog, where the window
  // manager put it in the middle of the screen, stays uncovered where the
  // room holds both, moved aside as little as it must be.
  void dayYearWindowFirstSizeShowsItAll() {
    auto dialog = Open();
    const QRect room = Room();
    const QSize dialogSize = dialog->frameGeometry().size();
    dialog->move(room.center() - QPoint(dialogSize.width() / 2, dialogSize.height() / 2));
    dialog->OnCalculate();
    const QPoint before = dialog->pos();
    dialog->DayYearAction()->trigger();
    CDayYearWindow* window = dialog->DayYearWindow();
    VerifyFits(window);
    if (QTest::currentTestFailed()) return;
    QCoreApplication::processEvents();
    const CDayTableView* table = window->DayTableView();
    QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width(),
             qPrintable(QStringLiteral("columns %1 wide in a table %2 wide")
                            .arg(table->horizontalHeader()->length())
                            .arg(table->viewport()->width())));
    QVERIFY(table->verticalHeader()->isVisible());
    for (QAbstractAxis* axis : window->DayChart()->chart()->axes()) {
      QVERIFY2(!axis->labelsTruncated(), qPrintable(axis->titleText()));
    }
    const QRect shown = window->frameGeometry();
    const QRect free = WindowRoom(window);
    if (dialogSize.width() + shown.width() <= free.width()) {
      QVERIFY(!shown.intersects(dialog->frameGeometry()));
      QVERIFY(room.contains(dialog->frameGeometry()));
      // Moved sideways only, by no more than the window needed.
      QCOMPARE(dialog->pos().y(), before.y());
      const int moved = std::abs(dialog->pos().x() - before.x());
      const int beside = std::max(free.right() - (before.x() + dialogSize.width() - 1), before.x() - free.left());
      QVERIFY2(moved <= std::max(0, shown.width() - beside), qPrintable(QString::number(moved)));
    }
  }

  // The size and the splitter the user leaves the window with are the ones
  // it opens with the next time.
  void dayYearWindowKeepsItsSize() {
    QSize size;
    QList<int> split;
    {
      auto dialog = Open();
      dialog->DayYearAction()->trigger();
      CDayYearWindow* window = dialog->DayYearWindow();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      window->resize(window->size() - QSize(40, 30));
      QSplitter* splitter = window->DaySplitter();
      QList<int> sizes = splitter->sizes();
      sizes[0] -= 25;
      sizes[1] += 25;
      splitter->setSizes(sizes);
      QCoreApplication::processEvents();
      size = window->size();
      split = splitter->sizes();
      window->close();
    }
    auto dialog = Open();
    dialog->DayYearAction()->trigger();
    CDayYearWindow* window = dialog->DayYearWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), size);
    QCOMPARE(window->DaySplitter()->sizes(), split);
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
    VerifyTheChartReads(window);
    QApplication::setPalette(light);
    QTRY_COMPARE(chart->theme(), QChart::ChartThemeLight);
    QVERIFY(window.Day().has_value());
    VerifyTheChartReads(window);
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

  // At every size from the smallest the chart may take to a large one, on a
  // crowded winter day and a polar one, the events' labels keep inside the
  // plot and apart; sunrise and sunset, first in rank, always keep theirs,
  // and where the room is ample every label has its name and time.
  void dayChartLabelsTakeTheirRoomInRank() {
    CDayYearWindow window;
    QCoreApplication::processEvents();
    for (const int latitude : {60, 67}) {
      InputFields f = Helsinki();
      f.latitudeDegrees = latitude;
      f.day = latitude == 67 ? 3 : 19;
      window.Follow(f);
      QChart* chart = window.DayChart()->chart();
      for (const QSizeF size :
           {QSizeF(360, 280), QSizeF(480, 320), QSizeF(640, 400), QSizeF(900, 520), QSizeF(1600, 700)}) {
        const QString where = QStringLiteral("%1 N at %2x%3").arg(latitude).arg(size.width()).arg(size.height());
        CChartAtSize laidOut(chart, size);
        const QRectF plot = chart->plotArea();
        const std::vector<QGraphicsSimpleTextItem*> labels = window.DayChart()->Labels();
        QVERIFY2(labels.size() >= 5, qPrintable(where));
        std::vector<QRectF> shown;
        for (QGraphicsSimpleTextItem* label : labels) {
          if (!label->isVisible()) continue;
          const QRectF box = label->mapRectToParent(label->boundingRect());
          QVERIFY2(plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box), qPrintable(where + ": " + label->text()));
          for (const QRectF& other : shown) QVERIFY2(!box.intersects(other), qPrintable(where + ": " + label->text()));
          shown.push_back(box);
        }
        // Sunrise and sunset (with refraction) lead the labels and are kept.
        const DayTable& t = *window.Day();
        QVERIFY2(t.refracted.sunrise && t.refracted.sunset, qPrintable(where));
        QVERIFY2(labels[0]->isVisible() && labels[0]->text().endsWith(Q(MomentText(*t.refracted.sunrise, false))),
                 qPrintable(where + ": " + labels[0]->text()));
        QVERIFY2(labels[1]->isVisible() && labels[1]->text().endsWith(Q(MomentText(*t.refracted.sunset, false))),
                 qPrintable(where + ": " + labels[1]->text()));
        if (size.width() >= 1600) {
          for (QGraphicsSimpleTextItem* label : labels) {
            QVERIFY2(label->isVisible() && label->text().contains(QLatin1Char(' ')),
                     qPrintable(where + ": " + label->text()));
          }
        }
      }
    }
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
