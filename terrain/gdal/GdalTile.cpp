#include "terrain/gdal/GdalTile.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
#include <fcntl.h>
#include <gdal.h>
#include <gdal_frmts.h>
#include <ogr_srs_api.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <numbers>
#include <string_view>

namespace tarvek {

namespace {

// GDAL reads a file block by block, each block whole: a file kept in blocks
// larger than this (one compressed block of the whole raster, say) cannot be
// read in part, and is refused.
constexpr double kMostBlockBytes = 64.0 * 1024.0 * 1024.0;
// GDAL's cache of the blocks it has read, bytes.
constexpr GIntBig kBlockCacheBytes = 16 << 20;
// The Earth's equatorial radius lies between these, m, on every ellipsoid
// and sphere made for it; no other body of the solar system comes near (Venus
// 6051.8 km, Mars 3396.2 km).
constexpr double kLeastEarthRadiusM = 6.35e6;
constexpr double kGreatestEarthRadiusM = 6.40e6;
// How far past a pole a post may stand, degrees: rounding in a global grid.
constexpr double kPoleSlackDeg = 1e-6;
// The longitudes a tile may span, degrees from Greenwich: from a turn west
// to a turn east (a grid of 0 to 360 degrees, or one that runs on past 180).
constexpr double kFarthestLongitudeDeg = 360.0;

// Every request GDAL's HTTP client would make is refused here.
CPLHTTPResult* RefuseRequest(const char*, CSLConstList, GDALProgressFunc, void*, CPLHTTPFetchWriteFunc, void*, void*) {
  auto* result = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
  result->nStatus = 1;
  result->pszErrBuf = CPLStrdup("a tile reads nothing from the network");
  return result;
}

// GDAL, set up once for the process, reads what one file holds and nothing
// beyond it: no listing of its folder for side-car files (overviews, masks,
// world files, .aux.xml), its georeferencing from inside the file alone, no
// raw file of a virtual raster, and no address on the network (the network
// file systems, /vsicurl/ and those built on it, open only the one name
// allowed, which is none of theirs; every request of GDAL's HTTP client is
// refused; PROJ fetches no grid). Only the GeoTIFF and SRTM drivers are
// registered; GDAL's plug-in folder and configuration files are never read.
void SetUpGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    CPLSetConfigOption("GDAL_GEOREF_SOURCES", "INTERNAL");
    CPLSetConfigOption("GDAL_VRT_ENABLE_RAWRASTERBAND", "NO");
    CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_FILENAME", "none");
    CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", "none");
    CPLHTTPSetFetchCallback(RefuseRequest, nullptr);
    OSRSetPROJEnableNetwork(FALSE);
    GDALSetCacheMax64(kBlockCacheBytes);
    GDALRegister_GTiff();
    GDALRegister_SRTMHGT();
  });
}

// GDAL's last message, or a general one.
std::string LastGdalMessage(const char* otherwise) {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr && *message != '\0' ? message : otherwise;
}

// Silences GDAL's printing while a tile is opened or read: its messages go
// into ours.
class CQuietGdal {
 public:
  CQuietGdal() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  ~CQuietGdal() { CPLPopErrorHandler(); }
  CQuietGdal(const CQuietGdal&) = delete;
  CQuietGdal& operator=(const CQuietGdal&) = delete;
};

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

const char* const kVrtRefused =
    " is a virtual raster (.vrt): a list of other files for GDAL to open. Tarvek reads only GeoTIFF and SRTM "
    "tiles themselves; give the tiles it lists";

