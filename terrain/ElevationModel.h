// An elevation model: tiles of terrain heights on a grid of latitude and
// longitude (SRTM .hgt and GeoTIFF, read by the tile reader module), of
// which only the part around one place is held in memory.
//
// Each tile's first band holds the heights in metres above sea level at the
// posts of a grid aligned with the meridians and parallels, in the Earth's
// latitude and longitude in degrees from Greenwich (taken as WGS 84's). A
// height between posts is interpolated bilinearly from the four around it;
// a post without data (the tile's no-data value, or a height that is not a
// finite number) leaves the heights around it unknown. Where tiles overlap,
// the first one given that holds the point answers. A tile whose posts go
// once round the Earth (a whole-Earth grid of -180 to 180 or 0 to 360
// degrees) holds every longitude, across its seam too; any other holds the
// longitudes of its posts, whichever way they are counted (180.5 degrees and
// -179.5 are the same meridian).
//
// Opening reads only each tile's description (its grid, checked). The
// heights are read for one place at a time (ReadAround): only the tiles, and
// the windows of them, that can hold a point within the distance of the
// place along the ellipsoid, whatever the size of the files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "terrain/TileFile.h"

namespace tarvek {

class CElevationModel {
 public:
  // Opens the tiles and checks them. Throws CSkylineError naming the file
  // where one cannot be opened or read, is neither a GeoTIFF nor an SRTM
  // tile, has no band, is rotated against the meridians, or is not in the
  // Earth's latitude and longitude.
  explicit CElevationModel(const std::vector<std::string>& paths);
  ~CElevationModel();
  CElevationModel(const CElevationModel&) = delete;
  CElevationModel& operator=(const CElevationModel&) = delete;

  // Reads the heights of every post that can take part in a height within
  // distanceKm (along the ellipsoid) of the place, in place of those read
  // before; nothing again where that place and distance were read last.
  // Throws CSkylineError naming the file where its heights there cannot be
  // read, or would take more than the memory held for them (1 GiB of
  // heights in all).
  void ReadAround(double latitudeDeg, double longitudeDeg, double distanceKm);

  // The height in km above sea level at the latitude and longitude (degrees,
  // north and east positive), or NaN where no tile read around the place
  // holds it.
  double HeightKm(double latitudeDeg, double longitudeDeg) const;
  // Where the straight segment from the first point to the second (in
  // latitude and longitude, degrees; the second within 180 degrees of
  // longitude of the first) crosses a row or a column of the posts of the
  // tile that answers at either end: the shares of the way along it, in
  // (0, 1), appended to `shares` in no order. Between two of them the
  // segment runs within one cell of a tile, where the height is a quadratic
  // in the share.
  void CellEdges(double latitude0Deg, double longitude0Deg, double latitude1Deg, double longitude1Deg,
                 std::vector<double>& shares) const;
  // Whether a tile's posts surround the point, whether they hold data there
  // or not (and whether read or not).
  bool Holds(double latitudeDeg, double longitudeDeg) const;

  // The spacing of the finest grid along the meridian, degrees.
  double FinestSpacingDeg() const { return m_dFinestSpacing; }
  std::size_t Tiles() const { return m_tiles.size(); }
  // The heights held in memory, posts.
  std::size_t PostsHeld() const;

 private:
  // Posts of a tile held in memory: rows row0.. and columns column0.. (where
  // the posts go round the Earth, on past the last column to the first).
  struct Window {
    std::size_t row0 = 0;
    std::size_t rows = 0;
    std::size_t column0 = 0;
    std::size_t columns = 0;
    std::vector<float> heights;  // metres, row by row; NaN where there is no data
  };
  struct Tile {
    std::string path;
    TileGrid grid;
    // The columns of one turn of longitude where the posts go round the
    // Earth, 0 where they do not.
    std::size_t period = 0;
    std::vector<Window> windows;  // at most two: a turn's seam may cut the part read in two
  };
  // The tile's cell around the point: the fractional row and column, in the
  // tile's first turn of longitude; false where the tile's posts do not
  // surround it.
  static bool CellOf(const Tile& tile, double latitudeDeg, double longitudeDeg, double& row, double& column);
  // The height in metres from one tile, or NaN.
  static double HeightM(const Tile& tile, double latitudeDeg, double longitudeDeg);
  // The first tile whose heights answer at the point, or null.
  const Tile* Answering(double latitudeDeg, double longitudeDeg) const;
  // Reads one window of a tile's posts.
  static void ReadWindow(CTileFile& file, const Tile& tile, Window& window);

  std::vector<Tile> m_tiles;
  double m_dFinestSpacing = 0.0;
  bool m_read = false;
  double m_dReadLatitude = 0.0;
  double m_dReadLongitude = 0.0;
  double m_dReadDistance = 0.0;
};

}  // namespace tarvek
