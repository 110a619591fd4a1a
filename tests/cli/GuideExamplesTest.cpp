// The worked examples of the user's guide and of the README are the program's
// own output, checked here so that a change of the results cannot leave a page
// wrong.
//
// An example names its settings in an HTML comment, the twelve lines of a
// settings file exactly as Tarvek.ini holds them:
//
//   <!-- example oslo-midsummer
//   2000 6 21
//   ...
//   -->
//
// and every element that shows its output carries data-example="NAME":
//  - a <pre> block: every line of it is a line that Calculate prints for those
//    settings, in the program's order (lines may be left out; a line starting
//    with "$ " is a command and is skipped). A calculation that its checks
//    refuse prints its message instead of a report.
//  - any other element (<code>, <span>): its text stands in one line of that
//    output, not glued to further digits ("2:08" does not match "7:42:08").
//  - with data-show="settings": the element holds the settings file that
//    Calculate writes after the calculation.
// Every <pre> of the guide shows an example unless its class is "syntax".
//
// A message quoted whole is marked data-message="NUMBER": its text is that
// message of the string table, line breaks and runs of blanks counting as one
// blank, and any number standing where the message has a placeholder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "report/Calculate.h"
#include "report/Messages.h"
#include "report/Report.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

namespace fs = std::filesystem;

struct Document {
  std::string name;  // shown in the problems
  std::string text;
};

struct Example {
  std::string name;
  std::string settings;
  std::string where;
};

struct Use {
  std::string name;
  std::string tag;
  std::string show;
  std::string html;  // the element's content
  std::string where;
};

std::string Where(const Document& doc, std::size_t offset) {
  const auto line = 1 + std::count(doc.text.begin(), doc.text.begin() + static_cast<long>(offset), '\n');
  return doc.name + ":" + std::to_string(line);
}

std::vector<Example> FindExamples(const Document& doc) {
  std::vector<Example> examples;
  static const std::regex comment(R"(<!--\s*example\s+([A-Za-z0-9_-]+)\s*\n([\s\S]*?)-->)");
  for (auto it = std::sregex_iterator(doc.text.begin(), doc.text.end(), comment); it != std::sregex_iterator(); ++it) {
    examples.push_back({(*it)[1].str(), (*it)[2].str(), Where(doc, static_cast<std::size_t>(it->position()))});
  }
  return examples;
}

