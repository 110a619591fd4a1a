// Tiles are data. A name that GDAL would take for something other than a
// file, a virtual raster, a pipe, a tile not in the Earth's latitude and
// longitude or cut short is refused with its reason, and nothing it names is
// opened or fetched; a height that is no number is no data; and grids that
// go round the Earth (-180 to 180, 0 to 360 degrees) give the skyline of the
// tile cut around the place, across their seams.
#include <arpa/inet.h>
#include <cpl_conv.h>
#include <cpl_http.h>
#include <cpl_vsi.h>
#include <fcntl.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <ogr_srs_api.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"
#include "terrain/ElevationModel.h"
#include "terrain/Skyline.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {
namespace {

// A grid of cells from its north-west corner, `spacing` degrees a side.
struct Cells {
  double west, north, spacing;
  int columns, rows;
};
// A part of it: the cells written, all others left out of the file (read as 0).
struct Region {
  int column0, row0, columns, rows;
};

class TileFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GDALAllRegister();
    s_folder = std::filesystem::temp_directory_path() / ("tarvek-tile-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(s_folder);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  static std::string Path(const std::string& name) { return (s_folder / name).string(); }
  static std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  static std::string Wkt(int epsg) {
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    char* wkt = nullptr;
    OSRExportToWkt(srs, &wkt);
    std::string text(wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(srs);
    return text;
  }

  // Writes a GeoTIFF of Float32 heights in metres, heightM(row, column) in
  // each cell of the regions (every cell where none are given), in the
  // coordinate system of the WKT (none where it is empty).
  static std::string WriteGeoTiff(const std::string& name, const Cells& grid, const std::string& wkt,
                                  const std::function<float(int, int)>& heightM, std::vector<Region> regions = {},
                                  std::vector<const char*> options = {}, double noData = std::nan("")) {
    const std::string path = Path(name);
    options.push_back(nullptr);
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), grid.columns, grid.rows, 1, GDT_Float32,
                                 const_cast<char**>(options.data()));
    double transform[6] = {grid.west, grid.spacing, 0.0, grid.north, 0.0, -grid.spacing};
    GDALSetGeoTransform(ds, transform);
    if (!wkt.empty()) GDALSetProjection(ds, wkt.c_str());
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    if (!std::isnan(noData)) GDALSetRasterNoDataValue(band, noData);
    if (regions.empty()) regions.push_back({0, 0, grid.columns, grid.rows});
    for (const Region& region : regions) {
      if (region.columns == 0 || region.rows == 0) continue;
      std::vector<float> heights(static_cast<std::size_t>(region.rows) * region.columns);
      for (int r = 0; r < region.rows; ++r) {
        for (int c = 0; c < region.columns; ++c) {
          heights[static_cast<std::size_t>(r) * region.columns + c] = heightM(region.row0 + r, region.column0 + c);
        }
      }
      EXPECT_EQ(CE_None, GDALRasterIO(band, GF_Write, region.column0, region.row0, region.columns, region.rows,
                                      heights.data(), region.columns, region.rows, GDT_Float32, 0, 0));
    }
    GDALClose(ds);
    return path;
  }

  static CRefraction StandardAir() {
    CRefraction air;
    air.SetPressure(101.325);
    air.SetTemperature(288.15);
    return air;
  }

  // The message with which the tiles, opened and read around the place, are
  // refused; empty where they are not.
  static std::string Refusal(const std::vector<std::string>& paths, double latitude = 0.0, double longitude = 0.0) {
    try {
      CElevationModel model(paths);
      model.ReadAround(latitude, longitude, 50.0);
    } catch (const CSkylineError& error) {
      return error.what();
    }
    return {};
  }

  static std::filesystem::path s_folder;
};
std::filesystem::path TileFiles::s_folder;

// A listener on the loopback address that counts the connections made to it.
class CListener {
 public:
  CListener() {
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(m_socket, 16) == 0 &&
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      m_port = ntohs(address.sin_port);
    }
  }
  ~CListener() { close(m_socket); }
  CListener(const CListener&) = delete;
  CListener& operator=(const CListener&) = delete;
  int Port() const { return m_port; }
  // Whether a connection waits to be accepted.
  bool Called() const {
    pollfd waiting{m_socket, POLLIN, 0};
    return poll(&waiting, 1, 0) == 1;
  }

 private:
  int m_socket = -1;
  int m_port = 0;
};

