// The skyline from elevation models that the tests write with GDAL: a cone,
// a long ridge, a valley and the sea below a cliff. The skyline agrees with
// the geometry of the terrain seen through the tracer's own refraction of the
// line of sight, and without air with straight lines over the sphere.
#include <cpl_conv.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "ExactCompare.h"
#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"
#include "terrain/ElevationModel.h"
#include "terrain/SightLine.h"
#include "terrain/Skyline.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {
namespace {

constexpr double kArcSecond = kDegToRad / 3600.0;
// How closely the skyline follows the expected sight of the point it reports:
// through the air, the fan's accuracy for rising lines with the lift onto
// the air's sphere; airless, the straight line over the ellipsoid.
constexpr double kTolerance = 0.01 * kArcSecond;
constexpr double kAirlessTolerance = 0.01 * kArcSecond;
constexpr double kThreeArcSeconds = 1.0 / 1200.0;  // degrees

// A grid of posts: row 0 at the latitude north, column 0 at the longitude
// west, spacing degrees apart.
struct Grid {
  double north, west, spacing;
  int rows, columns;
  double Latitude(int row) const { return north - row * spacing; }
  double Longitude(int column) const { return west + column * spacing; }
};

class SkylineModels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GDALAllRegister();
    s_folder = std::filesystem::temp_directory_path() / ("tarvek-terrain-" + std::to_string(getpid()));
    std::filesystem::create_directories(s_folder);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  // Writes a GeoTIFF of heights in metres, heightM(latitude, longitude) at
  // each post, in WGS 84 (or in the coordinate system given by its EPSG code).
  static std::string WriteGeoTiff(const std::string& name, const Grid& grid,
                                  const std::function<double(double, double)>& heightM, int epsg = 4326,
                                  double noData = std::numeric_limits<double>::quiet_NaN()) {
    const std::string path = (s_folder / name).string();
    GDALDatasetH ds =
        GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), grid.columns, grid.rows, 1, GDT_Float32, nullptr);
    double transform[6] = {grid.west - 0.5 * grid.spacing,  grid.spacing, 0.0,
                           grid.north + 0.5 * grid.spacing, 0.0,          -grid.spacing};
    GDALSetGeoTransform(ds, transform);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    char* wkt = nullptr;
    OSRExportToWkt(srs, &wkt);
    GDALSetProjection(ds, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(srs);
    std::vector<float> heights(static_cast<std::size_t>(grid.rows) * grid.columns);
    for (int r = 0; r < grid.rows; ++r) {
      for (int c = 0; c < grid.columns; ++c) {
        heights[static_cast<std::size_t>(r) * grid.columns + c] =
            static_cast<float>(heightM(grid.Latitude(r), grid.Longitude(c)));
      }
    }
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    if (!std::isnan(noData)) GDALSetRasterNoDataValue(band, noData);
    EXPECT_EQ(CE_None, GDALRasterIO(band, GF_Write, 0, 0, grid.columns, grid.rows, heights.data(), grid.columns,
                                    grid.rows, GDT_Float32, 0, 0));
    GDALClose(ds);
    return path;
  }

  static CRefraction StandardAir() {
    CRefraction air;
    air.SetPressure(101.325);
    air.SetTemperature(288.15);
    return air;
  }

  static std::filesystem::path s_folder;
};
std::filesystem::path SkylineModels::s_folder;

const GeographicLib::Geodesic& Wgs84() { return GeographicLib::Geodesic::WGS84(); }

// The height above the surface, at a distance over the ground, of the line
// seen at x: from one trace.
double HeightOfLine(const CRefraction& r, double x, double distanceKm) {
  const double R = r.GetAtmosphere().GetRadius();
  const double angle = distanceKm / R;
  std::vector<SightPoint> path;
  TraceSightLine(r.GetAtmosphere(), r.GetObserverHeight(), x, angle, &path);
  for (std::size_t p = 0; p + 1 < path.size(); ++p) {
    if (path[p + 1].centralAngle >= angle) {
      const SightPoint& a = path[p];
      const SightPoint& b = path[p + 1];
      return a.radiusKm + (angle - a.centralAngle) / (b.centralAngle - a.centralAngle) * (b.radiusKm - a.radiusKm) - R;
    }
  }
  return std::numeric_limits<double>::infinity();
}

