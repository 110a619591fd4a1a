// The skyline profile: reading each supported form, PVGIS's azimuth, the
// interpolation through north, the messages for bad files, writing and
// reading back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExactCompare.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {
namespace {

TEST(PvgisAzimuth, CountsFromSouthWestPositive) {
  struct Case {
    const char* name;
    double pvgis, north;
  };
  const Case cases[] = {{"south is 0", 0.0, 180.0},     {"west is 90", 90.0, 270.0},       {"east is -90", -90.0, 90.0},
                        {"north is -180", -180.0, 0.0}, {"and 180", 180.0, 0.0},           {"south-west", 45.0, 225.0},
                        {"north-east", -135.0, 45.0},   {"north-north-west", 157.5, 337.5}};
  for (const Case& c : cases) EXPECT_EQ(c.north, AzimuthFromPvgis(c.pvgis)) << c.name;
}

// One skyline, north 2, east 5.5, south 1 and west 3.25 degrees, in each form.
double Expected(double azimuth) {
  // Needs an azimuth from 0 up to, but not including, 360; outside that range the first or last
  // branch would run its straight line on past its quarter.
  const double north = 2.0, east = 5.5, south = 1.0, west = 3.25;
  if (azimuth < 90.0) return north + (east - north) * azimuth / 90.0;
  if (azimuth < 180.0) return east + (south - east) * (azimuth - 90.0) / 90.0;
  if (azimuth < 270.0) return south + (west - south) * (azimuth - 180.0) / 90.0;
  // The last quarter leads back to the north value, which closes the circle: at 315 it gives 3.25
  // + (2 - 3.25) * 45 / 90 = 2.625.
  return west + (north - west) * (azimuth - 270.0) / 90.0;
}

TEST(SkylineProfile, EveryFormGivesTheSameSkyline) {
  struct Form {
    const char* name;
    const char* text;
  };
  // The texts differ in separators, order, decimal sign and extra columns but describe the same
  // four directions, so one reference function serves them all. A new form must keep these four
  // elevations.
  const Form forms[] = {
      {"plain CSV with column names", "azimuth,elevation\n0,2\n90,5.5\n180,1\n270,3.25\n"},
      {"text from a survey: spaces and tabs, comments, any order, azimuths beyond a turn",
       "# taken with a clinometer\n 270  3.25\n90\t5.5  # the hill to the east\n\n-180 1\r\n360 +2\n"},
      {"semicolons with distances", "0;2;12.5\n90;5.5;3\n180;1;40\n270;3.25;7\n"},
      {"commas and spaces after them", "0, 2\n90, 5.5\n180 , 1\n270,3.25\n"},
      {"a spreadsheet's decimal commas between semicolons",
       "Azimut;H\u00f6he;Entfernung\n0;2;12,5\n90 ; 5,5\n180;1;\n270;3,25;7\n"},
      {"PVGIS CSV from a spreadsheet of decimal commas",
       "A;H_hor\n-180,0;2,0\n-90,0;5,5\n0,0;1,0\n90,0;3,25\n180,0;2,0\n"},
      {"PVGIS CSV",
       "Latitude (decimal degrees):\t45.000\nLongitude (decimal degrees):\t8.000\n\n\n"
       "A\tH_hor\tA_sun(w)\tH_sun(w)\tA_sun(s)\tH_sun(s)\n"
       "-180.0\t2.0\t-180.0\t0.0\t-180.0\t0.0\n-90.0\t5.5\t-90.0\t0.0\t-90.0\t20.1\n0.0\t1.0\t0.0\t21.6\t0.0\t68.4\n"
       "90.0\t3.25\t90.0\t0.0\t90.0\t20.1\n180.0\t2.0\t180.0\t0.0\t180.0\t0.0\n\n"
       "A: Azimuth (0 = S, 90 = W, -90 = E) (degree).\nH_hor: Horizon height (degree).\n"},
      {"PVGIS JSON",
       R"({"inputs": {"location": {"latitude": 45.0, "longitude": 8.0}}, "outputs": {"horizon_profile": [)"
       R"({"A": -180.0, "H_hor": 2.0}, {"A": -90.0, "H_hor": 5.5}, {"A": 0.0, "H_hor": 1.0},)"
       R"({"A": 90.0, "H_hor": 3.25}, {"A": 180.0, "H_hor": 2.0}], "winter_solstice": []}, "meta": {}})"}};
  // Besides the corners and points between them, the list holds azimuths close below a corner
  // (269.9, 359.99) and some outside one turn (360, -45, 725), which the profile has to bring back
  // itself.
  const double azimuths[] = {0.0, 30.0, 90.0, 135.0, 180.0, 200.0, 269.9, 315.0, 359.99, 360.0, -45.0, 725.0};
  for (const Form& f : forms) {
    const CSkylineProfile profile = ParseSkylineProfile(f.text, f.name);
    // The PVGIS forms list north twice, as -180 and as 180, with the same elevation. The five rows
    // must therefore come out as four points.
    EXPECT_EQ(4u, profile.Points().size()) << f.name;
    for (double a : azimuths) {
      // fmod keeps the sign of its first argument, hence the added turn and the second fmod: -45
      // becomes 315 and stays so, 725 becomes 5, then 365, then 5 again. Only the reference needs
      // this; the profile is asked with the azimuth as it stands.
      const double reduced = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
      // A tolerance rather than equal bits, since the profile may order its arithmetic differently
      // from the reference and round otherwise.
      EXPECT_NEAR(Expected(reduced), profile.ElevationDeg(a), 1e-12) << f.name << ", azimuth " << a;
    }
  }
}

// With a single point there is no second one to interpolate towards, and a division by a span of
// zero width would show up here as a NaN, which equals nothing.
TEST(SkylineProfile, OnePointIsALevelSkyline) {
  const CSkylineProfile profile = ParseSkylineProfile("123,1.5\n", "one");
  EXPECT_EQ(1.5, profile.ElevationDeg(0.0));
  EXPECT_EQ(1.5, profile.ElevationDeg(250.0));
}

TEST(SkylineProfile, BadFilesSayWhereAndWhatALineMustHold) {
  struct Case {
    const char* name;
    std::string text;
    // Fragments that must all occur in the message, in any order; the wording around them is free
    // to change.
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"a word for a number", "0,2\n90,abc\n", {"bad.csv line 2", "\"abc\" is not a number", "an azimuth"}},
      {"not a number", "0,2\n90,nan\n", {"line 2", "\"nan\" is not a number"}},
      // A first line with a number in it is a point, never column names.
      {"nan on the first line", "nan,5\n90,1\n", {"line 1", "\"nan\" is not a number"}},
      {"inf on the first line", "inf 5\n", {"line 1", "\"inf\" is not a number"}},
      {"hexadecimal on the first line", "0x10,5\n", {"line 1", "\"0x10\" is not a number"}},
      {"beyond the largest number, first line", "1e309,5\n", {"line 1", "\"1e309\" lies outside the numbers"}},
      {"below the smallest number", "0,2\n90,1e-400\n", {"line 2", "\"1e-400\" lies outside the numbers"}},
      {"two signs", "0,2\n+-90,1\n", {"line 2", "\"+-90\" is not a number"}},
      // Decimal commas where the separators leave them in doubt.
      {"a decimal comma between spaces",
       "0 2\n67,5 20\n",
       {"line 2", "\"67,5 20\" separates its numbers by commas and also by spaces or tabs", "decimal comma",
        "semicolons"}},
      {"a decimal comma between tabs", "0\t2,5\n", {"line 1", "decimal comma"}},
      {"PVGIS CSV with a decimal comma", "A\tH_hor\n-180.0\t1,5\n", {"line 2", "decimal comma"}},
      {"a point and a comma in one number", "0;1.234,5\n", {"line 1", "\"1.234,5\" is not a number"}},
      {"an empty field between semicolons", "0;2\n67,5;;20\n", {"line 2", "empty field between semicolons"}},
      {"PVGIS CSV with nan", "A\tH_hor\nnan\t5\n0\t1\n", {"line 2", "\"nan\" is not a number", "H_hor"}},
      {"one value", "0,2\n\n90\n", {"line 3", "found 1 value;"}},
      {"four values", "0,2,3,4\n", {"line 1", "found 4 values"}},
      {"an elevation past the zenith", "0,2\n90,95\n", {"line 2", "between -90 and 90 degrees, not 95"}},
      {"a negative distance", "0,2,-1\n", {"line 1", "distance"}},
      {"one azimuth, two elevations",
       "0,2\n90,1\n360,3\n",
       {"line 3", "the azimuth 0 degrees has the elevation 3", "line 1 gives it 2"}},
      {"nothing", "", {"holds no point"}},
      {"only comments", "# azimuth, elevation\n\n", {"holds no point"}},
      {"PVGIS CSV without a height", "A\tH_hor\n-180.0\tx\n", {"line 2", "H_hor"}},
      {"JSON without the profile", R"({"outputs": {}})", {"outputs.horizon_profile"}},
      {"JSON point without a height",
       R"({"outputs": {"horizon_profile": [{"A": 0}]}})",
       {"point 1 of outputs.horizon_profile", "H_hor"}},
      {"broken JSON", "{\"outputs\": [", {"not a JSON text", "line 1, column 14"}},
      {"JSON not an object", "[{\"A\": 0, \"H_hor\": 1}]", {"bad.csv: ", "outputs.horizon_profile"}},
      {"JSON point not an object",
       R"({"outputs": {"horizon_profile": [{"A": 0, "H_hor": 1}, 5]}})",
       {"point 2 of outputs.horizon_profile"}},
      {"JSON height not a number",
       R"({"outputs": {"horizon_profile": [{"A": 0, "H_hor": "1"}]}})",
       {"point 1 of outputs.horizon_profile", "H_hor"}},
      {"JSON number beyond the largest",
       "{\"outputs\": {\"horizon_profile\": [\n{\"A\": 0, \"H_hor\": 1},\n{\"A\": 1e309, \"H_hor\": 1}]}}",
       {"bad.csv line 3, column 7: the number \"1e309\" lies outside the numbers"}},
      {"JSON number below the smallest",
       R"({"outputs": {"horizon_profile": [{"A": 0, "H_hor": 1e-400}]}})",
       {"point 1 of outputs.horizon_profile", "\"1e-400\" lies outside the numbers"}},
      {"JSON nested a million deep", std::string(1000000, '['), {"not a JSON text"}},
  };
  for (const Case& c : cases) {
    // An exception of another type is not caught here and would end the test before the remaining
    // cases run.
    try {
      ParseSkylineProfile(c.text, "bad.csv");
      // Reached only when parsing returns normally. The failure is not fatal, so the later cases
      // are still tried.
      ADD_FAILURE() << c.name << ": read without a complaint";
    } catch (const CSkylineError& error) {
      for (const std::string& part : c.said) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(part))
            << c.name << ": \"" << error.what() << "\" does not say \"" << part << "\"";
      }
    }
  }
}