std::vector<Use> FindUses(const Document& doc) {
  std::vector<Use> uses;
  static const std::regex open(R"re(<([a-z]+)\b([^>]*)\bdata-example="([^"]*)"([^>]*)>)re");
  static const std::regex show(R"re(\bdata-show="([^"]*)")re");
  for (auto it = std::sregex_iterator(doc.text.begin(), doc.text.end(), open); it != std::sregex_iterator(); ++it) {
    const std::string tag = (*it)[1].str();
    const std::string attributes = (*it)[2].str() + (*it)[4].str();
    std::smatch shown;
    std::regex_search(attributes, shown, show);
    const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
    const std::size_t end = doc.text.find("</" + tag + ">", start);
    uses.push_back({(*it)[3].str(), tag, shown.empty() ? "" : shown[1].str(),
                    doc.text.substr(start, end == std::string::npos ? 0 : end - start),
                    Where(doc, static_cast<std::size_t>(it->position()))});
  }
  return uses;
}

// The text that a browser shows for a piece of HTML: tags dropped (a <br> is a
// line break), character references replaced. Fails on a reference it does not
// know rather than guess.
bool Decode(const std::string& html, std::string& text, std::vector<std::string>& problems, const std::string& where) {
  static const std::map<std::string, std::string> entities = {
      {"amp", "&"},        {"lt", "<"},         {"gt", ">"},          {"quot", "\""},      {"nbsp", " "},
      {"deg", "\u00B0"},   {"raquo", "\u00BB"}, {"minus", "\u2212"},  {"prime", "\u2032"}, {"Prime", "\u2033"},
      {"ndash", "\u2013"}, {"mdash", "\u2014"}, {"hellip", "\u2026"}, {"ldquo", "\u201C"}, {"rdquo", "\u201D"},
  };
  text.clear();
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const std::size_t close = html.find('>', i);
      if (close == std::string::npos) break;
      if (html.compare(i, 3, "<br") == 0) text += '\n';
      i = close + 1;
    } else if (html[i] == '&') {
      const std::size_t semicolon = html.find(';', i);
      const std::string name = html.substr(i + 1, semicolon == std::string::npos ? 0 : semicolon - i - 1);
      const auto known = entities.find(name);
      if (known == entities.end()) {
        problems.push_back(where + ": unknown character reference &" + name + ";");
        return false;
      }
      text += known->second;
      i = semicolon + 1;
    } else {
      text += html[i++];
    }
  }
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

class CRecordedMessages : public IMessageSink {
 public:
  void Show(int, const std::string& text) override { m_text += text; }
  std::string m_text;
};

struct Output {
  std::vector<std::string> lines;  // the report, or the message of a refusal
  std::string settingsFile;        // what Calculate saves
};

// What Calculate gives for a settings file, as tarvek-cli computes it.
bool Calculate(const std::string& settings, Output& output) {
  const SettingsReadResult read = ParseSettings(settings);
  if (!read.AllAccepted()) return false;
  CSunCalculation calc;
  ReadInputs(calc, FieldsFromSettings(read.values));
  CStringResultList report;
  CRecordedMessages messages;
  output.lines = CheckAndShowResults(calc, report, messages) ? report.Lines() : SplitLines(messages.m_text);
  output.settingsFile = FormatSettings(read.values);
  return true;
}

std::string Collapsed(std::string_view text) {
  std::string collapsed;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!blank) {
      collapsed += c;
    } else if (!collapsed.empty() && collapsed.back() != ' ') {
      collapsed += ' ';
    }
  }
  if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

// Whether a shown text is message id with numbers in its numeric placeholders
// and any text in its text placeholders (the folders of messages 108 and 118).
bool IsMessage(const std::string& shown, int id) {
  const std::string format = Collapsed(MessageText(id));
  if (format.empty()) return false;
  std::string pattern;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%') {
      i = format.find_first_not_of("0123456789.l", i + 1);  // at the conversion letter
      pattern += i != std::string::npos && format[i] == 's' ? ".+?" : "-?[0-9]+(\\.[0-9]+)?";
      if (i == std::string::npos) break;
      continue;
    }
    if (std::string_view("\\^$.|?*+()[]{}").find(format[i]) != std::string_view::npos) pattern += '\\';
    pattern += format[i];
  }
  return std::regex_match(Collapsed(shown), std::regex(pattern));
}

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '-'; }

// Whether the text stands in the line, not glued to further digits.
bool StandsIn(const std::string& text, const std::string& line) {
  for (std::size_t at = line.find(text); !text.empty() && at != std::string::npos; at = line.find(text, at + 1)) {
    const bool before = at > 0 && IsNumberCharacter(text.front()) && IsNumberCharacter(line[at - 1]);
    const std::size_t after = at + text.size();
    const bool behind = after < line.size() && IsNumberCharacter(text.back()) && IsNumberCharacter(line[after]);
    if (!before && !behind) return true;
  }
  return false;
}

void CheckUse(const Use& use, const Output& output, std::vector<std::string>& problems) {
  std::string text;
  if (!Decode(use.html, text, problems, use.where)) return;
  if (use.show == "settings") {
    if (SplitLines(text) != SplitLines(output.settingsFile)) {
      problems.push_back(use.where + ": the settings file reads\n" + output.settingsFile + "not\n" + text);
    }
    return;
  }
  if (use.tag == "pre") {
    std::size_t next = 0;
    int shown = 0;
    for (const std::string& line : SplitLines(text)) {
      if (line.rfind("$ ", 0) == 0) continue;
      const auto found = std::find(output.lines.begin() + static_cast<long>(next), output.lines.end(), line);
      if (found == output.lines.end()) {
        problems.push_back(use.where + ": not a line of example " + use.name + " (or out of order): \"" + line + "\"");
        return;
      }
      next = static_cast<std::size_t>(found - output.lines.begin()) + 1;
      ++shown;
    }
    if (shown == 0) problems.push_back(use.where + ": the block shows no line");
    return;
  }
  if (std::none_of(output.lines.begin(), output.lines.end(), [&](const std::string& l) { return StandsIn(text, l); })) {
    problems.push_back(use.where + ": \"" + text + "\" is not in the output of example " + use.name);
  }
}

