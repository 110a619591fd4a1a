// The skyline from files and folders of tiles, as the window asks for it: an
// SRTM tile written here (3 arc seconds, a ridge 1 km high 3 km south of the
// observer), found in its folder among files that are no tiles; what is said
// of a place no tile covers and of an eye below the ground; the progress and
// the cancel flag.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "sky/TileSkyline.h"

namespace tarvek {
namespace {

// N46E007.hgt: 1201 rows of 1201 big-endian heights, row 0 at 47 N; a ridge
// along 46.473 N, 1,000 m over a valley floor of 800 m.
std::filesystem::path WriteFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarvek-tile-skyline-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / "N46E007.hgt", std::ios::binary);
  for (int r = 0; r < 1201; ++r) {
    const double latitude = 47.0 - r / 1200.0;
    const double h = 800.0 + 1000.0 * std::exp(-std::pow((latitude - 46.473) / 0.005, 2.0));
    const auto v = static_cast<std::int16_t>(std::lround(h));
    const char bytes[2] = {static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)};
    for (int c = 0; c < 1201; ++c) out.write(bytes, 2);
  }
  std::ofstream(folder / "readme.txt") << "not a tile\n";
  return folder;
}

Observation At(double latitudeDeg, double longitudeDeg, double heightKm) {
  Observation o;
  o.latitudeRad = latitudeDeg * kDegToRad;
  o.longitudeRad = longitudeDeg * kDegToRad;
  o.observerHeightKm = heightKm;
  return o;
}

TEST(TileSkyline, AFolderOfTilesGivesTheSkylineAndSaysWhatIsWrong) {
  const std::filesystem::path folder = WriteFolder();
  SkylineSettings settings;
  settings.maxDistanceKm = 10.0;
  settings.azimuthStepDeg = 5.0;
  double last = 0.0;
  settings.progress = [&](double share) { last = share; };
  const TileSkyline seen = SkylineFromTileFiles({folder.string()}, At(46.5, 7.5, 0.802), "the height", settings);
  ASSERT_TRUE(seen.skyline.has_value()) << seen.why;
  ASSERT_TRUE(seen.computed.has_value());
  EXPECT_EQ(last, 1.0);
  // The ridge 3 km south stands 1,000 m over the eye: some 18 degrees.
  EXPECT_NEAR(seen.skyline->apparent.ElevationDeg(180.0), 18.4, 0.5);
  EXPECT_LT(seen.skyline->apparent.ElevationDeg(0.0), 1.0);

  // Off the tile: the tile to add is named.
  const TileSkyline off = SkylineFromTileFiles({folder.string()}, At(48.2, 7.5, 1.0), "the height", settings);
  EXPECT_FALSE(off.skyline.has_value());
  EXPECT_NE(off.why.find("no tile holds the place"), std::string::npos) << off.why;
  EXPECT_NE(off.why.find("N48E007.hgt"), std::string::npos) << off.why;
  // The eye below the ground.
  const TileSkyline below = SkylineFromTileFiles({folder.string()}, At(46.5, 7.5, 0.5), "the height", settings);
  EXPECT_FALSE(below.skyline.has_value());
  EXPECT_NE(below.why.find("lies below the terrain here, 800.00 m"), std::string::npos) << below.why;
  // A file that is no tile, and a folder without tiles.
  const TileSkyline text =
      SkylineFromTileFiles({(folder / "readme.txt").string()}, At(46.5, 7.5, 0.802), "the height", settings);
  EXPECT_NE(text.why.find("readme.txt"), std::string::npos) << text.why;
  const std::filesystem::path empty = folder / "empty";
  std::filesystem::create_directories(empty);
  const TileSkyline none = SkylineFromTileFiles({empty.string()}, At(46.5, 7.5, 0.802), "the height", settings);
  EXPECT_NE(none.why.find("holds no elevation tile"), std::string::npos) << none.why;
  // Cancelled before the first direction.
  std::atomic<bool> cancel{true};
  settings.cancel = &cancel;
  const TileSkyline stopped = SkylineFromTileFiles({folder.string()}, At(46.5, 7.5, 0.802), "the height", settings);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_FALSE(stopped.skyline.has_value());
  EXPECT_NE(stopped.why.find("cancelled"), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST(TileSkyline, SrtmNamesTheTileOfAPlace) {
  const struct {
    double latitude, longitude;
    const char* name;
  } cases[] = {{46.5, 7.5, "N46E007.hgt"},    {-0.5, -0.5, "S01W001.hgt"},  {69.65, 18.96, "N69E018.hgt"},
               {-33.9, 151.2, "S34E151.hgt"}, {10.0, 180.0, "N10W180.hgt"}, {0.0, -179.5, "N00W180.hgt"}};
  for (const auto& c : cases)
    EXPECT_EQ(SrtmTileName(c.latitude, c.longitude), c.name) << c.latitude << " " << c.longitude;
}

}  // namespace
}  // namespace tarvek
