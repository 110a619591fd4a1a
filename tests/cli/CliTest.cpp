// tarvek-cli: the golden reports byte for byte, JSON, Windows-1252, the exit
// codes and messages of bad input and of an output that cannot be written,
// standard input, and several files in one run.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "cli/CommandLine.h"
#include "report/Calculate.h"
#include "report/Messages.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;

using clitest::CliRun;
using clitest::Process;
using clitest::ReadFile;
using clitest::RunBinary;
using clitest::RunCli;
using clitest::Stdout;

// A settings file in a fresh temporary folder.
class TempSettings {
 public:
  // The folder's name joins the process id, which keeps test processes running side by side apart,
  // with a counter that keeps several objects in one process apart. The file is named Tarvek.ini
  // because the test without arguments relies on that name in the working folder.
  explicit TempSettings(const std::string& content) {
    m_dir = fs::temp_directory_path() /
            ("tarvek-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
    fs::create_directories(m_dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so a run started right after construction reads the whole content. Binary mode keeps
    // the bytes as given.
    std::ofstream(m_dir / "Tarvek.ini", std::ios::binary) << content;
  }
  // Removes the folder and not just the file, so what a test adds beside the settings, such as the
  // FIFO below, goes with it. A path taken from Path() is dead once the object leaves its scope.
  ~TempSettings() { fs::remove_all(m_dir); }
  std::string Path() const { return (m_dir / "Tarvek.ini").string(); }

 private:
  static inline int s_counter = 0;
  fs::path m_dir;
};

// Twelve lines, accepted as they stand. The bad inputs below are mostly this text with one line
// changed, so a failure there points at that line. Known results follow from it: 12 0 0 is a day
// fraction of 0.5, and 45 0 0 is a latitude of about 0.785 radians.
const char* const kOrdinary = "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";

// Pairs each .ini file in the golden folder with the .txt file of the same stem, so a new case
// needs only its two files and no change here.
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
  // Without a lower bound, an empty golden folder would pass, since the loop would compare
  // nothing.
  EXPECT_GE(cases, 6);
}

// Checks the JSON from three sides: against fixed values, against a calculation made here without
// the command line, and against the plain text report for the same settings.
TEST(Json, CarriesEveryResultAsARoundTrippingNumberAndTheReport) {
  const TempSettings settings(kOrdinary);
  const CliRun text = RunCli({settings.Path()});
  const CliRun run = RunCli({settings.Path(), "--json"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one line";
  // ordered_json keeps the keys in the order of the text. The plain json type used below sorts
  // them by name, so its first key would say nothing about what was written first.
  EXPECT_EQ(nlohmann::ordered_json::parse(run.out).begin().key(), "file") << "the file's name comes first";
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["file"], settings.Path());
  for (const char* key : {"day_number", "day_fraction", "zone_correction", "latitude", "longitude", "horizon_angle",
                          "twilight_limit", "elevation", "azimuth", "sunrise", "sunset", "sunrise_refr", "sunset_refr",
                          "horizon_true", "minimal_apparent_elevation"}) {
    ASSERT_TRUE(j.contains(key)) << key;
    EXPECT_TRUE(j[key].is_number()) << key;
  }
  EXPECT_EQ(j["day_number"], 0);
  EXPECT_EQ(j["day_fraction"].get<double>(), 0.5);
  // An exact comparison, so it also pins the conversion from degrees: pi/4 is 0.78539816339...,
  // which differs from this value in the tenth decimal. A more precise factor in the calculation
  // would fail here.
  EXPECT_EQ(j["latitude"].get<double>(), 0.7853981635);
  // Sunrise and sunset are fractions of a day: 0.3209308 * 24 is 7.7023 hours, about 07:42:08, and
  // 0.6837625 * 24 is 16.4103 hours, about 16:24:37.
  EXPECT_NEAR(j["sunrise"].get<double>(), 0.3209308, 1e-7);
  EXPECT_NEAR(j["sunset"].get<double>(), 0.6837625, 1e-7);
  // Every number reads back to exactly the double that the calculation holds.
  CSunCalculation calc;
  // The same text goes through the parser and the calculation directly, which leaves the doubles
  // in calc before any formatting.
  ReadInputs(calc, FieldsFromSettings(ParseSettings(kOrdinary).values));
  CStringResultList report;
  class CNoMessages : public IMessageSink {
   public:
    void Show(int, const std::string&) override {}
  } none;
  // Has to run before the table below, which copies the values out of calc when it is built. The
  // assertion stops the test here if the inputs are refused, as there would be no results to
  // compare.
  ASSERT_TRUE(CheckAndShowResults(calc, report, none));
  const std::pair<const char*, double> exact[] = {
      {"day_fraction", calc.m_dDayFraction},
      {"latitude", calc.m_dLatitude},
      {"twilight_limit", calc.m_dTwilightLimit},
      {"elevation", calc.m_dElevation},
      {"azimuth", calc.m_dAzimuth},
      {"sunrise", calc.m_dSunrise},
      {"sunset", calc.m_dSunset},
      {"sunrise_refr", calc.m_dSunriseRefr},
      {"sunset_refr", calc.m_dSunsetRefr},
      {"horizon_true", calc.m_dHorizonTrue},
      {"minimal_apparent_elevation", calc.m_refraction.MinimalApparentElevation()},
  };
  for (const auto& [key, value] : exact) {
    // Equality without a tolerance holds only if the JSON carries enough digits to restore the
    // double, up to 17 significant ones. A shorter fixed precision would fail.
    EXPECT_EQ(j[key].get<double>(), value) << key;
  }
  std::string joined;
  // The report's array holds its lines without line ends. Adding one to each must give the text
  // output exactly, including the last newline.
  for (const auto& line : j["report"]) joined += line.get<std::string>() + "\n";
  EXPECT_EQ(joined, text.out);
}

TEST(Windows1252, WritesTheDegreeSignAndGuillemetAsSingleBytes) {
  const TempSettings settings(kOrdinary);
  const CliRun run = RunCli({settings.Path(), "--cp1252"});
  ASSERT_EQ(run.code, kExitOk);
  // In Windows-1252 the degree sign is the single byte B0, in UTF-8 the pair C2 B0. The space
  // after the escape matters: a hexadecimal digit there would be taken into the \x escape.
  EXPECT_NE(run.out.find("Azimuth: 179\xB0 10' 49''\n"), std::string::npos);
  EXPECT_NE(run.out.find("bottom of the rim          \xBB            top"), std::string::npos);
  // In UTF-8 both the degree sign and the guillemet start with the byte C2, so one search shows
  // that neither was left unconverted.
  EXPECT_EQ(run.out.find("\xC2"), std::string::npos) << "no UTF-8 left";
}

// Compares standard error for input that cannot be read or parsed (kExitBadInput) and for input
// that parses but is refused by the checks (kExitRefused). In both cases standard output has to
// stay empty.
TEST(BadInput, ClearMessagesAndExitCodes) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file at all
    int code;
    std::string message;  // FILE stands for the file's name
  };
  const Case cases[] = {
      {"no file", nullptr, kExitBadInput, "tarvek-cli: cannot read FILE: No such file or directory\n"},
      {"empty file", "", kExitBadInput,
       "tarvek-cli: FILE ends before line 1, which must hold " + std::string(SettingsGroupContent(0)) + "\n"},
      {"31 April", "2003 4 31\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n", kExitBadInput,
       "tarvek-cli: FILE, line 1 cannot be used: \"2003 4 31\"\n  line 1 must hold the date: year month day, whole "
       "numbers, a real date from 1900 1 1 to 2100 12 31\n"},
      {"a letter in line 4", "2000 1 1\n12 0 0\n0\n4x 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n",
       kExitBadInput,
       "tarvek-cli: FILE, line 4 cannot be used: \"4x 0 0\"\n  line 4 must hold " +
           std::string(SettingsGroupContent(kGroupLatitude)) + "\n"},
      {"a short line 2", "2000 1 1\n12 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n", kExitBadInput,
       "tarvek-cli: FILE, line 4 cannot be used: \"45 0 0\"\n  here the numbers of line 3 are read, which must "
       "hold the time zone: whole hours east of Greenwich, from -12 to 12\n  (the numbers do not depend on line "
       "breaks: a line before has too few or too many numbers)\n"},
      {"eleven lines", "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n", kExitBadInput,
       "tarvek-cli: FILE ends before line 12, which must hold the daylight-saving box: 1 (checked) or 0 (clear)\n"},
      {"control characters and a long line",
       "2000 1 1\n\t\x01"
       "2 0 0 0000000000000000000000000000000000000000000"
       "0000000000000000000000000000\n",
       kExitBadInput,
       "tarvek-cli: FILE, line 2 cannot be used: \"??2 0 0 " + std::string(52, '0') + "...\"\n  line 2 must hold " +
           std::string(SettingsGroupContent(kGroupTime)) + "\n"},
      {"horizon below the limb", "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n",
       kExitRefused, std::string(MessageText(IDS_HORIZON_TOO_LOW).substr(0, 20))},
      {"twilight above the horizon", "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n2000.0\n0\n0.0\n0.00\n101.293\n0\n",
       kExitRefused, std::string(MessageText(IDS_TWILIGHT_ABOVE_HORIZON).substr(0, 20))},
      {"zone far from the longitude", "2000 1 1\n12 0 0\n6\n45 0 0\n25 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n",
       kExitRefused, std::string(MessageText(IDS_ZONE_INCONSISTENT).substr(0, 20))},
  };
  for (const auto& k : cases) {
    CliRun run;
    std::string file = "/nonexistent/folder/Tarvek.ini";
    if (k.content == nullptr) {
      run = RunCli({file});
    } else {
      // The file exists only within this block, so the run happens inside it. Its path is kept in
      // file, because the expected message is put together afterwards.
      const TempSettings settings(k.content);
      file = settings.Path();
      run = RunCli({file});
    }
    EXPECT_EQ(run.code, k.code) << k.name;
    EXPECT_TRUE(run.out.empty()) << k.name << ": nothing on standard output";
    std::string expected = k.message;
    if (const auto at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, file);
    // For a refusal the expected text is just the first 20 bytes of the message, so only the
    // beginning is compared. It also shows that with a single file the refusal starts without a
    // file name.
    EXPECT_EQ(run.err.substr(0, expected.size()), expected) << k.name;
    // Messages about bad input are given in full in the table, so nothing may follow them.
    if (k.code == kExitBadInput) {
      EXPECT_EQ(run.err, expected) << k.name;
    }
  }
}

