// Cost of the ray trace and of the two searches built on it.
//
// Every iteration works on a new refraction, which remembers nothing yet, so
// each measured TrueElevation really traces the ray.
#include <benchmark/benchmark.h>

#include "PlainTrace.h"
#include "astro/Constants.h"
#include "atmosphere/Refraction.h"

namespace tarvek {
namespace {

// Arguments: apparent elevation in degrees, observer height in metres.
void BM_TrueElevation(benchmark::State& state) {
  const double x = static_cast<double>(state.range(0)) * kDegToRad;
  const double h = static_cast<double>(state.range(1)) * 0.001;
  for (auto _ : state) {
    CRefraction r;
    r.SetObserverHeight(h);
    benchmark::DoNotOptimize(r.TrueElevation(x));
  }
}
BENCHMARK(BM_TrueElevation)
    ->ArgNames({"deg", "m"})
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({45, 0})
    ->Args({0, 1000})
    ->Args({5, 1000})
    ->Args({45, 1000})
    ->Unit(benchmark::kMicrosecond);

// The same trace in its plain form, both ends of every step evaluated.
void BM_TrueElevationPlain(benchmark::State& state) {
  const double x = static_cast<double>(state.range(0)) * kDegToRad;
  plain::Model model;
  model.observerHeight = static_cast<double>(state.range(1)) * 0.001;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain::TrueElevation(model, x));
  }
}
BENCHMARK(BM_TrueElevationPlain)
    ->ArgNames({"deg", "m"})
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({45, 0})
    ->Unit(benchmark::kMicrosecond);

// Argument: observer height in metres.
void BM_MinimalApparentElevation(benchmark::State& state) {
  const double h = static_cast<double>(state.range(0)) * 0.001;
  for (auto _ : state) {
    CRefraction r;
    r.SetObserverHeight(h);
    benchmark::DoNotOptimize(r.MinimalApparentElevation());
  }
}
BENCHMARK(BM_MinimalApparentElevation)->ArgName("m")->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// The apparent elevation of the true horizon, searched from 0 to 90 degrees.
void BM_ApparentElevation(benchmark::State& state) {
  const double h = static_cast<double>(state.range(0)) * 0.001;
  for (auto _ : state) {
    CRefraction r;
    r.SetObserverHeight(h);
    benchmark::DoNotOptimize(r.ApparentElevation(0.0, 0.0, kRightAngle, 1e-07));
  }
}
BENCHMARK(BM_ApparentElevation)->ArgName("m")->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
