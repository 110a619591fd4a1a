// tarvek-cli's command lines as tables: every output with every option that
// stands in for a settings value, several files and standard input, each
// refused value with its field's message, each missing option, each exit
// status, and the hostile command lines (long, empty and non-UTF-8 values,
// hexadecimal and exponent forms, special files as inputs, damaged zone
// files, --help anywhere).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CliRun.h"
#include "cli/CommandLine.h"
#include "report/Fields.h"
#include "report/Messages.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

using clitest::CliRun;
using clitest::Process;
using clitest::ReadFile;
using clitest::RunBinary;
using clitest::RunCli;
using clitest::Stdout;
using clitest::TempFolder;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

const char* const kOrdinary = "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";
// The horizon below the limb of the air: Calculate refuses it (message 106).
const char* const kRefused = "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";
const char* const kBadLine4 = "2000 1 1\n12 0 0\n0\n4x 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";

// What an output depends on, besides the place and the air.
enum Uses : unsigned { kUsesDate = 1, kUsesTime = 2, kUsesZone = 4, kUsesHorizon = 8 };

struct Mode {
  const char* name;
  Args args;
  bool json;
  unsigned uses;
};

const Mode kModes[] = {
    {"report", {}, false, kUsesDate | kUsesTime | kUsesZone | kUsesHorizon},
    {"report as JSON", {"--json"}, true, kUsesDate | kUsesTime | kUsesZone | kUsesHorizon},
    {"report as Windows-1252", {"--cp1252"}, false, kUsesDate | kUsesTime | kUsesZone | kUsesHorizon},
    {"day", {"--day"}, false, kUsesDate | kUsesZone | kUsesHorizon},
    {"day as JSON", {"--day", "--json"}, true, kUsesDate | kUsesZone | kUsesHorizon},
    {"day in a named zone", {"--day", "--tz", "Europe/Helsinki"}, false, kUsesDate | kUsesHorizon},
    {"day's curve", {"--day-curve"}, false, kUsesDate | kUsesZone},
    {"year as CSV", {"--year", "2026"}, false, kUsesZone | kUsesHorizon},
    {"year as CSV, said", {"--year", "2026", "--csv"}, false, kUsesZone | kUsesHorizon},
    {"year as JSON", {"--year", "2026", "--json"}, true, kUsesZone | kUsesHorizon},
};

