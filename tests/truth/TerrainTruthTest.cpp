// The computed skyline against the dense sampling of the same surface: along
// the geodesic of every azimuth of the skyline, the model's own bilinear
// heights sampled at a fortieth of its post spacing (and, near the eye, at a
// four-hundredth of the distance, from a millimetre out), each point seen
// along the straight line from the eye over the sphere of the ellipsoid's
// curvature in that direction. The highest of them is the airless skyline the
// march must find; the march's own samples (rows of points, every crossing of
// a cell's edge and the top of each cell's piece) hold it to the arc second.
//
// Over two real models (fixtures/, written by make-terrain-models.sh from
// Debian's packages: the Jacksboro fault's 3-arc-second DEM of matplotlib's
// sample data and R's volcano, Maunga Whau on 10 m posts), a synthetic valley
// of one arc second with sharp crests, and a polar site (78.2 N, where a
// cell of 3 arc seconds is five times longer than wide). The sun's visible
// events over each computed skyline are those over the dense one within 5 s
// wherever the sun meets the skyline at 0.05 degree a minute or more.
#include <cpl_conv.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>
#include <unistd.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "astro/Constants.h"
#include "sky/DayTable.h"
#include "sky/SunDay.h"
#include "sky/VisibleDay.h"
#include "terrain/ElevationModel.h"
#include "terrain/Skyline.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kArcSecond = kDegree / 3600.0;

// Posts of a grid: row 0 at the latitude `north`, column 0 at `west`.
struct Grid {
  double north, west, latitudeStep, longitudeStep;  // degrees; rows run south
  int rows, columns;
  std::vector<float> heights;  // metres, row by row
};

Grid ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TARVEK_TRUTH_DIR) + "/fixtures/" + name);
  EXPECT_TRUE(in) << name;
  Grid g{};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "grid") {
      words >> g.north >> g.west >> g.latitudeStep >> g.longitudeStep >> g.rows >> g.columns;
      break;
    }
  }
  g.heights.reserve(static_cast<std::size_t>(g.rows) * g.columns);
  float h;
  while (in >> h) g.heights.push_back(h);
  EXPECT_EQ(g.heights.size(), static_cast<std::size_t>(g.rows) * g.columns) << name;
  return g;
}

Grid Synthetic(double north, double west, double latitudeStep, double longitudeStep, int rows, int columns,
               const std::function<double(double, double)>& heightM) {
  Grid g{north, west, latitudeStep, longitudeStep, rows, columns, {}};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      g.heights.push_back(static_cast<float>(heightM(north - r * latitudeStep, west + c * longitudeStep)));
    }
  }
  return g;
}

class TerrainTruth : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GDALAllRegister();
    s_folder = std::filesystem::temp_directory_path() / ("tarvek-terrain-truth-" + std::to_string(getpid()));
    std::filesystem::create_directories(s_folder);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  // The grid as a GeoTIFF of its posts (the pixels' centres).
  static std::string Write(const std::string& name, const Grid& g) {
    const std::string path = (s_folder / name).string();
    GDALDatasetH ds =
        GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), g.columns, g.rows, 1, GDT_Float32, nullptr);
    double transform[6] = {
        g.west - 0.5 * g.longitudeStep, g.longitudeStep, 0.0, g.north + 0.5 * g.latitudeStep, 0.0, -g.latitudeStep};
    GDALSetGeoTransform(ds, transform);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    char* wkt = nullptr;
    OSRExportToWkt(srs, &wkt);
    GDALSetProjection(ds, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(srs);
    std::vector<float> heights = g.heights;
    EXPECT_EQ(CE_None, GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, g.columns, g.rows, heights.data(),
                                    g.columns, g.rows, GDT_Float32, 0, 0));
    GDALClose(ds);
    return path;
  }

  static std::filesystem::path s_folder;
};
std::filesystem::path TerrainTruth::s_folder;

