// The Day and year window's Sky tab: a skyline loaded from a file gives the
// day's visible events in the day table and the diagram, a file that is no
// skyline is said in the status line and changes nothing, and the diagram is
// saved as PNG and SVG by the one safe save.
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineSeries>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "report/Inputs.h"
#include "sky/VisibleDay.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/SkyChart.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

InputFields At47North() {
  InputFields f;
  f.year = 2026;
  f.month = 3;
  f.day = 21;
  f.hour = 12;
  f.zoneHoursEast = 1;
  f.daylightSaving = false;
  f.latitudeDegrees = 47;
  f.longitudeDegrees = 8;
  f.twilightDegrees = -10;
  f.temperatureText = "0.00";
  f.pressureText = "101.29";
  return f;
}

}  // namespace

class SkyChartTest : public QObject {
  Q_OBJECT

 private slots:
  void skylineGivesTheVisibleEvents() {
    CWorkingFolder folder;
    QVERIFY(WriteText(folder.File("valley.csv"), ValleyProfile()));
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(At47North());
    QVERIFY(window.Day() && !window.Day()->visible);
    QCOMPARE(Cell(window.DayTableView(), "Visible sunrise over the skyline", 2),
             QStringLiteral("<no row Visible sunrise over the skyline>"));
    QCOMPARE(window.Tabs()->tabText(2), QStringLiteral("S&ky"));

    QVERIFY(LoadSkylineAndWait(window, folder.File("valley.csv")));
    QVERIFY(window.Skyline().has_value());
    QVERIFY(window.Day()->visible != nullptr);
    const VisibleSky& sky = window.Day()->visible->refracted;
    QVERIFY(sky.Sunrise() != nullptr && sky.Sunset() != nullptr);
    // Hills of 4 degrees and more: the visible day is shorter than the one
    // over the horizon angle.
    QVERIFY(sky.length < window.Day()->refracted.dayLength - 30.0 / 1440.0);
    // The refracted visible sunrise carries its error bar.
    const QString rise = Cell(window.DayTableView(), "Visible sunrise over the skyline", 2);
    QVERIFY2(rise.contains("azimuth") && rise.contains(" min)"), qPrintable(rise));
    QVERIFY(window.StatusText().contains("valley.csv"));

    // The diagram: the chosen day and the 21st of every month, the visible
    // sunrise's direction, the skyline as loaded.
    window.Tabs()->setCurrentIndex(2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const SunPathDiagram& p = window.SkyPage()->Chart()->Picture().diagram;
    QCOMPARE(p.months.size(), std::size_t{12});
    QCOMPARE(p.chosen.kind, SunPathLine::Kind::kChosen);
    QVERIFY(p.measured);
    QVERIFY(p.sunriseAzimuth.has_value());
    QCOMPARE(*p.sunriseAzimuth, sky.Sunrise()->azimuth * 57.29577950560105);
    QCOMPARE(p.skyline[130 * 4].elevation, 3.0);
    QVERIFY(!p.hours.empty());

    // The year's table and its CSV follow the skyline.
    QSignalSpy done(&window, &CDayYearWindow::yearDone);
    if (window.YearView()->Running()) QVERIFY(done.wait(60000));
    QVERIFY(!window.YearView()->Rows().empty() && window.YearView()->Rows().front().visible != nullptr);
    QVERIFY(window.ExportYearCsv(folder.File("year.csv")));
    QVERIFY(ReadText(folder.File("year.csv")).contains("visible_sunrise"));
  }

  void badSkylineSaysWhyAndKeepsTheOne() {
    CWorkingFolder folder;
    QVERIFY(WriteText(folder.File("valley.csv"), ValleyProfile()));
    QVERIFY(WriteText(folder.File("bad.csv"), "0,12\n90,abc\n"));
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(At47North());
    QVERIFY(LoadSkylineAndWait(window, folder.File("valley.csv")));
    for (const QString& name : {QStringLiteral("bad.csv"), QStringLiteral("missing.csv")}) {
      QVERIFY(!window.SkyPage()->LoadSkyline(folder.File(name)));
      QVERIFY2(window.StatusText().startsWith("The skyline could not be loaded: "), qPrintable(window.StatusText()));
      QVERIFY(window.StatusText().contains(name));
      QVERIFY(window.Skyline().has_value());
      QCOMPARE(window.Skyline()->apparent.Points().size(), std::size_t{72});
    }
  }

  // A skyline file dropped on the tab is read as one opened from its
  // button; a drop that brings no local file is refused.
  void aDroppedSkylineIsRead() {
    CWorkingFolder folder;
    QVERIFY(WriteText(folder.File("valley.csv"), ValleyProfile()));
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(At47North());
    CSkyPage* sky = window.SkyPage();
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/valley.csv"))});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QCoreApplication::sendEvent(sky, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder.File("valley.csv"))});
    QSignalSpy loaded(sky, &CSkyPage::loaded);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sky, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sky, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(loaded.wait(30000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(window.Skyline().has_value());
  }

  // The day chart marks the visible sunrise and sunset and shades the times
  // the sun is up but behind the skyline; the year chart draws the visible
  // sunrise and sunset.
  void chartsShowTheVisibleEvents() {
    CWorkingFolder folder;
    QVERIFY(WriteText(folder.File("valley.csv"), ValleyProfile()));
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(At47North());
    QSignalSpy done(&window, &CDayYearWindow::yearDone);
    if (window.YearView()->Running()) QVERIFY(done.wait(60000));
    const auto named = [](QChart* chart, const QString& name) {
      std::vector<QAbstractSeries*> found;
      for (QAbstractSeries* s : chart->series()) {
        if (s->name() == name) found.push_back(s);
      }
      return found;
    };
    QChart* day = window.DayChart()->chart();
    QVERIFY(named(day, "Behind the skyline").empty());
    QVERIFY(named(day, "Visible sunrise").empty());
    QVERIFY(named(window.YearView()->Chart(), "Visible sunrise").empty());

    QVERIFY(LoadSkylineAndWait(window, folder.File("valley.csv")));
    if (window.YearView()->Running()) QVERIFY(done.wait(60000));
    const DayTable& t = *window.Day();
    const VisibleSky& sky = t.visible->refracted;
    for (const auto& [name, event] :
         {std::pair{"Visible sunrise", sky.Sunrise()}, std::pair{"Visible sunset", sky.Sunset()}}) {
      const auto lines = named(day, name);
      QCOMPARE(lines.size(), std::size_t{1});
      const QList<QPointF> points = static_cast<QLineSeries*>(lines.front())->points();
      QCOMPARE(points.size(), 2);
      QVERIFY2(std::fabs(points.front().x() - event->moment.shown * 24.0) < 1e-6, name);
    }
    // Every hill stands above the horizon angle: the sun is hidden for the
    // day's length less the visible day's, from the sunrise on and up to the
    // sunset.
    double hidden = 0.0, first = 24.0, last = 0.0;
    for (QAbstractSeries* s : named(day, "Behind the skyline")) {
      const QList<QPointF> edge = static_cast<QAreaSeries*>(s)->upperSeries()->points();
      hidden += edge.back().x() - edge.front().x();
      first = std::min(first, edge.front().x());
      last = std::max(last, edge.back().x());
    }
    QVERIFY(hidden > 0.5);
    QVERIFY(std::fabs(hidden - (t.refracted.dayLength - sky.length) * 24.0) < 1e-6);
    QVERIFY(std::fabs(first - t.refracted.sunrise->shown * 24.0) < 1e-6);
    QVERIFY(std::fabs(last - t.refracted.sunset->shown * 24.0) < 1e-6);

    const auto rises = named(window.YearView()->Chart(), "Visible sunrise");
    QVERIFY(!rises.empty());
    QVERIFY(!named(window.YearView()->Chart(), "Visible sunset").empty());
    const YearRow& first1 = window.YearView()->Rows().front();
    QVERIFY(first1.visible && first1.visible->refracted.Sunrise());
    const QPointF p = static_cast<QLineSeries*>(rises.front())->points().front();
    QCOMPARE(p.x(), 0.5);
    QVERIFY(std::fabs(p.y() - first1.visible->refracted.Sunrise()->moment.shown * 24.0) < 1e-9);
  }

  void exportsBothViews() {
    CWorkingFolder folder;
    QVERIFY(WriteText(folder.File("valley.csv"), ValleyProfile()));
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(At47North());
    QVERIFY(LoadSkylineAndWait(window, folder.File("valley.csv")));
    CSkyPage* page = window.SkyPage();
    QVERIFY(page->ExportPng(folder.File("sky.png")));
    // At sea level the lowest visible direction lies a hair below the
    // horizontal: it reads 0.00 degree, never with a minus sign.
    QVERIFY(page->ExportSvg(folder.File("sky.svg")));
    const QByteArray skySvg = ReadText(folder.File("sky.svg"));
    QVERIFY2(skySvg.contains("lowest visible direction 0.00"), skySvg.right(2000).constData());
    page->ViewBox()->setCurrentIndex(1);
    QCOMPARE(page->Chart()->GetView(), CSkyChart::View::kDome);
    QVERIFY(page->ExportPng(folder.File("dome.png")));
    QVERIFY(page->ExportSvg(folder.File("dome.svg")));
    const QImage sky(folder.File("sky.png"));
    const QImage dome(folder.File("dome.png"));
    // The diagram as it would be shown, at twice the screen's resolution.
    QCOMPARE(sky.size(), page->Chart()->sizeHint() * 2 * window.devicePixelRatio());
    QVERIFY(sky != dome);
    // The ground's colour fills the bottom of the sky view, the dome's corner
    // stays on the palette's ground.
    QVERIFY(sky.pixelColor(sky.width() / 2, sky.height() * 84 / 100).green() < 140);
    QCOMPARE(dome.pixelColor(5, dome.height() - 20), window.palette().color(QPalette::Base));
    const QByteArray svg = ReadText(folder.File("dome.svg"));
    QVERIFY(svg.contains("<svg") && svg.contains("21st of every month"));
    // A failed save says why and leaves the old file whole.
    const QByteArray before = ReadText(folder.File("dome.svg"));
    QVERIFY(!page->ExportSvg(folder.File("no-such-folder/dome.svg")));
    QVERIFY(window.StatusText().startsWith("The sun path diagram could not be saved"));
    QCOMPARE(ReadText(folder.File("dome.svg")), before);
    // Never over the profile in use, by its name or a link to it.
    const QByteArray profile = ReadText(folder.File("valley.csv"));
    QVERIFY(QFile::link(folder.File("valley.csv"), folder.File("link.png")));
    for (const char* name : {"valley.csv", "link.png"}) {
      QVERIFY(!page->ExportPng(folder.File(name)));
      QVERIFY2(window.StatusText().endsWith("it is the skyline profile in use"), qPrintable(window.StatusText()));
    }
    QCOMPARE(ReadText(folder.File("valley.csv")), profile);
  }

  // A profile of many thousand points: the file is read and the day over it
  // computed on workers, the window answering meanwhile; Cancel keeps the
  // day shown before, and the work that ends later changes nothing.
  void aLargeSkylineIsWorkedOutOffTheWindowWithCancel() {
    CWorkingFolder folder;
    QByteArray comb = "# azimuth, elevation\n";
    for (int i = 0; i < 36000; ++i) {
      comb += QByteArray::number(i / 100.0, 'f', 2) + "," + QByteArray::number(i % 2 == 0 ? 2.0 : 6.0, 'f', 1) + "\n";
    }
    QVERIFY(WriteText(folder.File("comb.csv"), comb));
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(At47North());
    const DayTable before = *window.Day();
    QVERIFY(!before.visible);
    QVERIFY(window.SkyPage()->LoadSkyline(folder.File("comb.csv")));
    QVERIFY(window.DayRunning());
    // The window's own thread goes on: events are delivered while it works.
    bool answered = false;
    QTimer::singleShot(0, &window, [&] { answered = true; });
    QTRY_VERIFY(answered);
    window.CancelDay();
    window.YearView()->Cancel();  // the year over it is not looked at here
    QVERIFY(!window.DayRunning());
    QVERIFY2(window.StatusText().contains("cancelled"), qPrintable(window.StatusText()));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!window.Day()->visible);
    // Asked again, it comes.
    window.StepDays(1);
    QSignalSpy shown(&window, &CDayYearWindow::dayShown);
    QVERIFY(shown.wait(60000));
    QVERIFY(window.Day()->visible != nullptr);
    QVERIFY(window.Day()->visible->refracted.events.size() > 100);
  }
};

QTEST_MAIN(SkyChartTest)
#include "SkyChartTest.moc"
