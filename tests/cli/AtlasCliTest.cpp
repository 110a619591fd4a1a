// tarvek-cli --atlas: every place's rows are that place's own --year output to
// the byte (zones of every kind, a skyline profile, tiles), the shards' rows
// together are the whole, a stopped run is resumed into the same file, bad
// rows are named and skipped, and the command lines that make no atlas are
// refused.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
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

// Places of every kind of clock: half an hour and three quarters off the
// hour, both sides of the date line, beyond both polar circles, a skipped
// date (Apia, 30 December 2011), and a name that CSV must quote.
const char* const kPlaces =
    "name,latitude,longitude,height,zone\n"
    "Helsinki,60.1699,24.9384,10,Europe/Helsinki\n"
    "\"Kolkata, \"\"City of Joy\"\"\",22.5726,88.3639,9,Asia/Kolkata\n"
    "Chatham Islands,-43.9535,-176.5597,20,Pacific/Chatham\n"
    "Tromsø,69.6492,18.9553,0,Europe/Oslo\n"
    "McMurdo,-77.8419,166.6863,10,Antarctica/McMurdo\n"
    "Apia,-13.8333,-171.7667,2,Pacific/Apia\n"
    "La Paz,-16.5,-68.15,3640,America/La_Paz\n";

struct Place {
  std::string name, latitude, longitude, height, zone;
};
const Place kPlaceList[] = {
    {"Helsinki", "60.1699", "24.9384", "10", "Europe/Helsinki"},
    {"Kolkata, \"City of Joy\"", "22.5726", "88.3639", "9", "Asia/Kolkata"},
    {"Chatham Islands", "-43.9535", "-176.5597", "20", "Pacific/Chatham"},
    {"Tromsø", "69.6492", "18.9553", "0", "Europe/Oslo"},
    {"McMurdo", "-77.8419", "166.6863", "10", "Antarctica/McMurdo"},
    {"Apia", "-13.8333", "-171.7667", "2", "Pacific/Apia"},
    {"La Paz", "-16.5", "-68.15", "3640", "America/La_Paz"},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end + 1 - at));  // with its line end
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The rows of the atlas's output that belong to the place, its two fields
// (CSV) or its key (JSON) taken off, as the place's own output writes them.
std::string RowsOf(const std::string& atlas, const std::string& name, const std::string& zone, bool json) {
  const std::string prefix =
      json ? "{\"place\":" + nlohmann::json(name).dump() + "," : CsvField(name) + "," + zone + ",";
  std::string rows;
  for (const std::string& line : Lines(atlas)) {
    if (line.rfind(prefix, 0) != 0) continue;
    if (json) rows += '{';
    rows.append(line, prefix.size());
  }
  return rows;
}

// The place's own output, its header (CSV) left off.
std::string OwnOutput(const Args& args) {
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.code, 0) << run.err;
  const std::size_t header = run.out.find('\n');
  return args.back() == "--json" ? run.out : run.out.substr(header + 1);
}

TEST(AtlasCli, EveryPlacesRowsAreItsOwnYearToTheByte) {
  TempFolder folder;
  const std::string places = folder.Write("places.csv", kPlaces);
  for (const bool json : {false, true}) {
    Args args = {"--atlas", places, "--year", "2011", "--threads", "3", "--temperature", "-5", "--twilight", "-12"};
    if (json) args.emplace_back("--json");
    const CliRun atlas = RunCli(args);
    ASSERT_EQ(atlas.code, 0) << atlas.err;
    EXPECT_EQ(atlas.err, "");
    if (!json) {
      EXPECT_EQ(atlas.out.substr(0, atlas.out.find('\n') + 1),
                "place,zone,date,utc_offset_h,summer_time,kind_airless,kind,horizon,twilight_start_airless,"
                "twilight_start,sunrise_airless,sunrise,solar_noon,noon_elevation_deg,sunset_airless,sunset,"
                "twilight_end_airless,twilight_end,day_length_airless_min,day_length_min,day_length_change_s\r\n");
    }
    EXPECT_EQ(Lines(atlas.out).size(), 7u * 365u + (json ? 0u : 1u));
    // In the file's order, each place's table whole, on three threads.
    std::string order;
    for (const std::string& line : Lines(atlas.out)) {
      for (const Place& p : kPlaceList) {
        const std::string key = json ? "{\"place\":" + nlohmann::json(p.name).dump() + "," : CsvField(p.name) + ",";
        if (line.rfind(key, 0) == 0 && order.rfind(p.name + ";") != order.size() - p.name.size() - 1) {
          order += p.name + ";";
        }
      }
    }
    std::string expectedOrder;
    for (const Place& p : kPlaceList) expectedOrder += p.name + ";";
    EXPECT_EQ(order, expectedOrder);
    for (const Place& p : kPlaceList) {
      Args own = {"--lat", p.latitude, "--lon", p.longitude,     "--height", p.height,     "--tz",
                  p.zone,  "--year",   "2011",  "--temperature", "-5",       "--twilight", "-12"};
      if (json) own.emplace_back("--json");
      const std::string rows = RowsOf(atlas.out, p.name, p.zone, json);
      EXPECT_EQ(Lines(rows).size(), 365u) << p.name;
      EXPECT_EQ(rows, OwnOutput(own)) << p.name << (json ? " (JSON)" : " (CSV)");
    }
  }
}

