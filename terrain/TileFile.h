// One tile of an elevation model as the tile reader offers it: the grid of
// its posts, and the heights of any window of them.
//
// The reader that understands the files' formats (GeoTIFF and SRTM .hgt,
// through GDAL) is a module of its own, loaded only when an elevation model
// is opened; this header is all that the core and the module share. Nothing
// crosses between them but these plain types, std::string and the one entry
// point, so that neither throws through the other.
#pragma once

#include <cstddef>
#include <string>

namespace tarvek {

// The posts of a tile: a grid aligned with the meridians and parallels.
struct TileGrid {
  double latitude0;      // of the posts of row 0, degrees
  double longitude0;     // of column 0
  double latitudeStep;   // from row to row (negative where row 0 is north)
  double longitudeStep;  // from column to column (negative where column 0 is east)
  std::size_t rows;
  std::size_t columns;
};

class CTileFile {
 public:
  virtual ~CTileFile() = default;
  virtual const TileGrid& Grid() const = 0;
  // Reads the heights in metres of the posts of `rows` rows from row0 and
  // `columns` columns from column0 (all within the grid), row by row into
  // `heights`, each row `stride` floats after the one before: NaN where a
  // post holds no data (the tile's no-data value, or a height that is not a
  // finite number). False, with the reason (that names the file) in `why`,
  // where they cannot be read.
  virtual bool Read(std::size_t row0, std::size_t rows, std::size_t column0, std::size_t columns, float* heights,
                    std::size_t stride, std::string& why) = 0;
};

// The module's one entry point, found by this name: opens the tile at
// `path`, checked to be a GeoTIFF or an SRTM tile in the Earth's latitude and
// longitude; null, with the reason (that names the file) in *why, where it
// is none. The caller owns the tile and deletes it.
using TileOpener = CTileFile* (*)(const char* path, std::string* why);
inline constexpr const char kTileOpenerName[] = "tarvek_open_tile_v1";

}  // namespace tarvek
