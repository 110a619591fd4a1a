// The tile reader over GDAL, the heart of the tile reader module (and of the
// tile fuzzer, which links it directly).
//
// A tile is data, never instructions: only a plain path of a regular file is
// handed to GDAL, only GDAL's GeoTIFF and SRTM drivers may open it, read-only,
// and GDAL opens no other file on its behalf (no side-car files, no virtual
// file systems, no network). What opens is checked: a grid along the
// meridians in the Earth's latitude and longitude, in degrees from
// Greenwich; an SRTM tile of the size of one (2 bytes a post, 1201 or 3601
// posts a side); blocks small enough to read a part of the file by.
#pragma once

#include <memory>
#include <string>

#include "terrain/TileFile.h"

namespace tarvek {

// The tile at `path`, or null with the reason (naming the file) in `why`.
std::unique_ptr<CTileFile> OpenGdalTile(const std::string& path, std::string& why);

}  // namespace tarvek