// A virtual raster whose band is the raw bytes of a file.
std::string RawVrt(const std::string& file) {
  return "<VRTDataset rasterXSize=\"64\" rasterYSize=\"64\">\n"
         "  <GeoTransform>11.0, 0.01, 0.0, 48.0, 0.0, -0.01</GeoTransform>\n"
         "  <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
         "    <SourceFilename relativetoVRT=\"0\">" +
         file +
         "</SourceFilename>\n"
         "  </VRTRasterBand>\n"
         "</VRTDataset>\n";
}

// A virtual raster whose band comes from another dataset.
std::string SourceVrt(const std::string& source) {
  return "<VRTDataset rasterXSize=\"64\" rasterYSize=\"64\">\n"
         "  <GeoTransform>11.0, 0.01, 0.0, 48.0, 0.0, -0.01</GeoTransform>\n"
         "  <VRTRasterBand dataType=\"Float32\" band=\"1\">\n"
         "    <SimpleSource><SourceFilename relativeToVRT=\"0\">" +
         source +
         "</SourceFilename><SourceBand>1</SourceBand></SimpleSource>\n"
         "  </VRTRasterBand>\n"
         "</VRTDataset>\n";
}

TEST_F(TileFiles, NamesAndFilesThatAreNoTileAreRefusedAndNothingTheyNameIsOpened) {
  // A file standing for /etc/shadow, watched for anything that opens it, and
  // an address on this machine, watched for anything that calls it.
  const std::string secret = Write("secret", std::string(8192, 'x'));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, secret.c_str(), IN_OPEN | IN_ACCESS), 0);
  const CListener listener;
  ASSERT_NE(0, listener.Port());
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/N47E011.tif";
  const std::string plain =
      WriteGeoTiff("plain.tif", {11.0, 48.0, 0.01, 20, 20}, Wkt(4326), [](int, int) { return 500.0f; });
  const std::string fifo = Path("pipe");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::filesystem::create_directories(s_folder / "folder");
  struct Case {
    const char* name;
    std::string path;
    const char* said;
  };
  const Case cases[] = {
      {"a memory address", "MEM:::DATAPOINTER=0x1000,PIXELS=100,LINES=100,DATATYPE=Byte", "a GDAL driver's own syntax"},
      {"a driver's syntax over a file", "GTIFF_DIR:1:" + plain, "a GDAL driver's own syntax"},
      {"GDAL's network file system", "/vsicurl/" + url, "GDAL's virtual file systems"},
      {"GDAL's memory file system", "/vsimem/N47E011.tif", "GDAL's virtual file systems"},
      {"a virtual raster over /etc/shadow", Write("shadow.vrt", RawVrt("/etc/shadow")), "a virtual raster"},
      {"a virtual raster over a file", Write("secret.vrt", RawVrt(secret)), "a virtual raster"},
      {"the same by a GeoTIFF's name", Write("N47E011.tif", RawVrt(secret)), "a virtual raster"},
      {"a virtual raster over the network", Write("remote.vrt", SourceVrt("/vsicurl/" + url)), "a virtual raster"},
      {"the same by a GeoTIFF's name", Write("remote.tif", SourceVrt("/vsicurl/" + url)), "a virtual raster"},
      {"a named pipe", fifo, "not a regular file"},
      {"a folder", Path("folder"), "not a regular file"},
      {"a zipped tile", Write("N47E011.hgt.zip", "PK\x03\x04"), "unzip"},
  };
  // A pipe waits for a writer that never comes, and a request for an answer
  // from the listener, which never answers: a hang ends the test.
  alarm(60);
  CPLSetThreadLocalConfigOption("GDAL_HTTP_TIMEOUT", "5");
  for (const Case& c : cases) {
    const std::string said = Refusal({c.path});
    EXPECT_NE(std::string::npos, said.find(c.said)) << c.name << ": " << said;
    EXPECT_NE(std::string::npos, said.find(c.path)) << c.name << ": the file is named: " << said;
  }

  // Past the names, GDAL itself as the tile reader set it up fetches nothing.
  VSIStatBufL stat;
  EXPECT_NE(0, VSIStatL(("/vsicurl/" + url).c_str(), &stat));
  CPLPushErrorHandler(CPLQuietErrorHandler);
  GDALDatasetH remote = GDALOpenEx(("/vsicurl/" + url).c_str(), GDAL_OF_RASTER, nullptr, nullptr, nullptr);
  CPLPopErrorHandler();
  EXPECT_EQ(nullptr, remote);
  if (remote != nullptr) GDALClose(remote);
  CPLHTTPResult* fetched = CPLHTTPFetch(url.c_str(), nullptr);
  ASSERT_NE(nullptr, fetched);
  EXPECT_NE(0, fetched->nStatus);
  CPLHTTPDestroyResult(fetched);
  CPLSetThreadLocalConfigOption("GDAL_HTTP_TIMEOUT", nullptr);
  alarm(0);

  EXPECT_FALSE(listener.Called()) << "a request was sent to the address a tile named";
  inotify_event event;
  EXPECT_LT(read(watch, &event, sizeof event), 0) << "the file a tile named was opened";
  // Both watches see what they watch for.
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(listener.Port()));
  ASSERT_EQ(0, connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address));
  EXPECT_TRUE(listener.Called());
  close(caller);
  close(open(secret.c_str(), O_RDONLY));
  EXPECT_GT(read(watch, &event, sizeof event), 0);
  close(watch);
}

