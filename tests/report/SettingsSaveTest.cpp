// The settings file's access: a save that is whole or nothing, that replaces
// only a regular file the user may write, that follows no link planted by
// someone else and keeps owner, group and mode; a read that never waits; and
// where the first group that could not be used begins.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleSettings.h"
#include "FullDisk.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;

const std::string kOld = test::kExampleSettingsText;
const std::string kNew =
    "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 "
    "0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";

// Another user for the tests that need two: "nobody".
constexpr uid_t kOther = 65534;
constexpr gid_t kOtherGroup = 65534;

bool IsRoot() { return geteuid() == 0; }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

struct stat Lstat(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Runs the action in a child process, as the given user when the test runs as
// root (and as this user otherwise), and returns what it returned; -1 when
// the child did not end normally within ten seconds.
int AsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<int()>& action) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    if (IsRoot() && (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
      _exit(100);
    }
    _exit(action());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int AsOther(const std::function<int()>& action) { return AsUser(kOther, kOtherGroup, {}, action); }

// Saves and tells how it went, for a child's exit status: 0 when nothing was
// saved for the reason given, 1 when it was saved, 2 for another reason.
int Outcome(const fs::path& file, const std::string& content, const std::string& reason) {
  std::string why;
  if (WriteSettingsFile(file.string(), content, &why)) return 1;
  if (why != reason) std::cerr << "the reason given: " << why << "\n";
  return why == reason ? 0 : 2;
}

// A fresh folder of its own under the system's temporary folder.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "tarvek-save-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ignored;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
  }
  const fs::path& Path() const { return m_path; }
  fs::path operator/(const char* name) const { return m_path / name; }

 private:
  fs::path m_path;
};

// A small tmpfs mounted on a folder of its own that holds the old settings
// file and is full. Mounted() is false where mounting is not allowed.
class FullTmpfs {
 public:
  FullTmpfs() : m_disk(m_folder.Path().string(), {{kSettingsFileName, kOld}}) {}
  bool Mounted() const { return m_disk.Mounted(); }
  int Error() const { return m_disk.Error(); }
  const fs::path& Path() const { return m_folder.Path(); }

 private:
  Folder m_folder;
  test::CFullTmpfs m_disk;
};

// Where a new file cannot be made beside the old one, or cannot be written
// whole, nothing is saved and the old file stays exactly as it was.
TEST(SettingsSave, AFolderThatTakesNoNewFileKeepsTheFileExactlyAsItWas) {
  if (!IsRoot()) GTEST_SKIP() << "needs root: the folder is made unwritable for another user";
  // The user may write the file but not the folder, and may not make a file
  // grow: the plain rewrite of the old file would leave it empty.
  const Folder folder;
  const fs::path file = folder / kSettingsFileName;
  WriteFile(file, kOld);
  ASSERT_EQ(chown(file.c_str(), kOther, kOtherGroup), 0);
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  const int saved = AsOther([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 3;
    return Outcome(file, kNew, "File too large");
  });
  EXPECT_EQ(saved, 0) << "nothing is saved, and why is said (1: saved, 2: another reason)";
  EXPECT_EQ(ReadAll(file), kOld);
  EXPECT_EQ(Names(folder.Path()), std::set<std::string>{kSettingsFileName});
}

// A user's own Tarvek.ini in a folder the user may not write (a shared folder
// that is read-only to them): the save writes the file over in place, whole,
// keeping the file itself, its owner and its mode; a text that cannot be
// written whole leaves the file as it was. As root the save runs as another
// user; as a plain user the folder is made read-only to the user.
TEST(SettingsSave, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
  struct Case {
    const char* name;
    std::string content;
    rlim_t sizeLimit;
    const char* reason;  // nullptr: saved
  };
  const std::string longer = kNew + std::string(9000, ' ');  // beyond the first page of the old file
  const Case cases[] = {
      {"a shorter text", "2000 1 1\n", RLIM_INFINITY, nullptr},
      {"a longer text", longer, RLIM_INFINITY, nullptr},
      {"a text longer than files may grow", longer, 4096, "File too large"},
  };
  for (const auto& c : cases) {
    const Folder folder;
    const fs::path file = folder / kSettingsFileName;
    WriteFile(file, kOld);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    if (IsRoot()) {
      ASSERT_EQ(chown(file.c_str(), kOther, kOtherGroup), 0);
    }
    ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    const struct stat before = Lstat(file);
    const int outcome = AsOther([&] {
      if (c.sizeLimit != RLIM_INFINITY) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{c.sizeLimit, c.sizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
      }
      return Outcome(file, c.content, c.reason != nullptr ? c.reason : "");
    });
    EXPECT_EQ(outcome, c.reason != nullptr ? 0 : 1) << c.name << " (0: refused for the reason, 2: another reason)";
    EXPECT_EQ(ReadAll(file), c.reason != nullptr ? kOld : c.content) << c.name;
    const struct stat after = Lstat(file);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the same file";
    EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{kSettingsFileName}) << c.name;
  }
}

