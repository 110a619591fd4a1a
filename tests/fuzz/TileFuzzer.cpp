// libFuzzer target: a tile's file with any bytes (the GeoTIFF headers above
// all), through the tile reader's own code, built here with the fuzzer's
// instrumentation in place of the module.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TileProperty.h"
#include "terrain/gdal/GdalTile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tarvek::fuzz::TileHolds(data, size, &tarvek::OpenGdalTile)) std::abort();
  return 0;
}