TEST_F(TileFiles, TilesNotInTheEarthsLatitudeAndLongitudeOrCutShortSayWhy) {
  const auto flat = [](int, int) { return 500.0f; };
  const Cells near{11.0, 48.0, 0.01, 20, 20};
  const std::string mars = WriteGeoTiff(
      "mars.tif", near,
      "GEOGCS[\"Mars 2000\",DATUM[\"D_Mars_2000\",SPHEROID[\"Mars_2000_IAU_IAG\",3396190.0,169.894447223612]],"
      "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]",
      flat);
  // NTF (Paris): longitudes from the Paris meridian, in grads.
  const std::string paris = WriteGeoTiff("paris.tif", {0.0, 50.0, 0.01, 20, 20}, Wkt(4807), flat);
  // Metres of a projected grid that names no coordinate system.
  const std::string metres = WriteGeoTiff("metres.tif", {400000.0, 5000000.0, 30.0, 20, 20}, "", flat);
  // All in one block of 100 MB, of which no byte is stored.
  const std::string oneBlock = WriteGeoTiff("one-block.tif", {11.0, 48.0, 0.0001, 5000, 5000}, Wkt(4326), flat,
                                            {{0, 0, 0, 0}}, {"COMPRESS=DEFLATE", "BLOCKYSIZE=5000", "SPARSE_OK=TRUE"});
  // 400 bands interleaved post by post in blocks of 100 rows: 400 KB a
  // band's block, 160 MB the block GDAL reads; no byte of it is stored.
  const std::string interleaved = Path("interleaved.tif");
  {
    const char* options[] = {"INTERLEAVE=PIXEL", "BLOCKYSIZE=100", "SPARSE_OK=TRUE", "COMPRESS=DEFLATE", nullptr};
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), interleaved.c_str(), 2000, 100, 400, GDT_Int16,
                                 const_cast<char**>(options));
    ASSERT_NE(nullptr, ds);
    double transform[6] = {11.0, 0.0005, 0.0, 48.0, 0.0, -0.0005};
    GDALSetGeoTransform(ds, transform);
    GDALSetProjection(ds, Wkt(4326).c_str());
    GDALClose(ds);
  }
  // Its heights' last half cut off: the header is whole, the reading fails.
  const std::string cut = WriteGeoTiff("cut.tif", {11.0, 48.0, 0.01, 100, 100}, Wkt(4326), flat);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 20000);
  // An SRTM tile of one arc second cut at half: as many bytes as posts.
  const std::string half = Path("N47E011.hgt");
  std::ofstream(half, std::ios::binary).put('\0');
  std::filesystem::resize_file(half, 3601u * 3601u);
  const std::string floats = (s_folder / "folder-floats").string();
  std::filesystem::create_directories(floats);
  const std::string fourBytes = floats + "/N47E011.hgt";
  std::ofstream(fourBytes, std::ios::binary).put('\0');
  std::filesystem::resize_file(fourBytes, 3601u * 3601u * 4u);
  struct Case {
    const char* name;
    std::string path;
    const char* said;
  };
  const Case cases[] = {
      {"Mars", mars, "a body of 3396 km radius, not the Earth"},
      {"from the Paris meridian", paris, "from the meridian of Paris"},
      {"metres taken for degrees", metres, "past the poles"},
      {"one block of the whole", oneBlock, "blocks of 5000 by 5000 posts"},
      {"a block of many bands", interleaved, "blocks of 2000 by 100 posts of 400 bands"},
      {"a GeoTIFF cut short", cut, "cannot read the heights of the elevation model"},
      {"an SRTM tile cut at half", half, "holds 12967201 bytes"},
      {"an SRTM tile of floats", fourBytes, "holds 51868804 bytes"},
  };
  for (const Case& c : cases) {
    const std::string said = Refusal({c.path}, 47.9, 11.1);
    EXPECT_NE(std::string::npos, said.find(c.said)) << c.name << ": " << said;
    EXPECT_NE(std::string::npos, said.find(c.path)) << c.name << ": the file is named: " << said;
  }
  // The whole SRTM tile is read.
  std::filesystem::resize_file(half, 3601u * 3601u * 2u);
  EXPECT_EQ("", Refusal({half}, 47.5, 11.5));
}

