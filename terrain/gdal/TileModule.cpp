// The tile reader module's one entry point (terrain/TileFile.h): the core
// loads this module, and GDAL with it, only when it opens an elevation model.
#include <exception>
#include <string>
#include <type_traits>

#include "terrain/TileFile.h"
#include "terrain/gdal/GdalTile.h"

extern "C" __attribute__((visibility("default"))) tarvek::CTileFile* tarvek_open_tile_v1(const char* path,
                                                                                         std::string* why) {
  try {
    return tarvek::OpenGdalTile(path, *why).release();
  } catch (const std::exception& e) {
    *why = std::string("cannot read the elevation model ") + path + ": " + e.what();
  } catch (...) {
    *why = std::string("cannot read the elevation model ") + path;
  }
  return nullptr;
}

static_assert(std::is_same_v<decltype(&tarvek_open_tile_v1), tarvek::TileOpener>,
              "the entry point is of the type the core looks it up as");
