// One whole calculation as Calculate runs it after reading the fields (the
// checks, the solar position, the rim angles, the day's events and the report),
// over the settings files that stand for real use: the 48 bench cases spread
// over the whole input space, and the worked example (2000-01-01 12:00 at
// 45 N, 0 E). Every case runs in the plain form (the algorithm as it reads,
// nothing remembered) and in the fast form the program uses. Each round is a
// new calculation: nothing is remembered from the round before.
// bench/summarise.py turns the rows into the mean, the slowest and the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "WorkedExample.h"
#include "cli/CommandLine.h"
#include "report/Calculate.h"
#include "report/Inputs.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

class CNoMessages : public IMessageSink {
 public:
  void Show(int, const std::string&) override {}
};

void WholeCalculation(benchmark::State& state, const InputFields& fields, TraceForm form) {
  CStringResultList report;
  CNoMessages messages;
  for (auto _ : state) {
    CSunCalculation calc(form);
    ReadInputs(calc, fields);
    benchmark::DoNotOptimize(CheckAndShowResults(calc, report, messages));
  }
}

// The bench cases in the order of their names; a case the reader refuses is
// left out (none is).
std::vector<std::pair<std::string, InputFields>> BenchCases() {
  std::vector<std::pair<std::string, InputFields>> cases;
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(TARVEK_BENCH_CASES_DIR, error)) {
    if (entry.path().extension() == ".ini") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const SettingsReadResult settings = ReadSettingsFile(file.string());
    if (settings.opened && settings.AllAccepted()) {
      cases.emplace_back(file.stem().string(), FieldsFromSettings(settings.values));
    }
  }
  return cases;
}

const int kRegistered = [] {
  auto cases = BenchCases();
  cases.emplace(cases.begin(), "worked-example", WorkedExampleFields());
  for (const auto& [name, fields] : cases) {
    for (const auto& [formName, form] : {std::pair{"plain", TraceForm::kPlain}, std::pair{"fast", TraceForm::kFast}}) {
      benchmark::RegisterBenchmark(("WholeCalculation/" + std::string(formName) + "/" + name).c_str(), WholeCalculation,
                                   fields, form)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          // Processor time of every thread: the fast form searches beside a
          // second one.
          ->MeasureProcessCPUTime();
    }
  }
  return 0;
}();

}  // namespace
}  // namespace tarvek