// The apparent elevation of the line of sight that one trace sends through
// the point at the distance and height: bisection over single traces.
double LineThrough(const CRefraction& r, double distanceKm, double heightKm) {
  double lo = r.MinimalApparentElevation();
  double hi = 89.0 * kDegToRad;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (HeightOfLine(r, mid, distanceKm) < heightKm ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// What the skyline should hold for the terrain point at a distance along the
// geodesic in a direction, at a height above the ellipsoid: airless, the
// straight line between the two points on the WGS 84 ellipsoid, from their
// Earth-centred coordinates; through the air, the line of sight that one trace
// sends through the point lifted onto the air's sphere, at the height where
// the straight line over that sphere has the same elevation.
struct Sight {
  double airless;
  double refracted;
};
double ExpectedAirless(const Skyline& skyline, double azimuthDeg, double distanceKm, double heightKm) {
  double lat, lon;
  Wgs84().Direct(skyline.latitudeDeg, skyline.longitudeDeg, azimuthDeg, distanceKm * 1000.0, lat, lon);
  const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
  double ox, oy, oz, px, py, pz;
  earth.Forward(skyline.latitudeDeg, skyline.longitudeDeg, skyline.observerHeightKm * 1000.0, ox, oy, oz);
  earth.Forward(lat, lon, heightKm * 1000.0, px, py, pz);
  const double phi = skyline.latitudeDeg * std::numbers::pi / 180.0;
  const double lambda = skyline.longitudeDeg * std::numbers::pi / 180.0;
  const double up[3] = {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
  const double to[3] = {px - ox, py - oy, pz - oz};
  const double along = up[0] * to[0] + up[1] * to[1] + up[2] * to[2];
  return std::asin(along / std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]));
}
Sight Expected(const Skyline& skyline, const CRefraction& r, double azimuthDeg, double distanceKm, double heightKm) {
  const double airless = ExpectedAirless(skyline, azimuthDeg, distanceKm, heightKm);
  const double R = r.GetAtmosphere().GetRadius();
  const double angle = distanceKm / R;
  const double lifted = (R + skyline.observerHeightKm) / (std::cos(angle) - std::tan(airless) * std::sin(angle)) - R;
  return {airless, LineThrough(r, distanceKm, lifted)};
}

const SkylineDirection& Toward(const Skyline& skyline, double azimuthDeg) {
  for (const SkylineDirection& d : skyline.directions) {
    if (d.azimuthDeg == azimuthDeg) return d;
  }
  throw std::logic_error("no such azimuth in the skyline");
}

// The refraction with the observer where the skyline put them.
CRefraction AtObserver(const CRefraction& air, const Skyline& skyline) {
  CRefraction r = air;
  r.SetObserverHeight(skyline.observerHeightKm);
  return r;
}

TEST_F(SkylineModels, HeightsBetweenPostsAreBilinearAndUnknownOutside) {
  const Grid grid{10.0, 20.0, 0.01, 11, 21};
  // A plane is reproduced by bilinear interpolation (to the float in which a
  // GeoTIFF keeps each post); a post without
  // data leaves the four cells around it unknown.
  const auto plane = [](double lat, double lon) { return 100.0 + 30.0 * (lat - 10.0) - 20.0 * (lon - 20.0); };
  const std::string path = WriteGeoTiff(
      "plane.tif", grid,
      [&](double lat, double lon) {
        return std::fabs(lat - 9.95) < 1e-9 && std::fabs(lon - 20.15) < 1e-9 ? -32768.0 : plane(lat, lon);
      },
      4326, -32768.0);
  CElevationModel model({path});
  EXPECT_DOUBLE_EQ(0.01, model.FinestSpacingDeg());
  model.ReadAround(9.95, 20.1, 50.0);
  for (double lat : {9.9, 9.9333, 9.99, 10.0}) {
    for (double lon : {20.0, 20.0271, 20.08, 20.2}) {
      EXPECT_NEAR(plane(lat, lon) * 0.001, model.HeightKm(lat, lon), 1e-8) << lat << ", " << lon;
    }
  }
  EXPECT_TRUE(std::isnan(model.HeightKm(9.955, 20.155))) << "beside a post without data";
  EXPECT_FALSE(std::isnan(model.HeightKm(9.935, 20.135))) << "two cells away from it";
  EXPECT_TRUE(std::isnan(model.HeightKm(10.001, 20.1))) << "north of the tile";
  EXPECT_TRUE(std::isnan(model.HeightKm(9.95, 20.201))) << "east of the tile";
}

TEST_F(SkylineModels, ReadsAnSrtmTile) {
  // SRTM's three-second tile: 1201 by 1201 big-endian 16-bit heights in
  // metres, row 0 at the northern edge, named after its south-west corner.
  const std::string path = (s_folder / "S12W077.hgt").string();
  {
    std::ofstream out(path, std::ios::binary);
    for (int r = 0; r < 1201; ++r) {
      for (int c = 0; c < 1201; ++c) {
        const auto h = static_cast<std::uint16_t>((r * 7 + c * 3) % 4000);
        out.put(static_cast<char>(h >> 8)).put(static_cast<char>(h & 0xFF));
      }
    }
  }
  CElevationModel model({path});
  model.ReadAround(-11.5, -76.5, 100.0);  // the whole tile
  for (auto [r, c] : {std::pair{0, 0}, {1200, 1200}, {17, 450}, {600, 3}}) {
    const double lat = -11.0 - r / 1200.0;
    const double lon = -77.0 + c / 1200.0;
    EXPECT_NEAR(((r * 7 + c * 3) % 4000) * 0.001, model.HeightKm(lat, lon), 1e-9) << "row " << r << " column " << c;
  }
  EXPECT_NEAR((10 * 7 + 5 * 3 + 10 * 7 + 6 * 3) * 0.0005, model.HeightKm(-11.0 - 10 / 1200.0, -77.0 + 5.5 / 1200.0),
              1e-9);
}

TEST_F(SkylineModels, ModelsThatCannotServeSayWhy) {
  const std::string projected = WriteGeoTiff(
      "utm.tif", {5000000.0, 400000.0, 30.0, 20, 20}, [](double, double) { return 5.0; }, 32632);
  const std::string text = (s_folder / "notes.txt").string();
  std::ofstream(text) << "not a raster\n";
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::string said;
  };
  const Case cases[] = {{"projected", {projected}, "not in latitude and longitude"},
                        {"not a raster", {text}, "cannot read the elevation model " + text},
                        {"missing", {(s_folder / "none.tif").string()}, "none.tif"},
                        {"none at all", {}, "no elevation model"}};
  for (const Case& c : cases) {
    try {
      CElevationModel model(c.paths);
      ADD_FAILURE() << c.name << ": read without a complaint";
    } catch (const CSkylineError& error) {
      EXPECT_NE(std::string::npos, std::string(error.what()).find(c.said)) << c.name << ": " << error.what();
    }
  }
}