TEST(SettingsSave, AFullDiskKeepsTheFileExactlyAsItWas) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  struct Case {
    const char* name;
    bool folderWritable;
    const char* reason;
  };
  for (const Case c : {Case{"the folder takes no new file", false, "No space left on device"},
                       Case{"a new file cannot be written", true, "No space left on device"}}) {
    const FullTmpfs disk;
    if (!disk.Mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(disk.Error()) << ")";
    const fs::path file = disk.Path() / kSettingsFileName;
    ASSERT_EQ(chown(file.c_str(), kOther, kOtherGroup), 0);
    if (c.folderWritable) {
      ASSERT_EQ(chown(disk.Path().c_str(), kOther, kOtherGroup), 0);
    }
    const auto before = Names(disk.Path());
    const std::string longer = kNew + std::string(8192, ' ');
    const int saved = AsOther([&] { return Outcome(file, longer, c.reason); });
    EXPECT_EQ(saved, 0) << c.name << " (1: saved, 2: another reason)";
    EXPECT_EQ(ReadAll(file), kOld) << c.name;
    EXPECT_EQ(Names(disk.Path()), before) << c.name << ": nothing is left beside it";
  }
}

// Someone else plants Tarvek.ini in a folder that everyone may write (mode
// 1777) as a link to a file of the user who saves there, to a name where no
// file is yet, or as a link to a folder on the way to the file.
TEST(SettingsSave, ALinkInAStickyFolderIsFollowedOnlyWhenItsOwnerIsTrusted) {
  if (!IsRoot()) GTEST_SKIP() << "needs root: the link is planted by another user";
  struct Case {
    const char* name;
    uid_t folderOwner;
    bool linkByOther;  // else made by the user who saves (root)
    bool dangling;     // the link names a file that is not there yet
    bool onTheWay;     // the link is a folder on the path to the file
    bool followed;
  };
  const Case cases[] = {
      {"a link planted by another user", 0, true, false, false, false},
      {"a dangling link planted by another user", 0, true, true, false, false},
      {"a link to a folder planted by another user", 0, true, false, true, false},
      {"a link the user made", 0, false, false, false, true},
      {"a dangling link the user made", 0, false, true, false, true},
      {"a link to a folder the user made", 0, false, false, true, true},
      {"a link of the folder's owner", kOther, true, false, false, true},
  };
  for (const auto& c : cases) {
    const Folder shared;
    const Folder mine;
    const fs::path victim = mine / "mine.ini";
    if (!c.dangling) WriteFile(victim, kOld);
    ASSERT_EQ(chown(shared.Path().c_str(), c.folderOwner, c.folderOwner == 0 ? 0 : kOtherGroup), 0);
    ASSERT_EQ(chmod(shared.Path().c_str(), 01777), 0);
    fs::permissions(mine.Path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    const fs::path link = shared / (c.onTheWay ? "into" : kSettingsFileName);
    const fs::path linked = c.onTheWay ? mine.Path() : victim;
    const fs::path path = c.onTheWay ? link / "mine.ini" : link;
    auto plant = [&] { return symlink(linked.c_str(), link.c_str()) == 0 ? 0 : 1; };
    ASSERT_EQ(c.linkByOther ? AsOther(plant) : plant(), 0) << c.name;

    std::string reason;
    EXPECT_EQ(WriteSettingsFile(path.string(), kNew, &reason), c.followed) << c.name;
    if (!c.followed) {
      EXPECT_NE(reason.find("is not followed"), std::string::npos) << c.name << ": " << reason;
    }
    if (c.followed || !c.dangling) {
      EXPECT_EQ(ReadAll(victim), c.followed ? kNew : kOld) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << c.name << ": the file it names is not made";
    }
    EXPECT_TRUE(fs::is_symlink(link)) << c.name << ": the link stays a link";
    EXPECT_EQ(Names(shared.Path()), std::set<std::string>{link.filename().string()}) << c.name;
    EXPECT_EQ(Names(mine.Path()).size(), c.followed || !c.dangling ? 1u : 0u) << c.name;
  }
}

// In such a folder a regular file of another user is not replaced either
// (a plain write there would be refused by the kernel's protected_regular).
TEST(SettingsSave, AFileOfAnotherUserInAStickyFolderIsNotReplaced) {
  if (!IsRoot()) GTEST_SKIP() << "needs root: the file belongs to another user";
  struct Case {
    const char* name;
    uid_t folderOwner;
    bool saved;
  };
  for (const Case c : {Case{"another user's file", 0, false}, Case{"the folder owner's file", kOther, true}}) {
    const Folder shared;
    const fs::path file = shared / kSettingsFileName;
    WriteFile(file, kOld);
    ASSERT_EQ(chown(file.c_str(), kOther, kOtherGroup), 0);
    ASSERT_EQ(chown(shared.Path().c_str(), c.folderOwner, c.folderOwner == 0 ? 0 : kOtherGroup), 0);
    ASSERT_EQ(chmod(shared.Path().c_str(), 01777), 0);
    std::string reason;
    EXPECT_EQ(WriteSettingsFile(file.string(), kNew, &reason), c.saved) << c.name;
    EXPECT_EQ(ReadAll(file), c.saved ? kNew : kOld) << c.name;
    if (!c.saved) {
      EXPECT_NE(reason.find("is not replaced"), std::string::npos) << c.name << ": " << reason;
    }
    EXPECT_EQ(Lstat(file).st_uid, kOther) << c.name;
  }
}

// Tarvek.ini as, or as a link to, something that is not a regular file.
TEST(SettingsSave, ReplacesNothingButARegularFile) {
  struct Case {
    const char* name;
    std::function<bool(const fs::path&)> make;  // makes the thing; false where it cannot be made
    bool viaLink;
  };
  auto fifo = [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; };
  auto device = [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; };
  auto folder = [](const fs::path& p) { return fs::create_directory(p); };
  const Case cases[] = {
      {"a FIFO", fifo, false},     {"a link to a FIFO", fifo, true},
      {"a device", device, false}, {"a link to a device", device, true},
      {"a folder", folder, false}, {"a link to a folder", folder, true},
  };
  for (const auto& c : cases) {
    const Folder dir;
    const fs::path file = dir / kSettingsFileName;
    const fs::path thing = c.viaLink ? dir / "thing" : file;
    if (!c.make(thing)) {
      std::cout << "[ SKIPPED  ] " << c.name << ": cannot be made here (" << std::strerror(errno) << ")\n";
      continue;
    }
    if (c.viaLink) fs::create_symlink("thing", file);
    const auto type = Lstat(thing).st_mode & S_IFMT;
    std::string reason;
    EXPECT_FALSE(WriteSettingsFile(file.string(), kNew, &reason)) << c.name;
    EXPECT_TRUE(reason == "Not a regular file" || reason == "Is a directory") << c.name << ": " << reason;
    EXPECT_EQ(Lstat(thing).st_mode & S_IFMT, type) << c.name << " stays what it was";
    EXPECT_EQ(c.viaLink, fs::is_symlink(file)) << c.name;
    EXPECT_EQ(Names(dir.Path()).size(), c.viaLink ? 2u : 1u) << c.name << ": nothing is left beside it";
  }
}

// A file the user may not write is not replaced, as a plain write would not
// write it; a file the user may write keeps its owner, group and mode where
// the process may set them.
TEST(SettingsSave, KeepsOwnerGroupAndModeAndRefusesAFileTheUserMayNotWrite) {
  if (!IsRoot()) GTEST_SKIP() << "needs root: files of other users and groups";
  struct Case {
    const char* name;
    mode_t mode;
    gid_t fileGroup;
    bool saverIsOther;          // else root saves
    std::vector<gid_t> groups;  // the saver's supplementary groups
    bool saved;
  };
  constexpr gid_t kUsers = 100;
  const Case cases[] = {
      {"a file of mode 0444", 0444, kOtherGroup, true, {}, false},
      {"root saves another user's file", 0640, kOtherGroup, false, {}, true},
      {"a member of the file's group saves it", 0664, kUsers, true, {kUsers}, true},
  };
  for (const auto& c : cases) {
    const Folder folder;
    const fs::path file = folder / kSettingsFileName;
    WriteFile(file, kOld);
    ASSERT_EQ(chown(folder.Path().c_str(), kOther, kOtherGroup), 0);
    ASSERT_EQ(chown(file.c_str(), kOther, c.fileGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    auto save = [&] { return WriteSettingsFile(file.string(), kNew) ? 1 : 0; };
    const int saved = c.saverIsOther ? AsUser(kOther, kOtherGroup, c.groups, save) : save();
    EXPECT_EQ(saved, c.saved ? 1 : 0) << c.name;
    EXPECT_EQ(ReadAll(file), c.saved ? kNew : kOld) << c.name;
    const struct stat after = Lstat(file);
    EXPECT_EQ(after.st_uid, kOther) << c.name;
    EXPECT_EQ(after.st_gid, c.fileGroup) << c.name;
    EXPECT_EQ(after.st_mode & 07777, c.mode) << c.name;
    EXPECT_EQ(Names(folder.Path()).size(), 1u) << c.name;
  }
}

// Another program replaces the file between the save's first look at it and
// the open that asks whether the user may write it. The test program is
// linked with --wrap=openat, so that the replacement happens right before
// that open, every time the test asks for it.
std::function<void(const char* name, int flags)> g_beforeOpenAt;

}  // namespace
}  // namespace tarvek

extern "C" int __real_openat(int folder, const char* name, int flags,
                             ...);  // NOLINT(bugprone-reserved-identifier)
extern "C" int __wrap_openat(int folder, const char* name, int flags,
                             ...) {  // NOLINT(bugprone-reserved-identifier)
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list more;
    va_start(more, flags);
    mode = va_arg(more, mode_t);
    va_end(more);
  }
  if (tarvek::g_beforeOpenAt) tarvek::g_beforeOpenAt(name, flags);
  return __real_openat(folder, name, flags, mode);
}

