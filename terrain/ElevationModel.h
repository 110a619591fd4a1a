// An elevation model: tiles of terrain heights on a grid of latitude and
// longitude (SRTM .hgt, GeoTIFF and whatever else GDAL reads as a raster),
// held in memory.
//
// Each tile's first band holds the heights in metres above sea level at the
// posts of a grid aligned with the meridians and parallels (the tile's own
// latitude and longitude, taken as WGS 84's). A height between posts is
// interpolated bilinearly from the four around it; a post without data (the
// tile's no-data value, or not a number) leaves the heights around it
// unknown. Where tiles overlap, the first one given that holds the point
// answers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvek {

class CElevationModel {
 public:
  // Reads the tiles. Throws CSkylineError naming the file where one cannot be
  // opened or read, has no band, is rotated against the meridians, or is not
  // in latitude and longitude.
  explicit CElevationModel(const std::vector<std::string>& paths);

  // The height in km above sea level at the latitude and longitude (degrees,
  // north and east positive), or NaN where no tile holds it.
  double HeightKm(double latitudeDeg, double longitudeDeg) const;

  // The spacing of the finest grid along the meridian, degrees.
  double FinestSpacingDeg() const { return m_dFinestSpacing; }
  std::size_t Tiles() const { return m_tiles.size(); }

 private:
  struct Tile {
    double latitude0;      // of the posts of row 0, degrees
    double longitude0;     // of column 0
    double latitudeStep;   // from row to row (negative where row 0 is north)
    double longitudeStep;  // from column to column
    std::size_t rows;
    std::size_t columns;
    std::vector<float> heights;  // metres, row by row; NaN where there is no data
  };
  // The height in metres from one tile, or NaN.
  static double HeightM(const Tile& tile, double latitudeDeg, double longitudeDeg);

  std::vector<Tile> m_tiles;
  double m_dFinestSpacing = 0.0;
};

}  // namespace tarvek