// A cone 1.5 km high on a plain at sea level, its peak on a post due east of
// the observer on the equator (where the geodesic is the equator itself).
TEST_F(SkylineModels, ConeIsSeenAtItsPeakThroughTheRefractedLine) {
  const Grid grid{0.1, -0.1, kThreeArcSeconds, 241, 481};
  const double peakLongitude = grid.Longitude(360);  // 0.2 degree
  const double peakM = 1500.0, baseKm = 3.0;
  const std::string path = WriteGeoTiff("cone.tif", grid, [&](double lat, double lon) {
    const double dx = (lon - peakLongitude) * 111.32, dy = lat * 110.57;
    return std::fmax(0.0, peakM * (1.0 - std::hypot(dx, dy) / baseKm));
  });
  CElevationModel model({path});
  double peakDistanceM;
  Wgs84().Inverse(0.0, 0.0, 0.0, peakLongitude, peakDistanceM);
  const double peakDistanceKm = peakDistanceM * 0.001;
  SkylineSettings settings;
  settings.maxDistanceKm = 30.0;
  settings.sampleStepKm = peakDistanceKm / 700.0;  // a point lands on the peak
  const CRefraction air = StandardAir();
  const Skyline skyline = ComputeSkyline(model, 0.0, 0.0, 0.002, air, settings);
  ASSERT_EQ(1440u, skyline.directions.size());
  EXPECT_EQ(0.0, skyline.groundHeightKm);
  EXPECT_EQ(0.002, skyline.observerHeightKm);
  const CRefraction r = AtObserver(air, skyline);
  const double R = r.GetAtmosphere().GetRadius();

  const SkylineDirection& east = Toward(skyline, 90.0);
  EXPECT_NEAR(peakDistanceKm, east.distanceKm, 1e-9);
  EXPECT_NEAR(peakDistanceKm, east.airlessDistanceKm, 1e-9);
  const Sight expected = Expected(skyline, r, 90.0, peakDistanceKm, 1.5);
  EXPECT_NEAR(expected.refracted, east.elevation, kTolerance);
  EXPECT_NEAR(expected.airless, east.airlessElevation, kAirlessTolerance);
  // The air lifts the peak by a share of the central angle that matches the
  // lapse of the model air's refractivity (about a sixth).
  const double lift = (east.elevation - east.airlessElevation) / (0.5 * peakDistanceKm / R);
  EXPECT_GT(lift, 0.1);
  EXPECT_LT(lift, 0.25);

  // Past the cone's flanks the plain is lower than the lowest visible direction.
  for (double azimuth : {0.0, 60.0, 120.0, 180.0, 270.0}) {
    const SkylineDirection& d = Toward(skyline, azimuth);
    EXPECT_SAME_BITS(r.MinimalApparentElevation(), d.elevation) << azimuth;
    EXPECT_TRUE(std::isnan(d.distanceKm)) << azimuth;
    EXPECT_SAME_BITS(skyline.lowestVisible, d.elevation);
  }
}