// An elevation model of three arc seconds at N47 E11: a plain at 500 m with
// a cone 1500 m high east of 47.5 N 11.5 E.
void WriteTile(const TempFolder& folder, const std::string& name) {
  constexpr int kPosts = 1201;
  std::string bytes;
  bytes.reserve(kPosts * kPosts * 2);
  for (int r = 0; r < kPosts; ++r) {
    const double latitude = 48.0 - static_cast<double>(r) / (kPosts - 1);
    for (int c = 0; c < kPosts; ++c) {
      const double longitude = 11.0 + static_cast<double>(c) / (kPosts - 1);
      const double d = std::hypot((latitude - 47.5) * 111.0, (longitude - 11.6) * 75.0);
      const auto h = static_cast<std::int16_t>(500.0 + std::max(0.0, 1500.0 - d * 150.0));
      bytes += static_cast<char>((h >> 8) & 0xFF);
      bytes += static_cast<char>(h & 0xFF);
    }
  }
  folder.Write(name, bytes);
}

TEST(AtlasCli, APlaceOverItsSkylineOrItsTilesIsItsOwnYearToo) {
  TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "profiles");
  std::filesystem::create_directories(folder.Path() / "tiles");
  const std::string ridge = folder.Write("profiles/ridge.txt", "# az el\n0 2\n90 8\n100 1\n180 3\n200 9\n270 12\n");
  WriteTile(folder, "tiles/N47E011.hgt");
  const std::string tile = (folder.Path() / "tiles/N47E011.hgt").string();
  // The paths are the places file's folder's; a place without either keeps
  // the visible columns empty.
  const std::string places = folder.Write("places.csv",
                                          "name,latitude,longitude,height,zone,skyline,tiles\n"
                                          "Ridge,47.5,11.5,877,Europe/Vienna,profiles/ridge.txt,\n"
                                          "Cone,47.5,11.45,877,Europe/Vienna,,tiles/N47E011.hgt\n"
                                          "Open,47.5,11.5,877,Europe/Vienna,,\n");
  const Args common = {"--lat", "47.5", "--height", "877", "--tz", "Europe/Vienna", "--year", "2026"};
  const auto own = [&](Args more, bool json) {
    Args args = common;
    args.insert(args.end(), more.begin(), more.end());
    if (json) args.emplace_back("--json");
    return OwnOutput(args);
  };
  for (const bool json : {false, true}) {
    Args args = {"--atlas", places, "--year", "2026", "--threads", "2"};
    if (json) args.emplace_back("--json");
    const CliRun atlas = RunCli(args);
    ASSERT_EQ(atlas.code, 0) << atlas.err;
    const std::string ridgeRows = RowsOf(atlas.out, "Ridge", "Europe/Vienna", json);
    const std::string coneRows = RowsOf(atlas.out, "Cone", "Europe/Vienna", json);
    ASSERT_NE(ridgeRows.find("visible_sunrise"), json ? std::string::npos : 0u);
    EXPECT_EQ(ridgeRows, own({"--lon", "11.5", "--skyline", ridge}, json)) << json;
    EXPECT_EQ(coneRows, own({"--lon", "11.45", "--dem", tile}, json)) << json;
    std::string open = own({"--lon", "11.5"}, json);
    if (!json) {
      // The CSV's nine visible columns, empty.
      std::string padded;
      for (const std::string& line : Lines(open)) padded += line.substr(0, line.size() - 2) + ",,,,,,,,,\r\n";
      open = padded;
    }
    EXPECT_EQ(RowsOf(atlas.out, "Open", "Europe/Vienna", json), open) << json;
  }
}

