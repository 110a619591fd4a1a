// The skyline that an elevation model makes around an observation, for the
// sun's visible events: the eye at the observation's height above sea level,
// the terrain's height under it from the tiles, the lines of sight through
// the observation's air (and without air, straight over the ground's curve).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/Observation.h"
#include "sky/VisibleDay.h"
#include "terrain/ElevationModel.h"
#include "terrain/Skyline.h"

namespace tarvek {

struct TileSkyline {
  std::optional<VisibleSkyline> skyline;
  std::optional<Skyline> computed;  // the skyline itself, with its distances (to save as a profile)
  std::string why;         // where there is none: no tile holds the place, the eye below the terrain, a tile unreadable
  bool cancelled = false;  // the settings' cancel flag stopped it (why says so)
};

// heightNamed names where the eye's height came from in the message of an
// eye below the terrain ("the settings' observer height (line 7)"). The
// settings' progress and cancel flag reach the computation.
TileSkyline SkylineFromTiles(CElevationModel& model, const Observation& observation, const std::string& heightNamed,
                             const SkylineSettings& settings = {});

// The same from files and folders of tiles: each folder's files whose names
// end in .hgt, .tif or .tiff (in any case), not its subfolders. A file that
// is no tile, or a folder that holds none, is named in why.
TileSkyline SkylineFromTileFiles(const std::vector<std::string>& filesOrFolders, const Observation& observation,
                                 const std::string& heightNamed, const SkylineSettings& settings = {});

// Whether a file's name is an elevation tile's: it ends in .hgt, .tif or
// .tiff, in any case.
bool IsTileFileName(const std::string& path);
// The tiles of a folder (not of its subfolders), by name; none, with why,
// where it cannot be read or holds none.
std::vector<std::string> TilesInFolder(const std::string& folder, std::string& why);

// The name SRTM gives the tile that holds a place ("N46E007.hgt").
std::string SrtmTileName(double latitudeDeg, double longitudeDeg);

}  // namespace tarvek
