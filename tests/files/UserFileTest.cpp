// Reading a file the user names: whole, from a regular file only, never
// opened where that could wait or act on a device, within its limit, and with
// the system's reason and the kind of refusal where it cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/UserFile.h"

namespace {

namespace fs = std::filesystem;
using tarvek::FileReadFault;
using tarvek::FileReadResult;
using tarvek::ReadUserFile;
using tarvek::ReadUserStream;
using tarvek::SystemReason;

class Folder {
 public:
  Folder() : m_path(fs::path(::testing::TempDir()) / ("tarvek-user-file-" + std::to_string(getpid()))) {
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~Folder() { fs::remove_all(m_path); }
  fs::path operator/(const std::string& name) const { return m_path / name; }

 private:
  fs::path m_path;
};

void Write(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Each refusal: its kind, the reader's words, and the words a message that
// names the file gives (those of a save).
TEST(ReadUserFile, RefusesAllButARegularFileWithinTheLimit) {
  const Folder folder;
  Write(folder / "ten", "0123456789");
  Write(folder / "eleven", "0123456789A");
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_directory(folder / "folder");
  fs::create_symlink("/dev/zero", folder / "zero");
  struct Case {
    const char* name;
    std::string path;
    FileReadFault fault;
    int error;
    const char* reason;
    const char* systemReason;
  };
  const Case cases[] = {
      {"at the limit", (folder / "ten").string(), FileReadFault::kNone, 0, "", ""},
      {"a byte beyond it", (folder / "eleven").string(), FileReadFault::kTooLarge, 0, "larger than 10 bytes",
       "Larger than 10 bytes"},
      {"a FIFO", (folder / "fifo").string(), FileReadFault::kNotRegular, 0, "not a regular file", "Not a regular file"},
      {"a device", "/dev/null", FileReadFault::kNotRegular, 0, "not a regular file", "Not a regular file"},
      {"a link to an endless device", (folder / "zero").string(), FileReadFault::kNotRegular, 0, "not a regular file",
       "Not a regular file"},
      {"a folder", (folder / "folder").string(), FileReadFault::kFolder, 0, "a folder, not a file", "Is a directory"},
      {"no file", (folder / "none").string(), FileReadFault::kNotFound, ENOENT, "No such file or directory",
       "No such file or directory"},
      {"a file as a folder", (folder / "ten" / "x").string(), FileReadFault::kNotFound, ENOTDIR, "Not a directory",
       "Not a directory"},
  };
  // A read that waits ends the test here, not in the runner's time limit.
  alarm(60);
  for (const Case& c : cases) {
    const FileReadResult read = ReadUserFile(c.path, 10);
    EXPECT_EQ(read.ok, c.fault == FileReadFault::kNone) << c.name;
    EXPECT_EQ(read.fault, c.fault) << c.name;
    EXPECT_EQ(read.error, c.error) << c.name;
    EXPECT_EQ(read.reason, c.reason) << c.name;
    EXPECT_EQ(SystemReason(read), c.systemReason) << c.name;
    EXPECT_EQ(read.content, read.ok ? "0123456789" : "") << c.name;
  }
  alarm(0);
}

// Something that is no regular file is refused by what it is before it is
// opened: the FIFO's inode sees no open (an open, even one that does not
// wait, may act on a device).
TEST(ReadUserFile, OpensNothingButARegularFile) {
  const Folder folder;
  const fs::path fifo = folder / "fifo";
  const fs::path file = folder / "file";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Write(file, "x");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
  ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
  const auto opens = [watch] {
    alignas(inotify_event) char events[4096];
    int n = 0;
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got; ++n)
        at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(events + at)->len);
    }
    return n;
  };
  EXPECT_EQ(ReadUserFile(fifo.string(), 10).fault, FileReadFault::kNotRegular);
  EXPECT_EQ(opens(), 0) << "the FIFO was opened";
  // The watch itself sees an open: the regular file is opened once.
  EXPECT_TRUE(ReadUserFile(file.string(), 10).ok);
  EXPECT_EQ(opens(), 1);
  close(watch);
}

// The size the system reports is not trusted: a file that says it is empty
// is read to its end, and one that holds more than the limit is refused.
TEST(ReadUserFile, ReadsToTheEndAndStopsAtTheLimitWhateverTheSizeSays) {
  // /proc's files are regular files of size 0 with content.
  struct stat st {};
  ASSERT_EQ(stat("/proc/self/status", &st), 0);
  ASSERT_EQ(st.st_size, 0);
  const FileReadResult whole = ReadUserFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(whole.ok) << whole.reason;
  EXPECT_EQ(whole.content.rfind("Name:", 0), 0u) << whole.content.substr(0, 40);
  EXPECT_EQ(whole.content.back(), '\n');
  const FileReadResult cut = ReadUserFile("/proc/self/status", 16);
  EXPECT_EQ(cut.fault, FileReadFault::kTooLarge);
  EXPECT_EQ(cut.reason, "larger than 16 bytes");
  EXPECT_EQ(cut.content, "");
}

TEST(ReadUserStream, TakesAtMostTheLimitAndSaysWhenTheStreamFails) {
  std::istringstream ten("0123456789");
  const FileReadResult atLimit = ReadUserStream(ten, 10);
  EXPECT_TRUE(atLimit.ok);
  EXPECT_EQ(atLimit.content, "0123456789");
  std::istringstream eleven("0123456789A");
  const FileReadResult beyond = ReadUserStream(eleven, 10);
  EXPECT_EQ(beyond.fault, FileReadFault::kTooLarge);
  EXPECT_EQ(SystemReason(beyond), "Larger than 10 bytes");
  std::istringstream empty("");
  EXPECT_TRUE(ReadUserStream(empty, 10).ok);
  std::istringstream failed("0123");
  failed.setstate(std::ios::badbit);
  const FileReadResult bad = ReadUserStream(failed, 10);
  EXPECT_EQ(bad.fault, FileReadFault::kNotRead);
  EXPECT_EQ(bad.error, EIO);
  EXPECT_EQ(SystemReason(bad), "Input/output error");
}

}  // namespace
