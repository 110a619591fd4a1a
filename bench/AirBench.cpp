// Through a measured air: the refraction table and a day's events through a
// high-resolution sounding of 5,000 levels (a radiosonde's every 6 m up to
// 30 km, the temperature wavering by a few hundredths of a kelvin between
// them as a sonde's does), each on a new refraction that remembers nothing;
// the reading of a sounding; the strip of the sun's discs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "astro/ObservedSun.h"
#include "atmosphere/MeasuredAir.h"
#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"
#include "sky/DayCurve.h"
#include "sky/MeasuredDay.h"
#include "sky/SunDiscStrip.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

// A winter morning's air over Lindenberg: an inversion of 6 K in the lowest
// 300 m, then 6.5 K per km cooler up to 11 km, isothermal above; humid below
// 3 km. 5,000 levels, the pressure from the ground's alone.
std::shared_ptr<const CMeasuredAir> HighResolutionSounding() {
  std::vector<SoundingLevel> levels;
  const int count = 5000;
  for (int i = 0; i < count; ++i) {
    const double h = 112.0 + i * (29888.0 / (count - 1));  // m
    const double z = (h - 112.0) * 0.001;
    double t = z < 0.3 ? -8.0 + 20.0 * z : z < 11.0 ? -2.0 - 6.5 * (z - 0.3) : -2.0 - 6.5 * 10.7;
    t += 0.03 * std::sin(i * 1.7);  // the sonde's own wavering
    SoundingLevel l;
    l.place = i + 1;
    l.heightM = h;
    l.temperatureC = t;
    if (i == 0) l.pressureHPa = 1016.0;
    if (z < 3.0) l.dewPointC = t - 2.0 - z;
    levels.push_back(l);
  }
  return std::make_shared<const CMeasuredAir>(CMeasuredAir::FromLevels(levels));
}

const std::shared_ptr<const CMeasuredAir>& Sounding() {
  static const std::shared_ptr<const CMeasuredAir> air = HighResolutionSounding();
  return air;
}

Observation Lindenberg() {
  Observation o;
  o.latitudeRad = 52.21 * kDegToRad;
  o.longitudeRad = 14.12 * kDegToRad;
  o.observerHeightKm = 0.112;
  o.referenceHeightKm = 0.112;
  o.temperatureK = 265.0;
  o.pressureKPa = 101.6;
  o.twilightLimitRad = -10.0 * kDegToRad;
  o.measuredAir = Sounding();
  return o;
}

void BM_RefractionTable5000Levels(benchmark::State& state) {
  const auto& air = Sounding();
  for (auto _ : state) {
    CRefraction r;
    r.SetObserverHeight(0.112);
    r.UseAir(air);
    benchmark::DoNotOptimize(RefractionTable(r));
  }
}
BENCHMARK(BM_RefractionTable5000Levels)->Unit(benchmark::kMillisecond);

// The same table through the model, for comparison.
void BM_RefractionTableModel(benchmark::State& state) {
  for (auto _ : state) {
    CRefraction r;
    r.SetObserverHeight(0.112);
    benchmark::DoNotOptimize(RefractionTable(r));
  }
}
BENCHMARK(BM_RefractionTableModel)->Unit(benchmark::kMillisecond);

// Argument: the eye's height in metres (on the station's ground, or on a
// tower whose rays below the horizontal reach down into the inversion).
void BM_DayEvents5000Levels(benchmark::State& state) {
  Observation o = Lindenberg();
  o.observerHeightKm = static_cast<double>(state.range(0)) * 0.001;
  const DayFrame frame{CivilDay{2024, 1, 21}.DayNumber(), 1};
  for (auto _ : state) {
    CObservedSun sun(o);
    benchmark::DoNotOptimize(sun.ComputeDayEvents(frame));
  }
}
BENCHMARK(BM_DayEvents5000Levels)->ArgName("m")->Arg(112)->Arg(1000)->Unit(benchmark::kMillisecond);

// The day's table through both airs, and the day's curve through the
// measured one (every minute along the direct search, on threads).
void BM_AirDay5000Levels(benchmark::State& state) {
  const Observation o = Lindenberg();
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  for (auto _ : state) benchmark::DoNotOptimize(ComputeAirDay(o, Sounding(), clock, 2024, 1, 21));
}
BENCHMARK(BM_AirDay5000Levels)->Unit(benchmark::kMillisecond);

void BM_DayCurve5000Levels(benchmark::State& state) {
  const Observation o = Lindenberg();
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  for (auto _ : state) benchmark::DoNotOptimize(ComputeDayCurve(o, clock, 2024, 1, 21));
}
BENCHMARK(BM_DayCurve5000Levels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One trace at the horizon and one at 45 degrees.
void BM_TrueElevation5000Levels(benchmark::State& state) {
  const double x = static_cast<double>(state.range(0)) * kDegToRad;
  for (auto _ : state) {
    CRefraction r;
    r.SetObserverHeight(0.112);
    r.UseAir(Sounding());
    benchmark::DoNotOptimize(r.TrueElevation(x));
  }
}
BENCHMARK(BM_TrueElevation5000Levels)->ArgName("deg")->Arg(0)->Arg(45)->Unit(benchmark::kMicrosecond);

void BM_BuildAir5000Levels(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HighResolutionSounding());
}
BENCHMARK(BM_BuildAir5000Levels)->Unit(benchmark::kMillisecond);

void BM_SunDiscStrip5000Levels(benchmark::State& state) {
  const Observation o = Lindenberg();
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  for (auto _ : state) benchmark::DoNotOptimize(ComputeSunDiscStrip(o, clock, 2024, 1, 21, false));
}
BENCHMARK(BM_SunDiscStrip5000Levels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