CRefraction Air() {
  CRefraction air;
  air.SetPressure(101.325);
  air.SetTemperature(288.15);
  return air;
}

// The dense sampling: the highest straight line from the eye to the model's
// surface along each direction of the skyline, rad. The directions are shared
// among a few threads (the model's heights are read only).
double Spacing(double spacingKm, double s) { return std::min(spacingKm / 40.0, std::max(s / 400.0, 1e-6)); }

double DenseAirlessAlong(const CElevationModel& model, const Skyline& skyline, double azimuthDeg, double spacingKm,
                         double maxDistanceKm) {
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  const double a = wgs84.EquatorialRadius() * 0.001;
  const double e2 = wgs84.Flattening() * (2.0 - wgs84.Flattening());
  const double sinLatitude = std::sin(skyline.latitudeDeg * kDegree);
  const double w = std::sqrt(1.0 - e2 * sinLatitude * sinLatitude);
  const double meridian = a * (1.0 - e2) / (w * w * w), primeVertical = a / w;
  const double alpha = azimuthDeg * kDegree;
  const double rho =
      1.0 / (std::cos(alpha) * std::cos(alpha) / meridian + std::sin(alpha) * std::sin(alpha) / primeVertical);
  const double eye = rho + skyline.observerHeightKm;
  const GeographicLib::GeodesicLine line = wgs84.Line(skyline.latitudeDeg, skyline.longitudeDeg, azimuthDeg);
  // The elevation of the straight line to the surface at distance s, or
  // -infinity outside the model.
  const auto seen = [&](double s) {
    double latitude, longitude;
    line.Position(s * 1000.0, latitude, longitude);
    const double ground = model.HeightKm(latitude, longitude);
    if (std::isnan(ground) || !(ground > 0.0)) return -std::numeric_limits<double>::infinity();
    const double r = rho + ground;
    return std::atan2(r * std::cos(s / rho) - eye, r * std::sin(s / rho));
  };
  double best = -std::acos(rho / eye);
  std::vector<std::pair<double, double>> samples;  // distance, elevation
  for (double s = 1e-6; s <= maxDistanceKm; s += Spacing(spacingKm, s)) {
    samples.emplace_back(s, seen(s));
    best = std::max(best, samples.back().second);
  }
  // Where the surface bends in a cell's edge the highest point may lie
  // between two samples: around each sample near the best, a thousand
  // times finer, and around the best of those a thousand times finer again.
  const double near = best - 20.0 * kArcSecond;
  double at = 0.0;
  for (const auto& [s, x] : samples) {
    if (!(x >= near)) continue;
    const double h = Spacing(spacingKm, s);
    for (double t = std::max(s - h, 1e-6); t <= s + h; t += h / 1000.0) {
      const double y = seen(t);
      if (y > best) {
        best = y;
        at = t;
      }
    }
  }
  if (at > 0.0) {
    const double h = Spacing(spacingKm, at) / 1000.0;
    for (double t = at - h; t <= at + h; t += h / 1000.0) best = std::max(best, seen(t));
  }
  return best;
}

std::vector<double> DenseAirless(const CElevationModel& model, const Skyline& skyline, double spacingKm,
                                 double maxDistanceKm) {
  std::vector<double> out(skyline.directions.size());
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) {
    pool.emplace_back([&, i] {
      for (std::size_t j = i; j < out.size(); j += threads) {
        out[j] = DenseAirlessAlong(model, skyline, skyline.directions[j].azimuthDeg, spacingKm, maxDistanceKm);
      }
    });
  }
  for (std::thread& t : pool) t.join();
  return out;
}

struct Site {
  const char* name;
  Grid grid;
  double latitude, longitude;  // the observer, 1.7 m above the ground
  double maxDistanceKm;
  int month, day;  // a date whose sun meets the skyline
};