namespace tarvek {
namespace {

TEST(SettingsSave, AFileReplacedDuringTheSaveIsLookedAtOnceMore) {
  struct Case {
    const char* name;
    int replacements;
    bool saved;
  };
  for (const Case c : {Case{"replaced once", 1, true}, Case{"replaced at every look", 2, false}}) {
    const Folder folder;
    const fs::path file = folder / kSettingsFileName;
    const std::string theirs = "another program's\n";
    WriteFile(file, kOld);
    int left = c.replacements;
    g_beforeOpenAt = [&](const char* name, int flags) {
      const bool probe = (flags & O_ACCMODE) == O_WRONLY && (flags & O_CREAT) == 0;
      if (left == 0 || !probe || std::strcmp(name, kSettingsFileName) != 0) return;
      --left;
      WriteFile(folder / "theirs", theirs);
      fs::rename(folder / "theirs", file);
    };
    std::string reason;
    const bool saved = WriteSettingsFile(file.string(), kNew, &reason);
    g_beforeOpenAt = nullptr;
    EXPECT_EQ(left, 0) << c.name << ": the file was replaced as often as asked";
    EXPECT_EQ(saved, c.saved) << c.name << ": " << reason;
    EXPECT_EQ(ReadAll(file), c.saved ? kNew : theirs) << c.name;
    if (!c.saved) {
      EXPECT_EQ(reason, "The file was replaced by another program during the save") << c.name;
    }
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{kSettingsFileName}) << c.name;
  }
}

// A save replaces the file: a hard link to it keeps the old content.
TEST(SettingsSave, ReplacesTheFileSoAHardLinkKeepsTheOldContent) {
  const Folder folder;
  const fs::path file = folder / kSettingsFileName;
  WriteFile(file, kOld);
  fs::create_hard_link(file, folder / "copy.ini");
  ASSERT_TRUE(WriteSettingsFile(file.string(), kNew));
  EXPECT_EQ(ReadAll(file), kNew);
  EXPECT_EQ(ReadAll(folder / "copy.ini"), kOld);
}

// Reading never waits and reads only a regular file; what cannot be read says
// why in the system's words.
TEST(SettingsRead, OnlyARegularFileIsReadAndNothingWaits) {
  const Folder folder;
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  fs::create_directory(folder / "folder");
  const fs::path large = folder / "large.ini";
  WriteFile(large, "");
  fs::resize_file(large, kMaxSettingsBytes + 1);  // sparse: no disk taken
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"more than a mebibyte", large.string(), "Larger than 1 MiB"},
      {"a FIFO", (folder / "fifo").string(), "Not a regular file"},
      {"a device", "/dev/null", "Not a regular file"},
      {"a folder", (folder / "folder").string(), "Is a directory"},
      {"no file", (folder / "none").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    // In a child, so that a read that waits ends the child, not the test.
    const int outcome = AsUser(geteuid(), getegid(), {}, [&] {
      const SettingsReadResult r = ReadSettingsFile(c.path);
      return r.opened ? 1 : r.reason == c.reason ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0) << c.name << " (1: read, 2: another reason, -1: it waited)";
  }
}

TEST(SettingsRead, AFileTheUserMayNotReadGivesTheSystemsReason) {
  const Folder folder;
  const fs::path file = folder / kSettingsFileName;
  WriteFile(file, kOld);
  fs::permissions(file, fs::perms::none);
  fs::permissions(folder.Path(), fs::perms::others_exec, fs::perm_options::add);
  const int outcome = AsOther([&] {
    const SettingsReadResult r = ReadSettingsFile(file.string());
    return r.opened ? 1 : r.reason == "Permission denied" ? 0 : 2;
  });
  EXPECT_EQ(outcome, 0);
}

// The first group that was not accepted, and the line where its reading began.
TEST(ParseSettings, NamesTheFirstGroupNotAcceptedAndItsLine) {
  struct Case {
    const char* name;
    std::string content;
    int group;
    int line;
    const char* text;
    bool atEnd;
  };
  const std::string good = kOld;
  auto lineReplaced = [&](int line, const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    lines[static_cast<std::size_t>(line - 1)] = text;
    std::string joined;
    for (const auto& l : lines) joined += l + "\n";
    return joined;
  };
  const Case cases[] = {
      {"every group accepted", good, -1, 0, "", false},
      {"an empty file", "", kGroupDate, 1, "", true},
      {"only white space", " \n\n", kGroupDate, 3, "", true},
      {"eleven lines", good.substr(0, good.size() - 2), kGroupDaylightSaving, 12, "", true},
      {"eleven lines, the last without its break", good.substr(0, good.size() - 3), kGroupDaylightSaving, 12, "", true},
      {"30 February", lineReplaced(1, "2003 2 30"), kGroupDate, 1, "2003 2 30", false},
      {"an hour of 24", lineReplaced(2, "24 0 0"), kGroupTime, 2, "24 0 0", false},
      {"zone 13", lineReplaced(3, "13"), kGroupZone, 3, "13", false},
      {"a letter in line 4", lineReplaced(4, "4x 30 0"), kGroupLatitude, 4, "4x 30 0", false},
      {"longitude 181", lineReplaced(5, "181 0 0"), kGroupLongitude, 5, "181 0 0", false},
      {"horizon 61", lineReplaced(6, "61 0 0"), kGroupHorizon, 6, "61 0 0", false},
      {"a height above 35000", lineReplaced(7, "35000.01"), kGroupHeight, 7, "35000.01", false},
      {"twilight 1", lineReplaced(8, "1"), kGroupTwilight, 8, "1", false},
      {"a reference height below 0", lineReplaced(9, "-1.0"), kGroupReferenceHeight, 9, "-1.0", false},
      {"a temperature of 61", lineReplaced(10, "61.00"), kGroupTemperature, 10, "61.00", false},
      {"a pressure with a comma: 101 is read, the box fails at the comma", lineReplaced(11, "101,290"),
       kGroupDaylightSaving, 11, "101,290", false},
      {"a pressure out of range", lineReplaced(11, "9.99"), kGroupPressure, 11, "9.99", false},
      {"a box of 2", lineReplaced(12, "2"), kGroupDaylightSaving, 12, "2", false},
      {"Windows line ends", "2003 6 28\r\n25 0 0\r\n", kGroupTime, 2, "25 0 0", false},
      {"a short line shifts the rest", lineReplaced(2, "14 30"), kGroupZone, 4, "45 30 0", false},
  };
  for (const auto& c : cases) {
    const SettingsReadResult r = ParseSettings(c.content);
    EXPECT_EQ(r.firstFailure.group, c.group) << c.name;
    EXPECT_EQ(r.firstFailure.line, c.line) << c.name;
    EXPECT_EQ(r.firstFailure.text, c.text) << c.name;
    EXPECT_EQ(r.firstFailure.atEnd, c.atEnd) << c.name;
  }
  for (int g = 0; g < kSettingsGroups; ++g) EXPECT_STRNE(SettingsGroupContent(g), "") << g;
}

}  // namespace
}  // namespace tarvek
