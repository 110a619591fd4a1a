// The Sky tab's terrain: elevation tiles (a GeoTIFF written here) give the
// skyline around the place, on a worker with its progress and Cancel; a tile
// that does not hold the place and an eye below the ground say what to do;
// the skyline goes with its place and is saved as a profile.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gdal.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "report/Inputs.h"
#include "terrain/SkylineProfile.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/SkyChart.h"
#include "ui/dayyear/SkyPage.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

// A tile of 0.001 degree posts over 46.9 to 47.1 N, 7.9 to 8.1 E: a floor
// at 500 m with a ridge of 1,500 m running north-south 3 to 4 km east of
// 8 degrees east.
QString WriteRidge(const QString& path) {
  GDALAllRegister();
  const int n = 201;
  GDALDatasetH ds =
      GDALCreate(GDALGetDriverByName("GTiff"), QFile::encodeName(path).constData(), n, n, 1, GDT_Float32, nullptr);
  if (ds == nullptr) return {};
  double transform[6] = {7.9 - 0.0005, 0.001, 0.0, 47.1 + 0.0005, 0.0, -0.001};
  GDALSetGeoTransform(ds, transform);
  GDALSetProjection(ds,
                    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
                    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
  std::vector<float> heights(static_cast<std::size_t>(n) * n);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const double lon = 7.9 + 0.001 * c;
      const double east = (lon - 8.0) * 75.8;  // km at 47 N
      heights[static_cast<std::size_t>(r) * n + c] = east > 3.0 && east < 4.0 ? 1500.0F : 500.0F;
    }
  }
  const bool ok =
      GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, n, n, heights.data(), n, n, GDT_Float32, 0, 0) == CE_None;
  GDALClose(ds);
  return ok ? path : QString();
}

InputFields Near8East(double latitude = 47.0, const char* height = "502.00") {
  InputFields f;
  f.year = 2026;
  f.month = 3;
  f.day = 21;
  f.hour = 12;
  f.zoneHoursEast = 1;
  f.daylightSaving = false;
  f.latitudeDegrees = static_cast<int>(latitude);
  f.latitudeMinutes = static_cast<int>(std::lround((latitude - std::floor(latitude)) * 60.0));
  f.longitudeDegrees = 8;
  f.twilightDegrees = -10;
  f.heightText = height;
  f.temperatureText = "10.00";
  f.pressureText = "101.29";
  return f;
}

// Computes the tiles' skyline from the Sky tab and waits for the day over it.
bool LoadTilesAndWait(CDayYearWindow& window, const QStringList& tiles) {
  if (!window.SkyPage()->LoadTiles(tiles)) return false;
  if (!window.DayRunning()) return true;
  QSignalSpy shown(&window, &CDayYearWindow::dayShown);
  return shown.wait(60000) && !window.DayRunning();
}

// The skyline's apparent elevation towards the east, degrees.
double East(const CDayYearWindow& window) { return window.Skyline()->apparent.ElevationDeg(90.0); }

}  // namespace

class SkyTerrainTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    m_folder = std::make_unique<CWorkingFolder>();
    QVERIFY(!WriteRidge(m_folder->File("ridge.tif")).isEmpty());
  }

  // Tiles opened from the tab give the ridge to the east and the floor's
  // horizon elsewhere, and the day over it.
  void aGeoTiffGivesItsSkyline() {
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(Near8East());
    QVERIFY(LoadTilesAndWait(window, {m_folder->File("ridge.tif")}));
    QVERIFY(window.Skyline().has_value());
    QVERIFY(window.Skyline()->airless.has_value());
    // 1 km up 3 km away: some 18 degrees.
    QVERIFY2(East(window) > 15.0 && East(window) < 20.0, qPrintable(QString::number(East(window))));
    QVERIFY(std::fabs(window.Skyline()->apparent.ElevationDeg(270.0)) < 0.5);
    QCOMPARE(window.Tiles(), QStringList{m_folder->File("ridge.tif")});
    QVERIFY(window.StatusText().contains(QStringLiteral("skyline ridge.tif")));
    QVERIFY(window.Day()->visible != nullptr);
    const VisibleSky& sky = window.Day()->visible->refracted;
    QVERIFY(sky.Sunrise() != nullptr);
    // The ridge hides the sun for the first hour and more of the day.
    QVERIFY(sky.Sunrise()->moment.shown > window.Day()->refracted.sunrise->shown + 1.0 / 24.0);
  }

  // The skyline goes with its place: another place in the tile has its own
  // computed, and the first one comes back at once.
  void theSkylineIsKeptForItsPlace() {
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(Near8East());
    QVERIFY(window.SkyPage()->LoadTiles({m_folder->File("ridge.tif")}));
    const double here = East(window);
    QSignalSpy loaded(window.SkyPage(), &CSkyPage::loaded);
    window.Follow(Near8East(47.0, "1400.00"));  // up on a tower: the ridge sinks
    QVERIFY(window.SkyPage()->ComputingTiles());
    QVERIFY(loaded.wait(60000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY2(East(window) < here - 5.0, qPrintable(QString::number(East(window))));
    window.Follow(Near8East());
    QVERIFY(!window.SkyPage()->ComputingTiles());
    QCOMPARE(East(window), here);
    // A profile file lets the tiles go.
    QVERIFY(WriteText(m_folder->File("valley.csv"), ValleyProfile()));
    QVERIFY(LoadSkylineAndWait(window, m_folder->File("valley.csv")));
    QVERIFY(window.Tiles().isEmpty());
  }

  // A tile that does not hold the place, and an eye below the ground, say
  // what to do; the skyline shown stays.
  void whatTheTilesCannotGiveIsSaidWithWhatToDo() {
    CDayYearWindow window;
    QStringList said;
    window.SetWarning([&](const QString& text) { said.push_back(text); });
    window.Follow(Near8East(45.0));
    QVERIFY(!window.SkyPage()->LoadTiles({m_folder->File("ridge.tif")}));
    QVERIFY2(
        window.StatusText().contains(QStringLiteral("no tile holds the place")) &&
            window.StatusText().contains(QStringLiteral("add the tile that covers it (in SRTM's naming N45E008.hgt)")),
        qPrintable(window.StatusText()));
    QVERIFY(!window.Skyline().has_value());
    window.Follow(Near8East(47.0, "0.00"));
    QVERIFY(!window.SkyPage()->LoadTiles({m_folder->File("ridge.tif")}));
    QVERIFY2(window.StatusText().contains(QStringLiteral("lies below the terrain")) &&
                 window.StatusText().contains(QStringLiteral("Height field")),
             qPrintable(window.StatusText()));
    // As the message says: the height entered and Calculate pressed, the
    // same tiles give the skyline.
    QSignalSpy loaded(window.SkyPage(), &CSkyPage::loaded);
    window.Follow(Near8East());
    QVERIFY(loaded.wait(60000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(window.Skyline().has_value());
    QVERIFY(WriteText(m_folder->File("notes.tif"), "not a tile"));
    QVERIFY(!window.SkyPage()->LoadTiles({m_folder->File("notes.tif")}));
    QVERIFY2(window.StatusText().startsWith(QStringLiteral("The skyline could not be computed from the tiles: ")),
             qPrintable(window.StatusText()));
  }

  // Cancel stops the computation and keeps the skyline shown; its bar goes,
  // and the stopped computation hands nothing on.
  void cancelKeepsTheSkylineShown() {
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(Near8East());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(WriteText(m_folder->File("valley.csv"), ValleyProfile()));
    QVERIFY(LoadSkylineAndWait(window, m_folder->File("valley.csv")));
    const std::size_t points = window.Skyline()->apparent.Points().size();
    QVERIFY(window.SkyPage()->StartTiles({m_folder->File("ridge.tif")}));
    QVERIFY(window.SkyPage()->ComputingTiles());
    window.SkyPage()->CancelTiles();
    QVERIFY(!window.SkyPage()->ComputingTiles());
    QVERIFY(window.StatusText().contains(QStringLiteral("cancelled")));
    QVERIFY(!window.SkyPage()->findChild<QProgressBar*>()->isVisible());
    QTest::qWait(1000);
    QCOMPARE(window.Skyline()->apparent.Points().size(), points);
    QVERIFY(window.Tiles().isEmpty());
  }

  // The skyline is saved as a profile that reads back as the same; never
  // over a tile in use. Dropped tiles are computed as opened ones.
  void savedAndDropped() {
    CDayYearWindow window;
    window.SetWarning([](const QString&) {});
    window.Follow(Near8East());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_folder->File("ridge.tif"))});
    QSignalSpy loaded(window.SkyPage(), &CSkyPage::loaded);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.SkyPage(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.SkyPage(), &drop);
    QVERIFY(loaded.wait(60000));
    QVERIFY(window.Skyline().has_value());
    if (window.DayRunning()) {
      QSignalSpy shown(&window, &CDayYearWindow::dayShown);
      QVERIFY(shown.wait(60000));
    }
    QVERIFY(window.SkyPage()->SaveSkyline(m_folder->File("ridge-skyline.csv")));
    QFile saved(m_folder->File("ridge-skyline.csv"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const CSkylineProfile back = ParseSkylineProfile(saved.readAll().toStdString(), "saved");
    QCOMPARE(back.Points().size(), window.Skyline()->apparent.Points().size());
    QCOMPARE(back.ElevationDeg(90.0), East(window));
    QVERIFY(!window.SkyPage()->SaveSkyline(m_folder->File("ridge.tif")));
    QVERIFY2(window.StatusText().endsWith(QStringLiteral("it is an elevation tile in use")),
             qPrintable(window.StatusText()));
  }

 private:
  std::unique_ptr<CWorkingFolder> m_folder;
};

QTEST_MAIN(SkyTerrainTest)
#include "SkyTerrainTest.moc"