// The airless visible events over a skyline against those over the dense one:
// within 5 s where the sun meets the skyline at 0.05 degree a minute or more.
void ExpectSameEvents(const Site& site, const Skyline& skyline, const std::vector<double>& dense) {
  std::vector<SkylinePoint> computed, truth;
  for (std::size_t j = 0; j < dense.size(); ++j) {
    const SkylineDirection& d = skyline.directions[j];
    computed.push_back({d.azimuthDeg, d.airlessElevation / kDegree});
    truth.push_back({d.azimuthDeg, dense[j] / kDegree});
  }
  Observation o;
  o.latitudeRad = site.latitude * kDegToRad;
  o.longitudeRad = site.longitude * kDegToRad;
  o.observerHeightKm = skyline.observerHeightKm;
  o.twilightLimitRad = -10.0 * kDegToRad;
  const CClockChoice clock = CClockChoice::Program(0, false, o.latitudeRad);
  const CSkylineProfile a(computed), b(truth);
  const VisibleDay x = ComputeVisibleDay(o, clock, {a, a}, 2026, site.month, site.day);
  const VisibleDay y = ComputeVisibleDay(o, clock, {b, b}, 2026, site.month, site.day);
  CSunDayEngine engine(o, clock);
  const SunDay day = engine.Compute(CivilDay{2026, site.month, site.day});
  std::size_t compared = 0;
  for (const VisibleEvent& e : y.airless.events) {
    // How fast the sun's top meets the skyline there, degrees a minute.
    const double t = e.moment.computed, dt = 0.5 / 1440.0;
    const SunPosition p0 = engine.PositionAt(day, t - dt), p1 = engine.PositionAt(day, t + dt);
    const double rate = std::fabs((p1.elevation - b.ElevationDeg(p1.azimuth / kDegree) * kDegree) -
                                  (p0.elevation - b.ElevationDeg(p0.azimuth / kDegree) * kDegree)) /
                        kDegree;
    if (rate < 0.05) continue;
    const auto near =
        std::min_element(x.airless.events.begin(), x.airless.events.end(), [&](const auto& u, const auto& v) {
          return std::fabs(u.moment.computed - t) < std::fabs(v.moment.computed - t);
        });
    ASSERT_NE(near, x.airless.events.end()) << site.name;
    EXPECT_EQ(near->appears, e.appears) << site.name << " at " << t;
    EXPECT_NEAR(near->moment.computed, t, 5.0 / 86400.0) << site.name << " at " << t;
    ++compared;
  }
  EXPECT_GT(compared, 0u) << site.name << ": no event where the sun meets the skyline fast enough";
}

void ExpectDenseSkyline(const Site& site, const std::string& path, double toleranceArcSeconds) {
  SCOPED_TRACE(site.name);
  CElevationModel model({path});
  SkylineSettings settings;
  settings.maxDistanceKm = site.maxDistanceKm;
  const Skyline skyline = ComputeSkyline(model, site.latitude, site.longitude, 0.0017, Air(), settings);
  const double spacingKm = model.FinestSpacingDeg() * 111.2;
  const std::vector<double> dense = DenseAirless(model, skyline, spacingKm, site.maxDistanceKm);
  double worst = 0.0, worstAzimuth = 0.0, raised = 0.0;
  for (std::size_t j = 0; j < dense.size(); ++j) {
    const SkylineDirection& d = skyline.directions[j];
    // The march samples the surface too; it never sees above the surface's
    // own highest point (but for its points between two rows, on the chord
    // of the geodesic in latitude and longitude: micrometres off), only below
    // where it misses it.
    EXPECT_LE(d.airlessElevation, dense[j] + 0.05 * kArcSecond) << d.azimuthDeg;
    const double miss = (dense[j] - d.airlessElevation) / kArcSecond;
    if (miss > worst) {
      worst = miss;
      worstAzimuth = d.azimuthDeg;
    }
    raised = std::max(raised, dense[j]);
  }
  EXPECT_LT(worst, toleranceArcSeconds) << "the worst at azimuth " << worstAzimuth;
  EXPECT_GT(raised, 1.0 * kDegree) << "the terrain stands well above the eye somewhere";
  std::printf("%s: the computed skyline within %.3f arc second of the dense sampling (azimuth %.2f)\n", site.name,
              worst, worstAzimuth);
  ExpectSameEvents(site, skyline, dense);
}

