// tarvek-cli's --place, --place-list, --lat, --lon, --date, --time, --zone and
// --dst: the same fields as the dialog, and no settings file when they say
// everything.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace tarvek {
namespace {

// What one run leaves behind: the exit status, then the text of each stream. The tests count on 0
// for a run that succeeds and 2 for one that refuses its input.
struct CliRun {
  int exit;
  std::string out, err;
};

// Runs the command line inside the test's own process through RunCommandLine, with string streams
// in place of the real ones, so reports and messages can be compared as text.
CliRun Cli(std::vector<std::string> args) {
  // The program name must go in before the pointers are gathered below: argv borrows the strings
  // of args, and a later insert could move them and leave the pointers dangling.
  args.insert(args.begin(), "tarvek-cli");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int exit = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {exit, out.str(), err.str()};
}

// Writes a settings file into the test's temporary directory and returns its path. A file of the
// same name is overwritten, so a loop may reuse one name as long as each file is read before the
// next is written.
std::string Write(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

// Expected to name no file, so that the values of a run have to come from its other arguments or
// from the program itself.
const std::string kNoFile = "/nonexistent/Tarvek.ini";

// The options give the report of a settings file holding the same fields as
// the dialog would: decimal degrees rounded to the second, sign on every part.
TEST(PlacesCli, OptionsGiveTheReportOfTheSameFields) {
  // Each settings text is worked out by hand from the options. Longitude 24.93545 is 24 degrees,
  // 0.93545 * 60 = 56.127 minutes and 0.127 * 60 = 7.62 seconds, hence "24 56 8". The zone line
  // holds 5 for Kolkata, half an hour short of its clock, which is why that file is run with --tz
  // as well.
  const struct {
    std::vector<std::string> options;
    const char* settings;
    const char* placeLine;           // on standard error, or nullptr
    std::vector<std::string> clock;  // what the settings file needs besides to read the same clock
  } cases[] = {
      {{"--place", "Helsinki", "--date", "2026-06-21", "--time", "12:00:00"},
       "2026 6 21\n12 0 0\n2\n60 10 10\n24 56 8\n0 0 0\n26.00\n-10\n0.00\n0.00\n101.29\n1\n",
       "Place: Helsinki, Finland\t60.16952 24.93545\tEurope/Helsinki",
       {}},
      {{"--lat", "-33.8688", "--lon", "151.2093", "--date", "2026-12-16", "--time", "05:30", "--zone", "10", "--dst",
        "1"},
       "2026 12 16\n5 30 0\n10\n-33 -52 -8\n151 12 33\n0 0 0\n0.00\n-10\n0.00\n0.00\n101.29\n1\n",
       nullptr,
       {}},
      // Kolkata: the place's own clock, +5:30, as --tz names it.
      {{"--place", "kolkata", "--date", "2026-03-01", "--time", "06:00:00"},
       "2026 3 1\n6 0 0\n5\n22 33 45\n88 21 47\n0 0 0\n11.00\n-10\n0.00\n0.00\n101.29\n0\n",
       "Place: Kolkata, India",
       {"--tz", "Asia/Kolkata"}},
  };
  // The two reports are compared with each other and not with a stored text, so a change in the
  // report's layout does not break this test.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(kNoFile);
    const CliRun given = Cli(args);
    std::vector<std::string> fileArgs = {Write("places-cli.ini", c.settings)};
    fileArgs.insert(fileArgs.end(), c.clock.begin(), c.clock.end());
    const CliRun file = Cli(fileArgs);
    ASSERT_EQ(given.exit, 0) << given.err;
    ASSERT_EQ(file.exit, 0) << file.err;
    // Keeps two equally empty or cut-off reports from passing as a match.
    EXPECT_GT(given.out.size(), 200u);
    EXPECT_EQ(given.out, file.out) << c.settings;
    if (c.placeLine != nullptr) {
      EXPECT_NE(given.err.find(c.placeLine), std::string::npos) << given.err;
    }
  }
}

// A picked mountain town puts the observer on its ground (Lauterbrunnen,
// 813 m in the data, Kathmandu 1,296 m), the air's values staying at the
// height given for them; --height still says otherwise.
TEST(PlacesCli, APickedPlaceSetsTheObserversHeightToItsGround) {
  const struct {
    const char* place;
    const char* metres;
  } cases[] = {{"Lauterbrunnen", "813"}, {"Kathmandu", "1296"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    const std::vector<std::string> day = {"--place", c.place, "--date", "2026-12-21", "--day", "--json"};
    // Three copies of the same day that differ only in how the height is given: by the place, by
    // its stated metres, and as zero.
    std::vector<std::string> own = day, given = day, sea = day;
    own.push_back(kNoFile);
    given.insert(given.end(), {"--height", c.metres, kNoFile});
    sea.insert(sea.end(), {"--height", "0", kNoFile});
    const CliRun picked = Cli(own), stated = Cli(given), atSea = Cli(sea);
    ASSERT_EQ(picked.exit, 0) << picked.err;
    EXPECT_EQ(picked.out, stated.out);
    // Shows that the height reaches the output at all; if it were ignored, the equality above
    // would hold for any number.
    EXPECT_NE(picked.out, atSea.out);
  }
}

TEST(PlacesCli, OptionsOverrideTheSettingsFile) {
  const std::string path =
      Write("places-cli-base.ini", "2003 6 28\n14 30 5\n2\n45 30 0\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n");
  // Only the latitude is given, -45.5 becoming "-45 -30 0"; every other line has to come through
  // from the file unchanged.
  const CliRun overridden = Cli({"--lat", "-45.5", path});
  const CliRun expected =
      Cli({Write("places-cli-expected.ini",
                 "2003 6 28\n14 30 5\n2\n-45 -30 0\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n")});
  ASSERT_EQ(overridden.exit, 0) << overridden.err;
  EXPECT_EQ(overridden.out, expected.out);
  EXPECT_NE(overridden.out, Cli({path}).out);
}

TEST(PlacesCli, PlaceListShowsTheMatchesAndStops) {
  // No date, time or zone is given, yet the run must succeed, since listing places needs none of
  // them.
  const CliRun run = Cli({"--place", "springfield", "--place-list", kNoFile});
  ASSERT_EQ(run.exit, 0) << run.err;
  std::istringstream lines(run.out);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first.rfind("Springfield, ", 0), 0u) << first;
  // Starts at one because the first line has already been read from the stream.
  int count = 1;
  for (std::string line; std::getline(lines, line);) ++count;
  EXPECT_GE(count, 5);
  EXPECT_EQ(run.out.find("Azimuth"), std::string::npos);
}

TEST(PlacesCli, RefusedValuesGetTheFieldsMessageAndExit2) {
  // A complete and valid set, so that the options of a case are the only reason for a refusal.
  const std::vector<std::string> all = {"--date", "2026-06-21", "--time", "12:00:00", "--zone", "2", "--dst", "1"};
  const struct {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--lat", "91", "--lon", "0"}, "degrees of latitude. Please insert an integer between -90 and 90"},
      {{"--lat", "0", "--lon", "-181"}, "degrees of longitude. Please insert an integer between -180 and 180"},
      {{"--lat", "0", "--lon", "0", "--date", "2026-02-30"}, "day"},
      {{"--lat", "0", "--lon", "0", "--date", "2026-13-01"}, "month"},
      {{"--lat", "0", "--lon", "0", "--date", "1800-01-01"}, "year"},
      {{"--lat", "0", "--lon", "0", "--date", "16.12.2026"}, "YYYY-MM-DD"},
      {{"--lat", "0", "--lon", "0", "--time", "24:00:00"}, "hour"},
      {{"--lat", "0", "--lon", "0", "--zone", "13"}, "GMT+"},
      {{"--lat", "0", "--lon", "0", "--dst", "2"}, "--dst"},
      {{"--lat", "north", "--lon", "0"}, "--lat"},
      {{"--place", "zzzqqq"}, "No place matches \"zzzqqq\""},
      {{"--place", "Helsinky"}, "No place is named 'Helsinky'; did you mean Helsinki"},
      {{"--place-list", "--lat", "0", "--lon", "0"}, "--place-list requires --place"},
      {{"--lat", "0", "--lon", "0", "--height", "36000"}, "height"},
      {{"--lat", "0", "--lon", "0", "--height", "high"}, "--height \"high\""},
      {{"--lat", "0", "--lon", "0", "--horizon", "61"}, "horizon"},
      {{"--lat", "0", "--lon", "0", "--twilight", "-19"}, "twilight"},
      {{"--lat", "0", "--lon", "0", "--twilight", "-6.5"}, "--twilight"},
      {{"--lat", "0", "--lon", "0", "--temperature", "70"}, "temperature"},
      {{"--lat", "0", "--lon", "0", "--pressure", "5"}, "pressure"},
      {{"--lat", "0", "--lon", "0", "--air-height", "-1"}, "height"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = all;
    // The case's options follow the valid ones, so some appear twice, such as --date 2026-06-21
    // and then --date 2026-02-30. The expected message comes only if the later value wins.
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(kNoFile);
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exit, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A refusal must leave standard output empty, so a script reading it never takes a message for
    // a report.
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // Without a file, values the options do not give are missing.
  const CliRun incomplete = Cli({"--lat", "0", "--lon", "0", kNoFile});
  EXPECT_EQ(incomplete.exit, 2);
  EXPECT_FALSE(incomplete.err.empty());
}

}  // namespace
}  // namespace tarvek