// A FIFO of that name is refused at once, not waited on (the read would wait
// for a writer that never comes).
TEST(BadInput, AFifoOrAFolderIsAFileThatCannotBeRead) {
  const TempSettings settings(kOrdinary);
  const fs::path folder = fs::path(settings.Path()).parent_path();
  ASSERT_EQ(mkfifo((folder / "fifo.ini").c_str(), 0644), 0);
  // Runs the built program, not RunCli: an open that waited for a writer would block the whole
  // test in process, while the child is ended by its alarm and gives status -1.
  const Process fifo = RunBinary({(folder / "fifo.ini").string()});
  EXPECT_EQ(fifo.status, kExitBadInput);
  EXPECT_EQ(fifo.err, "tarvek-cli: cannot read " + (folder / "fifo.ini").string() + ": Not a regular file\n");
  const CliRun dir = RunCli({folder.string()});
  EXPECT_EQ(dir.code, kExitBadInput);
  EXPECT_EQ(dir.err, "tarvek-cli: cannot read " + folder.string() + ": Is a directory\n");
}

// Standard output that cannot be written (a full disk, a closed output) is
// an error: nothing claims success.
TEST(Output, AFailedWriteExitsWithOneAndSaysSo) {
  const TempSettings settings(kOrdinary);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Stdout out;
    const char* what;
    const char* reason;
  };
  // /dev/full fails writes with "No space left on device", and a closed descriptor fails them with
  // "Bad file descriptor". The reason at the end of each message is that system error's text, so
  // these cases need a real process with a real descriptor 1.
  const Case cases[] = {
      {"a full disk", {settings.Path()}, Stdout::kFull, "the report", ": No space left on device\n"},
      {"a closed output", {settings.Path()}, Stdout::kClosed, "the report", ": Bad file descriptor\n"},
      {"JSON to a full disk", {settings.Path(), "--json"}, Stdout::kFull, "the report", ": No space left on device\n"},
      {"help to a full disk", {"--help"}, Stdout::kFull, "the help", ": No space left on device\n"},
  };
  for (const auto& c : cases) {
    const Process run = RunBinary(c.args, c.out);
    EXPECT_EQ(run.status, kExitWriteFailed) << c.name;
    EXPECT_EQ(run.err, std::string("tarvek-cli: ") + c.what + " could not be written to standard output" + c.reason)
        << c.name;
  }
  // A stream that fails in process: the same status and message.
  struct : std::streambuf {
    // The buffer has no room of its own, so output ends up here, and returning eof makes the
    // stream set its bad state.
    int overflow(int) override { return traits_type::eof(); }
  } failing;
  std::ostream out(&failing);
  std::ostringstream err;
  std::istringstream in;
  const std::string path = settings.Path();
  const char* argv[] = {"tarvek-cli", path.c_str()};
  EXPECT_EQ(RunCommandLine(2, argv, in, out, err), kExitWriteFailed);
  // Twenty characters reach just into the word "report". The reason after it is not compared for
  // this stream.
  EXPECT_EQ(err.str().substr(0, 20), "tarvek-cli: the repo");
  // The counterpart of the failures above: with a working output the same settings give kExitOk
  // and an empty standard error.
  const Process fine = RunBinary({settings.Path()});
  EXPECT_EQ(fine.status, kExitOk) << "and a good output is no failure";
  EXPECT_EQ(fine.err, "");
}

