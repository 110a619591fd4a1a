#include "terrain/ElevationModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <string>
#include <utility>

#include "terrain/SkylineProfile.h"
#include "terrain/TileReader.h"

namespace tarvek {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// The least radii of curvature of the WGS 84 ellipsoid, km: along the
// meridian, a (1 - e^2) (at the equator), and across it, a. Along a geodesic
// the latitude changes by at most ds / M and the longitude by at most
// ds / (N cos(latitude)), so these bound how far in latitude and longitude a
// point within a distance can lie.
constexpr double kLeastMeridianRadiusKm = 6335.439;
constexpr double kLeastNormalRadiusKm = 6378.137;
// The distance read around a place is taken this much longer, against
// rounding at the edge; one post more on every side covers the cells of the
// points at the edge.
constexpr double kReachSlack = 1e-3;
// The most heights held in memory at once: 1 GiB of floats.
constexpr std::size_t kMostPosts = std::size_t{1} << 28;
// How close one turn of longitude must come to a whole number of columns
// for a grid to go round the Earth, in parts of a column.
constexpr double kSeamSlack = 1e-6;

// The part of the Earth within a distance of a place: latitudes and the
// longitudes of a box that holds it.
struct Reach {
  double south;
  double north;
  bool allLongitudes;  // a pole lies within reach, or the box spans a turn
  double west;         // the box's western meridian, degrees
  double width;        // from there east, degrees (under a turn)
};

Reach ReachOf(double latitudeDeg, double longitudeDeg, double distanceKm) {
  const double km = distanceKm * (1.0 + kReachSlack);
  const double latitudes = km / kLeastMeridianRadiusKm / kDegree;
  Reach reach{latitudeDeg - latitudes, latitudeDeg + latitudes, true, 0.0, 360.0};
  const double farthest = std::max(std::fabs(reach.south), std::fabs(reach.north));
  if (farthest < 90.0) {
    const double longitudes = km / (kLeastNormalRadiusKm * std::cos(farthest * kDegree)) / kDegree;
    if (longitudes < 180.0) {
      reach.allLongitudes = false;
      reach.west = longitudeDeg - longitudes;
      reach.width = 2.0 * longitudes;
    }
  }
  return reach;
}

// The longitude within one turn from the grid's first column, the way its
// columns run: [longitude0, longitude0 + 360) eastward, or
// (longitude0 - 360, longitude0] westward.
double InFirstTurn(const TileGrid& grid, double longitudeDeg) {
  double longitude = longitudeDeg;
  if (std::fabs(longitude - grid.longitude0) > 720.0) {
    longitude = grid.longitude0 + std::remainder(longitude - grid.longitude0, 360.0);
  }
  if (grid.longitudeStep > 0.0) {
    while (longitude < grid.longitude0) longitude += 360.0;
    while (longitude >= grid.longitude0 + 360.0) longitude -= 360.0;
  } else {
    while (longitude > grid.longitude0) longitude -= 360.0;
    while (longitude <= grid.longitude0 - 360.0) longitude += 360.0;
  }
  return longitude;
}

// The columns of one turn where the grid goes round the Earth, or 0.
std::size_t PeriodOf(const TileGrid& grid) {
  const double step = std::fabs(grid.longitudeStep);
  const double period = std::round(360.0 / step);
  if (!(period >= 2.0 && period <= static_cast<double>(grid.columns))) return 0;
  if (std::fabs(period * step - 360.0) > kSeamSlack * step) return 0;
  return static_cast<std::size_t>(period);
}

bool SameGrid(const TileGrid& a, const TileGrid& b) {
  return a.latitude0 == b.latitude0 && a.longitude0 == b.longitude0 && a.latitudeStep == b.latitudeStep &&
         a.longitudeStep == b.longitudeStep && a.rows == b.rows && a.columns == b.columns;
}

// The whole posts from `first` to `last` (fractional, inclusive) that lie
// within [0, count), as [begin, end); empty where none do.
std::pair<std::size_t, std::size_t> PostsWithin(double first, double last, std::size_t count) {
  const double top = static_cast<double>(count) - 1.0;
  if (!(last >= 0.0 && first <= top)) return {0, 0};
  const auto begin = static_cast<std::size_t>(std::max(0.0, std::floor(first)));
  const auto end = static_cast<std::size_t>(std::min(top, std::ceil(last))) + 1;
  return {begin, end};
}

std::string Megabytes(std::size_t posts) {
  return std::to_string((posts * sizeof(float) + (1u << 20) - 1) >> 20) + " MB";
}

}  // namespace

CElevationModel::CElevationModel(const std::vector<std::string>& paths) {
  if (paths.empty()) throw CSkylineError("no elevation model given");
  for (const std::string& path : paths) {
    const std::unique_ptr<CTileFile> file = OpenTile(path);
    Tile tile;
    tile.path = path;
    tile.grid = file->Grid();
    tile.period = PeriodOf(tile.grid);
    const double spacing = std::fabs(tile.grid.latitudeStep);
    if (m_tiles.empty() || spacing < m_dFinestSpacing) m_dFinestSpacing = spacing;
    m_tiles.push_back(std::move(tile));
  }
}

