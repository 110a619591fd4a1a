// The place search a keystroke at a time: each query is one more letter of a
// name typed into the search field, over all the places of the data file.
#include <benchmark/benchmark.h>
#include <malloc.h>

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
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, accented_name, std::string("san josé"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, name, std::string("helsinki"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesSearchKeystroke, qualified, std::string("springfield, missouri"))
    ->Unit(benchmark::kMillisecond);

void BM_PlacesParsePastedCoordinates(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tarvek::places::ParseCoordinates("60°10'12\"N 24°56'18\"E"));
}
BENCHMARK(BM_PlacesParsePastedCoordinates);

// The first search of a program: the data file read into a fresh index, and
// one search. Processor time per iteration, and the heap the index holds after
// it (the memory the first search adds).
void BM_PlacesFirstSearch(benchmark::State& state) {
  double heldBytes = 0.0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    {
      PlaceIndex index;
      std::string error;
      if (!index.Load(PlaceIndex::DefaultPath(), &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(index.Search("helsinki", 50));
      heldBytes = static_cast<double>(mallinfo2().uordblks - before);
    }
  }
  state.counters["held_MiB"] = heldBytes / 1048576.0;
}
BENCHMARK(BM_PlacesFirstSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

// A 32,767-character paste, the most the search field takes: digits between
// the signs of an ISO 6709 text, and blank-separated numbers.
void BM_PlacesParseLongPaste(benchmark::State& state, std::string text) {
  for (auto _ : state) benchmark::DoNotOptimize(tarvek::places::ParseCoordinates(text));
}
BENCHMARK_CAPTURE(BM_PlacesParseLongPaste, iso_digits, "+" + std::string(32763, '7') + "+1/")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesParseLongPaste, numbers,
                  [] {
                    std::string text;
                    while (text.size() < 32766) text += "1 ";
                    return text;
                  }())
    ->Unit(benchmark::kMillisecond);

}  // namespace