Args Joined(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void SetDms(int (&parts)[3], int d, int m, int s) {
  parts[0] = d;
  parts[1] = m;
  parts[2] = s;
}

// The values of a run without a settings file: the dialog's first ones.
SettingsValues FirstValues() {
  SettingsValues v;
  v.twilightDegrees = -10;
  v.pressureKPa = 101.2928;
  v.daylightSaving = 1;
  return v;
}

// An option changes the output exactly as the same value in the settings
// file does, in every output.
TEST(CommandLineTable, EveryOutputWithEveryOverrideIsTheOutputOfTheSameSettings) {
  struct Override {
    const char* name;
    Args args;
    std::function<void(SettingsValues&)> change;
    unsigned needs = 0;  // the output changes where it uses all of these
    Args clock = {};     // what the settings file needs besides to read the same clock
  };
  const Override overrides[] = {
      {"nothing", {}, [](SettingsValues&) {}},
      {"--lat and --lon",
       {"--lat", "-33.8688", "--lon", "151.2093", "--zone", "10"},
       [](SettingsValues& v) {
         SetDms(v.latitude, -33, -52, -8);
         SetDms(v.longitude, 151, 12, 33);
         v.zoneHoursEast = 10;
       }},
      // A place brings its own zone's clock and the height of its ground.
      {"--place by name",
       {"--place", "Helsinki"},
       [](SettingsValues& v) {
         SetDms(v.latitude, 60, 10, 10);
         SetDms(v.longitude, 24, 56, 8);
         v.zoneHoursEast = 2;
         v.daylightSaving = 1;
         v.heightMetres = 26;
       },
       0,
       {"--tz", "Europe/Helsinki"}},
      {"--place with pasted coordinates",
       {"--place", "60\u00B010'12\"N 24\u00B056'18\"E"},
       [](SettingsValues& v) {
         SetDms(v.latitude, 60, 10, 12);
         SetDms(v.longitude, 24, 56, 18);
       }},
      {"--date",
       {"--date", "2026-06-21"},
       [](SettingsValues& v) {
         v.year = 2026;
         v.month = 6;
         v.day = 21;
       },
       kUsesDate},
      {"--time without seconds",
       {"--time", "05:30"},
       [](SettingsValues& v) {
         v.hour = 5;
         v.minute = 30;
         v.second = 0;
       },
       kUsesTime},
      {"--time",
       {"--time", " 23:59:58 "},
       [](SettingsValues& v) {
         v.hour = 23;
         v.minute = 59;
         v.second = 58;
       },
       kUsesTime},
      {"--zone", {"--zone", "+3"}, [](SettingsValues& v) { v.zoneHoursEast = 3; }, kUsesZone},
      {"--dst in summer",
       {"--dst", "1", "--date", "2026-07-01"},
       [](SettingsValues& v) {
         v.daylightSaving = 1;
         v.year = 2026, v.month = 7, v.day = 1;
       },
       kUsesDate | kUsesZone},
      // The observer and the air change every output.
      {"--height and the air",
       {"--height", "800", "--temperature", "-5.5", "--pressure", "92.4", "--air-height", "750.5"},
       [](SettingsValues& v) {
         v.heightMetres = 800.0;
         v.temperatureCelsius = -5.5;
         v.pressureKPa = 92.4;
         v.referenceHeightMetres = 750.5;
       }},
      {"--horizon and --twilight",
       {"--horizon", "0.5", "--twilight", "-6"},
       [](SettingsValues& v) {
         SetDms(v.horizon, 0, 30, 0);
         v.twilightDegrees = -6;
       },
       kUsesHorizon},
      {"each given twice: the last counts",
       {"--zone", "5", "--zone", "-1", "--date", "2026-12-21", "--date", "2026-03-20", "--lat", "10", "--lat", "-60.5"},
       [](SettingsValues& v) {
         v.zoneHoursEast = -1;
         v.year = 2026;
         v.month = 3;
         v.day = 20;
         SetDms(v.latitude, -60, -30, 0);
       }},
  };
  const SettingsValues base = ParseSettings(kOrdinary).values;
  for (const Mode& mode : kModes) {
    const CliRun plain = RunCli(Joined({"-"}, mode.args), kOrdinary);
    ASSERT_EQ(plain.code, kExitOk) << mode.name << plain.err;
    for (const Override& o : overrides) {
      SettingsValues changed = base;
      o.change(changed);
      const CliRun given = RunCli(Joined(Joined({"-"}, o.args), mode.args), kOrdinary);
      // A mode that names its own zone keeps it; the place's zone is the
      // clock of the others.
      const bool ownZone = std::find(mode.args.begin(), mode.args.end(), "--tz") != mode.args.end();
      const CliRun file = RunCli(Joined(Joined({"-"}, mode.args), ownZone ? Args{} : o.clock), FormatSettings(changed));
      EXPECT_EQ(given.code, kExitOk) << mode.name << ", " << o.name << ": " << given.err;
      EXPECT_TRUE(given.out == file.out) << mode.name << ", " << o.name;
      if (!o.args.empty() && (mode.uses & o.needs) == o.needs) {
        EXPECT_TRUE(given.out != plain.out) << mode.name << ", " << o.name << ": the option is used";
      }
    }
  }
}

// With every value given no settings file is read; JSON then names no file.
TEST(CommandLineTable, OptionsAloneGiveEveryOutput) {
  struct Case {
    const char* name;
    Args args;
    std::function<void(SettingsValues&)> values;
  };
  const auto helsinki = [](SettingsValues& v) {
    SetDms(v.latitude, 60, 10, 10);
    SetDms(v.longitude, 24, 56, 8);
    v.zoneHoursEast = 2;
    v.daylightSaving = 1;
    v.heightMetres = 26;  // its ground's
  };
  const Case cases[] = {
      {"report",
       {"--place", "Helsinki", "--date", "2026-06-21", "--time", "12:00:00"},
       [&](SettingsValues& v) {
         helsinki(v);
         v.year = 2026, v.month = 6, v.day = 21, v.hour = 12;
       }},
      {"report as JSON",
       {"--place", "Helsinki", "--date", "2026-06-21", "--time", "12:00:00", "--json"},
       [&](SettingsValues& v) {
         helsinki(v);
         v.year = 2026, v.month = 6, v.day = 21, v.hour = 12;
       }},
      {"day, no clock time needed",
       {"--place", "Helsinki", "--date", "2026-12-21", "--day"},
       [&](SettingsValues& v) {
         helsinki(v);
         v.year = 2026, v.month = 12, v.day = 21;
       }},
      {"day as JSON",
       {"--place", "Helsinki", "--date", "2026-12-21", "--day", "--json"},
       [&](SettingsValues& v) {
         helsinki(v);
         v.year = 2026, v.month = 12, v.day = 21;
       }},
      {"curve from coordinates, zone and summer time",
       {"--lat", "52.5", "--lon", "13.4", "--zone", "1", "--dst", "0", "--date", "2026-03-20", "--day-curve"},
       [](SettingsValues& v) {
         SetDms(v.latitude, 52, 30, 0);
         SetDms(v.longitude, 13, 24, 0);
         v.zoneHoursEast = 1;
         v.daylightSaving = 0;
         v.year = 2026, v.month = 3, v.day = 20;
       }},
      {"year, no date needed",
       {"--place", "Helsinki", "--year", "2027", "--json"},
       [&](SettingsValues& v) {
         helsinki(v);
         v.year = 2027, v.month = 1, v.day = 1;
       }},
  };
  for (const Case& c : cases) {
    SettingsValues values = FirstValues();
    c.values(values);
    const CliRun given = RunCli(Joined(c.args, {"/nonexistent/Tarvek.ini"}));
    ASSERT_EQ(given.code, kExitOk) << c.name << ": " << given.err;
    Args fromFile;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      const std::string& a = c.args[i];
      if (a == "--json" || a == "--day" || a == "--day-curve") fromFile.push_back(a);
      if (a == "--year") fromFile.insert(fromFile.end(), {a, c.args[i + 1]});
    }
    // A place brings its own zone's clock.
    if (std::find(c.args.begin(), c.args.end(), "--place") != c.args.end()) {
      fromFile.insert(fromFile.end(), {"--tz", "Europe/Helsinki"});
    }
    const CliRun file = RunCli(Joined({"-"}, fromFile), FormatSettings(values));
    std::string expected = file.out;
    for (std::size_t at = 0; (at = expected.find("\"file\":\"-\"", at)) != std::string::npos;) {
      expected.replace(at, 10, "\"file\":null");
    }
    EXPECT_TRUE(given.out == expected) << c.name;
    EXPECT_GT(given.out.size(), 200u) << c.name;
  }
}

