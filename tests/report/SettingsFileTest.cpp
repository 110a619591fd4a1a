// The settings file: the sequential scan, the group-by-group acceptance, the
// exact formats written, and a save that fails half-way.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ExampleSettings.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;

// Several tests rest on the exact form of this text: it has twelve lines, ends in a one-digit box
// line and a line break, and equals what FormatSettings writes for the values set in
// WritesTheTwelveLinesInTheirFormats.
const std::string kGood = test::kExampleSettingsText;

// Gives one digit per group in file order, so a failed comparison shows which group differs.
std::string Accepted(const SettingsReadResult& r) {
  std::string s;
  for (bool ok : r.accepted) s += ok ? '1' : '0';
  return s;
}

// Two kinds of failure are told apart. A number out of range costs only its own group and the scan
// goes on, while a character that is no number stops the scan, so that group and all later ones
// are refused. With "4x 30 0" the first three groups stand and the other nine fall.
TEST(ParseSettings, AcceptsGroupByGroup) {
  struct Case {
    const char* name;
    std::string content;
    const char* accepted;
  };
  // Holds eleven valid groups and starts with a line break, so a date put in front decides the
  // first digit alone.
  const std::string rest = "\n14 30 5\n2\n45 30 0\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n";
  const Case cases[] = {
      {"a whole file", kGood, "111111111111"},
      {"an empty file", "", "000000000000"},
      {"30 February", "2003 2 30" + rest, "011111111111"},
      {"29 February 2000", "2000 2 29" + rest, "111111111111"},
      {"29 February 1900", "1900 2 29" + rest, "011111111111"},
      {"29 February 2100", "2100 2 29" + rest, "011111111111"},
      {"a year before 1900", "1850 4 10" + rest, "011111111111"},
      {"day 0", "2003 4 0" + rest, "011111111111"},
      {"eleven lines: no box line", kGood.substr(0, kGood.size() - 2), "111111111110"},
      {"a letter in line 4", "2003 6 28\n14 30 5\n2\n4x 30 0\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n",
       "111000000000"},
      {"a short line takes its numbers from the next",
       "2003 6\n28 14 30\n5 2\n45 30\n0 10 15 0 0 0 0\n0.0 -10 0.0 0.00 101.290 1", "111111111111"},
      {"a height slightly above 35000",
       "2003 6 28\n14 30 5\n2\n45 30 0\n10 15 0\n0 0 0\n35000.01\n-10\n0.0\n0.00\n101.290\n1\n", "111111011111"},
      {"out of range values in every kind of group",
       "2003 6 28\n24 0 0\n13\n91 0 0\n10 60 0\n0 0 -60\n-1\n1\n40000\n61\n9.99\n2\n", "100000000000"},
      {"a number beyond any range",
       "2003 6 28\n99999999999999999999 0 0\n2\n45 30 0\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n",
       "101111111111"},
  };
  for (const auto& c : cases) {
    const SettingsReadResult r = ParseSettings(c.content);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(Accepted(r), c.accepted) << c.name;
    EXPECT_EQ(r.AllAccepted(), std::string(c.accepted) == "111111111111") << c.name;
  }
}

// The values sit at or near the ends of their ranges, and each part of a negative angle carries
// its own sign.
TEST(ParseSettings, ValuesOfTheGroupsAndTheirFieldTexts) {
  const SettingsReadResult r =
      ParseSettings("2000 2 29\n23 59 59\n-12\n-34 -36 0\n-58 -22 -5\n-1 -30 0\n3500.5\n-18\n35000\n-60\n101.296\n0\n");
  ASSERT_TRUE(r.AllAccepted());
  const SettingsValues& v = r.values;
  EXPECT_EQ(v.year, 2000);
  EXPECT_EQ(v.day, 29);
  EXPECT_EQ(v.second, 59);
  EXPECT_EQ(v.zoneHoursEast, -12);
  EXPECT_EQ(v.latitude[1], -36);
  EXPECT_EQ(v.longitude[2], -5);
  EXPECT_EQ(v.horizon[0], -1);
  EXPECT_EQ(v.twilightDegrees, -18);
  EXPECT_EQ(v.daylightSaving, 0);
  // 101.296 has no exact binary form, so the expected value must be narrowed to float and widened
  // again; the plain double would not compare equal.
  EXPECT_EQ(v.pressureKPa, static_cast<double>(101.296f)) << "reals are read in single precision";
  EXPECT_EQ(SettingsRealText(v.pressureKPa), "101.30") << "three decimals show as two, rounded";
  EXPECT_EQ(SettingsRealText(v.heightMetres), "3500.50");
  EXPECT_EQ(SettingsRealText(v.referenceHeightMetres), "35000.00");
  EXPECT_EQ(SettingsRealText(v.temperatureCelsius), "-60.00");
  // Pressure is the 21st number: sixteen integers up to the horizon, then height, twilight,
  // reference height and temperature. The zero date is refused, yet the scan still reaches the
  // pressure.
  EXPECT_EQ(SettingsRealText(ParseSettings("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 101.290").values.pressureKPa),
            "101.29");
}

