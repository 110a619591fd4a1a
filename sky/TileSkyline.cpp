/*
 * Computes the skyline around an observer from elevation tiles. Files and folders are first
 * resolved to a list of tiles, from which a model is built; the model gives the ground's height at
 * the place, and the eye's height above that ground goes into the skyline computation. Failures
 * come back as a sentence in the result's why, with the skyline left empty, and a cancelled run is
 * marked as well.
 */
#include "sky/TileSkyline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "astro/ObservedSun.h"
#include "numeric/Angles.h"
#include "sky/Csv.h"
#include "terrain/Skyline.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {

std::string SrtmTileName(double latitudeDeg, double longitudeDeg) {
  // A tile is named by its south-west corner, so the degrees are rounded down and not towards
  // zero: 52.5, 13.4 gives N52E013.hgt, and -0.5, -0.5 gives S01W001.hgt.
  const int south = static_cast<int>(std::floor(latitudeDeg));
  // Longitude in [-180, 180): the tile west of the antimeridian is W180.
  double lon = std::fmod(longitudeDeg + 180.0, 360.0);
  // fmod keeps the sign of its first argument: longitude -190 gives -10 here, then 350, and so
  // E170.
  if (lon < 0.0) lon += 360.0;
  const int west = static_cast<int>(std::floor(lon)) - 180;
  char name[32];
  std::snprintf(name, sizeof name, "%c%02d%c%03d.hgt", south < 0 ? 'S' : 'N', std::abs(south), west < 0 ? 'W' : 'E',
                std::abs(west));
  return name;
}

bool IsTileFileName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The parameter is an unsigned char because tolower is undefined for negative values, which
  // bytes beyond ASCII can have as plain char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".hgt" || extension == ".tif" || extension == ".tiff";
}

// An empty result always comes with why filled in. Subfolders are not searched.
std::vector<std::string> TilesInFolder(const std::string& folder, std::string& why) {
  std::vector<std::string> tiles;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && IsTileFileName(entry.path().string())) tiles.push_back(entry.path().string());
  }
  if (error) {
    why = "the folder " + folder + " cannot be read: " + error.message();
    return {};
  }
  if (tiles.empty()) {
    why = "the folder " + folder + " holds no elevation tile (.hgt, .tif or .tiff)";
    return {};
  }
  // A folder is listed in no particular order; sorting hands the model the same order each time.
  std::sort(tiles.begin(), tiles.end());
  return tiles;
}

TileSkyline SkylineFromTileFiles(const std::vector<std::string>& filesOrFolders, const Observation& observation,
                                 const std::string& heightNamed, const SkylineSettings& settings) {
  TileSkyline out;
  std::vector<std::string> paths;
  for (const std::string& given : filesOrFolders) {
    std::error_code error;
    // Whatever is not a folder is kept as a file, whatever its extension, even if nothing exists
    // at that path.
    if (!std::filesystem::is_directory(given, error)) {
      paths.push_back(given);
      continue;
    }
    const std::vector<std::string> tiles = TilesInFolder(given, out.why);
    // One folder that gives no tiles ends the whole request, with the reason already in out.why,
    // even if other paths were given.
    if (tiles.empty()) return out;
    paths.insert(paths.end(), tiles.begin(), tiles.end());
  }
  if (paths.empty()) {
    out.why = "no elevation tile was given";
    return out;
  }
  try {
    CElevationModel model(paths);
    return SkylineFromTiles(model, observation, heightNamed, settings);
  } catch (const CSkylineError& e) {
    out.why = e.what();
  }
  return out;
}

TileSkyline SkylineFromTiles(CElevationModel& model, const Observation& observation, const std::string& heightNamed,
                             const SkylineSettings& settings) {
  const double latitude = observation.latitudeRad * kRadToDeg;
  const double longitude = observation.longitudeRad * kRadToDeg;
  TileSkyline out;
  try {
    model.ReadAround(latitude, longitude, settings.maxDistanceKm);
    const double ground = model.HeightKm(latitude, longitude);
    const double eye = observation.observerHeightKm;
    // NaN means no height at the place. Holds tells a gap inside a tile from a place no tile
    // covers; only in the second case does the message name the tile to add.
    if (std::isnan(ground)) {
      const bool covered = model.Holds(latitude, longitude);
      out.why =
          std::string(covered ? "the tiles hold no height at" : "no tile holds") + " the place " + Fixed(latitude, 6) +
          ", " + Fixed(longitude, 6) + (covered ? ": " : "") + (covered ? kNoDataThere : "") +
          (covered ? "" : "; add the tile that covers it (in SRTM's naming " + SrtmTileName(latitude, longitude) + ")");
      return out;
    }
    // An eye level with the ground is accepted. Both heights are in kilometres above sea level and
    // are shown in metres, so 0.1 appears as 100.00.
    if (eye < ground) {
      out.why = "the observer's height " + Fixed(eye * 1000.0, 2) +
                " m (above sea level) lies below the terrain here, " + Fixed(ground * 1000.0, 2) + " m; " +
                heightNamed + " is the eye's height above sea level";
      return out;
    }
    // The computation wants the eye's height above the ground: 0.122 km over terrain at 0.120 km
    // gives 0.002. The temporary sun lives until the end of this full statement, so its refraction
    // can be used throughout the call.
    const Skyline computed =
        ComputeSkyline(model, latitude, longitude, eye - ground, CObservedSun(observation).Refraction(), settings);
    out.skyline = VisibleSkyline{SkylineProfileOf(computed), SkylineProfileOf(computed, true)};
    out.computed = computed;
  } catch (const CSkylineCancelled& e) {
    // Handlers are tried in order, so cancelling comes first. Both fill why; the flag lets the
    // caller tell a stopped run from a failed one.
    out.why = e.what();
    out.cancelled = true;
  } catch (const CSkylineError& e) {
    out.why = e.what();
  }
  return out;
}

}  // namespace tarvek
