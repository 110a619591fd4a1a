// One whole calculation as Calculate runs it after reading the fields (the
// checks, the solar position, the rim angles, the day's events and the report),
// over the settings files that stand for real use: the 48 bench cases spread
// over the whole input space, and the worked example (2000-01-01 12:00 at
// 45 N, 0 E). Each round reads the inputs anew, which sets the air and so
// forgets every remembered trace: every round is a calculation from cold.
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

void WholeCalculation(benchmark::State& state, const InputFields& fields) {
  CSunCalculation calc;
  CStringResultList report;
  CNoMessages messages;
  for (auto _ : state) {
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
  benchmark::RegisterBenchmark("WholeCalculation/worked-example", WholeCalculation, WorkedExampleFields())
      ->Unit(benchmark::kMillisecond);
  for (const auto& [name, fields] : BenchCases()) {
    benchmark::RegisterBenchmark(("WholeCalculation/" + name).c_str(), WholeCalculation, fields)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace
}  // namespace tarvek