// A cone just east of the antimeridian, seen from just west of it: one tile
// whose longitudes run on past 180 degrees, and two tiles that meet there,
// give the same skyline, and the cone stands where the geodesic meets it.
TEST_F(SkylineModels, TilesMeetAcrossTheAntimeridian) {
  const auto cone = [](double lat, double lon) {
    const double east = std::remainder(lon - 180.1, 360.0);
    return std::fmax(0.0, 1200.0 * (1.0 - std::hypot(east * 111.32, lat * 110.57) / 2.5));
  };
  const Grid whole{0.1, 179.8, kThreeArcSeconds, 241, 601};  // 179.8 to 180.3
  const Grid west{0.1, 179.8, kThreeArcSeconds, 241, 241};   // 179.8 to 180.0
  const Grid east{0.1, -180.0, kThreeArcSeconds, 241, 361};  // -180.0 to -179.7
  CElevationModel one({WriteGeoTiff("whole.tif", whole, cone)});
  CElevationModel two({WriteGeoTiff("west.tif", west, cone), WriteGeoTiff("east.tif", east, cone)});
  EXPECT_EQ(2u, two.Tiles());
  SkylineSettings settings;
  settings.azimuthStepDeg = 1.0;
  settings.maxDistanceKm = 30.0;
  const CRefraction air = StandardAir();
  const Skyline fromOne = ComputeSkyline(one, 0.0, 179.9, 0.002, air, settings);
  const Skyline fromTwo = ComputeSkyline(two, 0.0, 179.9, 0.002, air, settings);
  ASSERT_EQ(fromOne.directions.size(), fromTwo.directions.size());
  for (std::size_t j = 0; j < fromOne.directions.size(); ++j) {
    EXPECT_NEAR(fromOne.directions[j].elevation, fromTwo.directions[j].elevation, 1e-12) << j << " degrees";
    EXPECT_NEAR(fromOne.directions[j].airlessElevation, fromTwo.directions[j].airlessElevation, 1e-12) << j;
  }
  double peakM;
  Wgs84().Inverse(0.0, 179.9, 0.0, -179.9, peakM);
  const SkylineDirection& toward = Toward(fromTwo, 90.0);
  EXPECT_NEAR(peakM * 0.001, toward.distanceKm, 0.5 * kThreeArcSeconds * 111.2);
  EXPECT_GT(toward.elevation, 0.02);
}