TEST(Usage, Version) {
  const CliRun run = RunCli({"--version"});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.out, std::string("tarvek-cli ") + TARVEK_VERSION + "\n");
}

// - reads the settings from standard input.
TEST(Files, ADashReadsStandardInput) {
  const TempSettings settings(kOrdinary);
  const CliRun fromFile = RunCli({settings.Path()});
  const CliRun fromInput = RunCli({"-"}, kOrdinary);
  EXPECT_EQ(fromInput.code, kExitOk) << fromInput.err;
  EXPECT_EQ(fromInput.out, fromFile.out);
  const CliRun bad = RunCli({"-"}, "2000 1 1\n12 0 0\n13\n");
  EXPECT_EQ(bad.code, kExitBadInput);
  EXPECT_EQ(bad.err.substr(0, 52), "tarvek-cli: standard input, line 3 cannot be used: \"");
  // A mebibyte is read, from a file and from standard input alike; a longer
  // text is no settings file.
  const std::string full = kOrdinary + std::string(kMaxSettingsBytes - std::strlen(kOrdinary), '\n');
  const TempSettings fullFile(full);
  EXPECT_EQ(RunCli({fullFile.Path()}).out, fromFile.out);
  EXPECT_EQ(RunCli({"-"}, full).out, fromFile.out);
  const TempSettings longer(full + " ");
  const CliRun longerFile = RunCli({longer.Path()});
  EXPECT_EQ(longerFile.code, kExitBadInput);
  EXPECT_EQ(longerFile.err, "tarvek-cli: cannot read " + longer.Path() + ": Larger than 1 MiB\n");
  const CliRun longerInput = RunCli({"-"}, full + " ");
  EXPECT_EQ(longerInput.code, kExitBadInput);
  EXPECT_EQ(longerInput.err, "tarvek-cli: cannot read standard input: Larger than 1 MiB\n");
}

