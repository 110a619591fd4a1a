// tarvek-cli over a skyline: --skyline (a profile in each form read), --dem
// (tiles written by the test) with --skyline-out, and --sky-chart, in every
// output of the day and the year, and the files and command lines refused.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"

namespace tarvek {
namespace {

using clitest::CliRun;
using clitest::ReadFile;
using clitest::RunCli;
using clitest::TempFolder;
using Args = std::vector<std::string>;

// 47 degrees north in winter, GMT+1; the observer 877 m above sea level.
const char* const kValley = "2026 12 21\n12 0 0\n1\n47 30 0\n11 30 0\n0 0 0\n877.0\n-10\n0.0\n0.00\n101.293\n0\n";
// The same at sea level with a flat horizon.
const char* const kPlain = "2026 12 21\n12 0 0\n1\n47 30 0\n11 30 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";

// A jagged skyline: low in the south-east, high in the south-west.
const char* const kJagged = "# az el\n0 2\n90 8\n100 1\n180 3\n200 9\n205 2\n270 12\n";

// Takes the first list by value, so the caller's list stays as it was, and appends the second
// after it. The settings path therefore stays in front and the added options follow in their own
// order.
Args With(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Cuts text at line feeds and drops a carriage return before each, so output with either kind of
// line end compares equal. The line feed that closes the text adds no empty line, which lets the
// tests use the size as the count of rows. Blank lines within the text are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Splits at every comma, with no notion of quoted cells. An empty line gives no cells at all.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  // getline reports nothing after a comma that ends the line, so the empty last cell is added by
  // hand: "a,b," gives "a", "b" and "". Without this the count of columns would fall short by one
  // whenever the last column is blank.
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

// An SRTM tile of three arc seconds (1201 by 1201 posts, big-endian metres)
// at N47 E11: a plain at 500 m with a cone 1500 m high to the east of the
// observer's place; in the folder given, a void (-32768) on the place.
std::string WriteTile(const TempFolder& folder, const std::string& voidFolder = "") {
  constexpr int kPosts = 1201;
  std::string bytes;
  bytes.reserve(kPosts * kPosts * 2);
  for (int r = 0; r < kPosts; ++r) {
    const double latitude = 48.0 - static_cast<double>(r) / (kPosts - 1);
    for (int c = 0; c < kPosts; ++c) {
      const double longitude = 11.0 + static_cast<double>(c) / (kPosts - 1);
      const double d = std::hypot((latitude - 47.5) * 111.0, (longitude - 11.6) * 75.0);
      const auto h = !voidFolder.empty() && r == 600 && c == 600
                         ? std::int16_t{-32768}
                         : static_cast<std::int16_t>(500.0 + std::max(0.0, 1500.0 - d * 150.0));
      bytes += static_cast<char>((h >> 8) & 0xFF);
      bytes += static_cast<char>(h & 0xFF);
    }
  }
  if (voidFolder.empty()) return folder.Write("N47E011.hgt", bytes);
  std::filesystem::create_directories(folder.Path() / voidFolder);
  return folder.Write(voidFolder + "/N47E011.hgt", bytes);
}

// Every key of the plain output keeps its value; the skyline adds its own.
// Golden hour becomes the light on the observer: the sun not behind the
// skyline.
void ExpectSameKeys(const nlohmann::json& plain, const nlohmann::json& over, const std::string& what) {
  for (const auto& [key, value] : plain.items()) {
    ASSERT_TRUE(over.contains(key)) << what << ": " << key;
    if (key == "golden_hour") continue;
    EXPECT_EQ(over[key], value) << what << ": " << key;
  }
}

TEST(SkylineCli, AFlatProfileAtTheHorizonAngleGivesTheDaysOwnSunriseAndSunset) {
  TempFolder folder;
  const std::string settings = folder.Write("plain.ini", kPlain);
  const std::string flat = folder.Write("flat.txt", "0 0\n180 0\n");
  const CliRun plain = RunCli({settings, "--day", "--json"});
  const CliRun over = RunCli({settings, "--day", "--json", "--skyline", flat});
  ASSERT_EQ(over.code, 0) << over.err;
  const auto p = nlohmann::json::parse(plain.out);
  const auto o = nlohmann::json::parse(over.out);
  ExpectSameKeys(p, o, "day");
  EXPECT_EQ(o["visible"]["refracted"]["sunrise"], p["sunrise"]);
  EXPECT_EQ(o["visible"]["refracted"]["sunset"], p["sunset"]);
  // Over the flat skyline golden hour begins when the sun has risen and ends
  // when it has set: at the visible sunrise and sunset, to the second.
  const std::string golden = o["golden_hour"].get<std::string>();
  const auto clock = [](const nlohmann::json& iso) { return iso.get<std::string>().substr(11, 8); };
  EXPECT_EQ(golden.rfind(clock(o["visible"]["refracted"]["sunrise"]) + " \u2013 ", 0), 0u) << golden;
  const std::string set = clock(o["visible"]["refracted"]["sunset"]);
  EXPECT_EQ(golden.substr(golden.size() - set.size()), set) << golden;
  EXPECT_NE(golden, p["golden_hour"].get<std::string>());
  EXPECT_EQ(o["visible"]["airless"]["sunrise"], p["sunrise_airless"]);
  EXPECT_EQ(o["visible"]["airless"]["sunset"], p["sunset_airless"]);
  EXPECT_NEAR(o["visible"]["refracted"]["length_min"].get<double>(), p["day_length_min"].get<double>(), 0.01);

  // And a whole year of rows, the plain columns unchanged.
  const CliRun yearPlain = RunCli({settings, "--year", "2026", "--json"});
  const CliRun yearOver = RunCli({settings, "--year", "2026", "--json", "--skyline", flat});
  ASSERT_EQ(yearOver.code, 0) << yearOver.err;
  const auto plainRows = Lines(yearPlain.out), overRows = Lines(yearOver.out);
  ASSERT_EQ(plainRows.size(), 365u);
  ASSERT_EQ(overRows.size(), plainRows.size());
  for (std::size_t i = 0; i < plainRows.size(); i += 7) {
    const auto a = nlohmann::json::parse(plainRows[i]);
    const auto b = nlohmann::json::parse(overRows[i]);
    ExpectSameKeys(a, b, a["date"].get<std::string>());
    EXPECT_EQ(b["visible_sunrise"], a["sunrise"]) << a["date"];
    EXPECT_EQ(b["visible_sunset"], a["sunset"]) << a["date"];
    EXPECT_EQ(b["appearances"], 1) << a["date"];
  }
}

// The whole text of the day is compared, not just the visible rows, so the output may not depend
// on the form or the name of the profile file.
TEST(SkylineCli, EachFormOfAProfileGivesTheSameDay) {
  TempFolder folder;
  const std::string settings = folder.Write("valley.ini", kValley);
  struct Form {
    const char* name;
    const char* text;
  };
  // All four describe elevation 2 in the north, 5.5 in the east, 1 in the south and 3.25 in the
  // west. The survey is unsorted, mixes blanks, tabs and line ends, and writes south as -180 and
  // north as 360. The PVGIS forms count from south with east negative, so the azimuth is A + 180:
  // -90 becomes 90. They give north twice, as -180 and 180, with the same elevation.
  const Form forms[] = {
      {"plain.csv", "azimuth,elevation\n0,2\n90,5.5\n180,1\n270,3.25\n"},
      {"survey.txt", "# a clinometer\n 270  3.25\n90\t5.5\n\n-180 1\r\n360 +2\n"},
      {"pvgis.csv",
       "Latitude (decimal degrees):\t47.5\nLongitude (decimal degrees):\t11.5\n\n\n"
       "A\tH_hor\n-180.0\t2.0\n-90.0\t5.5\n0.0\t1.0\n90.0\t3.25\n180.0\t2.0\n"},
      {"pvgis.json", R"({"outputs": {"horizon_profile": [{"A": -180.0, "H_hor": 2.0}, {"A": -90.0, "H_hor": 5.5},)"
                     R"({"A": 0.0, "H_hor": 1.0}, {"A": 90.0, "H_hor": 3.25}, {"A": 180.0, "H_hor": 2.0}]}})"},
  };
  std::string first;
  for (const Form& f : forms) {
    const CliRun run = RunCli({settings, "--day", "--skyline", folder.Write(f.name, f.text)});
    ASSERT_EQ(run.code, 0) << f.name << ": " << run.err;
    EXPECT_NE(run.out.find("Visible sunrise"), std::string::npos) << f.name;
    // The first form's output is the reference for the others.
    if (first.empty()) first = run.out;
    EXPECT_EQ(run.out, first) << f.name;
  }
}

TEST(SkylineCli, EveryOutputGainsTheVisibleEvents) {
  TempFolder folder;
  const std::string settings = folder.Write("valley.ini", kValley);
  const std::string jagged = folder.Write("jagged.txt", kJagged);
  const Args sky = {"--skyline", jagged};

  // The day's text: the rows of the visible events, the rest as before (the
  // columns as wide as the widest cell, golden hour the light on the
  // observer, the note under the table saying so).
  const CliRun dayPlain = RunCli({settings, "--day"});
  const CliRun day = RunCli(With({settings, "--day"}, sky));
  ASSERT_EQ(day.code, 0) << day.err;
  const auto squeezed = [](std::string text) {
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }), text.end());
    return text;
  };
  const std::string daySqueezed = squeezed(day.out);
  for (const std::string& line : Lines(dayPlain.out)) {
    if (line.rfind("Golden hour", 0) == 0 || line.rfind("(light bands", 0) == 0) continue;
    EXPECT_NE(daySqueezed.find(squeezed(line) + "\n"), std::string::npos) << line;
  }
  // The visible rows in the table's columns, also where the sun does not rise.
  EXPECT_NE(day.out.find("Visible sunrise over the skyline"), std::string::npos) << day.out;
  EXPECT_NE(day.out.find("Visible day length"), std::string::npos) << day.out;
  const CliRun polar = RunCli({settings, "--day", "--lat", "89.9", "--skyline", jagged});
  const auto rowOf = [](const std::string& text, const std::string& label) {
    for (const std::string& line : Lines(text)) {
      if (line.rfind(label, 0) == 0) return line;
    }
    return std::string();
  };
  const std::string polarRise = rowOf(polar.out, "Visible sunrise over the skyline");
  ASSERT_FALSE(polarRise.empty()) << polar.out;
  EXPECT_NE(polarRise.find("\u2014"), std::string::npos) << polarRise;
  // Its JSON: as many appearances as the text shows, in the order of time,
  // each over the profile's own elevation at its azimuth.
  const CliRun dayJson = RunCli(With({settings, "--day", "--json"}, sky));
  ASSERT_EQ(dayJson.code, 0) << dayJson.err;
  const auto visible = nlohmann::json::parse(dayJson.out)["visible"];
  const auto& events = visible["refracted"]["events"];
  ASSERT_GE(events.size(), 2u);
  // The text's row of appearances (up arrows) and disappearances (down).
  std::size_t textEvents = 0;
  const std::string events_row = rowOf(day.out, "Appears (\u2191) and disappears (\u2193)");
  ASSERT_FALSE(events_row.empty()) << day.out;
  for (const char* arrow : {"\u2191 ", "\u2193 "}) {
    for (std::size_t at = events_row.find(arrow); at != std::string::npos; at = events_row.find(arrow, at + 1)) {
      ++textEvents;
    }
  }
  EXPECT_EQ(textEvents, events.size() + visible["airless"]["events"].size());
  EXPECT_EQ(events.front()["appears"], true);
  EXPECT_EQ(visible["refracted"]["sunrise"], events.front()["moment"]);
  EXPECT_EQ(visible["refracted"]["sunset"], events.back()["moment"]);
  for (std::size_t i = 1; i < events.size(); ++i) {
    EXPECT_NE(events[i]["appears"], events[i - 1]["appears"]);
    EXPECT_LT(events[i - 1]["moment"].get<std::string>(), events[i]["moment"].get<std::string>());
  }
  const CliRun dayPlainJson = RunCli({settings, "--day", "--json"});
  ExpectSameKeys(nlohmann::json::parse(dayPlainJson.out), nlohmann::json::parse(dayJson.out), "day");

