// The place search a keystroke at a time: each query is one more letter of a
// name typed into the search field, over all the places of the data file.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// A name typed with a slip that nothing contains: the search finds nothing,
// then the suggestions a slip or two away are looked for among every name.
void BM_PlacesSuggestForASlip(benchmark::State& state, std::string query) {
  const PlaceIndex& index = PlaceIndex::Default();
  if (index.Size() == 0) {
    state.SkipWithError(PlaceIndex::LoadError().c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.Search(query, 50));
    benchmark::DoNotOptimize(index.Suggest(query, 5));
  }
}
BENCHMARK_CAPTURE(BM_PlacesSuggestForASlip, short_name, std::string("lndon"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlacesSuggestForASlip, long_name, std::string("helsinky"))->Unit(benchmark::kMillisecond);

void BM_PlacesParsePastedCoordinates(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tarvek::places::ParseCoordinates("60°10'12\"N 24°56'18\"E"));
}
BENCHMARK(BM_PlacesParsePastedCoordinates);

// The bytes of memory the process holds in its pages now.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The first search of a program: the data file read into a fresh index, and
// one search. Processor time per iteration, and the memory the index holds
// after it: the pages it takes (resident_MiB) and the heap it has asked for
// (heap_MiB, which counts room reserved and never filled). Run it alone
// (--benchmark_filter=PlacesFirstSearch) for the pages of a fresh process.
void BM_PlacesFirstSearch(benchmark::State& state) {
  double heapBytes = 0.0, residentBytes = 0.0;
  for (auto _ : state) {
    const std::size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    const double residentBefore = ResidentBytes();
    {
      PlaceIndex index;
      std::string error;
      if (!index.Load(PlaceIndex::DefaultPath(), &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(index.Search("helsinki", 50));
      heapBytes = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore);
      // Freed pages are kept for the next iteration: the first one counts.
      residentBytes = std::max(residentBytes, ResidentBytes() - residentBefore);
    }
  }
  state.counters["heap_MiB"] = heapBytes / 1048576.0;
  state.counters["resident_MiB"] = residentBytes / 1048576.0;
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
