// The property of the command line under any arguments: it ends with an exit
// status it documents, says why on standard error whenever it does not
// succeed, writes something when it does, and every line of --json output is
// JSON. The bytes are the arguments, separated by NUL bytes; the settings
// named "-" are an ordinary settings text.
//
// The arguments may name files only in a folder of settings files made for
// the purpose (a "/" in a file's name becomes "_"; only a zone name keeps its
// "/"), so a run reads no file but those, the zone files and the places.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CommandLine.h"

namespace tarvek::fuzz {

inline constexpr const char* kArgvOrdinary =
    "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n";

// The folder of files that the arguments may name, made once: Tarvek.ini and
// a.ini (an ordinary day), p.ini (a polar day), r.ini (refused by the
// checks), b.ini (not wholly readable), f.ini (a FIFO) and d (a folder).
// The folder is removed when the process ends.
class CArgvFolder {
 public:
  CArgvFolder() {
    char name[] = "/tmp/tarvek-argv-fuzz-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    m_path = name;
    const auto write = [&](const char* file, const char* text) { std::ofstream(m_path / file) << text; };
    write("Tarvek.ini", kArgvOrdinary);
    write("a.ini", kArgvOrdinary);
    write("p.ini", "2000 6 21\n12 0 0\n1\n80 0 0\n10 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n");
    write("r.ini", "2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n0.0\n-10\n0.0\n0.00\n101.293\n0\n");
    write("b.ini", "2000 1 1\n12 0 0\n0\n4x 0 0\n");
    mkfifo((m_path / "f.ini").c_str(), 0600);
    std::filesystem::create_directory(m_path / "d");
  }
  ~CArgvFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  CArgvFolder(const CArgvFolder&) = delete;
  CArgvFolder& operator=(const CArgvFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

inline const std::filesystem::path& ArgvFolder() {
  static const CArgvFolder folder;
  return folder.Path();
}

inline bool IsOption(std::string_view a, std::string_view name) {
  return a == name || (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=');
}

inline bool ArgvHolds(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMaxArguments = 24;
  std::vector<std::string> args{"tarvek-cli"};
  std::string current;
  for (std::size_t i = 0; i <= size && args.size() <= kMaxArguments; ++i) {
    if (i == size || data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  bool json = false, special = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string& a = args[i];
    const bool zone = IsOption(args[i - 1], "--tz") || IsOption(a, "--tz");
    if (!zone) {
      for (char& c : a) c = c == '/' ? '_' : c;
    }
    json = json || a == "--json";
    // The help (also within short options run together, "-hx") or the version.
    const bool shortHelp = a.size() > 1 && a[0] == '-' && a[1] != '-' && a.find('h') != std::string::npos;
    special = special || shortHelp || a == "--help" || a == "--version" || a == "--";
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(ArgvFolder());
  std::istringstream in(kArgvOrdinary);
  std::ostringstream out, err;
  const int code = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
  std::filesystem::current_path(before);

  // An in-memory output never fails (1); an exception at the edge (4) is a
  // failure nobody foresaw.
  if (code != kExitOk && code != kExitBadInput && code != kExitRefused) return false;
  if (code != kExitOk && err.str().empty()) return false;
  if (code == kExitOk && out.str().empty()) return false;
  if (json && !special) {
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      if (!nlohmann::json::accept(line)) return false;
    }
  }
  return true;
}

}  // namespace tarvek::fuzz