// A long ridge running north and south, a plateau 2 km high beyond a steep
// flank, seen from a plain 0.5 km high at 46 degrees north: the geodesics
// leave the parallels, and each meets the ridge where GeographicLib says.
TEST_F(SkylineModels, LongRidgeIsSeenAtItsNearEdgeAlongEachGeodesic) {
  const Grid grid{46.2, -0.05, kThreeArcSeconds, 481, 481};
  const double edge = grid.Longitude(300);  // 0.2 degree east
  const std::string path = WriteGeoTiff(
      "ridge.tif", grid, [&](double, double lon) { return lon >= edge - 1e-9 && lon <= edge + 0.05 ? 2000.0 : 500.0; });
  CElevationModel model({path});
  const CRefraction air = StandardAir();
  const Skyline skyline = ComputeSkyline(model, 46.0, 0.0, 0.0017, air);
  EXPECT_NEAR(0.5017, skyline.observerHeightKm, 1e-12);
  const CRefraction r = AtObserver(air, skyline);
  for (double azimuth = 50.0; azimuth <= 130.0; azimuth += 7.25) {
    // Where the geodesic reaches the ridge's first column of posts.
    const GeographicLib::GeodesicLine line = Wgs84().Line(46.0, 0.0, azimuth);
    double lo = 0.0, hi = 60000.0;
    for (int i = 0; i < 80; ++i) {
      const double mid = 0.5 * (lo + hi);
      double lat, lon;
      line.Position(mid, lat, lon);
      (lon < edge ? lo : hi) = mid;
    }
    const double edgeKm = hi * 0.001;
    const SkylineDirection& d = Toward(skyline, azimuth);
    SCOPED_TRACE(::testing::Message() << "azimuth " << azimuth << ", edge at " << edgeKm << " km");
    if (edgeKm > 50.0) {
      EXPECT_TRUE(std::isnan(d.distanceKm) || d.elevation < 0.0) << "the ridge lies beyond the distance searched";
      continue;
    }
    // The sight is highest where the geodesic crosses into the ridge's first
    // column of posts: the march samples every crossing of a cell's edge.
    EXPECT_NEAR(edgeKm, d.distanceKm, 1e-6);
    EXPECT_EQ(d.distanceKm, d.airlessDistanceKm);
    const Sight expected = Expected(skyline, r, azimuth, d.distanceKm, 2.0);
    EXPECT_NEAR(expected.refracted, d.elevation, kTolerance);
    EXPECT_NEAR(expected.airless, d.airlessElevation, kAirlessTolerance);
  }
  // Westward the plain hides its own far side: the skyline is the plain's
  // horizon, above the lowest direction the air lets past the planet.
  const SkylineDirection& west = Toward(skyline, 270.0);
  EXPECT_LT(west.elevation, 0.0);
  EXPECT_GT(west.elevation, skyline.lowestVisible);
  EXPECT_FALSE(std::isnan(west.distanceKm));
}

