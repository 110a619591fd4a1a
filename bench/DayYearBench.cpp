// The day and the year: the year's table (365 days of events without air and
// with refraction), the day's curve a minute at a time, and the day's table
// with its error bars.
#include <benchmark/benchmark.h>

#include <string>

#include "report/Inputs.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

InputFields At52North() {
  InputFields f;
  f.year = 2026;
  f.month = 3;
  f.day = 21;
  f.hour = 12;
  f.latitudeDegrees = 52;
  f.longitudeDegrees = 13;
  f.zoneHoursEast = 1;
  return f;
}

void BM_YearTable(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = ProgramClockOf(f);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeYearTable(ObservationOf(f), clock, 2026));
}
BENCHMARK(BM_YearTable)->Unit(benchmark::kMillisecond);

void BM_DayCurve(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = ProgramClockOf(f);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeDayCurve(ObservationOf(f), clock, 2026, 3, 21));
}
BENCHMARK(BM_DayCurve)->Unit(benchmark::kMillisecond);

// The same day for observers who see the sun below the horizontal, where the
// curve follows the direct search: a mountain top (3 km) and a balloon
// (35 km), the sun in sight below the horizontal for some 20 and 90 minutes.
void BM_DayCurveRaised(benchmark::State& state) {
  InputFields f = At52North();
  f.heightText = std::to_string(state.range(0));
  const CClockChoice clock = ProgramClockOf(f);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeDayCurve(ObservationOf(f), clock, 2026, 3, 21));
}
// The minutes below the horizontal are searched on several threads: the
// processor time counts them all.
BENCHMARK(BM_DayCurveRaised)->Arg(3000)->Arg(35000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_DayTableWithErrorBars(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = ProgramClockOf(f);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeDayTable(ObservationOf(f), clock, 2026, 3, 21));
}
BENCHMARK(BM_DayTableWithErrorBars)->Unit(benchmark::kMillisecond);

// The same year on a real zone's clock, whose offset is looked up for every
// moment.
void BM_YearTableNamedZone(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  for (auto _ : state) benchmark::DoNotOptimize(ComputeYearTable(ObservationOf(f), clock, 2026));
}
BENCHMARK(BM_YearTableNamedZone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