// Several files in one run: each report after a line with its file's name,
// or one JSON object a line; the status is the highest of the files'.
TEST(Files, SeveralFilesInOneRun) {
  const TempSettings ordinary(kOrdinary);
  const TempSettings polar(ReadFile(fs::path(TARVEK_GOLDEN_DIR) / "polar-day.ini"));
  const TempSettings refused("2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n");
  const TempSettings unreadable("2000 1 1\n");
  const std::string reportOrdinary = RunCli({ordinary.Path()}).out;
  const std::string reportPolar = ReadFile(fs::path(TARVEK_GOLDEN_DIR) / "polar-day.txt");

  const CliRun two = RunCli({ordinary.Path(), polar.Path()});
  EXPECT_EQ(two.code, kExitOk);
  // A report ends with a newline, so the one in front of the second header gives an empty line
  // between the two reports. There is none before the first header.
  EXPECT_EQ(two.out,
            "==> " + ordinary.Path() + " <==\n" + reportOrdinary + "\n==> " + polar.Path() + " <==\n" + reportPolar);

  struct Case {
    const char* name;
    std::vector<std::string> files;
    int code;
    int reports;
  };
  // The two mixed cases put the refused file after and before a bad one. Both give kExitRefused,
  // so the status does not depend on which file came first or last. A file that fails does not
  // stop the ones after it.
  const Case cases[] = {
      {"all good", {ordinary.Path(), polar.Path(), "-"}, kExitOk, 3},
      {"one not readable", {ordinary.Path(), unreadable.Path(), polar.Path()}, kExitBadInput, 2},
      {"one refused after one not readable", {unreadable.Path(), refused.Path(), ordinary.Path()}, kExitRefused, 1},
      {"one refused before one missing", {refused.Path(), "/nonexistent/Tarvek.ini"}, kExitRefused, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.files;
    // Standard input holds kOrdinary in each of these runs, though only the case with a dash reads
    // it. That is why the report for "-" is compared with the ordinary one below.
    const CliRun text = RunCli(args, kOrdinary);
    args.push_back("--json");
    const CliRun json = RunCli(args, kOrdinary);
    EXPECT_EQ(text.code, c.code) << c.name;
    EXPECT_EQ(json.code, c.code) << c.name;
    std::vector<std::string> named;
    std::istringstream lines(json.out);
    for (std::string line; std::getline(lines, line);) {
      const auto j = nlohmann::json::parse(line);
      named.push_back(j["file"].get<std::string>());
      const std::string file = named.back();
      std::string joined;
      for (const auto& l : j["report"]) joined += l.get<std::string>() + "\n";
      EXPECT_EQ(joined, file == polar.Path() ? reportPolar : reportOrdinary) << c.name << " " << file;
    }
    std::vector<std::string> expected;
    // Keeps the files that yield a report, in the order of the arguments. Those that fail leave no
    // JSON line, so a skipped or reordered report shows up as a difference.
    for (const auto& f : c.files) {
      if (f == ordinary.Path() || f == polar.Path() || f == "-") expected.push_back(f);
    }
    EXPECT_EQ(named, expected) << c.name << ": one JSON line for each report, in order";
    EXPECT_EQ(static_cast<int>(named.size()), c.reports) << c.name;
    std::size_t headers = 0;
    // Searching on from at + 1 moves past the header just found, so each one is counted once.
    for (std::size_t at = text.out.find("==> "); at != std::string::npos; at = text.out.find("==> ", at + 1)) {
      ++headers;
    }
    EXPECT_EQ(headers, static_cast<std::size_t>(c.reports)) << c.name;
    if (c.code == kExitRefused) {
      // With several files the refusal carries the file's name in front, unlike in a run with a
      // single file, where the message stands alone.
      EXPECT_NE(text.err.find("tarvek-cli: " + refused.Path() + ": " +
                              std::string(MessageText(IDS_HORIZON_TOO_LOW).substr(0, 20))),
                std::string::npos)
          << c.name << ": a refusal names its file";
    }
  }
}

// The settings-file blocks of the documentation (the settings file's page
// and the command line's sample) are files that the reader takes whole, and
// the sample shown is the sample file.
TEST(Readme, SettingsBlocksAreAcceptedFiles) {
  const fs::path docs = fs::path(TARVEK_SOURCE_DIR) / "docs";
  // The newline in between keeps the last line of the first page from running into the first line
  // of the second. The order of the pages matters too, since the sample is taken as settings[1]
  // below.
  const std::string readme = ReadFile(docs / "settings-file.md") + "\n" + ReadFile(docs / "command-line.md");
  std::vector<std::string> blocks;
  std::istringstream lines(readme);
  std::string block;
  for (std::string line; std::getline(lines, line);) {
    // A line belongs to a block if four spaces are followed by a digit or a minus sign, so
    // indented commands or report lines that start with a letter end it. The size is checked
    // before line[4] is read, and the cast is needed because isdigit is undefined for negative
    // char values.
    if (line.rfind("    ", 0) == 0 && line.size() > 4 &&
        (std::isdigit(static_cast<unsigned char>(line[4])) || line[4] == '-')) {
      block += line.substr(4) + "\n";
    } else if (!block.empty()) {
      blocks.push_back(block);
      block.clear();
    }
  }
  if (!block.empty()) blocks.push_back(block);  // a block that ends its page
  std::vector<std::string> settings;
  for (const auto& b : blocks) {
    // Twelve lines make a whole settings file. Shorter or longer numeric blocks are passed over.
    if (std::count(b.begin(), b.end(), '\n') == 12) settings.push_back(b);
  }
  // An assertion and not an expectation, because settings[1] is read below and must exist.
  ASSERT_EQ(settings.size(), 2u) << "the settings file and the sample";
  for (const auto& b : settings) {
    EXPECT_TRUE(ParseSettings(b).AllAccepted()) << b;
  }
  EXPECT_EQ(settings[1], ReadFile(fs::path(TARVEK_SOURCE_DIR) / "samples" / "Tarvek.ini"));
}

TEST(Usage, HelpAndUnknownOptions) {
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.code, kExitOk);
  for (const char* word : {"--json", "--cp1252", "FILE", "Tarvek.ini", "latitude", "pressure"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  // An unknown option shares its exit code with unreadable input, so a script cannot tell the two
  // apart by status alone.
  const CliRun bad = RunCli({"--frobnicate"});
  EXPECT_EQ(bad.code, kExitBadInput);
  EXPECT_FALSE(bad.err.empty());
  const CliRun both = RunCli({"x.ini", "--json", "--cp1252"});
  EXPECT_EQ(both.code, kExitBadInput) << "JSON is always UTF-8";
}

TEST(DefaultFile, IsTarvekIniInTheWorkingFolder) {
  const TempSettings settings(kOrdinary);
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process. It is put back straight after the run, before
  // any check and before settings removes the folder, so later tests do not start in a folder that
  // is gone.
  fs::current_path(fs::path(settings.Path()).parent_path());
  const CliRun run = RunCli({});
  fs::current_path(before);
  EXPECT_EQ(run.code, kExitOk) << run.err;
  // The report begins at once with the azimuth; a single file gets no header line, even when its
  // name was not given.
  EXPECT_EQ(run.out.substr(0, 9), "Azimuth: ");
}

}  // namespace
}  // namespace tarvek