// A round valley: the observer on its floor, its rim a plateau from 5 to 7 km
// away all round. Every direction sees the rim.
TEST_F(SkylineModels, ValleyIsWalledAllRound) {
  const double latitude = -33.0, longitude = 20.0;
  const Grid grid{latitude + 0.1, longitude - 0.12, kThreeArcSeconds, 241, 289};
  const std::string path = WriteGeoTiff("valley.tif", grid, [&](double lat, double lon) {
    double s;
    Wgs84().Inverse(latitude, longitude, lat, lon, s);
    s *= 0.001;
    if (s < 4.0 || s > 8.0) return 300.0;
    if (s < 5.0) return 300.0 + 900.0 * (s - 4.0);
    if (s <= 7.0) return 1200.0;
    return 1200.0 - 900.0 * (s - 7.0);
  });
  CElevationModel model({path});
  const CRefraction air = StandardAir();
  SkylineSettings settings;
  settings.azimuthStepDeg = 2.5;
  settings.maxDistanceKm = 10.0;
  const Skyline skyline = ComputeSkyline(model, latitude, longitude, 0.0017, air, settings);
  ASSERT_EQ(144u, skyline.directions.size());
  const CRefraction r = AtObserver(air, skyline);
  for (const SkylineDirection& d : skyline.directions) {
    SCOPED_TRACE(::testing::Message() << "azimuth " << d.azimuthDeg);
    ASSERT_GT(d.distanceKm, 4.0);
    ASSERT_LT(d.distanceKm, 7.1);
    double lat, lon;
    Wgs84().Direct(latitude, longitude, d.azimuthDeg, d.distanceKm * 1000.0, lat, lon);
    EXPECT_NEAR(Expected(skyline, r, d.azimuthDeg, d.distanceKm, model.HeightKm(lat, lon)).refracted, d.elevation,
                kTolerance);
    double airlessLat, airlessLon;
    Wgs84().Direct(latitude, longitude, d.azimuthDeg, d.airlessDistanceKm * 1000.0, airlessLat, airlessLon);
    EXPECT_NEAR(ExpectedAirless(skyline, d.azimuthDeg, d.airlessDistanceKm, model.HeightKm(airlessLat, airlessLon)),
                d.airlessElevation, kAirlessTolerance);
    // The rim stands 0.9 km above the floor some 5 km away.
    EXPECT_NEAR(std::atan(0.8983 / 5.0), d.elevation, 0.3 * kDegToRad);
  }
  // Kept as a file and read back, the skyline is the same.
  std::ostringstream out;
  WriteSkylineProfile(SkylineProfileOf(skyline), out);
  const CSkylineProfile back = ParseSkylineProfile(out.str(), "valley skyline");
  for (const SkylineDirection& d : skyline.directions) {
    EXPECT_SAME_BITS(d.elevation * kRadToDeg, back.ElevationDeg(d.azimuthDeg));
  }
}

// A computation that tells its progress and watches a cancel flag gives the
// same skyline, to the bit, as one that does neither.
TEST_F(SkylineModels, AWatchedComputationIsTheSameToTheBit) {
  const double latitude = -33.0, longitude = 20.0;
  const Grid grid{latitude + 0.1, longitude - 0.12, kThreeArcSeconds, 241, 289};
  const std::string path =
      WriteGeoTiff("watched.tif", grid, [&](double lat, double) { return 300.0 + 4000.0 * (lat - latitude); });
  CElevationModel model({path});
  SkylineSettings settings;
  settings.azimuthStepDeg = 5.0;
  settings.maxDistanceKm = 10.0;
  const Skyline plain = ComputeSkyline(model, latitude, longitude, 0.0017, StandardAir(), settings);
  std::size_t told = 0;
  const std::atomic<bool> cancel{false};
  settings.progress = [&](double) { ++told; };
  settings.cancel = &cancel;
  const Skyline watched = ComputeSkyline(model, latitude, longitude, 0.0017, StandardAir(), settings);
  ASSERT_EQ(plain.directions.size(), told);
  ASSERT_EQ(plain.directions.size(), watched.directions.size());
  for (std::size_t j = 0; j < told; ++j) {
    EXPECT_SAME_BITS(plain.directions[j].elevation, watched.directions[j].elevation);
    EXPECT_SAME_BITS(plain.directions[j].distanceKm, watched.directions[j].distanceKm);
    EXPECT_SAME_BITS(plain.directions[j].airlessElevation, watched.directions[j].airlessElevation);
  }
}

