// Cost of the skyline from an elevation model: one SRTM tile of one arc
// second (3601 by 3601 posts), made here once, with mountains on several
// scales; the observer stands near its middle, 2 m above the ground, and the
// skyline is searched 50 km out every 0.25 degree through standard air.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "atmosphere/Refraction.h"
#include "terrain/ElevationModel.h"
#include "terrain/SightLine.h"
#include "terrain/Skyline.h"

namespace tarvek {
namespace {

constexpr double kObserverLatitude = 0.5;  // the tile N00E037 spans 0..1 N, 37..38 E
constexpr double kObserverLongitude = 37.47;
constexpr double kEyeKm = 0.002;

// Heights in metres at a point x, y km east and north of the tile's corner:
// long ridges, hills, small relief and a little roughness.
double SyntheticHeightM(double x, double y, int row, int column) {
  const double twoPi = 6.283185307179586;
  double h = 900.0 + 700.0 * std::sin(twoPi * x / 23.0) * std::cos(twoPi * y / 17.0) +
             400.0 * std::sin(twoPi * (x + 0.6 * y) / 7.3) +
             150.0 * std::sin(twoPi * x / 1.9) * std::sin(twoPi * y / 2.3);
  const std::uint32_t hash =
      static_cast<std::uint32_t>(row) * 2654435761u ^ static_cast<std::uint32_t>(column) * 40503u;
  return h + static_cast<double>(hash % 21u) - 10.0;
}

const std::string& TilePath() {
  static const std::string path = [] {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvek-terrain-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "N00E037.hgt").string();
    std::vector<char> bytes(3601u * 3601u * 2u);
    for (int r = 0; r < 3601; ++r) {
      for (int c = 0; c < 3601; ++c) {
        const double x = c / 3600.0 * 111.32, y = (3600 - r) / 3600.0 * 110.57;
        const auto h = static_cast<std::int16_t>(std::lround(SyntheticHeightM(x, y, r, c)));
        const std::size_t at = (static_cast<std::size_t>(r) * 3601u + c) * 2u;
        bytes[at] = static_cast<char>(static_cast<std::uint16_t>(h) >> 8);
        bytes[at + 1] = static_cast<char>(static_cast<std::uint16_t>(h) & 0xFF);
      }
    }
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }();
  return path;
}

// The tile stays while the benchmarks run (the model reads its heights from
// the file for each place) and is removed when the program ends.
CElevationModel& Tile() {
  static const struct Remover {
    std::filesystem::path folder = std::filesystem::path(TilePath()).parent_path();
    ~Remover() { std::filesystem::remove_all(folder); }
  } remover;
  static CElevationModel model({TilePath()});
  return model;
}

// The whole skyline: the fan for the observer's air and height, then the
// sweep of 1440 directions with a point every arc second of latitude.
void BM_SkylineFromTile(benchmark::State& state) {
  CElevationModel& model = Tile();
  const CRefraction air;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeSkyline(model, kObserverLatitude, kObserverLongitude, kEyeKm, air));
  }
}
BENCHMARK(BM_SkylineFromTile)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The fan alone: the lowest visible direction and every line of sight.
void BM_SightFan(benchmark::State& state) {
  CElevationModel& model = Tile();
  model.ReadAround(kObserverLatitude, kObserverLongitude, 50.0);
  CRefraction air;
  air.SetObserverHeight(model.HeightKm(kObserverLatitude, kObserverLongitude) + kEyeKm);
  std::vector<double> distances;
  for (int k = 1; k * (1.0 / 3600.0 * 111.2) <= 50.0; ++k) distances.push_back(k * (1.0 / 3600.0 * 111.2));
  for (auto _ : state) {
    const CRefraction fresh = air;  // remembers no trace of the last iteration
    benchmark::DoNotOptimize(CSightFan(fresh, distances).Lines());
  }
}
BENCHMARK(BM_SightFan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