TEST(SkylineProfile, WrittenOutItReadsBackToTheBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Values such as 0.1 + 0.2, which is 0.30000000000000004, need 17 significant digits to come
  // back to the bit; with 15 it would read back as 0.3. The NaN distance must survive as a NaN.
  const CSkylineProfile profile({{0.1 + 0.2, 1.0 / 3.0, 12.345678901234567},
                                 {359.75, -0.5712345678901234, nan},
                                 {90.0, 45.0, 0.0313},
                                 {181.25, 1e-9, 49.99}});
  std::ostringstream out;
  WriteSkylineProfile(profile, out);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tarvek-skyline-roundtrip.csv";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next one reads it.
  std::ofstream(file) << out.str();
  const CSkylineProfile back = ReadSkylineProfile(file.string());
  // Removed ahead of the checks, so that a failing ASSERT, which leaves the test at once, does not
  // leave the file behind.
  std::filesystem::remove(file);
  // Fatal, because the loop indexes both lists up to the size of the second. The comparison is
  // with the profile's own points, not the list above, so it does not depend on the order in which
  // the profile keeps them.
  ASSERT_EQ(profile.Points().size(), back.Points().size()) << out.str();
  for (std::size_t i = 0; i < back.Points().size(); ++i) {
    EXPECT_SAME_BITS(profile.Points()[i].azimuthDeg, back.Points()[i].azimuthDeg);
    EXPECT_SAME_BITS(profile.Points()[i].elevationDeg, back.Points()[i].elevationDeg);
    // Whether the distance is a NaN is compared apart from its value, as text need not carry the
    // bits of a NaN; the bits are compared only for real numbers.
    EXPECT_EQ(std::isnan(profile.Points()[i].distanceKm), std::isnan(back.Points()[i].distanceKm));
    if (!std::isnan(profile.Points()[i].distanceKm)) {
      EXPECT_SAME_BITS(profile.Points()[i].distanceKm, back.Points()[i].distanceKm);
    }
  }
}

TEST(SkylineProfile, AFileThatCannotBeOpenedIsNamed) {
  try {
    ReadSkylineProfile("/nonexistent/skyline.csv");
    ADD_FAILURE() << "read a file that does not exist";
  } catch (const CSkylineError& error) {
    // The path must appear in the message as it was passed in, so that the reader can tell which
    // file failed to open.
    EXPECT_NE(std::string::npos, std::string(error.what()).find("/nonexistent/skyline.csv")) << error.what();
  }
}

}  // namespace
}  // namespace tarvek