// The dip of the sea's horizon over the ellipsoid, airless: the highest
// straight line from the eye to the sea along the geodesic, searched.
double SeaDip(const Skyline& skyline, double azimuthDeg) {
  double lo = 1.0, hi = 200.0;  // km: the elevation of the sea rises to its horizon, then falls
  const auto elevation = [&](double km) { return ExpectedAirless(skyline, azimuthDeg, km, 0.0); };
  for (int i = 0; i < 100; ++i) {
    const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
    if (elevation(a) < elevation(b)) {
      lo = a;
    } else {
      hi = b;
    }
  }
  return elevation(0.5 * (lo + hi));
}

// On the edge of a cliff 100 m above the sea, the sea east of it: seaward the
// skyline is the sea's horizon, landward the land's own horizon.
TEST_F(SkylineModels, SeaFromACliffIsTheLowestVisibleDirection) {
  const Grid grid{50.3, -0.3, kThreeArcSeconds, 721, 841};
  const std::string path =
      WriteGeoTiff("cliff.tif", grid, [](double, double lon) { return lon <= 1e-9 ? 100.0 : 0.0; });
  CElevationModel model({path});
  const CRefraction air = StandardAir();
  SkylineSettings settings;
  settings.maxDistanceKm = 60.0;  // past the sea's horizon, 36 km out
  const Skyline skyline = ComputeSkyline(model, 50.0, 0.0, 0.002, air, settings);
  EXPECT_NEAR(0.102, skyline.observerHeightKm, 1e-12);
  const CRefraction r = AtObserver(air, skyline);
  EXPECT_SAME_BITS(r.MinimalApparentElevation(), skyline.lowestVisible);
  struct Case {
    double azimuth;
    bool curvesMoreThanTheAir;  // the ellipsoid's normal section is more curved than the air's sphere
  };
  for (const Case& c :
       {Case{30.0, true}, Case{45.0, false}, Case{90.0, false}, Case{135.0, false}, Case{150.0, true}}) {
    SCOPED_TRACE(::testing::Message() << "azimuth " << c.azimuth);
    const SkylineDirection& d = Toward(skyline, c.azimuth);
    // Airless, the sea's horizon over the ellipsoid's curvature in this direction.
    EXPECT_SAME_BITS(d.airlessLowest, d.airlessElevation);
    EXPECT_TRUE(std::isnan(d.airlessDistanceKm));
    EXPECT_NEAR(SeaDip(skyline, c.azimuth), d.airlessElevation, kAirlessTolerance);
    EXPECT_GT(skyline.lowestVisible, d.airlessElevation) << "the air lifts the sea's horizon";
    // Through the air, the lowest visible direction; where the ellipsoid
    // curves less than the air's sphere, the sea near the horizon stands a
    // little above it (by the lift of the airless horizon, about an arc second).
    if (c.curvesMoreThanTheAir) {
      EXPECT_SAME_BITS(skyline.lowestVisible, d.elevation);
      EXPECT_TRUE(std::isnan(d.distanceKm));
    } else {
      const double R = r.GetAtmosphere().GetRadius();
      const double airLift = d.airlessLowest + std::acos(R / (R + 0.102));
      EXPECT_GE(d.elevation, skyline.lowestVisible);
      EXPECT_LE(d.elevation, skyline.lowestVisible + 1.5 * airLift);
      EXPECT_GT(airLift, 0.0);
      EXPECT_LT(airLift, 2.0 * kArcSecond);
    }
  }
  const SkylineDirection& land = Toward(skyline, 270.0);
  EXPECT_GT(land.elevation, skyline.lowestVisible) << "the land, 2 m below the eye, hides the sea behind it";
  EXPECT_FALSE(std::isnan(land.distanceKm));
}