  // The year's CSV: the plain columns unchanged, nine more.
  const CliRun yearPlain = RunCli({settings, "--year", "2026"});
  const CliRun year = RunCli(With({settings, "--year", "2026"}, sky));
  ASSERT_EQ(year.code, 0) << year.err;
  const auto plainRows = Lines(yearPlain.out), rows = Lines(year.out);
  ASSERT_EQ(rows.size(), plainRows.size());
  const std::size_t columns = Cells(plainRows[0]).size();
  EXPECT_EQ(Cells(rows[0]).size(), columns + 9);
  EXPECT_EQ(Cells(rows[0])[columns + 8], "appearances");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].substr(0, plainRows[i].size()), plainRows[i]) << i;
  }
  // Its JSON: the visible sunrise of 21 December is the day's.
  const CliRun yearJson = RunCli(With({settings, "--year", "2026", "--json"}, sky));
  ASSERT_EQ(yearJson.code, 0) << yearJson.err;
  const auto december21 = nlohmann::json::parse(Lines(yearJson.out)[354]);
  ASSERT_EQ(december21["date"], "2026-12-21");
  EXPECT_EQ(december21["visible_sunrise"], visible["refracted"]["sunrise"]);
  EXPECT_EQ(december21["visible_sunset"], visible["refracted"]["sunset"]);

  // The day's curve: the skyline at the sun's azimuth, linear between the
  // profile's points.
  const char* const ramp = "0 0\n180 10\n";
  const CliRun curvePlain = RunCli({settings, "--day-curve"});
  const CliRun curve = RunCli({settings, "--day-curve", "--skyline", folder.Write("ramp.txt", ramp)});
  ASSERT_EQ(curve.code, 0) << curve.err;
  const auto plainLines = Lines(curvePlain.out), curveLines = Lines(curve.out);
  ASSERT_EQ(curveLines.size(), plainLines.size());
  EXPECT_EQ(curveLines[0], plainLines[0] + ",skyline_deg");
  for (std::size_t i = 1; i < curveLines.size(); ++i) {
    ASSERT_EQ(curveLines[i].substr(0, plainLines[i].size() + 1), plainLines[i] + ",") << i;
    const auto cells = Cells(curveLines[i]);
    const double azimuth = std::stod(cells[3]);
    const double expected = azimuth <= 180.0 ? azimuth / 18.0 : (360.0 - azimuth) / 18.0;
    EXPECT_NEAR(std::stod(cells[4]), expected, 0.0002) << curveLines[i];
  }
}