// Several files and standard input, in every output: each output after its
// file's name (JSON: a "file" key), the status the highest of the files'.
TEST(CommandLineTable, SeveralFilesInEveryOutput) {
  const TempFolder folder;
  const std::string good = folder.Write("good.ini", kOrdinary);
  const std::string polar = folder.Write("polar.ini", ReadFile(fs::path(TARVEK_GOLDEN_DIR) / "polar-day.ini"));
  const std::string bad = folder.Write("bad.ini", kBadLine4);
  const std::string refused = folder.Write("refused.ini", kRefused);
  for (const Mode& mode : kModes) {
    const auto alone = [&](const std::string& file) { return RunCli(Joined({file}, mode.args), kOrdinary).out; };
    struct Case {
      const char* name;
      Args files;
      int code;
      Args reported;  // the files whose output is written, in order
    };
    const Case cases[] = {
        {"two good files", {good, polar}, kExitOk, {good, polar}},
        {"a file and standard input", {polar, "-"}, kExitOk, {polar, "-"}},
        {"one not wholly readable", {good, bad, polar}, kExitBadInput, {good, polar}},
        {"one refused after one missing", {"/nonexistent/a.ini", refused, good}, kExitRefused, {good}},
    };
    for (const Case& c : cases) {
      const CliRun run = RunCli(Joined(c.files, mode.args), kOrdinary);
      EXPECT_EQ(run.code, c.code) << mode.name << ", " << c.name << ": " << run.err;
      std::string expected;
      if (mode.json) {
        for (const std::string& f : c.reported) {
          std::istringstream lines(alone(f));
          for (std::string line; std::getline(lines, line);) {
            auto j = nlohmann::ordered_json::parse(line);
            if (!j.contains("file")) {  // a year's rows name their file only among several
              nlohmann::ordered_json named;
              named["file"] = f;
              for (const auto& [k, v] : j.items()) named[k] = v;
              j = named;
            }
            EXPECT_EQ(j["file"], f) << mode.name;
            expected += j.dump() + "\n";
          }
        }
      } else {
        for (std::size_t i = 0; i < c.reported.size(); ++i) {
          expected += (i > 0 ? "\n==> " : "==> ") + c.reported[i] + " <==\n" + alone(c.reported[i]);
        }
      }
      EXPECT_TRUE(run.out == expected) << mode.name << ", " << c.name;
      if (c.code == kExitBadInput) {
        EXPECT_NE(run.err.find("tarvek-cli: " + bad + ", line 4 cannot be used: \"4x 0 0\""), std::string::npos)
            << mode.name << ": " << run.err;
      }
      if (c.code == kExitRefused) {
        EXPECT_NE(run.err.find("tarvek-cli: cannot read /nonexistent/a.ini: No such file or directory\n"),
                  std::string::npos)
            << mode.name;
        EXPECT_NE(
            run.err.find("tarvek-cli: " + refused + ": " + std::string(MessageText(IDS_HORIZON_TOO_LOW).substr(0, 30))),
            std::string::npos)
            << mode.name << ": " << run.err;
      }
    }
  }
}