CElevationModel::~CElevationModel() = default;

void CElevationModel::ReadAround(double latitudeDeg, double longitudeDeg, double distanceKm) {
  if (m_read && latitudeDeg == m_dReadLatitude && longitudeDeg == m_dReadLongitude && distanceKm == m_dReadDistance) {
    return;
  }
  m_read = false;
  for (Tile& tile : m_tiles) tile.windows.clear();
  if (!(std::isfinite(latitudeDeg) && std::isfinite(longitudeDeg) && distanceKm >= 0.0 && std::isfinite(distanceKm))) {
    throw CSkylineError("the place and the distance around it must be numbers");
  }
  const Reach reach = ReachOf(latitudeDeg, longitudeDeg, distanceKm);
  std::size_t held = 0;
  for (Tile& tile : m_tiles) {
    const TileGrid& grid = tile.grid;
    // The rows: one post more each way.
    const double southRow = (reach.south - grid.latitude0) / grid.latitudeStep;
    const double northRow = (reach.north - grid.latitude0) / grid.latitudeStep;
    const auto [row0, rowEnd] =
        PostsWithin(std::min(southRow, northRow) - 1.0, std::max(southRow, northRow) + 1.0, grid.rows);
    if (row0 == rowEnd) continue;
    // The columns, [begin, end) from the tile's first column (where the
    // posts go round the Earth, on past the last column to the first).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // A whole turn round the Earth ends on the first column again.
    const std::size_t whole = tile.period != 0 ? tile.period + 1 : grid.columns;
    if (reach.allLongitudes) {
      spans.emplace_back(0, whole);
    } else {
      // The box's first edge in the way the columns run, and how many
      // columns it spans.
      const double edge = grid.longitudeStep > 0.0 ? reach.west : reach.west + reach.width;
      const double first = (InFirstTurn(grid, edge) - grid.longitude0) / grid.longitudeStep - 1.0;
      const double last = first + reach.width / std::fabs(grid.longitudeStep) + 2.0;
      if (tile.period != 0) {
        const double begin = std::floor(first);
        const double count = std::ceil(last) - begin + 1.0;
        if (count >= static_cast<double>(tile.period)) {
          spans.emplace_back(0, whole);
        } else {
          const double wrapped = begin < 0.0 ? begin + static_cast<double>(tile.period) : begin;
          const auto start = static_cast<std::size_t>(wrapped);
          spans.emplace_back(start, start + static_cast<std::size_t>(count));
        }
      } else {
        // The box within the tile's first turn, and where it reaches round
        // past a whole turn to the tile's first columns.
        const double columnsPerTurn = 360.0 / std::fabs(grid.longitudeStep);
        for (const double shift : {0.0, columnsPerTurn}) {
          const auto span = PostsWithin(first - shift, last - shift, grid.columns);
          if (span.first != span.second) spans.push_back(span);
        }
      }
    }
    std::vector<Window> windows;
    std::size_t posts = 0;
    for (const auto& [begin, end] : spans) {
      Window window;
      window.row0 = row0;
      window.rows = rowEnd - row0;
      window.column0 = begin;
      window.columns = end - begin;
      posts += window.rows * window.columns;
      windows.push_back(std::move(window));
    }
    if (held + posts > kMostPosts) {
      throw CSkylineError("the elevation model " + tile.path + " would need " + Megabytes(posts) +
                          " for its heights within " + std::to_string(std::lround(distanceKm)) +
                          " km of the place, more than the " + Megabytes(kMostPosts - held) +
                          " left of what Tarvek holds for a skyline; give it at a coarser spacing");
    }
    const std::unique_ptr<CTileFile> file = OpenTile(tile.path);
    if (!SameGrid(file->Grid(), grid)) {
      throw CSkylineError("the elevation model " + tile.path + " changed since it was opened");
    }
    for (Window& window : windows) {
      try {
        window.heights.resize(window.rows * window.columns);
      } catch (const std::bad_alloc&) {
        throw CSkylineError("not enough memory for the " + Megabytes(posts) + " of heights of the elevation model " +
                            tile.path + " within " + std::to_string(std::lround(distanceKm)) + " km of the place");
      }
      ReadWindow(*file, tile, window);
    }
    tile.windows = std::move(windows);
    held += posts;
  }
  m_read = true;
  m_dReadLatitude = latitudeDeg;
  m_dReadLongitude = longitudeDeg;
  m_dReadDistance = distanceKm;
}