TEST(SkylineCli, TheSkylineOfTheTilesReadBackGivesTheSameRefractedEvents) {
  TempFolder folder;
  const std::string settings = folder.Write("valley.ini", kValley);
  const std::string tile = WriteTile(folder);
  const std::string profile = (folder.Path() / "computed.txt").string();
  const CliRun fromTiles = RunCli({settings, "--day", "--json", "--dem", tile, "--skyline-out", profile});
  ASSERT_EQ(fromTiles.code, 0) << fromTiles.err;
  // The plain form, a point every 0.25 degree; the cone stands to the east.
  std::size_t points = 0;
  // Start values that fail the checks below, should the profile have no point at exactly 90 or
  // 270.
  double east = -90.0, west = 90.0;
  for (const std::string& line : Lines(ReadFile(profile))) {
    if (line.empty() || line[0] == '#') continue;
    ++points;
    const auto cells = Cells(line);
    const double azimuth = std::stod(cells[0]), elevation = std::stod(cells[1]);
    // Comparing for equality works here, because whole degrees and quarters are exact as doubles.
    if (azimuth == 90.0) east = elevation;
    if (azimuth == 270.0) west = elevation;
  }
  // 360 / 0.25 points: north is written once, not again as 360.
  EXPECT_EQ(points, 1440u);
  EXPECT_GT(east, 5.0);  // the cone: some 1100 m higher, some 7.6 km away
  EXPECT_LT(west, 0.0);  // the plain below the eye
  const CliRun readBack = RunCli({settings, "--day", "--json", "--skyline", profile});
  ASSERT_EQ(readBack.code, 0) << readBack.err;
  const auto a = nlohmann::json::parse(fromTiles.out)["visible"]["refracted"];
  const auto b = nlohmann::json::parse(readBack.out)["visible"]["refracted"];
  // Two nulls would compare equal, so without a real sunrise the comparisons below would prove
  // nothing.
  ASSERT_FALSE(a["sunrise"].is_null());
  EXPECT_EQ(a["sunrise"], b["sunrise"]);
  EXPECT_EQ(a["sunset"], b["sunset"]);
  EXPECT_EQ(a["events"].size(), b["events"].size());
}

