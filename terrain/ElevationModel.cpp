/*
 * Loads rasters through GDAL into memory and answers height queries from them. The constructor
 * either accepts every path or throws, so a finished model has at least one tile, each with two or
 * more posts a side and non-zero steps; the interpolation in HeightM relies on this. Missing
 * heights become NaN on loading, and NaN then carries "unknown" through HeightM to HeightKm, which
 * moves on to the next tile.
 */
#include "terrain/ElevationModel.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "terrain/SkylineProfile.h"

namespace tarvek {

namespace {

// GDAL's drivers are registered once for the process.
void RegisterDrivers() {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's last message, or a general one.
std::string LastGdalMessage(const char* otherwise) {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr && *message != '\0' ? message : otherwise;
}

// GDAL's dataset handle is a plain void pointer, so unique_ptr needs this deleter. It closes the
// dataset at the end of each turn of the loop and on every throw within it.
struct DatasetCloser {
  void operator()(void* dataset) const { GDALClose(dataset); }
};

// Silences GDAL's printing while a tile is read: its messages go into ours.
class CQuietGdal {
 public:
  CQuietGdal() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clears any earlier error, so that LastGdalMessage cannot report one left from before this
    // load.
    CPLErrorReset();
  }
  ~CQuietGdal() { CPLPopErrorHandler(); }
  // Each object pops the one handler it pushed; a copy would pop a second one that belongs to
  // somebody else.
  CQuietGdal(const CQuietGdal&) = delete;
  CQuietGdal& operator=(const CQuietGdal&) = delete;
};

}  // namespace

CElevationModel::CElevationModel(const std::vector<std::string>& paths) {
  RegisterDrivers();
  if (paths.empty()) throw CSkylineError("no elevation model given");
  const CQuietGdal quiet;
  for (const std::string& path : paths) {
    const std::unique_ptr<void, DatasetCloser> dataset(GDALOpen(path.c_str(), GA_ReadOnly));
    if (!dataset) {
      throw CSkylineError("cannot read the elevation model " + path + ": " +
                          LastGdalMessage("not a raster that GDAL knows"));
    }
    GDALDatasetH ds = dataset.get();
    if (GDALGetRasterCount(ds) < 1) throw CSkylineError("the elevation model " + path + " holds no band of heights");
    double transform[6];
    if (GDALGetGeoTransform(ds, transform) != CE_None) {
      throw CSkylineError("the elevation model " + path + " does not say where on the Earth it lies");
    }
    // Elements 2 and 4 are the rotation terms. Elements 1 and 5 are the steps HeightM divides by,
    // so neither may be zero.
    if (transform[2] != 0.0 || transform[4] != 0.0 || transform[1] == 0.0 || transform[5] == 0.0) {
      throw CSkylineError("the elevation model " + path +
                          " is rotated against the meridians; its rows must run along the parallels");
    }
    // A raster that states no coordinate system is accepted and its numbers are taken as degrees;
    // only a stated system that is not geographic, or cannot be parsed, is refused.
    if (const char* wkt = GDALGetProjectionRef(ds); wkt != nullptr && *wkt != '\0') {
      OGRSpatialReferenceH srs = OSRNewSpatialReference(wkt);
      const bool geographic = srs != nullptr && OSRIsGeographic(srs);
      if (srs != nullptr) OSRDestroySpatialReference(srs);
      if (!geographic) {
        throw CSkylineError("the elevation model " + path +
                            " is not in latitude and longitude; give it in geographic coordinates (WGS 84)");
      }
    }
    Tile tile;
    tile.columns = static_cast<std::size_t>(GDALGetRasterXSize(ds));
    tile.rows = static_cast<std::size_t>(GDALGetRasterYSize(ds));
    if (tile.columns < 2 || tile.rows < 2) {
      throw CSkylineError("the elevation model " + path + " holds fewer than two posts a side");
    }
    // The posts stand at the centres of GDAL's cells.
    tile.longitudeStep = transform[1];
    tile.latitudeStep = transform[5];
    // The transform gives the outer corner of the first cell, hence the half step: a corner at 10
    // with a step of 0.5 puts column 0 at 10.25.
    tile.longitude0 = transform[0] + 0.5 * transform[1];
    tile.latitude0 = transform[3] + 0.5 * transform[5];
    tile.heights.resize(tile.rows * tile.columns);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    // The buffer has the size of the whole raster, so GDAL converts the values to float but does
    // not resample them.
    if (GDALRasterIO(band, GF_Read, 0, 0, static_cast<int>(tile.columns), static_cast<int>(tile.rows),
                     tile.heights.data(), static_cast<int>(tile.columns), static_cast<int>(tile.rows), GDT_Float32, 0,
                     0) != CE_None) {
      throw CSkylineError("cannot read the heights of the elevation model " + path + ": " +
                          LastGdalMessage("a read error"));
    }
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    if (hasNoData != 0) {
      // The heights were read as floats, so the marker is narrowed the same way before the exact
      // comparison. A marker that is itself NaN matches nothing here, but its posts already hold
      // NaN.
      const float missing = static_cast<float>(noData);
      for (float& h : tile.heights) {
        if (h == missing) h = std::numeric_limits<float>::quiet_NaN();
      }
    }
    const double spacing = std::fabs(tile.latitudeStep);
    if (m_tiles.empty() || spacing < m_dFinestSpacing) m_dFinestSpacing = spacing;
    m_tiles.push_back(std::move(tile));
  }
}

double CElevationModel::HeightM(const Tile& tile, double latitudeDeg, double longitudeDeg) {
  // The longitude within half a turn of the tile's first column.
  double longitude = longitudeDeg;
  if (longitude - tile.longitude0 >= 180.0) longitude -= 360.0;
  // For a tile starting at 179, a longitude of -179 becomes 181, two degrees east of the first
  // column.
  if (longitude - tile.longitude0 < -180.0) longitude += 360.0;
  // With row 0 in the north the step is negative and so is the difference, which makes the row
  // positive: from 48 with a step of -0.5, latitude 47.25 is row 1.5.
  const double row = (latitudeDeg - tile.latitude0) / tile.latitudeStep;
  const double column = (longitude - tile.longitude0) / tile.longitudeStep;
  const double lastRow = static_cast<double>(tile.rows - 1);
  const double lastColumn = static_cast<double>(tile.columns - 1);
  // Written as a negation so that a NaN coordinate fails it too, before the casts to an index
  // below.
  if (!(row >= 0.0 && row <= lastRow && column >= 0.0 && column <= lastColumn)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The cell whose corners surround the point; on the last post, the cell before it.
  const std::size_t r = std::min(static_cast<std::size_t>(row), tile.rows - 2);
  const std::size_t c = std::min(static_cast<std::size_t>(column), tile.columns - 2);
  const double u = row - static_cast<double>(r);
  const double v = column - static_cast<double>(c);
  const float* top = &tile.heights[r * tile.columns + c];
  const float* bottom = top + tile.columns;
  const double upper = top[0] + v * (top[1] - top[0]);
  const double lower = bottom[0] + v * (bottom[1] - bottom[0]);
  // One NaN corner makes the whole result NaN even where its weight is zero, since 0 times NaN is
  // NaN.
  return upper + u * (lower - upper);
}

double CElevationModel::HeightKm(double latitudeDeg, double longitudeDeg) const {
  for (const Tile& tile : m_tiles) {
    const double h = HeightM(tile, latitudeDeg, longitudeDeg);
    // A gap in an earlier tile is therefore filled from a later one that covers the point, and the
    // order of the paths sets the priority.
    if (!std::isnan(h)) return h * 0.001;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace tarvek
