// The manual page and the bash completion know every option of the command
// line's parser, and no option it does not have: a new option cannot be left
// out of either, nor a removed one stay in them.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CliRun.h"
#include "cli/App.h"

namespace tarvek {
namespace {

using clitest::ReadFile;
namespace fs = std::filesystem;

// The long options of the parser, as "--name", and its short ones as "-x".
std::set<std::string> ParserOptions() {
  CliRequest request;
  const std::unique_ptr<CLI::App> app = MakeApp(request);
  std::set<std::string> names;
  for (const CLI::Option* option : app->get_options()) {
    for (const std::string& l : option->get_lnames()) names.insert("--" + l);
    for (const std::string& s : option->get_snames()) names.insert("-" + s);
  }
  return names;
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

TEST(Docs, TheManualPageDescribesEveryOptionOfTheParser) {
  const std::string page = ReadFile(fs::path(TARVEK_SOURCE_DIR) / "packaging/man/tarvek-cli.1.scd.in");
  const std::size_t start = page.find("\n# OPTIONS\n");
  ASSERT_NE(start, std::string::npos);
  const std::string options = page.substr(start, page.find("\n# ", start + 1) - start);
  // An option is described on a line of its own: "*--tz* _NAME_", "*--help*, *-h*".
  std::set<std::string> described;
  std::istringstream lines(options);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("*-", 0) != 0) continue;
    for (const std::string& name : Matches(line, std::regex(R"(\*(--?[a-z0-9-]+)\*)"))) described.insert(name);
  }
  EXPECT_EQ(described, ParserOptions());
  EXPECT_NE(options.find("\n_FILE_\n"), std::string::npos) << "and the files";
}

TEST(Docs, TheCompletionOffersEveryOptionOfTheParser) {
  const std::string script = (fs::path(TARVEK_SOURCE_DIR) / "packaging/completion/tarvek-cli").string();
  // What bash itself offers after "--".
  const std::string command = "bash -c 'source \"" + script +
                              "\"; COMP_WORDS=(tarvek-cli --); COMP_CWORD=1; _tarvek_cli; "
                              "printf \"%s\\n\" \"${COMPREPLY[@]}\"' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string offered;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) offered += buffer;
  ASSERT_EQ(pclose(pipe), 0) << offered;
  std::set<std::string> words = Matches(offered, std::regex(R"((--[a-z0-9-]+)\n)"));
  std::set<std::string> expected;
  for (const std::string& name : ParserOptions()) {
    if (name.rfind("--", 0) == 0) expected.insert(name);  // a short option is not offered after "--"
  }
  EXPECT_EQ(words, expected);
}

}  // namespace
}  // namespace tarvek