// Fields not set here must have defaults that match the example text.
TEST(FormatSettings, WritesTheTwelveLinesInTheirFormats) {
  SettingsValues v;
  v.year = 2003;
  v.month = 6;
  v.day = 28;
  v.hour = 14;
  v.minute = 30;
  v.second = 5;
  v.zoneHoursEast = 2;
  v.latitude[0] = 45;
  v.latitude[1] = 30;
  v.longitude[0] = 10;
  v.longitude[1] = 15;
  v.twilightDegrees = -10;
  v.pressureKPa = 101.29;
  v.daylightSaving = 1;
  EXPECT_EQ(FormatSettings(v), kGood);
  EXPECT_EQ(ParseSettings(FormatSettings(v)).values.latitude[1], 30) << "what is written reads back";
  // 67539 is 2003 above 65536, so its low 16 bits give 2003 again.
  v.year = 65536 + 2003;
  v.heightMetres = 1234.56;
  // -5.125 is exact in binary and lies midway between two results; the expected -5.12 is the tie
  // rounded to the even digit.
  v.temperatureCelsius = -5.125;
  EXPECT_EQ(FormatSettings(v).substr(0, 10), "2003 6 28\n") << "integers are written as 16-bit numbers";
  EXPECT_NE(FormatSettings(v).find("\n1234.6\n"), std::string::npos);
  EXPECT_NE(FormatSettings(v).find("\n-5.12\n"), std::string::npos);
}

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; removing the folder
    // first clears what an earlier process with the same id left.
    m_dir = fs::temp_directory_path() / ("tarvek-settings-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_path = (m_dir / kSettingsFileName).string();
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Read() const {
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts every entry, links and folders included, so a temporary file left by a save shows up as
  // one too many.
  int FilesInFolder() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir)) ++n;
    return n;
  }
  fs::path m_dir;
  std::string m_path;
};

TEST_F(SettingsFolder, ReadingAMissingFileOrAFolderFails) {
  EXPECT_FALSE(ReadSettingsFile(m_path).opened);
  fs::create_directory(m_path);
  EXPECT_FALSE(ReadSettingsFile(m_path).opened);
}

TEST_F(SettingsFolder, WriteThenReadGivesTheSameGroups) {
  ASSERT_TRUE(WriteSettingsFile(m_path, kGood));
  EXPECT_EQ(Read(), kGood);
  EXPECT_TRUE(ReadSettingsFile(m_path).AllAccepted());
  // The second text is shorter than the first, so any tail of the old content would show.
  ASSERT_TRUE(WriteSettingsFile(m_path, "replaced\n"));
  EXPECT_EQ(Read(), "replaced\n");
  EXPECT_EQ(FilesInFolder(), 1) << "nothing is left beside the file";
}

// A disk that fills up half-way through the write: the old file stays whole.
TEST_F(SettingsFolder, ASaveThatFailsHalfWayKeepsThePreviousFile) {
  ASSERT_TRUE(WriteSettingsFile(m_path, kGood));
  const std::string big(64 * 1024, '7');
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; when it is ignored, the write past the limit fails with
  // an error the save can report.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, since a process without privileges could not raise the hard
  // one again. The 64 KiB text passes 1024 bytes part-way.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = WriteSettingsFile(m_path, big);
  // The limit holds for the whole process, so it is lifted before any check can write output.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Read(), kGood);
  EXPECT_EQ(FilesInFolder(), 1) << "the unfinished file is removed";
}

TEST_F(SettingsFolder, ASaveKeepsPermissionsAndSymbolicLinks) {
  ASSERT_TRUE(WriteSettingsFile(m_path, kGood));
  fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteSettingsFile(m_path, "second\n"));
  EXPECT_EQ(fs::status(m_path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const fs::path real = m_dir / "kept-elsewhere.ini";
  fs::rename(m_path, real);
  // The target is a bare file name, which resolves against the link's own folder.
  fs::create_symlink(real.filename(), m_path);
  ASSERT_TRUE(WriteSettingsFile(m_path, "third\n"));
  EXPECT_TRUE(fs::is_symlink(m_path)) << "the link stays a link";
  EXPECT_EQ(Read(), "third\n");
  // The two entries are the link and the file it names.
  EXPECT_EQ(FilesInFolder(), 2);
}

// A folder that takes no new file (the user may write the settings file but
// not the folder): the file is written over in place, whole. Run as an
// ordinary user, so that the folder's permissions hold (root passes every
// permission).
TEST_F(SettingsFolder, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
  ASSERT_TRUE(WriteSettingsFile(m_path, kGood));
  // Mode 0666 lets the child write the file after it has become another user.
  fs::permissions(m_path, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  // A child does the save because giving up root cannot be undone in the test process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group changes first: once the user id is dropped, the right to change the group is gone.
    // Exit status 3 marks a failure here, apart from 1 for a failed save.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(WriteSettingsFile(m_path, "in place\n") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Write permission comes back before the checks, because a failed ASSERT returns at once and
  // TearDown must still be able to empty the folder.
  fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saved in place";
  EXPECT_EQ(Read(), "in place\n");
  EXPECT_EQ(FilesInFolder(), 1);
}

// A save does not create the folders missing from its path.
TEST_F(SettingsFolder, ASaveIntoAMissingFolderFails) {
  EXPECT_FALSE(WriteSettingsFile((m_dir / "no-such-folder" / kSettingsFileName).string(), kGood));
}

}  // namespace
}  // namespace tarvek