// Each refused value gets its field's message from the field and message
// tables, in every output, before any file is read.
TEST(CommandLineTable, EachRefusedValueGetsItsFieldsMessage) {
  const auto field = [](FieldId id) {
    const FieldSpec& f = Field(id);
    return FormatMessageText(f.message, static_cast<int>(f.lower), static_cast<int>(f.upper));
  };
  const std::string dateForm = "a date is written YYYY-MM-DD, such as 2026-12-16.";
  const std::string timeForm = "a clock time is written HH:MM:SS or HH:MM, such as 12:00:00.";
  const std::string zone = FormatMessageText(IDS_ZONE, -12, 12);
  const std::string dst = FormatMessageText(IDS_INPUT_NOT_COMPUTABLE, "daylight saving", 0.0, 1.0);
  const std::string year = FormatMessageText(IDS_YEAR, 1900, 2100);
  struct Case {
    Args args;
    std::string message;  // after "tarvek-cli: OPTION \"VALUE\": "
  };
  const Case cases[] = {
      {{"--zone", "13"}, zone},
      {{"--zone", "-13"}, zone},
      {{"--zone", ""}, zone},
      {{"--zone", "0x5"}, zone},
      {{"--zone", "1.0"}, zone},
      {{"--zone", "1e0"}, zone},
      {{"--dst", "2"}, dst},
      {{"--dst", ""}, dst},
      {{"--dst", "yes"}, dst},
      {{"--lat", "91"}, field(kFieldLatitudeDegrees)},
      {{"--lat", "-90.01"}, field(kFieldLatitudeDegrees)},
      {{"--lat", ""}, field(kFieldLatitudeDegrees)},
      {{"--lat", "1e1"}, field(kFieldLatitudeDegrees)},
      {{"--lat", "0x10"}, field(kFieldLatitudeDegrees)},
      {{"--lat", "inf"}, field(kFieldLatitudeDegrees)},
      {{"--lat", "nan"}, field(kFieldLatitudeDegrees)},
      {{"--lat", "45,5"}, field(kFieldLatitudeDegrees)},
      {{"--lat", "north"}, field(kFieldLatitudeDegrees)},
      {{"--lon", "180.5"}, field(kFieldLongitudeDegrees)},
      {{"--lon", ""}, field(kFieldLongitudeDegrees)},
      {{"--lon", "+-5"}, field(kFieldLongitudeDegrees)},
      {{"--date", "2026-02-29"}, FormatMessageText(IDS_DAY, 1, 28)},
      {{"--date", "2024-04-31"}, FormatMessageText(IDS_DAY, 1, 30)},
      {{"--date", "2026-13-01"}, field(kFieldMonth)},
      {{"--date", "2026-00-01"}, field(kFieldMonth)},
      {{"--date", "1899-12-31"}, field(kFieldYear)},
      {{"--date", "16.12.2026"}, dateForm},
      {{"--date", "2026-1e0-01"}, dateForm},
      {{"--date", ""}, dateForm},
      {{"--time", "24:00:00"}, field(kFieldHour)},
      {{"--time", "12:60"}, field(kFieldMinute)},
      {{"--time", "12:00:60"}, FormatMessageText(IDS_SECOND, 0, 59)},
      {{"--time", "noon"}, timeForm},
      {{"--time", "12"}, timeForm},
      {{"--time", ""}, timeForm},
      {{"--year", "0x7e9"}, year},
      {{"--year", "1899"}, year},
      {{"--year", "2101"}, year},
      {{"--year", ""}, year},
      {{"--year", "2026.0"}, year},
      {{"--year", "2.026e3"}, year},
  };
  const TempFolder folder;
  const std::string good = folder.Write("good.ini", kOrdinary);
  for (const Args& mode : {Args{}, Args{"--day", "--json"}, Args{"--year", "2026"}}) {
    for (const Case& c : cases) {
      if (c.args[0] == "--year" && !mode.empty()) continue;  // --year is an output of its own
      Args args = Joined(Joined({good}, mode), c.args);
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.code, kExitBadInput) << c.args[0] << " " << c.args[1];
      EXPECT_EQ(run.err, "tarvek-cli: " + c.args[0] + " \"" + c.args[1] + "\": " + c.message + "\n");
      EXPECT_EQ(run.out, "");
    }
  }
  // --zone 13 says message 130 word for word.
  EXPECT_EQ(RunCli({good, "--zone", "13"}).err,
            "tarvek-cli: --zone \"13\": Wrong value for GMT+ field. Please insert an integer between -12 and 12.\n");
  // Places and zones that cannot be used.
  const struct {
    Args args;
    std::string start;
  } others[] = {
      {{"--place", "95, 10"}, "tarvek-cli: --place \"95, 10\": A latitude of 95"},
      {{"--place", "60 10 12 24 56 18"}, "tarvek-cli: --place \"60 10 12 24 56 18\": "},
      {{"--place", "zzzqqq"}, "No place matches \"zzzqqq\""},
      {{"--day", "--tz", "Mars/Olympus"}, "tarvek-cli: --tz: Unknown time zone \"Mars/Olympus\": give a name"},
      {{"--year", "2026", "--tz", ""}, "tarvek-cli: --tz: Unknown time zone \"\": "},
  };
  for (const auto& o : others) {
    const CliRun run = RunCli(Joined({good}, o.args));
    EXPECT_EQ(run.code, kExitBadInput) << o.start;
    EXPECT_EQ(run.err.substr(0, o.start.size()), o.start);
    EXPECT_EQ(run.out, "");
  }
}