// A hundred SRTM tiles of one arc second, N40E000 to N49E009 (5.2 GB of
// heights as floats, if read whole), the place amid them: only the windows
// of the three within 50 km are read, some 15 million posts (61 MB). The
// tiles are sparse files of zeros, but for a ridge 1000 m high 8 km east of
// the place.
TEST(SkylineCli, AHundredTilesAreReadOnlyAroundThePlace) {
  TempFolder folder;
  constexpr std::size_t kPosts = 3601;
  const std::string profile = (folder.Path() / "computed.txt").string();
  Args args = {
      folder.Write("valley.ini", kValley), "--day", "--lat", "45.5", "--lon", "5.5", "--skyline-out", profile, "--dem"};
  for (int lat = 40; lat < 50; ++lat) {
    for (int lon = 0; lon < 10; ++lon) {
      char name[16];
      std::snprintf(name, sizeof name, "N%02dE%03d.hgt", lat, lon);
      const std::filesystem::path tile = folder.Path() / name;
      std::ofstream(tile, std::ios::binary).put('\0');
      std::filesystem::resize_file(tile, kPosts * kPosts * 2);
      args.push_back(tile.string());
    }
  }
  {
    std::fstream ridge(folder.Path() / "N45E005.hgt", std::ios::binary | std::ios::in | std::ios::out);
    for (std::size_t r = 0; r < kPosts; ++r) {
      ridge.seekp(static_cast<std::streamoff>((r * kPosts + 2160) * 2));
      for (int c = 0; c < 40; ++c) ridge.write("\x03\xE8", 2);  // 1000 m, big-endian
    }
  }
  // The skyline of one arc second takes some 0.5 s, ten times that under the sanitizers.
  const clitest::Process run = clitest::RunBinary(args, clitest::Stdout::kCaptured, std::nullopt, 120);
  ASSERT_EQ(run.status, 0) << run.err;
  double east = -90.0;
  for (const std::string& line : Lines(ReadFile(profile))) {
    if (!line.empty() && line[0] != '#' && std::stod(Cells(line)[0]) == 90.0) east = std::stod(Cells(line)[1]);
  }
  EXPECT_GT(east, 0.5) << "the ridge, 123 m above the eye 7.8 km away";
  // The heights read, GDAL's cache of blocks (16 MB) and the program with
  // GDAL: 120 MB (240 MB under AddressSanitizer, with its shadow memory and
  // the blocks it keeps from reuse). Reading the three tiles whole would take
  // 95 MB more, all of them 5.2 GB.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long kMostKiB = 320 * 1024;
#else
  constexpr long kMostKiB = 160 * 1024;
#endif
  EXPECT_LT(run.peakResidentKiB, kMostKiB) << "peak resident memory, KiB";
}