// Every problem of a set of documents: examples that cannot be calculated or
// are defined twice or never shown, elements naming no example, shown text
// that is not the program's, and blocks of the guide that show no example.
std::vector<std::string> CheckDocuments(const std::vector<Document>& documents) {
  std::vector<std::string> problems;
  std::map<std::string, Example> examples;
  std::map<std::string, Output> outputs;
  std::map<std::string, int> shown;
  for (const Document& doc : documents) {
    for (const Example& e : FindExamples(doc)) {
      if (!examples.emplace(e.name, e).second) problems.push_back(e.where + ": example " + e.name + " defined twice");
      Output output;
      if (!Calculate(e.settings, output)) {
        problems.push_back(e.where + ": the settings of example " + e.name + " are not twelve readable lines");
      }
      outputs[e.name] = output;
    }
  }
  for (const Document& doc : documents) {
    for (const Use& use : FindUses(doc)) {
      if (!examples.contains(use.name)) {
        problems.push_back(use.where + ": no example named \"" + use.name + "\"");
        continue;
      }
      ++shown[use.name];
      CheckUse(use, outputs[use.name], problems);
    }
    static const std::regex quoted(R"re(<([a-z]+)\b[^>]*\bdata-message="([0-9]+)"[^>]*>)re");
    for (auto it = std::sregex_iterator(doc.text.begin(), doc.text.end(), quoted); it != std::sregex_iterator(); ++it) {
      const std::string where = Where(doc, static_cast<std::size_t>(it->position()));
      const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
      const std::size_t end = doc.text.find("</" + (*it)[1].str() + ">", start);
      std::string text;
      if (!Decode(doc.text.substr(start, end == std::string::npos ? 0 : end - start), text, problems, where)) continue;
      if (!IsMessage(text, std::stoi((*it)[2].str()))) {
        problems.push_back(where + ": \"" + text + "\" is not message " + (*it)[2].str());
      }
    }
    static const std::regex pre(R"(<pre\b([^>]*)>)");
    for (auto it = std::sregex_iterator(doc.text.begin(), doc.text.end(), pre); it != std::sregex_iterator(); ++it) {
      const std::string attributes = (*it)[1].str();
      if (attributes.find("data-example=") == std::string::npos &&
          attributes.find("class=\"syntax\"") == std::string::npos) {
        problems.push_back(Where(doc, static_cast<std::size_t>(it->position())) +
                           ": a block that shows no example (mark it, or give it class \"syntax\")");
      }
    }
  }
  for (const auto& [name, example] : examples) {
    if (shown[name] == 0) problems.push_back(example.where + ": example " + name + " is never shown");
  }
  return problems;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Document> GuideAndReadme() {
  std::vector<Document> documents;
  const fs::path root = TARVEK_SOURCE_DIR;
  for (const auto& entry : fs::directory_iterator(root / "help" / "guide")) {
    if (entry.path().extension() == ".htm") {
      documents.push_back({"help/guide/" + entry.path().filename().string(), ReadFile(entry.path())});
    }
  }
  documents.push_back({"README.md", ReadFile(root / "README.md")});
  for (const auto& entry : fs::directory_iterator(root / "docs")) {
    if (entry.path().extension() == ".md") {
      documents.push_back({"docs/" + entry.path().filename().string(), ReadFile(entry.path())});
    }
  }
  std::sort(documents.begin(), documents.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return documents;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const auto& p : problems) text += p + "\n";
  return text;
}

TEST(GuideExamples, EveryExampleInTheGuideAndTheReadmeIsTheProgramsOutput) {
  const std::vector<Document> documents = GuideAndReadme();
  ASSERT_GE(documents.size(), 10u) << "the guide's pages were not found under " << TARVEK_SOURCE_DIR;
  const std::vector<std::string> problems = CheckDocuments(documents);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  int uses = 0;
  for (const Document& doc : documents) uses += static_cast<int>(FindUses(doc).size());
  EXPECT_GT(uses, 0);
}

// The checker itself, on a small page: the sample settings of the first
// calculation (2000-01-01 12:00 at 45 N 0 E, zone 0, no summer time, sea
// level, -10, 0 C, 101.29 kPa), shown right and shown drifted.
const char* const kFirstSettings =
    "<!-- example first\n2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n0\n-->\n";
const char* const kFirstShown = "<p>Azimuth <code data-example=\"first\">179&deg; 10' 49''</code>.</p>\n";

TEST(GuideExamples, TheCheckerFindsEveryKindOfDrift) {
  struct Case {
    const char* page;
    const char* problem;  // part of the one problem expected; empty: none
  } cases[] = {
      {"<pre class=\"report\" data-example=\"first\">$ tarvek-cli Tarvek.ini | grep Sunrise\n"
       "   - Start of morning twilight ... Sunrise (top of the rim):   6:39:42 ...  7:42:08\n"
       "   - Start of morning twilight ... Sunrise (top of the rim):   6:36:01 ...  7:38:05</pre>",
       ""},
      {"<p>Sunrise at <code data-example=\"first\">7:42:08</code>, azimuth "
       "<code data-example=\"first\">179&deg; 10' 49''</code>.</p>",
       ""},
      {"<pre data-example=\"first\">   - Start of morning twilight ... Sunrise (top of the rim):   6:39:42 ...  "
       "7:42:09</pre>",
       "not a line of example first"},
      {"<pre data-example=\"first\">   - It is daylight time.\n   - It would be daylight time.</pre>", "out of order"},
      {"<p><code data-example=\"first\">2:08</code></p>", "is not in the output"},
      {"<p><code data-example=\"first\">179&deg; 10&prime; 49&Prime;</code></p>", "is not in the output"},
      {"<p><code data-example=\"second\">7:42:08</code></p>", "no example named"},
      {"<pre class=\"report\">Azimuth: 179&deg; 10' 49''</pre>", "shows no example"},
      {"<pre class=\"syntax\">tarvek-cli [FILE]</pre>", ""},
      {"<!-- example spare\n2000 1 2\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n0\n-->",
       "example spare is never shown"},
      {"<p><code data-example=\"first\">1&frac12;</code></p>", "unknown character reference"},
      {"<pre data-example=\"first\" data-show=\"settings\">2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n"
       "0.00\n101.290\n0\n</pre>",
       ""},
      {"<p><span data-message=\"111\">Wrong value for day. According to the given values of year and month,<br>"
       "the days must be integers between 1 and 30.</span></p>",
       ""},
      {"<p><span data-message=\"106\">According to the actual parmeters, the angle of horizon has to be greater "
       "then -0.9181  (0&deg;55'5'')</span></p>",
       ""},
      {"<p><span data-message=\"106\">According to the actual parameters, the angle of horizon has to be greater "
       "then -0.9181  (0&deg;55'5'')</span></p>",
       "is not message 106"},
      {"<p><span data-message=\"109\">Wrong value for month. Please insert an integer between 1 and 12.</span></p>",
       "is not message 109"},
      {"<p><span data-message=\"117\">Wrong value.</span></p>", "is not message 117"},
      {"<pre data-example=\"first\" data-show=\"settings\">2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n0 0 0\n0.0\n-10\n0.0\n"
       "0.00\n101.29\n0\n</pre>",
       "the settings file reads"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> problems =
        CheckDocuments({{"page", std::string(kFirstSettings) + kFirstShown + c.page}});
    if (*c.problem == '\0') {
      EXPECT_TRUE(problems.empty()) << c.page << "\n" << Joined(problems);
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.page << "\n" << Joined(problems);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

TEST(GuideExamples, ARefusedCalculationShowsItsMessage) {
  // 1000 m up, air of 0 C and 101.29 kPa at sea level, horizon -1 degree:
  // below the lowest horizon that can be seen from there.
  const std::string page =
      "<!-- example low\n2000 1 1\n12 0 0\n0\n45 0 0\n0 0 0\n-1 0 0\n1000.0\n-10\n0.0\n0.00\n101.290\n0\n-->\n"
      "<p><code data-example=\"low\">greater then -0.9181  (0&deg;55'5'')</code></p>";
  EXPECT_TRUE(CheckDocuments({{"page", page}}).empty()) << Joined(CheckDocuments({{"page", page}}));
  const std::vector<std::string> unreadable =
      CheckDocuments({{"page", "<!-- example bad\n2000 13 1\n-->\n<p><code data-example=\"bad\">x</code></p>"}});
  ASSERT_FALSE(unreadable.empty());
  EXPECT_NE(unreadable[0].find("not twelve readable lines"), std::string::npos) << unreadable[0];
}

}  // namespace
}  // namespace tarvek