// A model of one post a metre is sampled no finer than 10 000 points a
// direction: 100 km out, a point every 10 m and the middles between, the
// crossings of the cells' edges between them not sampled (ten between two
// points); within the near field (ten points' spacing, 100 m) they are. A
// wall east of the observer is seen at its first post in the near field, at
// the first point or middle past it beyond.
TEST_F(SkylineModels, AFineModelIsSampledAtMostTenThousandTimesADirection) {
  const Grid grid{0.0005, -0.0005, 0.00001, 101, 2001};
  for (const double wallDeg : {0.0003, 0.00135}) {
    const std::string path = WriteGeoTiff("fine" + std::to_string(wallDeg) + ".tif", grid,
                                          [&](double, double lon) { return lon >= wallDeg - 1e-12 ? 100.0 : 0.0; });
    CElevationModel model({path});
    SkylineSettings settings;
    settings.maxDistanceKm = 100.0;
    settings.azimuthStepDeg = 90.0;
    const Skyline skyline = ComputeSkyline(model, 0.0, 0.0, 0.002, StandardAir(), settings);
    const double wallKm = wallDeg * kDegToRad * 6378.137;  // 33.4 m and 150.3 m east along the equator
    const double seenKm = wallKm < 0.1 ? wallKm : std::ceil(wallKm / 0.005) * 0.005;
    EXPECT_NEAR(seenKm, Toward(skyline, 90.0).distanceKm, 1e-9) << "the wall at " << wallKm;
  }
}

TEST_F(SkylineModels, AnObserverOrSettingsTheModelCannotServeAreRefused) {
  const std::string path =
      WriteGeoTiff("small.tif", {1.0, 1.0, 0.01, 11, 11}, [](double lat, double) { return lat > 0.97 ? -5.0 : 10.0; });
  CElevationModel model({path});
  struct Case {
    const char* name;
    double lat, lon, height;
    SkylineSettings settings;
    std::string said;
  };
  const SkylineSettings plain;
  SkylineSettings fineAzimuth, finePoints, farOut;
  fineAzimuth.azimuthStepDeg = 0.001;
  finePoints.sampleStepKm = 0.001;  // 50 000 points a direction
  farOut.maxDistanceKm = 5000.0;
  const Case cases[] = {{"outside the model", 5.0, 5.0, 0.0, plain, "holds no height at the observer's place"},
                        {"below sea level", 0.99, 1.05, 0.002, plain, "below sea level"},
                        {"a negative height", 0.95, 1.05, -0.1, plain, "height above the ground"},
                        {"36 million directions", 0.95, 1.05, 0.002, fineAzimuth, "between 0.01 and 360 degrees"},
                        {"too many points", 0.95, 1.05, 0.002, finePoints, "more than 10000"},
                        {"beyond 1000 km", 0.95, 1.05, 0.002, farOut, "at most 1000 km"}};
  for (const Case& c : cases) {
    try {
      ComputeSkyline(model, c.lat, c.lon, c.height, StandardAir(), c.settings);
      ADD_FAILURE() << c.name << ": computed without a complaint";
    } catch (const CSkylineError& error) {
      EXPECT_NE(std::string::npos, std::string(error.what()).find(c.said)) << c.name << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace tarvek

namespace tarvek {
namespace {

// The progress rises with each direction to 1; a cancel flag set on the way
// (here by the progress itself, as a window's Cancel would between two
// directions) stops the computation before its next direction.
TEST_F(SkylineModels, ProgressIsToldAndACancelStopsTheComputation) {
  const std::string path = WriteGeoTiff("progress.tif", {1.0, 1.0, 0.01, 11, 11}, [](double, double) { return 10.0; });
  CElevationModel model({path});
  std::vector<double> told;
  SkylineSettings settings;
  settings.azimuthStepDeg = 10.0;
  settings.maxDistanceKm = 5.0;
  settings.progress = [&](double share) { told.push_back(share); };
  const Skyline whole = ComputeSkyline(model, 0.95, 1.05, 0.002, StandardAir(), settings);
  ASSERT_EQ(told.size(), 36u);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_GT(told.front(), 0.0);
  EXPECT_EQ(told.back(), 1.0);
  EXPECT_EQ(whole.directions.size(), 36u);

  std::atomic<bool> cancel{false};
  told.clear();
  settings.cancel = &cancel;
  settings.progress = [&](double share) {
    told.push_back(share);
    if (told.size() == 5) cancel = true;
  };
  EXPECT_THROW(ComputeSkyline(model, 0.95, 1.05, 0.002, StandardAir(), settings), CSkylineCancelled);
  EXPECT_EQ(told.size(), 5u);
}

}  // namespace
}  // namespace tarvek