// Why the name is none that GDAL may see, or empty: GDAL reads some names as
// other than a file's path.
std::string NameProblem(const std::string& path) {
  const std::string named = "the elevation model " + path;
  if (path.empty()) return "an empty name is no elevation model";
  if (path.size() >= 4 && std::equal(path.begin(), path.begin() + 4, "/vsi",
                                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
    return named + " is a name of GDAL's virtual file systems, not the path of a file";
  }
  // "MEM:::...", "GTIFF_DIR:2:file.tif": a driver's own syntax.
  const std::size_t colon = path.find(':');
  if (colon != std::string::npos && colon < path.find('/')) {
    return named +
           " reads as a GDAL driver's own syntax (NAME:...), not the path of a file; to name a file whose "
           "name holds a colon, give its folder too (./" +
           path + ")";
  }
  if (EndsWithNoCase(path, ".vrt")) return named + kVrtRefused;
  if (EndsWithNoCase(path, ".zip")) return named + " is zipped; unzip the tile first";
  return {};
}

// Closes a file descriptor at the end of a scope.
class CFileDescriptor {
 public:
  explicit CFileDescriptor(int fd) : m_fd(fd) {}
  ~CFileDescriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

struct DatasetCloser {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
using DatasetPtr = std::unique_ptr<void, DatasetCloser>;

class CGdalTile final : public CTileFile {
 public:
  CGdalTile(std::string path, DatasetPtr dataset, const TileGrid& grid)
      : m_path(std::move(path)), m_dataset(std::move(dataset)), m_grid(grid) {
    m_band = GDALGetRasterBand(m_dataset.get(), 1);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(m_band, &hasNoData);
    m_hasNoData = hasNoData != 0;
    m_noData = static_cast<float>(noData);
  }

  const TileGrid& Grid() const override { return m_grid; }

  bool Read(std::size_t row0, std::size_t rows, std::size_t column0, std::size_t columns, float* heights,
            std::size_t stride, std::string& why) override {
    if (rows == 0 || columns == 0) return true;
    if (row0 + rows > m_grid.rows || column0 + columns > m_grid.columns || stride < columns ||
        stride > static_cast<std::size_t>(std::numeric_limits<int>::max()) / sizeof(float)) {
      why = "a window beyond the posts of the elevation model " + m_path + " was asked for";
      return false;
    }
    const CQuietGdal quiet;
    if (GDALRasterIO(m_band, GF_Read, static_cast<int>(column0), static_cast<int>(row0), static_cast<int>(columns),
                     static_cast<int>(rows), heights, static_cast<int>(columns), static_cast<int>(rows), GDT_Float32, 0,
                     static_cast<int>(stride * sizeof(float))) != CE_None) {
      why = "cannot read the heights of the elevation model " + m_path + ": " + LastGdalMessage("a read error");
      return false;
    }
    for (std::size_t r = 0; r < rows; ++r) {
      float* row = heights + r * stride;
      for (std::size_t c = 0; c < columns; ++c) {
        if ((m_hasNoData && row[c] == m_noData) || !std::isfinite(row[c])) {
          row[c] = std::numeric_limits<float>::quiet_NaN();
        }
      }
    }
    return true;
  }

 private:
  std::string m_path;
  DatasetPtr m_dataset;
  GDALRasterBandH m_band = nullptr;
  TileGrid m_grid;
  bool m_hasNoData = false;
  float m_noData = 0.0f;
};

// Why an SRTM tile is not one, or empty. An SRTM tile holds 2-byte heights,
// 1201 posts a side (three arc seconds) or 3601 (one arc second; 1801 across
// far north and south); GDAL's SRTM driver takes some other sizes for other
// things (a water mask of 1 byte a post, floats), which are no heights.
std::string SrtmProblem(const std::string& path, GDALDatasetH ds, off_t bytes) {
  const long long columns = GDALGetRasterXSize(ds);
  const long long rows = GDALGetRasterYSize(ds);
  const bool sized = (rows == 1201 && columns == 1201) || (rows == 3601 && (columns == 3601 || columns == 1801));
  const bool heights = GDALGetRasterDataType(GDALGetRasterBand(ds, 1)) == GDT_Int16;
  if (sized && heights && bytes == rows * columns * 2) return {};
  return "the SRTM tile " + path + " holds " + std::to_string(static_cast<long long>(bytes)) +
         " bytes; an SRTM tile holds heights of 2 bytes a post, 1201 by 1201 posts (2884802 bytes) or 3601 by 3601 "
         "(25934402 bytes; 1801 by 3601 far north and south): this one is cut short, or holds no heights";
}

// Why the coordinate system is not the Earth's latitude and longitude in
// degrees from Greenwich, or empty. A tile that names no coordinate system
// is taken as WGS 84's latitude and longitude.
std::string CoordinateProblem(const std::string& path, GDALDatasetH ds) {
  OGRSpatialReferenceH srs = GDALGetSpatialRef(ds);
  if (srs == nullptr) return {};
  const std::string named = "the elevation model " + path;
  if (!OSRIsGeographic(srs)) {
    return named + " is not in latitude and longitude; give it in geographic coordinates (WGS 84)";
  }
  OGRErr error = OGRERR_NONE;
  const double radius = OSRGetSemiMajor(srs, &error);
  if (error != OGRERR_NONE || !(radius >= kLeastEarthRadiusM && radius <= kGreatestEarthRadiusM)) {
    return named + " is in the latitude and longitude of a body of " + std::to_string(std::lround(radius * 0.001)) +
           " km radius, not the Earth";
  }
  char* meridian = nullptr;
  if (const double from = OSRGetPrimeMeridian(srs, &meridian); from != 0.0) {
    return named + " counts its longitudes from the meridian of " + (meridian != nullptr ? meridian : "?") +
           ", not Greenwich's; give it in WGS 84";
  }
  char* unit = nullptr;
  const double radians = OSRGetAngularUnits(srs, &unit);
  if (!(std::fabs(radians - std::numbers::pi / 180.0) <= 1e-12)) {
    return named + " gives its latitude and longitude in " + (unit != nullptr ? unit : "?") +
           ", not degrees; give it in WGS 84";
  }
  return {};
}

}  // namespace

std::unique_ptr<CTileFile> OpenGdalTile(const std::string& path, std::string& why) {
  SetUpGdal();
  if (why = NameProblem(path); !why.empty()) return nullptr;
  const std::string named = "the elevation model " + path;
  // A regular file, opened without waiting: a pipe would wait for a writer.
  struct stat before {};
  if (stat(path.c_str(), &before) != 0) {
    why = "cannot read " + named + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(before.st_mode)) {
    why = named + " is not a regular file (a folder, a pipe or a device is no tile)";
    return nullptr;
  }
  const CFileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (file.Get() < 0 || fstat(file.Get(), &opened) != 0) {
    why = "cannot read " + named + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino) {
    why = named + " changed while it was opened";
    return nullptr;
  }
  // A virtual raster under another name, by the mark GDAL knows it by.
  char head[1024];
  const ssize_t got = pread(file.Get(), head, sizeof head, 0);
  if (got > 0 && std::string_view(head, static_cast<std::size_t>(got)).find("<VRTDataset") != std::string_view::npos) {
    why = named + kVrtRefused;
    return nullptr;
  }

  const CQuietGdal quiet;
  const char* const drivers[] = {"GTiff", "SRTMHGT", nullptr};
  const char* const noSiblings[] = {nullptr};
  DatasetPtr dataset(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, nullptr, noSiblings));
  if (!dataset) {
    why = "cannot read " + named + ": " +
          LastGdalMessage("it is neither a GeoTIFF nor an SRTM tile (such as N47E011.hgt), the two kinds Tarvek reads");
    return nullptr;
  }
  GDALDatasetH ds = dataset.get();
  // What GDAL opened is still the file checked above.
  struct stat after {};
  if (stat(path.c_str(), &after) != 0 || after.st_dev != opened.st_dev || after.st_ino != opened.st_ino) {
    why = named + " changed while it was opened";
    return nullptr;
  }
  if (GDALGetRasterCount(ds) < 1) {
    why = named + " holds no band of heights";
    return nullptr;
  }
  if (std::strcmp(GDALGetDriverShortName(GDALGetDatasetDriver(ds)), "SRTMHGT") == 0) {
    if (why = SrtmProblem(path, ds, opened.st_size); !why.empty()) return nullptr;
  }
  double transform[6];
  if (GDALGetGeoTransform(ds, transform) != CE_None) {
    why = named + " does not say where on the Earth it lies";
    return nullptr;
  }
  if (transform[2] != 0.0 || transform[4] != 0.0 || transform[1] == 0.0 || transform[5] == 0.0) {
    why = named + " is rotated against the meridians; its rows must run along the parallels";
    return nullptr;
  }
  if (why = CoordinateProblem(path, ds); !why.empty()) return nullptr;
  TileGrid grid;
  grid.columns = static_cast<std::size_t>(GDALGetRasterXSize(ds));
  grid.rows = static_cast<std::size_t>(GDALGetRasterYSize(ds));
  if (grid.columns < 2 || grid.rows < 2) {
    why = named + " holds fewer than two posts a side";
    return nullptr;
  }
  // The posts stand at the centres of GDAL's cells.
  grid.longitudeStep = transform[1];
  grid.latitudeStep = transform[5];
  grid.longitude0 = transform[0] + 0.5 * transform[1];
  grid.latitude0 = transform[3] + 0.5 * transform[5];
  const double lastLatitude = grid.latitude0 + static_cast<double>(grid.rows - 1) * grid.latitudeStep;
  const double lastLongitude = grid.longitude0 + static_cast<double>(grid.columns - 1) * grid.longitudeStep;
  if (!(std::fabs(grid.latitude0) <= 90.0 + kPoleSlackDeg && std::fabs(lastLatitude) <= 90.0 + kPoleSlackDeg)) {
    why = named + " has posts from latitude " + std::to_string(grid.latitude0) + " to " + std::to_string(lastLatitude) +
          " degrees, past the poles: it is not in the Earth's latitude and longitude";
    return nullptr;
  }
  if (!(std::fabs(grid.longitude0) <= kFarthestLongitudeDeg && std::fabs(lastLongitude) <= kFarthestLongitudeDeg)) {
    why = named + " has posts from longitude " + std::to_string(grid.longitude0) + " to " +
          std::to_string(lastLongitude) + " degrees, more than a turn from Greenwich";
    return nullptr;
  }
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  const GDALDataType type = GDALGetRasterDataType(band);
  if (GDALDataTypeIsComplex(type) != 0) {
    why = named + " holds complex numbers, not heights";
    return nullptr;
  }
  int blockColumns = 0;
  int blockRows = 0;
  GDALGetBlockSize(band, &blockColumns, &blockRows);
  // Where the bands are interleaved post by post, a block holds every band's
  // values and is read whole: its size counts them all.
  const char* interleave = GDALGetMetadataItem(ds, "INTERLEAVE", "IMAGE_STRUCTURE");
  const int bands = interleave != nullptr && std::string_view(interleave) == "PIXEL" ? GDALGetRasterCount(ds) : 1;
  const double blockBytes =
      static_cast<double>(blockColumns) * blockRows * GDALGetDataTypeSizeBytes(type) * std::max(bands, 1);
  if (blockBytes > kMostBlockBytes) {
    why = named + " keeps its heights in blocks of " + std::to_string(blockColumns) + " by " +
          std::to_string(blockRows) + " posts" + (bands > 1 ? " of " + std::to_string(bands) + " bands" : "") + " (" +
          std::to_string(std::lround(blockBytes / 1048576.0)) +
          " MB each), too large to read a part of it by; write it tiled (gdal_translate -co TILED=YES)";
    return nullptr;
  }
  why.clear();
  return std::make_unique<CGdalTile>(path, std::move(dataset), grid);
}

}  // namespace tarvek
