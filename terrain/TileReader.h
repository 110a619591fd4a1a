// Opening a tile through the tile reader module (terrain/gdal/), which is
// loaded, and GDAL with it, the first time a tile is opened, and never
// before: a program that opens no elevation model does not load GDAL.
//
// The module is looked up at one place only, fixed when the program is
// built: beside the running program (/proc/self/exe), at the path from the
// programs' folder to the module's folder of the installation
// (../lib/<triplet>/tarvek/ under /usr), which the build tree repeats. No
// environment variable or search path takes part: what is loaded is never
// decided from outside.
#pragma once

#include <memory>
#include <string>

#include "terrain/TileFile.h"

namespace tarvek {

// The tile at `path`. Throws CSkylineError with the reason (naming the file),
// also where the module cannot be loaded.
std::unique_ptr<CTileFile> OpenTile(const std::string& path);

}  // namespace tarvek
