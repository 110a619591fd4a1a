// Events of the user's own: what they add to the year's table and to the
// day's table with its error bars, for 0 to 8 events (refracted, both
// halves: a community's list is some four to eight), beside the same tables
// without any.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "report/Inputs.h"
#include "sky/CustomEvents.h"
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

// So many events between -16.1 and +10 degrees, refracted, morning and evening.
std::vector<CustomEvent> Events(int count) {
  const char* texts[] = {"A:-16.1", "B:-11.5", "C:-8.5", "D:-4", "E:horizon:rim:+18", "F:0.5:rim", "G:6", "H:10"};
  std::vector<CustomEvent> events;
  for (int i = 0; i < count; ++i) events.push_back(*ReadCustomEvent(texts[i]).event);
  return events;
}

void BM_YearTableWithEvents(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  const std::vector<CustomEvent> events = Events(static_cast<int>(state.range(0)));
  const std::vector<CustomEvent>* list = events.empty() ? nullptr : &events;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeYearTable(ObservationOf(f), clock, 2026, nullptr, {}, nullptr, list));
  }
}
BENCHMARK(BM_YearTableWithEvents)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_DayTableWithEvents(benchmark::State& state) {
  const InputFields f = At52North();
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  const std::vector<CustomEvent> events = Events(static_cast<int>(state.range(0)));
  const std::vector<CustomEvent>* list = events.empty() ? nullptr : &events;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeDayTable(ObservationOf(f), clock, 2026, 3, 21, nullptr, list));
  }
}
BENCHMARK(BM_DayTableWithEvents)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