TEST_F(TileFiles, AHeightThatIsNoNumberHoldsNoData) {
  const Cells grid{0.0, 1.0, 0.01, 100, 100};
  // Row 50, column 50 infinite; row 20, column 20 the no-data value; row 80,
  // column 80 not a number; the rest a plain at 200 m.
  const std::string path = WriteGeoTiff(
      "voids.tif", grid, Wkt(4326),
      [](int r, int c) {
        if (r == 50 && c == 50) return std::numeric_limits<float>::infinity();
        if (r == 20 && c == 20) return -9999.0f;
        if (r == 80 && c == 80) return std::numeric_limits<float>::quiet_NaN();
        return 200.0f;
      },
      {}, {}, -9999.0);
  CElevationModel model({path});
  // The posts stand at the cells' centres.
  const auto latitude = [&](int r) { return grid.north - (r + 0.5) * grid.spacing; };
  const auto longitude = [&](int c) { return grid.west + (c + 0.5) * grid.spacing; };
  struct Case {
    const char* name;
    double lat, lon;
    bool holds;
  };
  const Case cases[] = {{"an infinite height", latitude(50), longitude(50) + 0.003, true},
                        {"the no-data value", latitude(20) - 0.004, longitude(20), true},
                        {"not a number", latitude(80), longitude(80), true},
                        {"outside the tile", 1.5, 0.5, false}};
  for (const Case& c : cases) {
    SkylineSettings settings;
    settings.azimuthStepDeg = 90.0;
    try {
      ComputeSkyline(model, c.lat, c.lon, 0.002, StandardAir(), settings);
      ADD_FAILURE() << c.name << ": computed without a complaint";
    } catch (const CSkylineError& error) {
      const std::string said = error.what();
      EXPECT_NE(std::string::npos, said.find("holds no height at the observer's place")) << c.name << ": " << said;
      EXPECT_NE(std::string::npos, said.find(c.holds ? "holds no data" : "no tile covers it"))
          << c.name << ": " << said;
    }
    EXPECT_EQ(c.holds, model.Holds(c.lat, c.lon)) << c.name;
    EXPECT_TRUE(std::isnan(model.HeightKm(c.lat, c.lon))) << c.name;
  }
  // Two cells from the infinite post the plain is known.
  model.ReadAround(latitude(52), longitude(52), 1.0);
  EXPECT_DOUBLE_EQ(0.2, model.HeightKm(latitude(52), longitude(52)));
}