// Without a settings file the options must say every value the output needs;
// the message names what is missing.
TEST(CommandLineTable, EachMissingOptionIsNamed) {
  const TempFolder folder;  // holds no Tarvek.ini
  const fs::path before = fs::current_path();
  fs::current_path(folder.Path());
  struct Case {
    Args args;
    std::string missing;
  };
  const Case cases[] = {
      {{"--place", "Helsinki", "--date", "2026-06-21"}, "--time is missing"},
      {{"--place", "Helsinki", "--time", "12:00"}, "--date is missing"},
      {{"--lat", "1", "--lon", "2", "--date", "2026-06-21", "--time", "12:00"}, "--zone and --dst are missing"},
      {{"--lat", "1", "--date", "2026-06-21", "--time", "12:00", "--zone", "0", "--dst", "0"}, "--lon is missing"},
      {{"--place", "1, 2", "--date", "2026-06-21", "--time", "12:00", "--dst", "0"}, "--zone is missing"},
      {{"--date", "2026-06-21", "--time", "12:00"}, "--place (or --lat and --lon), --zone and --dst are missing"},
      {{"--place", "Helsinki", "--day"}, "--date is missing"},
      {{"--place", "Helsinki", "--day-curve", "--time", "12:00"}, "--date is missing"},
      {{"--lat", "60", "--lon", "25", "--year", "2026"}, "--zone and --dst are missing"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.code, kExitBadInput) << c.missing;
    EXPECT_EQ(run.err, "tarvek-cli: " + c.missing +
                           " (with no settings file the options give every value; cannot read Tarvek.ini: No such "
                           "file or directory)\n");
    EXPECT_EQ(run.out, "");
    const CliRun named = RunCli(Joined(c.args, {"nope.ini"}));
    EXPECT_EQ(named.code, kExitBadInput) << c.missing;
    EXPECT_EQ(named.err, "tarvek-cli: cannot read nope.ini: No such file or directory\n  and without a settings file " +
                             c.missing + "\n");
  }
  const CliRun year = RunCli({"--place", "Helsinki", "--year", "2026"});
  EXPECT_EQ(year.code, kExitOk) << "the year needs neither date nor time: " << year.err;
  const CliRun nothing = RunCli({});
  EXPECT_EQ(nothing.err, "tarvek-cli: cannot read Tarvek.ini: No such file or directory\n");
  fs::current_path(before);
}