TEST(SkylineCli, TheSunPathDiagramIsWrittenAsSvg) {
  TempFolder folder;
  const std::string settings = folder.Write("valley.ini", kValley);
  const std::string jagged = folder.Write("jagged.txt", kJagged);
  const std::string svgPath = (folder.Path() / "sky.svg").string();
  struct Case {
    const char* name;
    Args args;
    bool skyline;
  };
  const Case cases[] = {
      {"day over the skyline", {"--day", "--skyline", jagged}, true},
      {"year over the skyline", {"--year", "2026", "--skyline", jagged}, true},
      {"day's curve at the horizon angle", {"--day-curve"}, false},
  };
  const auto day = nlohmann::json::parse(RunCli({settings, "--day", "--json", "--skyline", jagged}).out);
  const auto plainDay = nlohmann::json::parse(RunCli({settings, "--day", "--json"}).out);
  for (const Case& c : cases) {
    std::filesystem::remove(svgPath);
    const CliRun run = RunCli(With({settings, "--sky-chart", svgPath}, c.args));
    ASSERT_EQ(run.code, 0) << c.name << ": " << run.err;
    const std::string svg = ReadFile(svgPath);
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u) << c.name;
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n") << c.name;
    EXPECT_NE(svg.find("id=\"ground\""), std::string::npos) << c.name;
    EXPECT_NE(svg.find("id=\"chosen\""), std::string::npos) << c.name;
    // The months are named at their paths, as in the window.
    EXPECT_NE(svg.find(">Jun 21</text>"), std::string::npos) << c.name;
    std::size_t appears = 0;
    for (std::size_t at = svg.find("class=\"appears\""); at != std::string::npos;
         at = svg.find("class=\"appears\"", at + 1)) {
      ++appears;
    }
    if (c.skyline) {
      std::size_t expected = 0;
      for (const auto& e : day["visible"]["refracted"]["events"]) expected += e["appears"].get<bool>() ? 1 : 0;
      EXPECT_EQ(appears, expected) << c.name;
      // "2026-12-21T08:46:07+01:00" is drawn as "08:46".
      const std::string sunrise = day["visible"]["refracted"]["sunrise"].get<std::string>().substr(11, 5);
      EXPECT_NE(svg.find("visible sunrise " + sunrise), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(appears, 0u) << c.name;
      const std::string sunrise = plainDay["sunrise"].get<std::string>().substr(11, 5);
      EXPECT_NE(svg.find(">sunrise " + sunrise), std::string::npos) << c.name;
    }
  }
}

