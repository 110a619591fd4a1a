// The place search a keystroke at a time: each query is one more letter of a
// name typed into the search field, over all the places of the data file.
#include <benchmark/benchmark.h>

#include <string>

#include "places/Coordinates.h"
#include "places/PlaceIndex.h"

namespace {

using tarvek::places::PlaceIndex;

void BM_PlacesSearchKeystroke(benchmark::State& state, std::string query) {
  const PlaceIndex& index = PlaceIndex::Default();
  if (index.Size() == 0) {
    state.SkipWithError(PlaceIndex::LoadError().c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(index.Search(query, 50));
}
// One letter matches most names; longer queries match few.
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, one_letter, std::string("a"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, two_letters, std::string("sa"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, accented, std::string("são"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, name, std::string("helsinki"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, qualified, std::string("springfield, missouri"))
    ->Unit(benchmark::kMillisecond);

void BM_PlacesParsePastedCoordinates(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tarvek::places::ParseCoordinates("60°10'12\"N 24°56'18\"E"));
}
BENCHMARK(BM_PlacesParsePastedCoordinates);

// Loading the file once, on first use.
void BM_PlacesLoad(benchmark::State& state) {
  for (auto _ : state) {
    PlaceIndex index;
    std::string error;
    benchmark::DoNotOptimize(index.Load(PlaceIndex::DefaultPath(), &error));
  }
}
BENCHMARK(BM_PlacesLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