// Bad usage: the parser's word after "tarvek-cli: ", and exit 2.
TEST(CommandLineTable, BadUsageExitsWithTwo) {
  const TempFolder folder;
  const std::string good = folder.Write("good.ini", kOrdinary);
  const Args cases[] = {
      {"--frobnicate"},
      {good, "--csv"},
      {good, "--day", "--year", "2026"},
      {good, "--day", "--day-curve"},
      {good, "--day-curve", "--json"},
      {good, "--json", "--cp1252"},
      {good, "--day", "--cp1252"},
      {"--place", "Helsinki", "--place-list", "--tz", "Europe/Berlin"},
      {good, "--place-list", "--lat", "0"},
      {"--place", "Helsinki", "--place-list", "--day"},
      {good, "--date"},
  };
  for (const Args& args : cases) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.code, kExitBadInput) << args.back();
    EXPECT_EQ(run.err.rfind("tarvek-cli: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A refused calculation exits 3 in every output, with the dialog's message.
TEST(CommandLineTable, ARefusedCalculationExitsWithThreeInEveryOutput) {
  for (const Mode& mode : kModes) {
    const CliRun run = RunCli(Joined({"-"}, mode.args), kRefused);
    EXPECT_EQ(run.code, kExitRefused) << mode.name;
    EXPECT_EQ(run.err.substr(0, 30), std::string(MessageText(IDS_HORIZON_TOO_LOW).substr(0, 30))) << mode.name;
    EXPECT_EQ(run.out, "") << mode.name;
  }
}

// A failure that a library reports by an exception ends at the program's edge,
// said in its words: here the input stream throws.
TEST(CommandLineTable, AnExceptionEndsInAMessageAndExitFour) {
  std::istringstream in(kOrdinary);
  in.exceptions(std::ios::badbit | std::ios::failbit);
  std::ostringstream out, err;
  const char* argv[] = {"tarvek-cli", "-"};
  EXPECT_EQ(RunCommandLine(2, argv, in, out, err), kExitFailed);
  EXPECT_EQ(err.str().rfind("tarvek-cli: stopped by a failure of the system: ", 0), 0u) << err.str();
  EXPECT_EQ(out.str(), "");
}

// Every output exits 1 with a message when standard output cannot take it.
TEST(CommandLineTable, EveryOutputExitsWithOneWhenItsOutputFails) {
  const TempFolder folder;
  const std::string good = folder.Write("good.ini", kOrdinary);
  struct Target {
    Stdout out;
    const char* reason;
  };
  const Target targets[] = {
      {Stdout::kFull, ": No space left on device\n"},
      {Stdout::kClosed, ": Bad file descriptor\n"},
      {Stdout::kSmallDisk, ": No space left on device\n"},
      {Stdout::kSizeLimited, ": File too large\n"},
  };
  const struct {
    Args args;
    const char* what;
    bool large;  // more than the 48 KiB of the small disk (a curve has some 42 KiB)
  } outputs[] = {
      {{good}, "the report", false},
      {{good, "--json"}, "the report", false},
      {{good, "--day"}, "the day's table", false},
      {{good, "--day", "--json"}, "the day's table", false},
      {{good, good, "--day-curve"}, "the day's curve", true},
      {{good, "--year", "2026"}, "the year's table", true},
      {{good, "--year", "2026", "--json"}, "the year's table", true},
      {{"--place", "Helsinki", "--place-list"}, "the list of places", false},
  };
  int smallDisk = 0;
  for (const Target& t : targets) {
    for (const auto& o : outputs) {
      if ((t.out == Stdout::kSmallDisk || t.out == Stdout::kSizeLimited) && !o.large) continue;
      const Process run = RunBinary(o.args, t.out);
      if (run.status == -2 && t.out == Stdout::kSmallDisk) continue;  // no tmpfs without root
      smallDisk += t.out == Stdout::kSmallDisk ? 1 : 0;
      EXPECT_EQ(run.status, kExitWriteFailed) << o.what << t.reason;
      EXPECT_EQ(run.err, std::string("tarvek-cli: ") + o.what + " could not be written to standard output" + t.reason);
    }
  }
  // Where no tmpfs may be mounted (no root, a container), the file size
  // limit stands in for the full file system: the same cut-off write.
  if (smallDisk == 0) std::cout << "[   NOTE   ] no small file system mounted here\n";
}

// Hostile command lines: each gets a message on standard error and exit 2,
// and nothing on standard output; none crashes or waits.
TEST(HostileCommandLines, EachGetsAMessageAndExitTwo) {
  const TempFolder folder;
  const std::string good = folder.Write("good.ini", kOrdinary);
  ASSERT_EQ(mkfifo((folder.Path() / "fifo.ini").c_str(), 0600), 0);
  const std::string fifo = (folder.Path() / "fifo.ini").string();
  const std::string spaces(40000, ' ');
  const std::string digits(40000, '9');
  const std::string letters(40000, 'x');
  const Args where = {"--lat", "45", "--lon", "10", "--zone", "0", "--dst", "0"};
  struct Case {
    const char* name;
    Args args;
  };
  const Case cases[] = {
      // long values
      {"a date of spaces", Joined(where, {"--date", spaces, "--time", "12:00:00"})},
      {"a time, spaces and a letter", Joined(where, {"--date", "2026-01-01", "--time", "12:00:00" + spaces + "x"})},
      {"a long date of digits", Joined(where, {"--date", digits + "-01-01", "--time", "12:00"})},
      {"a long latitude", {good, "--lat", digits}},
      {"a long longitude with a point", {good, "--lon", "0." + digits + "x"}},
      {"a long zone", {good, "--zone", digits}},
      {"a long summer time", {good, "--dst", "0" + digits}},
      {"a long year", {good, "--year", digits}},
      {"a long place name", {good, "--place", letters}},
      {"long pasted coordinates", {good, "--place", "+" + digits + "+1/"}},
      {"a long zone name", {good, "--day", "--tz", letters}},
      {"a long file name", {letters + ".ini"}},
      // empty values
      {"an empty latitude", {good, "--lat", ""}},
      {"an empty longitude", {good, "--lon", ""}},
      {"an empty zone", {good, "--zone", ""}},
      {"an empty date", {good, "--date", ""}},
      {"an empty time", {good, "--time", ""}},
      {"an empty summer time", {good, "--dst", ""}},
      {"an empty year", {good, "--year", ""}},
      {"an empty zone name", {good, "--day", "--tz", ""}},
      {"an empty file name", {""}},
      // bytes that are not UTF-8
      {"a latitude with 0xFF",
       {good, "--lat",
        "4\xff"
        "5"}},
      {"an overlong digit", {good, "--zone", "\xc0\xb2"}},
      {"a date with 0xFF", {good, "--date", "2026-0\xff-01"}},
      {"a time with 0xFE", {good, "--time", "\xfe\xff"}},
      {"a zone name with 0xFF", {good, "--day", "--tz", "Europe/\xff"}},
      {"a file name with 0xFF that is not there", {"odd-\xff.ini", "--json"}},
      // hexadecimal and exponent forms
      {"a hexadecimal zone", {good, "--zone", "0x1"}},
      {"a hexadecimal latitude", {good, "--lat", "0x1p3"}},
      {"an exponent longitude", {good, "--lon", "1e2"}},
      {"an exponent year", {good, "--year", "2.026e3"}},
      {"an exponent summer time", {good, "--dst", "1e0"}},
      {"a hexadecimal hour", {good, "--time", "0x0c:00"}},
      {"a negative zero year", {good, "--year", "-0"}},
      // special files as inputs
      {"a FIFO", {fifo}},
      {"a FIFO for the day", {fifo, "--day"}},
      {"/dev/zero", {"/dev/zero", "--year", "2026"}},
      {"/dev/null", {"/dev/null", "--day-curve"}},
      {"a folder", {folder.Path().string()}},
      {"a file of the kernel", {"/proc/self/status"}},
      // the end of the options
      {"--help after --", {"--", "--help"}},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.code, kExitBadInput) << c.name << ": " << run.err.substr(0, 300);
    EXPECT_EQ(run.err.rfind("tarvek-cli: ", 0) == 0 || run.err.rfind("No place matches", 0) == 0, true)
        << c.name << ": " << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 4500u) << c.name << ": a message, not the whole value";
    EXPECT_EQ(run.out, "") << c.name;
  }
}