std::string RowsAfterHeader(const std::string& csv) { return csv.substr(csv.find('\n') + 1); }

TEST(AtlasCli, TheShardsRowsOneAfterAnotherAreTheWhole) {
  TempFolder folder;
  // A refused row belongs to its shard as much as a place.
  std::string text = kPlaces;
  text += "Nowhere,91,0,0,UTC\n";
  const std::string places = folder.Write("places.csv", text);
  const Args days = {"--from", "2026-03-27", "--to", "2026-04-02"};
  for (const bool json : {false, true}) {
    Args whole = {"--atlas", places};
    whole.insert(whole.end(), days.begin(), days.end());
    if (json) whole.emplace_back("--json");
    const CliRun all = RunCli(whole);
    ASSERT_EQ(all.code, 2) << all.err;
    for (const int n : {1, 3, 8, 11}) {
      std::string rows, refusals;
      for (int k = 1; k <= n; ++k) {
        Args shard = whole;
        shard.insert(shard.end(), {"--shard", std::to_string(k) + "/" + std::to_string(n)});
        const CliRun part = RunCli(shard);
        EXPECT_TRUE(part.code == 0 || part.code == 2) << part.err;
        if (!json) {
          EXPECT_EQ(part.out.substr(0, part.out.find('\n')), all.out.substr(0, all.out.find('\n')));
        }
        rows += json ? part.out : RowsAfterHeader(part.out);
        if (part.err.find("Nowhere") != std::string::npos) refusals += std::to_string(k) + "/" + std::to_string(n);
      }
      EXPECT_EQ(rows, json ? all.out : RowsAfterHeader(all.out)) << n << " shards";
      EXPECT_EQ(refusals, std::to_string(n) + "/" + std::to_string(n)) << "the last row, in the last shard";
    }
  }
}

TEST(AtlasCli, AStoppedRunIsResumedIntoTheSameFile) {
  TempFolder folder;
  std::string text = kPlaces;
  text.insert(text.find("Tromsø"), "Mars,10,10,0,Mars/Base\n");  // refused: an unknown zone
  const std::string places = folder.Write("places.csv", text);
  const std::string out = (folder.Path() / "atlas.out").string();
  for (const bool json : {false, true}) {
    Args args = {"--atlas", places, "--from", "2026-06-20", "--to", "2026-06-23", "--output", out, "--threads", "4"};
    if (json) args.emplace_back("--json");
    std::filesystem::remove(out);
    const CliRun first = RunCli(args);
    ASSERT_EQ(first.code, 2) << first.err;
    EXPECT_EQ(first.out, "");
    const std::string whole = ReadFile(out);
    const std::vector<std::string> lines = Lines(whole);
    ASSERT_EQ(lines.size(), 7u * 4u + (json ? 0u : 1u));
    // Cut short anywhere, as a crash leaves it: in the header, at the end of
    // a table, within a row; or whole.
    const std::size_t header = json ? 0 : lines[0].size();
    const std::size_t threeTables = whole.find("Tromsø") - (json ? 10 : 0);
    for (const std::size_t cut : {std::size_t{0}, header / 2, header, header + 40, threeTables, threeTables + 333,
                                  whole.size() - 5, whole.size()}) {
      std::filesystem::resize_file(out, cut);
      Args resume = args;
      resume.emplace_back("--resume");
      const CliRun again = RunCli(resume);
      EXPECT_EQ(ReadFile(out), whole) << json << ", cut at " << cut;
      // Mars lies before the cut after three tables: its refusal was the
      // first run's.
      EXPECT_EQ(again.code, 2) << again.err;
      EXPECT_NE(again.err.find("line 5 (Mars) refused"), std::string::npos) << again.err;
      const bool cutWithin = cut != 0 && cut != header && cut != threeTables && cut != whole.size();
      EXPECT_EQ(again.err.find("computed again") != std::string::npos, cutWithin) << cut << ": " << again.err;
    }
  }
}