void CElevationModel::ReadWindow(CTileFile& file, const Tile& tile, Window& window) {
  // Past the last column of a turn, the window goes on from the first.
  const std::size_t inTurn = tile.period != 0 ? std::min(window.columns, tile.period - window.column0) : window.columns;
  std::string why;
  bool read = file.Read(window.row0, window.rows, window.column0, inTurn, window.heights.data(), window.columns, why);
  if (read && inTurn < window.columns) {
    read = file.Read(window.row0, window.rows, 0, window.columns - inTurn, window.heights.data() + inTurn,
                     window.columns, why);
  }
  if (!read) throw CSkylineError(why);
}

std::size_t CElevationModel::PostsHeld() const {
  std::size_t posts = 0;
  for (const Tile& tile : m_tiles) {
    for (const Window& window : tile.windows) posts += window.heights.size();
  }
  return posts;
}

bool CElevationModel::CellOf(const Tile& tile, double latitudeDeg, double longitudeDeg, double& row, double& column) {
  const TileGrid& grid = tile.grid;
  if (!std::isfinite(longitudeDeg)) return false;
  const double longitude = InFirstTurn(grid, longitudeDeg);
  row = (latitudeDeg - grid.latitude0) / grid.latitudeStep;
  column = (longitude - grid.longitude0) / grid.longitudeStep;
  const double lastRow = static_cast<double>(grid.rows - 1);
  // Round the Earth, the cell after the last column ends on the first.
  const double lastColumn = static_cast<double>(tile.period != 0 ? tile.period : grid.columns - 1);
  // Round the Earth, a longitude within rounding of the first column's
  // meridian may fall a hair outside the turn: it is that meridian.
  if (tile.period != 0 && column < 0.0) column += lastColumn;
  if (tile.period != 0 && column > lastColumn) column -= lastColumn;
  return row >= 0.0 && row <= lastRow && column >= 0.0 && column <= lastColumn;
}

double CElevationModel::HeightM(const Tile& tile, double latitudeDeg, double longitudeDeg) {
  double row;
  double column;
  if (!CellOf(tile, latitudeDeg, longitudeDeg, row, column)) return std::numeric_limits<double>::quiet_NaN();
  const TileGrid& grid = tile.grid;
  // The cell whose corners surround the point; on the last post, the cell before it.
  const std::size_t r = std::min(static_cast<std::size_t>(row), grid.rows - 2);
  const std::size_t c =
      std::min(static_cast<std::size_t>(column), tile.period != 0 ? tile.period - 1 : grid.columns - 2);
  const double u = row - static_cast<double>(r);
  const double v = column - static_cast<double>(c);
  for (const Window& window : tile.windows) {
    std::size_t at = c;
    if (tile.period != 0 && at < window.column0) at += tile.period;
    if (r < window.row0 || r + 1 >= window.row0 + window.rows || at < window.column0 ||
        at + 1 >= window.column0 + window.columns) {
      continue;
    }
    const float* top = &window.heights[(r - window.row0) * window.columns + (at - window.column0)];
    const float* bottom = top + window.columns;
    const double upper = top[0] + v * (top[1] - top[0]);
    const double lower = bottom[0] + v * (bottom[1] - bottom[0]);
    return upper + u * (lower - upper);
  }
  return std::numeric_limits<double>::quiet_NaN();  // not read around the place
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

const CElevationModel::Tile* CElevationModel::Answering(double latitudeDeg, double longitudeDeg) const {
  for (const Tile& tile : m_tiles) {
    if (!std::isnan(HeightM(tile, latitudeDeg, longitudeDeg))) return &tile;
  }
  return nullptr;
}

void CElevationModel::CellEdges(double latitude0Deg, double longitude0Deg, double latitude1Deg, double longitude1Deg,
                                std::vector<double>& shares) const {
  const Tile* first = Answering(latitude0Deg, longitude0Deg);
  const Tile* last = Answering(latitude1Deg, longitude1Deg);
  for (const Tile* tile : {first, last}) {
    if (tile == nullptr) continue;
    const TileGrid& grid = tile->grid;
    const double row0 = (latitude0Deg - grid.latitude0) / grid.latitudeStep;
    const double row1 = (latitude1Deg - grid.latitude0) / grid.latitudeStep;
    const double column0 = (InFirstTurn(grid, longitude0Deg) - grid.longitude0) / grid.longitudeStep;
    const double column1 = column0 + std::remainder(longitude1Deg - longitude0Deg, 360.0) / grid.longitudeStep;
    for (const auto& [from, to] : {std::pair(row0, row1), std::pair(column0, column1)}) {
      if (!(from != to)) continue;
      const double lo = std::min(from, to), hi = std::max(from, to);
      for (double line = std::floor(lo) + 1.0; line < hi; line += 1.0) {
        const double share = (line - from) / (to - from);
        if (share > 0.0 && share < 1.0) shares.push_back(share);
      }
    }
    if (first == last) break;
  }
}

bool CElevationModel::Holds(double latitudeDeg, double longitudeDeg) const {
  double row;
  double column;
  return std::any_of(m_tiles.begin(), m_tiles.end(),
                     [&](const Tile& tile) { return CellOf(tile, latitudeDeg, longitudeDeg, row, column); });
}

}  // namespace tarvek