// --help anywhere prints the help and exits 0, whatever else stands there.
TEST(HostileCommandLines, HelpAnywhere) {
  const std::string help = RunCli({"--help"}).out;
  ASSERT_NE(help.find("Usage: tarvek-cli"), std::string::npos);
  for (const Args& args :
       {Args{"Tarvek.ini", "--day", "--help"}, Args{"--year", "abc", "--help"}, Args{"--frobnicate", "-h"},
        Args{"--zone", "99", "--help"}, Args{"--day", "--year", "1", "--help"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.code, kExitOk) << args[0];
    EXPECT_EQ(run.out, help) << args[0];
    EXPECT_EQ(run.err, "") << args[0];
  }
  for (const char* option : {"--day", "--day-curve", "--year", "--csv", "--tz", "--json", "--cp1252", "--place",
                             "--place-list", "--lat", "--lon", "--date", "--time", "--zone", "--dst"}) {
    EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option << ": one help shows all";
  }
}

// A file's name that is not UTF-8 is written into JSON with U+FFFD, in every
// output that has JSON, and the other files follow.
TEST(HostileCommandLines, ANameThatIsNotUtf8IsReplacedInJson) {
  const TempFolder folder;
  const std::string odd = folder.Write("odd-\xff\xc0.ini", kOrdinary);
  const std::string good = folder.Write("good.ini", kOrdinary);
  const std::string shown = (folder.Path() / "odd-\uFFFD\uFFFD.ini").string();
  for (const Args& mode : {Args{"--json"}, Args{"--day", "--json"}, Args{"--year", "2026", "--json"}}) {
    const CliRun run = RunCli(Joined({odd, good}, mode));
    ASSERT_EQ(run.code, kExitOk) << mode[0] << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> files;
    for (std::string line; std::getline(lines, line);) {
      files.push_back(nlohmann::json::parse(line)["file"].get<std::string>());
    }
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front(), shown) << mode[0];
    EXPECT_EQ(files.back(), good) << mode[0];
  }
}

// A zone file that is damaged or special is refused with a message naming the
// zone, as an unknown zone is. The zone file is replaced for the program
// alone, in a mount namespace of its own (root only).
TEST(HostileCommandLines, ADamagedZoneFileIsRefused) {
  const TempFolder folder;
  const std::string good = folder.Write("good.ini", kOrdinary);
  const std::string whole = ReadFile("/usr/share/zoneinfo/Europe/Helsinki");
  ASSERT_GT(whole.size(), 100u);
  std::string random(300, '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::string badVersion = whole;
  badVersion[4] = '9';
  // The first transition of the second (64-bit) part given a type beyond
  // the zone's types.
  std::string badType = whole;
  const auto count = [&](std::size_t at) {
    std::size_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(whole[at + i]);
    return v;
  };
  const std::size_t second = 44 + count(32) * 5 + count(36) * 6 + count(40) + count(28) * 8 + count(24) + count(20);
  ASSERT_EQ(whole.substr(second, 4), "TZif");
  ASSERT_GT(count(second + 32), 0u);
  badType[second + 44 + 8 * count(second + 32)] = static_cast<char>(0xFF);
  const struct {
    const char* name;
    std::string content;
  } damaged[] = {
      {"empty", ""},
      {"random bytes", random},
      {"random after the magic", "TZif2" + random},
      {"cut short", whole.substr(0, 60)},
      {"cut in its second part", whole.substr(0, whole.size() / 2 + 30)},
      {"a version the library stops at", badVersion},
      {"a transition of no type", badType},
  };
  for (const auto& d : damaged) {
    const std::string file = folder.Write("zone", d.content);
    const Process run = RunBinary({good, "--day", "--tz", "UTC"}, Stdout::kCaptured,
                                  clitest::BindMount{file, "/usr/share/zoneinfo/UTC"});
    if (run.status == -2) GTEST_SKIP() << "no mount namespace for this user";
    EXPECT_EQ(run.status, kExitBadInput) << d.name << ": " << run.err;
    EXPECT_EQ(
        run.err.rfind("tarvek-cli: --tz: The time zone \"UTC\" cannot be read from the system's zone database (", 0),
        0u)
        << d.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << d.name;
  }
  ASSERT_EQ(mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
  const Process fifo = RunBinary({good, "--year", "2026", "--tz", "UTC"}, Stdout::kCaptured,
                                 clitest::BindMount{(folder.Path() / "fifo").string(), "/usr/share/zoneinfo/UTC"});
  EXPECT_EQ(fifo.status, kExitBadInput) << "a FIFO is refused, not waited on";
  EXPECT_NE(fifo.err.find(": not a regular file)"), std::string::npos) << fifo.err;
  // And the zone file itself, whole, in the same way: the day is computed.
  const Process fine = RunBinary({good, "--day", "--tz", "UTC"}, Stdout::kCaptured,
                                 clitest::BindMount{folder.Write("whole", whole), "/usr/share/zoneinfo/UTC"});
  EXPECT_EQ(fine.status, kExitOk) << fine.err;
  EXPECT_NE(fine.out.find("UTC (UTC+2)"), std::string::npos) << "Helsinki's rules under UTC's name";
}

}  // namespace
}  // namespace tarvek