TEST(AtlasCli, AFileThatIsNoOutputOfTheAtlasIsNeverWrittenOver) {
  TempFolder folder;
  const std::string places = folder.Write("places.csv", kPlaces);
  const std::string notes = folder.Write("notes.txt", "a line of mine\nand another\n");
  const std::string otherYear = (folder.Path() / "2025.csv").string();
  ASSERT_EQ(RunCli({"--atlas", places, "--year", "2025", "--output", otherYear}).code, 0);
  const std::string otherYearText = ReadFile(otherYear);
  const std::string placesText = ReadFile(places);
  struct Case {
    Args args;
    std::string file, content, why;
  };
  const Case cases[] = {
      {{"--output", notes}, notes, ReadFile(notes), "never writes over"},
      {{"--output", notes, "--resume"}, notes, ReadFile(notes), "header"},
      {{"--output", notes, "--resume", "--json"}, notes, ReadFile(notes), "JSON"},
      {{"--output", otherYear, "--resume"}, otherYear, otherYearText, "another year"},
      {{"--output", places, "--resume"}, places, placesText, "an input of this run"},
  };
  for (const Case& c : cases) {
    Args args = {"--atlas", places, "--year", "2026"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.code, 2) << c.why;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(c.file), c.content) << c.why;
  }
}

TEST(AtlasCli, ABadRowIsNamedWithItsLineAndTheAtlasGoesOn) {
  TempFolder folder;
  const std::string places = folder.Write("places.csv",
                                          "name,latitude,longitude,height,zone,tiles,population\n"
                                          "Helsinki,60.1699,24.9384,10,Europe/Helsinki,,650000\n"
                                          "Mars,10,10,0,Mars/Base,,0\n"
                                          "North of the pole,91,0,0,UTC,,0\n"
                                          "Without its tile,47.5,11.5,900,Europe/Vienna,N47E011.hgt,0\n"
                                          "Oslo,59.9139,10.7522,23,Europe/Oslo,,700000\n");
  const CliRun run = RunCli({"--atlas", places, "--year", "2026"});
  EXPECT_EQ(run.code, 2);
  for (const char* said : {"columns ignored: \"population\"", "line 3 (Mars) refused: Unknown time zone \"Mars/Base\"",
                           "line 4 (North of the pole) refused: latitude \"91\" lies beyond -90 to 90 degrees",
                           "line 5 (Without its tile) refused: tiles: ", "N47E011.hgt", "3 of 5 places refused"}) {
    EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
  }
  EXPECT_EQ(RowsOf(run.out, "Helsinki", "Europe/Helsinki", false).size() > 0, true);
  EXPECT_EQ(Lines(RowsOf(run.out, "Oslo", "Europe/Oslo", false)).size(), 365u);
  EXPECT_EQ(Lines(run.out).size(), 1u + 2u * 365u);
}

TEST(AtlasCli, CommandLinesThatMakeNoAtlasAreRefused) {
  TempFolder folder;
  const std::string places = folder.Write("places.csv", kPlaces);
  const std::string settings =
      folder.Write("Tarvek.ini", "2026 1 1\n12 0 0\n0\n0 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.29\n0\n");
  const std::pair<Args, const char*> cases[] = {
      {{"--atlas", places}, "needs --year"},
      {{"--atlas", places, "--year", "2026", settings}, "reads no settings file"},
      {{"--atlas", places, "--year", "2101"}, "--year \"2101\""},
      {{"--atlas", places, "--from", "2026-02-01"}, "--to"},
      {{"--atlas", places, "--from", "2026-02-01", "--to", "2026-01-31"}, "lies before"},
      {{"--atlas", places, "--from", "1899-12-31", "--to", "1900-01-31"}, "--from \"1899-12-31\""},
      {{"--atlas", places, "--from", "2026-02-30", "--to", "2026-03-31"}, "--from \"2026-02-30\""},
      {{"--atlas", places, "--year", "2026", "--from", "2026-01-01", "--to", "2026-01-02"}, "--year"},
      {{"--atlas", places, "--year", "2026", "--shard", "0/2"}, "--shard \"0/2\""},
      {{"--atlas", places, "--year", "2026", "--shard", "3/2"}, "K/N"},
      {{"--atlas", places, "--year", "2026", "--shard", "half"}, "K/N"},
      {{"--atlas", places, "--year", "2026", "--threads", "0"}, "--threads \"0\""},
      {{"--atlas", places, "--year", "2026", "--resume"}, "--output"},
      {{"--atlas", places, "--year", "2026", "--tz", "UTC"}, "--tz"},
      {{"--atlas", places, "--year", "2026", "--lat", "10"}, "--lat"},
      {{"--atlas", places, "--year", "2026", "--day"}, "--day"},
      {{"--year", "2026", "--shard", "1/2"}, "--atlas"},
      {{"--atlas", (folder.Path() / "none.csv").string(), "--year", "2026"}, "No such file or directory"},
  };
  for (const auto& [args, said] : cases) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.code, 2) << said;
    EXPECT_EQ(run.out, "") << said;
    EXPECT_NE(run.err.find(said), std::string::npos) << said << ": " << run.err;
  }
}

