// The atlas: a year's table for many places on a pool of threads, and one
// place's share of it (the year's rows and their CSV). Run with
//   tarvek_bench --benchmark_filter=Atlas
// BM_AtlasYear/threads:N computes 240 places, each a year, on N threads, in
// wall-clock time: from 1 thread to every core the time should fall in
// proportion (bench/atlas/atlas.sh times the real program over 10,000).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "atlas/AtlasRows.h"
#include "atlas/AtlasRun.h"
#include "report/Fields.h"
#include "sky/Csv.h"
#include "sky/DayTable.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

// Output that is counted and dropped.
class CDiscard : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return c; }
};

// Places over the inhabited latitudes and every longitude, as
// bench/atlas/make-places.py writes them, each with a zone near its
// longitude.
std::string PlacesFile(int count) {
  const char* zones[] = {"America/Los_Angeles", "America/New_York", "America/Sao_Paulo", "Europe/London",
                         "Europe/Helsinki",     "Asia/Kolkata",     "Asia/Shanghai",     "Australia/Sydney"};
  std::string text = "name,latitude,longitude,height,zone\n";
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < count; ++i) {
    const double latitude = -66.0 + 136.0 * next();
    const double longitude = -180.0 + 360.0 * next();
    const int zone = static_cast<int>((longitude + 180.0) / 45.0) % 8;
    char row[160];
    std::snprintf(row, sizeof row, "Place %d,%.4f,%.4f,%.1f,%s\n", i + 1, latitude, longitude, 1000.0 * next(),
                  zones[zone]);
    text += row;
  }
  char path[] = "/tmp/tarvek-atlas-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  std::ofstream(path) << text;
  return path;
}

AtlasDays Year2026() {
  AtlasDays days;
  days.first = CivilDay{2026, 1, 1};
  days.days = 365;
  days.base.twilightDegrees = -10;
  days.base.pressureKPa = 101.29;
  return days;
}

void BM_AtlasYear(benchmark::State& state) {
  constexpr int kPlaces = 240;
  const std::string path = PlacesFile(kPlaces);
  AtlasRequest request;
  request.placesPath = path;
  request.days = Year2026();
  request.threads = static_cast<unsigned>(state.range(0));
  CDiscard discard;
  std::ostream out(&discard);
  std::ostringstream err;
  for (auto _ : state) benchmark::DoNotOptimize(RunAtlas(request, out, err));
  std::remove(path.c_str());
  state.counters["place_years_per_s"] = benchmark::Counter(
      static_cast<double>(kPlaces) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AtlasYear)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(AvailableCores()))
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One place's share: its rows and their CSV (BM_AtlasPlaceRows), the rows
// alone (BM_AtlasPlaceYear), and so the CSV's part by the difference.
AtlasPlace Helsinki() {
  AtlasPlace p;
  p.name = "Helsinki";
  p.latitude = 60.1699;
  p.longitude = 24.9384;
  p.heightMetres = 10.0;
  p.zone = "Europe/Helsinki";
  return p;
}

void BM_AtlasPlaceRows(benchmark::State& state) {
  const AtlasDays days = Year2026();
  const AtlasPlace place = Helsinki();
  for (auto _ : state) benchmark::DoNotOptimize(ComputePlaceRows(place, days));
}
BENCHMARK(BM_AtlasPlaceRows)->Unit(benchmark::kMillisecond);

void BM_AtlasPlaceYear(benchmark::State& state) {
  AtlasDays days = Year2026();
  const AtlasPlace place = Helsinki();
  SettingsValues v = days.base;
  v.latitude[0] = 60;
  v.latitude[1] = 10;
  v.latitude[2] = 12;
  v.longitude[0] = 24;
  v.longitude[1] = 56;
  v.longitude[2] = 18;
  v.heightMetres = 10.0;
  v.year = 2026;
  v.month = 1;
  v.day = 1;
  const Observation observation = ObservationOf(FieldsFromSettings(v));
  const CClockChoice clock = CClockChoice::Named(place.zone);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeDayRows(observation, clock, days.first, days.days));
}
BENCHMARK(BM_AtlasPlaceYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
