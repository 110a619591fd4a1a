// tarvek-cli through a measured air: --air and --surface-temperature beside
// the model, --sun-disc, and their refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "cli/CommandLine.h"

namespace tarvek {
namespace {

using clitest::RunCli;

// Each path below adds its own slash and file name to this folder, which the build passes in as a
// string macro.
const std::string kSamples = TARVEK_AIR_SAMPLES_DIR;

// Lindenberg on the sounding's day, the eye on the station's ground.
std::vector<std::string> Lindenberg(std::vector<std::string> more) {
  // The eye stands at 112 m, which is also the sounding's lowest level, so any lower --height is
  // refused. --pressure is in kPa: 101.6 here matches the 1016.0 hPa looked for in the first test.
  std::vector<std::string> args = {"--lat",  "52.21",         "--lon",    "14.12",      "--zone",
                                   "1",      "--dst",         "0",        "--date",     "2024-01-21",
                                   "--time", "12:00:00",      "--height", "112",        "--air-height",
                                   "112",    "--temperature", "-3.3",     "--pressure", "101.6"};
  // The extra options go last, so a case can repeat one given above: "--height 50" after "--height
  // 112" must win, since the refusal expected for it names 50 m.
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Splits at '\n' only. A final newline adds no empty line, so row counts come out exact, but a row
// ending in "\r\n" keeps its '\r'.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The day's table through the model stays as it is; the measured air's
// events follow it, each with the difference from the model's.
TEST(AirCli, TheDayThroughTheSoundingBesideTheModel) {
  const auto model = RunCli(Lindenberg({"--day"}));
  const auto air = RunCli(Lindenberg({"--day", "--air", kSamples + "/lindenberg.txt"}));
  ASSERT_EQ(air.code, kExitOk) << air.err;
  // Must stop the test on failure: a match also proves that the output is at least as long as the
  // model's, without which the substr below could throw.
  ASSERT_EQ(air.out.substr(0, model.out.size()), model.out);
  const std::string added = air.out.substr(model.out.size());
  EXPECT_NE(added.find("University of Wyoming text listing, 10393 Lindenberg Observations at 12Z 21 Jan 2024, "
                       "launched 2024-01-21 12:00:00 UTC"),
            std::string::npos)
      << added;
  EXPECT_NE(added.find("at the eye (112 m) -3.3 \u00b0C and 1016.0 hPa"), std::string::npos) << added;
  // The JSON gives the same events with their differences.
  const auto json = RunCli(Lindenberg({"--day", "--json", "--air", kSamples + "/lindenberg.txt"}));
  // Checked before parsing, because the parser throws on text that is not JSON.
  ASSERT_EQ(json.code, kExitOk) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  const nlohmann::json& events = j.at("air").at("events");
  // Guards the indexing below, as reading past the end of a const JSON array is undefined.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].at("event"), "sunrise");
  // The difference is measured minus model, in minutes, so a negative one is an earlier event. The
  // bounds of 0.1 min are 6 s, well inside the twenty or so seconds expected.
  const double sunrise = events[0].at("difference_min").get<double>();
  const double sunset = events[1].at("difference_min").get<double>();
  // The inversion over the snow refracts more: the sun rises earlier and
  // sets later than through the model, by some twenty seconds.
  EXPECT_LT(sunrise, -0.1);
  EXPECT_GT(sunset, 0.1);
  for (const std::string& line : Lines(added)) {
    if (line.rfind("Sunrise ", 0) == 0) {
      char text[32];
      // Rounded as the table prints it: a JSON value of -0.334 is looked for as "-0.33 min", which
      // ties both outputs to one number.
      std::snprintf(text, sizeof text, "%.2f min", sunrise);
      EXPECT_NE(line.find(text), std::string::npos) << line;
    }
  }
  EXPECT_EQ(j.at("air").at("levels"), 21);
}

TEST(AirCli, TheYearAndTheCurveGainTheMeasuredAirsColumns) {
  const auto year = RunCli(Lindenberg({"--year", "2024", "--air", kSamples + "/lindenberg.bufr"}));
  ASSERT_EQ(year.code, kExitOk) << year.err;
  const std::vector<std::string> rows = Lines(year.out);
  // One header and the 366 days of the leap year 2024.
  ASSERT_EQ(rows.size(), 367u);
  EXPECT_NE(rows[0].find(",sunrise_air (GMT+1),sunrise_air_minus_model_min,"), std::string::npos) << rows[0];
  const auto plain = RunCli(Lindenberg({"--year", "2024"}));
  // Row 0 is the header, so row 10 is the tenth day. The model's columns must open the row
  // unchanged, with the measured ones after them; the plain row's last character is left out of
  // the comparison.
  EXPECT_EQ(rows[10].substr(0, Lines(plain.out)[10].size() - 1),
            Lines(plain.out)[10].substr(0, Lines(plain.out)[10].size() - 1));
  const auto lines = RunCli(Lindenberg({"--year", "2024", "--json", "--air", kSamples + "/lindenberg.csv"}));
  ASSERT_EQ(lines.code, kExitOk) << lines.err;
  // With --json the year is one object per line, so the first line parses by itself.
  const nlohmann::json first = nlohmann::json::parse(Lines(lines.out)[0]);
  EXPECT_TRUE(first.at("sunrise_air_minus_model_min").is_number());
  const auto curve = RunCli(Lindenberg({"--day-curve", "--air", kSamples + "/lindenberg-igra.txt"}));
  ASSERT_EQ(curve.code, kExitOk) << curve.err;
  const std::vector<std::string> minutes = Lines(curve.out);
  // One header and 1440 minutes.
  ASSERT_EQ(minutes.size(), 1441u);
  EXPECT_NE(minutes[0].find(",elevation_air_deg"), std::string::npos);
  // An empty last field followed by a single end character puts the last comma second from the
  // end: in "a,b,\r" it is at index 3 of 5 characters. Any other place means that the field is
  // filled.
  EXPECT_NE(minutes[720].rfind(','), minutes[720].size() - 2);  // noon has a value
}

TEST(AirCli, TheTwoTemperatureLayerAndTheSunsDiscs) {
  clitest::TempFolder folder;
  const std::string svg = (folder.Path() / "sun.svg").string();
  // Lindenberg() cannot serve here: its eye at 112 m is above the 100 m the layer allows. This eye
  // is at 10 m, over a sea 10 degrees colder than the air.
  const auto run = RunCli({"--lat",  "57.7",          "--lon",    "11.9",   "--zone",
                           "1",      "--dst",         "1",        "--date", "2024-06-01",
                           "--time", "20:00:00",      "--height", "10",     "--air-height",
                           "10",     "--temperature", "18",       "--day",  "--surface-temperature",
                           "8",      "--sun-disc",    svg});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("the two-temperature layer: the air 18.0 \u00b0C at the eye, the sea 8.0 \u00b0C"),
            std::string::npos);
  const std::string drawn = clitest::ReadFile(svg);
  EXPECT_NE(drawn.find("<svg"), std::string::npos);
  EXPECT_NE(drawn.find("Sunrise at"), std::string::npos);
  EXPECT_NE(drawn.find("Sunset at"), std::string::npos);
  EXPECT_GT(drawn.find("class=\"upright\""), 0u);
  EXPECT_NE(drawn.find("class=\"curve\""), std::string::npos);
}

TEST(AirCli, RefusesWhatCannotBeAMeasuredAir) {
  struct Case {
    // The options of one run, and a part of the message it must give; the rest of the wording is
    // left free.
    std::vector<std::string> args;
    std::string says;
  };
  // Each case spoils one thing in a run that is otherwise complete: no table asked for, a missing
  // file, an eye below the lowest level, a file that is no sounding, two airs at once, a
  // temperature that is not a number, an eye at 0 m, a picture in a folder that does not exist.
  const Case cases[] = {
      {Lindenberg({"--air", kSamples + "/lindenberg.txt"}), "--air, --surface-temperature and --sun-disc go with"},
      {Lindenberg({"--day", "--air", kSamples + "/none.txt"}), "--air: cannot read the sounding"},
      {Lindenberg({"--day", "--air", kSamples + "/lindenberg.txt", "--height", "50"}),
       "--air: the sounding's lowest level, 112 m, lies above the observer, 50 m"},
      {Lindenberg({"--day", "--air", kSamples + "/make-samples.py"}),
       "--air: " + kSamples + "/make-samples.py: line 2: the first line that is not a comment must name the columns"},
      {Lindenberg({"--day", "--air", kSamples + "/lindenberg.txt", "--surface-temperature", "5"}), "excludes"},
      {Lindenberg({"--day", "--surface-temperature", "warm"}), "--surface-temperature \"warm\": the sea's temperature"},
      {Lindenberg({"--day", "--surface-temperature", "5", "--height", "0"}),
       "--surface-temperature: the two-temperature layer needs the eye 1 m to 100 m above the surface"},
      {Lindenberg({"--day", "--sun-disc", "/nonexistent-folder/sun.svg"}), "--sun-disc: cannot write"},
  };
  for (const Case& c : cases) {
    const auto run = RunCli(c.args);
    // Expectations rather than assertions, so that one failing case does not hide those after it.
    EXPECT_EQ(run.code, kExitBadInput) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err << "\n  expected: " << c.says;
  }
}

}  // namespace
}  // namespace tarvek
