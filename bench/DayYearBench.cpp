// The day and the year: the year's table (365 days of events without air and
// with refraction), the day's curve a minute at a time, and the day's table
// with its error bars.
#include <benchmark/benchmark.h>

#include "report/Inputs.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/Zone.h"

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
  const CClockChoice clock = CClockChoice::Program(f);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeYearTable(ObservationOf(f), clock, 2026));
}
BENCHMARK(BM_YearTable)->Unit(benchmark::kMillisecond);

void BM_DayCurve(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = CClockChoice::Program(f);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeDayCurve(ObservationOf(f), clock, 2026, 3, 21));
}
BENCHMARK(BM_DayCurve)->Unit(benchmark::kMillisecond);

void BM_DayTableWithErrorBars(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = CClockChoice::Program(f);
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
