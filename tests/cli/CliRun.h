// Runs tarvek-cli in the tests: in process with in-memory streams, or the
// built program with its standard output captured, on /dev/full, closed, into
// a small file system or under a file size limit, optionally with a file
// mounted over another one in a mount namespace of its own.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace tarvek::clitest {

namespace fs = std::filesystem;

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun RunCli(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "tarvek-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {code, out.str(), err.str()};
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    char folder[] = "/tmp/tarvek-cli-test-XXXXXX";
    if (mkdtemp(folder) != nullptr) m_dir = folder;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Writes a file into the folder and returns its path.
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(m_dir / name, std::ios::binary) << content;
    return (m_dir / name).string();
  }
  fs::path Path() const { return m_dir; }

 private:
  fs::path m_dir;
};

enum class Stdout {
  kCaptured,
  kFull,         // /dev/full
  kClosed,       // no standard output at all
  kSmallDisk,    // a file on a file system of 48 KiB (a tmpfs; needs root)
  kSizeLimited,  // a file under a file size limit of 40 KiB
};

struct BindMount {
  std::string source, target;  // the file source appears in place of target, for the child only
};

struct Process {
  int status;  // the exit status; -1 when it did not end by itself within its time, -2 when the set-up failed
  std::string out;
  std::string err;
  long peakResidentKiB = 0;  // the most memory the program held resident at once
};

// Runs the built tarvek-cli, for at most `seconds`.
inline Process RunBinary(const std::vector<std::string>& args, Stdout mode = Stdout::kCaptured,
                         const std::optional<BindMount>& bind = std::nullopt, unsigned seconds = 20) {
  char folder[] = "/tmp/tarvek-cli-run-XXXXXX";
  if (mkdtemp(folder) == nullptr) return {-2, "", ""};
  const std::string mountPoint = std::string(folder) + "/disk";
  bool mounted = false;
  if (mode == Stdout::kSmallDisk) {
    fs::create_directory(mountPoint);
    if (mount("tarvek-test", mountPoint.c_str(), "tmpfs", 0, "size=48k") != 0) {
      fs::remove_all(folder);
      return {-2, "", ""};
    }
    mounted = true;
  }
  const std::string outPath = mounted ? mountPoint + "/out" : std::string(folder) + "/out";
  const std::string errPath = std::string(folder) + "/err";
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    if (bind) {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount(bind->source.c_str(), bind->target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        _exit(119);
      }
    }
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int out =
        mode == Stdout::kFull ? open("/dev/full", O_WRONLY) : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nothing = open("/dev/null", O_RDONLY);
    if (err < 0 || out < 0 || nothing < 0 || dup2(err, 2) < 0 || dup2(nothing, 0) < 0) _exit(120);
    if (mode == Stdout::kClosed) {
      close(1);
    } else if (dup2(out, 1) < 0) {
      _exit(121);
    }
    if (mode == Stdout::kSizeLimited) {
      const rlimit limit{40 * 1024, 40 * 1024};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
    }
    std::vector<char*> argv{const_cast<char*>(TARVEK_CLI_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TARVEK_CLI_BINARY, argv.data());
    _exit(122);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Process p{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outPath), ReadFile(errPath), usage.ru_maxrss};
  if (WIFEXITED(status) && p.status >= 119 && p.status <= 123) p.status = -2;
  if (mounted) umount(mountPoint.c_str());
  fs::remove_all(folder);
  return p;
}

}  // namespace tarvek::clitest