// A cone 1200 m high on a plain 100 m high, 20 km from the place, seen from
// 2 m above the plain: from one tile cut around the place, a whole-Earth
// grid of -180 to 180 degrees and one of 0 to 360, each of cells of 30 arc
// seconds and the same heights (each cell's height is made from its own
// indices, counted from Greenwich, alike in every grid), written only near
// the place.
TEST_F(TileFiles, GridsRoundTheEarthGiveTheSkylineOfTheTileCutAroundThePlace) {
  constexpr int kTurn = 43200;  // cells of 30 arc seconds in a turn
  constexpr double kSpacing = 360.0 / kTurn;
  struct Place {
    const char* name;
    double latitude, longitude;  // the place
    double coneLatitude, coneLongitude;
  };
  // Near the meridian, the cone across it; near the antimeridian, the same.
  const Place places[] = {{"west of Greenwich", 45.3, -0.02, 45.35, 0.2},
                          {"west of the antimeridian", -20.4, 179.98, -20.45, -179.83}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    // The cell's height from its row from the north pole and its column
    // east from Greenwich (0 .. kTurn - 1).
    const auto heightM = [&](int row, int column) {
      const double lat = 90.0 - (row + 0.5) * kSpacing;
      const double lon = (column + 0.5) * kSpacing;
      const double east = std::remainder(lon - place.coneLongitude, 360.0) * 111.32 * std::cos(lat * kDegToRad);
      const double north = (lat - place.coneLatitude) * 110.57;
      return static_cast<float>(100.0 + std::fmax(0.0, 1200.0 * (1.0 - std::hypot(east, north) / 8.0)));
    };
    // The cells within a degree of the place, in rows from the pole and
    // columns from Greenwich (the first one west of it may be negative).
    const int row0 = static_cast<int>(std::floor((90.0 - place.latitude - 1.0) / kSpacing));
    const int column0 = static_cast<int>(std::floor((place.longitude - 1.0) / kSpacing));
    const int size = static_cast<int>(2.0 / kSpacing);
    const auto fromGreenwich = [&](int column) { return ((column % kTurn) + kTurn) % kTurn; };
    // The part written of a whole-Earth grid whose column 0 lies `shift`
    // columns east of Greenwich, cut in two where it crosses the grid's seam.
    const auto near = [&](int shift) {
      const int first = ((column0 - shift) % kTurn + kTurn) % kTurn;
      std::vector<Region> regions{{first, row0, std::min(size, kTurn - first), size}};
      if (first + size > kTurn) regions.push_back({0, row0, first + size - kTurn, size});
      return regions;
    };
    const std::vector<const char*> sparse = {"TILED=YES", "SPARSE_OK=TRUE", "COMPRESS=DEFLATE"};
    const std::string tag = std::to_string(&place - places);
    const std::string cut =
        WriteGeoTiff("cut" + tag + ".tif", {column0 * kSpacing, 90.0 - row0 * kSpacing, kSpacing, size, size},
                     Wkt(4326), [&](int r, int c) { return heightM(row0 + r, fromGreenwich(column0 + c)); });
    const std::string west = WriteGeoTiff(
        "earth-180-" + tag + ".tif", {-180.0, 90.0, kSpacing, kTurn, kTurn / 2}, Wkt(4326),
        [&](int r, int c) { return heightM(r, fromGreenwich(c - kTurn / 2)); }, near(-kTurn / 2), sparse);
    const std::string east = WriteGeoTiff("earth-360-" + tag + ".tif", {0.0, 90.0, kSpacing, kTurn, kTurn / 2},
                                          Wkt(4326), heightM, near(0), sparse);
    SkylineSettings settings;
    settings.azimuthStepDeg = 1.0;
    CElevationModel cutModel({cut});
    const Skyline expected = ComputeSkyline(cutModel, place.latitude, place.longitude, 0.002, StandardAir(), settings);
    EXPECT_NEAR(0.1, expected.groundHeightKm, 1e-9);
    // The cone rises above the plain's horizon.
    double highest = -1.0;
    for (const SkylineDirection& d : expected.directions) highest = std::fmax(highest, d.elevation);
    EXPECT_GT(highest, 0.03);
    for (const std::string& path : {west, east}) {
      SCOPED_TRACE(path);
      CElevationModel model({path});
      const Skyline skyline = ComputeSkyline(model, place.latitude, place.longitude, 0.002, StandardAir(), settings);
      // Only the posts around the place are held: no more than the cut tile's.
      EXPECT_LE(model.PostsHeld(), static_cast<std::size_t>(size) * size);
      ASSERT_EQ(expected.directions.size(), skyline.directions.size());
      EXPECT_NEAR(expected.groundHeightKm, skyline.groundHeightKm, 1e-12);
      for (std::size_t j = 0; j < skyline.directions.size(); ++j) {
        const SkylineDirection& a = expected.directions[j];
        const SkylineDirection& b = skyline.directions[j];
        EXPECT_NEAR(a.elevation, b.elevation, 1e-12) << a.azimuthDeg;
        EXPECT_NEAR(a.airlessElevation, b.airlessElevation, 1e-12) << a.azimuthDeg;
        // The crossings of the cells' edges are found in each grid's own
        // numbering of its posts: the same points to rounding (10 um).
        EXPECT_TRUE(std::fabs(a.distanceKm - b.distanceKm) < 1e-8 ||
                    (std::isnan(a.distanceKm) && std::isnan(b.distanceKm)))
            << a.azimuthDeg << ": " << a.distanceKm << " and " << b.distanceKm;
      }
      // Across the grid's seam, and across the meridian of the place's
      // other side, heights are known and the same.
      for (const double lon : {179.999, -179.999, 180.0, -180.0, 0.0, 0.001, -0.001, 359.999}) {
        const double lat = place.latitude;
        const double want = cutModel.HeightKm(lat, lon);
        if (std::isnan(want)) continue;  // not near this place
        EXPECT_NEAR(want, model.HeightKm(lat, lon), 1e-12) << lon;
      }
    }
  }
}

}  // namespace
}  // namespace tarvek