TEST(SkylineCli, BadFilesAndCommandLinesGetAMessageAndExitTwo) {
  TempFolder folder;
  const std::string settings = folder.Write("valley.ini", kValley);
  const std::string plain = folder.Write("plain.ini", kPlain);
  const std::string jagged = folder.Write("jagged.txt", kJagged);
  const std::string tile = WriteTile(folder);
  const std::string missing = (folder.Path() / "nope.txt").string();
  // Other names of the inputs: a link to the profile, a second name of the settings.
  const std::string profileLink = (folder.Path() / "link.svg").string();
  const std::string settingsName = (folder.Path() / "second-name.svg").string();
  std::filesystem::create_symlink(jagged, profileLink);
  std::filesystem::create_hard_link(settings, settingsName);
  const std::string settingsText = ReadFile(settings), jaggedText = ReadFile(jagged), tileBytes = ReadFile(tile);
  struct Case {
    const char* name;
    Args args;
    std::string message;  // a part of standard error
  };
  const Case cases[] = {
      {"a profile that is missing", {settings, "--day", "--skyline", missing}, "--skyline: "},
      {"a profile without a point",
       {settings, "--day", "--skyline", folder.Write("empty.txt", "# nothing\n")},
       "--skyline: "},
      {"a profile with a word for a number",
       {settings, "--year", "2026", "--skyline", folder.Write("w.txt", "0 x\n")},
       "line 1"},
      {"an elevation beyond the zenith",
       {settings, "--day-curve", "--skyline", folder.Write("z.txt", "0 91\n")},
       "--skyline: "},
      {"a tile that is missing", {settings, "--day", "--dem", missing}, "--dem: "},
      {"a tile that is no raster", {settings, "--day", "--dem", jagged}, "--dem: "},
      {"the eye below the terrain", {plain, "--day", "--dem", tile}, "below the terrain"},
      {"a place no tile holds", {settings, "--day", "--lat", "40", "--dem", tile}, "no tile holds the place"},
      {"a place on a post without data",
       {settings, "--day", "--dem", WriteTile(folder, "void")},
       "the tiles hold no height at the place 47.500000, 11.500000: a post beside it holds no data"},
      {"a virtual raster",
       {settings, "--day", "--dem", folder.Write("tiles.vrt", "<VRTDataset rasterXSize=\"1\" rasterYSize=\"1\"/>")},
       "is a virtual raster"},
      {"the profile where the computed one is written",
       {settings, "--day", "--dem", tile, "--skyline-out", folder.Path().string()},
       "--skyline-out: cannot write"},
      {"a diagram into a folder that is not there",
       {settings, "--day", "--sky-chart", (folder.Path() / "none" / "sky.svg").string()},
       "--sky-chart: cannot write"},
      {"the report over a skyline", {settings, "--skyline", jagged}, "the report keeps its one horizon angle"},
      {"the report with a diagram", {settings, "--json", "--sky-chart", "x.svg"}, "--day, --day-curve or --year"},
      {"a profile and tiles", {settings, "--day", "--skyline", jagged, "--dem", tile}, "excludes"},
      {"the computed profile without tiles", {settings, "--day", "--skyline-out", "x.txt"}, "requires"},
      {"a diagram of two files", {settings, plain, "--day", "--sky-chart", "x.svg"}, "give one settings file"},
      {"a decimal comma in doubt",
       {settings, "--day", "--skyline", folder.Write("comma.txt", "0 2\n67,5 20\n")},
       "--skyline: " + folder.Path().string() + "/comma.txt line 2: \"67,5 20\" separates its numbers by commas"},
      {"a number beyond the largest in PVGIS's JSON",
       {settings, "--day", "--skyline",
        folder.Write("big.json", R"({"outputs": {"horizon_profile": [{"A": 1e999, "H_hor": 1}]}})")},
       "--skyline: " + folder.Path().string() + "/big.json line 1, column 40: the number \"1e999\""},
      // An output that is one of the run's inputs, by any name.
      {"the diagram over the settings", {settings, "--day", "--sky-chart", settings}, "is the settings file"},
      {"the diagram over the settings' second name",
       {settings, "--day", "--sky-chart", settingsName},
       "--sky-chart: " + settingsName + " is the settings file, " + settings + ", under another name"},
      {"the diagram through a link to the profile",
       {settings, "--day", "--skyline", jagged, "--sky-chart", profileLink},
       "is the profile of --skyline"},
      {"the computed profile over a tile",
       {settings, "--day", "--dem", tile, "--skyline-out", tile},
       "--skyline-out: " + tile + " is a tile of --dem: an input of this run is not written over"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.code, 2) << c.name << ": " << run.out;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.name << ": " << run.out;
  }
  EXPECT_EQ(ReadFile(settings), settingsText);
  EXPECT_EQ(ReadFile(jagged), jaggedText);
  EXPECT_EQ(ReadFile(tile), tileBytes);
}

// A profile that is no regular file, or too large for one, ends the run at
// once: it is never opened in a way that could wait, nor read.
TEST(SkylineCli, AProfileThatIsNoFileOrTooLargeEndsAtOnce) {
  TempFolder folder;
  const std::string settings = folder.Write("valley.ini", kValley);
  const std::string fifo = (folder.Path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = folder.Write("huge.txt", "0 2\n");
  std::filesystem::resize_file(huge, 200'000'000);  // sparse: no time to write
  struct Case {
    std::string path, reason;
  } cases[] = {{fifo, "not a regular file"},
               {"/dev/zero", "not a regular file"},
               {folder.Path().string(), "a folder, not a file"},
               {huge, "larger than 64 MiB"}};
  for (const Case& c : cases) {
    const clitest::Process run = clitest::RunBinary({settings, "--day", "--skyline", c.path});
    EXPECT_EQ(run.status, 2) << c.path << ": " << run.err;
    EXPECT_NE(run.err.find("--skyline: cannot read the skyline file " + c.path + ": " + c.reason), std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace tarvek