// A run killed while it writes (as a crash or the end of a batch job's time
// stops it) leaves a file that --resume finishes into what one run writes.
TEST(AtlasCli, ARunKilledWhileItWritesIsResumedIntoTheWhole) {
  TempFolder folder;
  std::string text = "name,latitude,longitude,height,zone\n";
  for (int i = 0; i < 120; ++i) {
    // appended piece by piece: GCC 12 warns falsely of a chain of + here
    text.append("P").append(std::to_string(i)).append(",");
    text.append(std::to_string(i % 120 - 60)).append(".5,").append(std::to_string(i % 30));
    text.append(".25,0,Europe/Berlin\n");
  }
  const std::string places = folder.Write("places.csv", text);
  const std::string whole = (folder.Path() / "whole.csv").string();
  const std::string cut = (folder.Path() / "cut.csv").string();
  const Args args = {"--atlas", places, "--year", "2026", "--threads", "2", "--output"};
  Args first = args;
  first.push_back(whole);
  ASSERT_EQ(RunCli(first).code, 0);
  Args killed = args;
  killed.push_back(cut);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(TARVEK_CLI_BINARY)};
    for (const std::string& a : killed) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TARVEK_CLI_BINARY, argv.data());
    _exit(122);
  }
  // Killed once a third of the atlas is written, wherever it stands then.
  const off_t third = static_cast<off_t>(std::filesystem::file_size(whole) / 3);
  struct stat written {};
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (stat(cut.c_str(), &written) == 0 && written.st_size > third) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(1000);
  }
  EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended before a third of it was written";
  EXPECT_LT(std::filesystem::file_size(cut), std::filesystem::file_size(whole));
  Args resume = killed;
  resume.emplace_back("--resume");
  const CliRun again = RunCli(resume);
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(ReadFile(cut), ReadFile(whole));
}

// What cannot be written is said, with exit 1: standard output on a full
// disk, or past a file size limit.
TEST(AtlasCli, AnOutputThatCannotBeWrittenIsSaid) {
  TempFolder folder;
  const std::string places = folder.Write("places.csv", kPlaces);
  for (const clitest::Stdout mode : {clitest::Stdout::kFull, clitest::Stdout::kSizeLimited}) {
    const clitest::Process run = clitest::RunBinary({"--atlas", places, "--year", "2026"}, mode);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("the atlas could not be written to standard output: "), std::string::npos) << run.err;
  }
}

// The bar of the places done is drawn only on a terminal.
TEST(AtlasCli, TheProgressBarIsDrawnOnATerminalAlone) {
  TempFolder folder;
  const std::string places = folder.Write("places.csv", kPlaces);
  const std::string out = (folder.Path() / "atlas.csv").string();
  const Args args = {"--atlas", places, "--from", "2026-01-01", "--to", "2026-01-03", "--output", out};
  const clitest::Process captured = clitest::RunBinary(args);
  EXPECT_EQ(captured.status, 0) << captured.err;
  EXPECT_EQ(captured.err, "");
  std::filesystem::remove(out);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(TARVEK_CLI_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TARVEK_CLI_BINARY, argv.data());
    _exit(122);
  }
  std::string screen;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, static_cast<std::size_t>(n));
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(screen.find("atlas [##############################] 7/7 places"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\r\033[K"), std::string::npos) << "the bar's line is cleared at the end";
  EXPECT_EQ(ReadFile(out).substr(0, 6), "place,");
}

}  // namespace
}  // namespace tarvek