namespace tarvek {
namespace {

// The day's text: no zero with a sign ("UTC-0.00", "\u22120.0 min", "+0 s"),
// and a blank between every row's name and its first moment.
TEST(DayText, NoSignedZeroAndNoNameGluedToItsMoment) {
  const TempFolder folder;
  const std::string polar = ReadFile(fs::path(TARVEK_GOLDEN_DIR) / "polar-day.ini");
  for (const std::string& settings : {std::string(kOrdinary), polar}) {
    for (const char* limit : {"-10", "-18"}) {
      // The eighth line holds the twilight limit.
      std::string text = settings;
      std::size_t start = 0;
      for (int line = 0; line < 7; ++line) start = text.find('\n', start) + 1;
      text.replace(start, text.find('\n', start) - start, limit);
      const CliRun run = RunCli({"-", "--day"}, text);
      ASSERT_EQ(run.code, kExitOk) << run.err;
      for (const char* zero : {"UTC-0.00", "\u22120.0 min", "\u22120 s", "+0 s", "+0.0 min"}) {
        EXPECT_EQ(run.out.find(zero), std::string::npos) << zero << "\n" << run.out;
      }
      std::istringstream lines(run.out);
      for (std::string line; std::getline(lines, line);) {
        const std::size_t close = line.find("\u00B0)");
        if (line.rfind("Twilight limit", 0) == 0 || (close != std::string::npos && close < 25)) {
          EXPECT_EQ(line[close + 3], ' ') << line;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarvek

namespace tarvek {
namespace {

// The report on a real clock: a place's own zone (without --zone and --dst),
// or the zone --tz names, read as the place's clocks show it; --zone and
// --dst return to the settings' GMT+ and summer-time rule.
TEST(ZoneClocks, ThePlacesClockInTheReport) {
  const auto report = [](const CliRun& run) {
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  };
  // Adelaide in January keeps +10:30: the report is that of the whole-hour
  // zone +10, 30 minutes earlier, shifted by 30 minutes; the same for --tz.
  // The place stands on its ground, 59 m above the sea.
  const std::string place = report(RunCli({"--place", "Adelaide", "--date", "2026-01-15", "--time", "12:00:00"}));
  const std::string named = report(RunCli({"--lat", "-34.92866", "--lon", "138.59863", "--height", "59", "--date",
                                           "2026-01-15", "--time", "12:00:00", "--tz", "Australia/Adelaide"}));
  EXPECT_EQ(place, named);
  const std::string own = report(RunCli({"--lat", "-34.92866", "--lon", "138.59863", "--height", "59", "--date",
                                         "2026-01-15", "--time", "11:30:00", "--zone", "10", "--dst", "0"}));
  EXPECT_NE(place, own);
  // The refracted sunrise: 6:17 on Adelaide's clock, 5:47 at +10.
  EXPECT_NE(place.find("...  6:17:14"), std::string::npos) << place;
  EXPECT_NE(own.find("...  5:47:14"), std::string::npos) << own;
  // --zone and --dst given: the settings' own rule, as before.
  const std::string given = report(
      RunCli({"--place", "Adelaide", "--date", "2026-01-15", "--time", "11:30:00", "--zone", "10", "--dst", "0"}));
  EXPECT_EQ(given, own);
  // Helsinki on 10 October keeps summer time: sunrise at 7:47 on its clock.
  const std::string helsinki = report(RunCli({"--place", "Helsinki", "--date", "2026-10-10", "--time", "12:00:00"}));
  EXPECT_NE(helsinki.find("...  7:47:02"), std::string::npos) << helsinki;
  // The day's table takes the place's zone too.
  const CliRun day = RunCli({"--place", "Adelaide", "--date", "2026-01-15", "--day"});
  EXPECT_NE(day.out.find("Australia/Adelaide (UTC+10:30), summer time"), std::string::npos) << day.out;
}

}  // namespace
}  // namespace tarvek