TEST_F(TerrainTruth, JacksboroFaultAsTheDenseSampling) {
  const Grid g = ReadFixture("dem-jacksboro.txt");
  const std::string path = Write("jacksboro.tif", g);
  // On the valley floor by the fault's slope, between posts.
  const double latitude = g.north - 171.37 * g.latitudeStep, longitude = g.west + 201.61 * g.longitudeStep;
  ExpectDenseSkyline({"Jacksboro fault", g, latitude, longitude, 12.0, 3, 21}, path, 1.0);
}

TEST_F(TerrainTruth, MaungaWhauCraterAsTheDenseSampling) {
  const Grid g = ReadFixture("dem-volcano.txt");
  const std::string path = Write("volcano.tif", g);
  // On the crater's floor, its rim 50 to 100 m away.
  const double latitude = g.north - 27.3 * g.latitudeStep, longitude = g.west + 28.6 * g.longitudeStep;
  ExpectDenseSkyline({"Maunga Whau's crater", g, latitude, longitude, 1.0, 6, 21}, path, 1.0);
}

// A valley of one arc second: sharp crests (heights that turn in a post) in
// every direction, 30 m to 6 km from the floor.
TEST_F(TerrainTruth, SharpCrestedValleyAsTheDenseSampling) {
  constexpr double kStep = 1.0 / 3600.0;
  const double latitude = 47.05, longitude = 11.05;
  const Grid g = Synthetic(47.1, 11.0, kStep, kStep, 361, 361, [&](double lat, double lon) {
    const double north = (lat - latitude) * 111.2, east = (lon - longitude) * 111.2 * std::cos(47.05 * kDegree);
    const double r = std::hypot(north, east);
    const double bearing = std::atan2(east, north);
    // Crests at 1, 2.5 and 4.5 km, jagged with the bearing; a boulder 30 m away.
    double h = 600.0 + 80.0 * r;
    for (const double crest : {1.0, 2.5, 4.5}) {
      const double top = crest + 0.15 * std::sin(7.0 * bearing + crest);
      h += std::max(0.0, 150.0 * crest * (1.0 - std::fabs(r - top) / 0.3));
    }
    h += std::max(0.0, 12.0 * (1.0 - std::hypot(north - 0.03, east - 0.005) / 0.01));
    return h;
  });
  const std::string path = Write("valley.tif", g);
  ExpectDenseSkyline({"the sharp-crested valley", g, latitude, longitude, 5.5, 12, 21}, path, 1.0);
}

// A fjord's side at 78.2 N: a cell of 3 arc seconds is 93 m long and 19 m wide.
TEST_F(TerrainTruth, PolarSiteAsTheDenseSampling) {
  constexpr double kStep = 3.0 / 3600.0;
  const double latitude = 78.2, longitude = 15.6;
  const Grid g = Synthetic(78.3, 15.1, kStep, kStep, 241, 1201, [&](double lat, double lon) {
    const double north = (lat - latitude) * 111.7, east = (lon - longitude) * 111.7 * std::cos(78.2 * kDegree);
    const double h = 20.0 + 900.0 * std::max(0.0, std::tanh((north - 1.5) / 2.0)) +
                     250.0 * std::fabs(std::sin(east / 1.7)) * std::max(0.0, north / 10.0) +
                     300.0 * std::max(0.0, 1.0 - std::hypot(north + 3.0, east - 2.0) / 1.2);
    return std::max(h, 1.0);
  });
  const std::string path = Write("polar.tif", g);
  ExpectDenseSkyline({"the polar site", g, latitude, longitude, 9.0, 3, 21}, path, 1.0);
}

}  // namespace
}  // namespace tarvek
