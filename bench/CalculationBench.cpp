// One whole calculation as Calculate runs it after reading the fields: the
// checks, the solar position and the report, for 2000-01-01 12:00 at 45 N, 0 E.
#include <benchmark/benchmark.h>

#include "report/Calculate.h"
#include "report/Inputs.h"
#include "WorkedExample.h"

namespace tarvek {
namespace {

class CNoMessages : public IMessageSink {
 public:
  void Show(int, const std::string&) override {}
};

void BM_WholeCalculation(benchmark::State& state) {
  const InputFields fields = WorkedExampleFields();
  CSunCalculation calc;
  CStringResultList report;
  CNoMessages messages;
  for (auto _ : state) {
    ReadInputs(calc, fields);  // sets the air anew, so nothing is remembered from the last round
    benchmark::DoNotOptimize(CheckAndShowResults(calc, report, messages));
  }
}
BENCHMARK(BM_WholeCalculation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
