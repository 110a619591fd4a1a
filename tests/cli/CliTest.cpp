// tarvek-cli: the golden reports byte for byte, JSON, Windows-1252, and the
// exit codes and messages of bad input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "report/Calculate.h"
#include "report/Messages.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

CliRun RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "tarvek-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A settings file in a fresh temporary folder.
class TempSettings {
 public:
  explicit TempSettings(const std::string& content) {
    m_dir = fs::temp_directory_path() / ("tarvek-cli-test-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(s_counter++));
    fs::create_directories(m_dir);
    std::ofstream(m_dir / "Tarvek.ini", std::ios::binary) << content;
  }
  ~TempSettings() { fs::remove_all(m_dir); }
  std::string Path() const { return (m_dir / "Tarvek.ini").string(); }

 private:
  static inline int s_counter = 0;
  fs::path m_dir;
};

const char* const kOrdinary = "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";

TEST(GoldenReports, EveryCaseGivesItsReportByteForByte) {
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(TARVEK_GOLDEN_DIR)) {
    if (entry.path().extension() != ".ini") continue;
    fs::path expected = entry.path();
    expected.replace_extension(".txt");
    const CliRun run = RunCli({entry.path().string()});
    EXPECT_EQ(run.code, kExitOk) << entry.path() << run.err;
    EXPECT_EQ(run.out, ReadFile(expected)) << entry.path().filename();
    ++cases;
  }
  EXPECT_GE(cases, 6);
}

TEST(Json, CarriesEveryResultAsARoundTrippingNumberAndTheReport) {
  const TempSettings settings(kOrdinary);
  const CliRun text = RunCli({settings.Path()});
  const CliRun run = RunCli({settings.Path(), "--json"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  for (const char* key : {"day_number", "day_fraction", "zone_correction", "latitude", "longitude", "horizon_angle",
                          "twilight_limit", "elevation", "azimuth", "sunrise", "sunset", "sunrise_refr",
                          "sunset_refr", "horizon_true", "minimal_apparent_elevation"}) {
    ASSERT_TRUE(j.contains(key)) << key;
    EXPECT_TRUE(j[key].is_number()) << key;
  }
  EXPECT_EQ(j["day_number"], 0);
  EXPECT_EQ(j["day_fraction"].get<double>(), 0.5);
  EXPECT_EQ(j["latitude"].get<double>(), 0.7853981635);
  EXPECT_NEAR(j["sunrise"].get<double>(), 0.3209308, 1e-7);
  EXPECT_NEAR(j["sunset"].get<double>(), 0.6837625, 1e-7);
  // Every number reads back to exactly the double that the calculation holds.
  CSunCalculation calc;
  ReadInputs(calc, FieldsFromSettings(ParseSettings(kOrdinary).values));
  CStringResultList report;
  class CNoMessages : public IMessageSink {
   public:
    void Show(int, const std::string&) override {}
  } none;
  ASSERT_TRUE(CheckAndShowResults(calc, report, none));
  const std::pair<const char*, double> exact[] = {
      {"day_fraction", calc.m_dDayFraction}, {"latitude", calc.m_dLatitude},
      {"twilight_limit", calc.m_dTwilightLimit}, {"elevation", calc.m_dElevation},
      {"azimuth", calc.m_dAzimuth}, {"sunrise", calc.m_dSunrise},
      {"sunset", calc.m_dSunset}, {"sunrise_refr", calc.m_dSunriseRefr},
      {"sunset_refr", calc.m_dSunsetRefr}, {"horizon_true", calc.m_dHorizonTrue},
      {"minimal_apparent_elevation", calc.m_refraction.MinimalApparentElevation()},
  };
  for (const auto& [key, value] : exact) {
    EXPECT_EQ(j[key].get<double>(), value) << key;
  }
  std::string joined;
  for (const auto& line : j["report"]) joined += line.get<std::string>() + "\n";
  EXPECT_EQ(joined, text.out);
}

TEST(Windows1252, WritesTheDegreeSignAndGuillemetAsSingleBytes) {
  const TempSettings settings(kOrdinary);
  const CliRun run = RunCli({settings.Path(), "--cp1252"});
  ASSERT_EQ(run.code, kExitOk);
  EXPECT_NE(run.out.find("Azimuth: 179\xB0 10' 49''\n"), std::string::npos);
  EXPECT_NE(run.out.find("bottom of the rim          \xBB            top"), std::string::npos);
  EXPECT_EQ(run.out.find("\xC2"), std::string::npos) << "no UTF-8 left";
}

TEST(BadInput, ClearMessagesAndExitCodes) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file at all
    int code;
    int message;
  };
  const Case cases[] = {
      {"no file", nullptr, kExitBadInput, IDS_SETTINGS_NOT_OPENED},
      {"empty file", "", kExitBadInput, IDS_SETTINGS_NOT_ALL_READ},
      {"31 April", "2003 4 31\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n", kExitBadInput,
       IDS_SETTINGS_NOT_ALL_READ},
      {"a letter in line 4", "2000 1 1\n12 0 0\n0\n4x 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n",
       kExitBadInput, IDS_SETTINGS_NOT_ALL_READ},
      {"horizon below the limb", "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n",
       kExitRefused, IDS_HORIZON_TOO_LOW},
      {"twilight above the horizon", "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n2000.0\n0\n0.0\n0.00\n101.293\n0\n",
       kExitRefused, IDS_TWILIGHT_ABOVE_HORIZON},
      {"zone far from the longitude", "2000 1 1\n12 0 0\n6\n45 0 0\n25 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n",
       kExitRefused, IDS_ZONE_INCONSISTENT},
  };
  for (const auto& k : cases) {
    CliRun run;
    if (k.content == nullptr) {
      run = RunCli({"/nonexistent/folder/Tarvek.ini"});
    } else {
      const TempSettings settings(k.content);
      run = RunCli({settings.Path()});
    }
    EXPECT_EQ(run.code, k.code) << k.name;
    EXPECT_TRUE(run.out.empty()) << k.name << ": nothing on standard output";
    const std::string firstWords(MessageText(k.message).substr(0, 20));
    EXPECT_EQ(run.err.substr(0, firstWords.size()), firstWords) << k.name << ": " << run.err;
  }
}

TEST(Usage, HelpAndUnknownOptions) {
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.code, kExitOk);
  for (const char* word : {"--json", "--cp1252", "FILE", "Tarvek.ini", "latitude", "pressure"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  const CliRun bad = RunCli({"--frobnicate"});
  EXPECT_EQ(bad.code, kExitBadInput);
  EXPECT_FALSE(bad.err.empty());
  const CliRun both = RunCli({"x.ini", "--json", "--cp1252"});
  EXPECT_EQ(both.code, kExitBadInput) << "JSON is always UTF-8";
}

TEST(DefaultFile, IsTarvekIniInTheWorkingFolder) {
  const TempSettings settings(kOrdinary);
  const fs::path before = fs::current_path();
  fs::current_path(fs::path(settings.Path()).parent_path());
  const CliRun run = RunCli({});
  fs::current_path(before);
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.out.substr(0, 9), "Azimuth: ");
}

}  // namespace
}  // namespace tarvek
