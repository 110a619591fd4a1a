// tarvek-cli's options for publishers: --event in the day's and the year's
// tables (every other line and column as it is without it), --from and --to
// against the year's rows, --ics written and refused, and the refusals of the
// options among the others.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"

namespace tarvek {
namespace {

using clitest::ReadFile;
using clitest::RunCli;
using clitest::TempFolder;
using Args = std::vector<std::string>;

// The place and date that nearly every run here starts from. The --date stays in the list when
// --year or --from and --to follow, so those runs also show that the options are accepted
// together.
const Args kBerlin = {"--lat", "52.5", "--lon", "13.4", "--tz", "Europe/Berlin", "--date", "2026-03-21"};

// The list is taken by value and the additions go at its end, so kBerlin and the other shared
// lists stay as they are and can be extended again for the next run.
Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// One trailing CR is dropped, so text with CRLF and text with LF compare alike. A final line end
// adds no empty line, which lets the tests count rows exactly: a year of 365 days and its header
// are 366 lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A plain split at commas that knows nothing of quotes, so it suits only tables whose cells hold
// no comma. An empty line gives no fields at all.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline yields nothing after a closing comma: "a,b," would give two fields. The empty one
  // added here makes it three, so that a row whose last cell is empty still has as many fields as
  // the header.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// The day's text with events holds every line of the text without them, in
// their order, and one row for each half of each event; the JSON holds every
// member of the plain JSON unchanged.
TEST(PublishCli, TheDaysEventsAddRowsAndChangeNoOther) {
  const auto plain = RunCli(With(kBerlin, {"--day"}));
  const auto with = RunCli(With(kBerlin, {"--day", "--event", "Misheyakir:-11.5:morning", "--event",
                                          "Late:horizon:rim:evening:+18", "--event", "High:60"}));
  ASSERT_EQ(plain.code, 0) << plain.err;
  ASSERT_EQ(with.code, 0) << with.err;
  // The columns may widen for the longer labels: the lines are compared
  // with each run of blanks as one.
  const auto words = [](const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(text)) {
      std::string joined;
      std::istringstream in(line);
      for (std::string word; in >> word;) joined += word + " ";
      lines.push_back(joined);
    }
    return lines;
  };
  const std::vector<std::string> a = words(plain.out), b = words(with.out);
  // This position in b only moves forward, so the loop finds the plain lines as a subsequence:
  // added rows are skipped, while a line that is lost, altered or moved ahead of its predecessor
  // runs the position to the end of b and fails.
  std::size_t at = 0;
  for (const std::string& line : a) {
    while (at < b.size() && b[at] != line) ++at;
    ASSERT_LT(at, b.size()) << "lost or changed: " << line;
  }
  // The label shows a true minus sign (U+2212) and a degree sign, although the option was typed
  // with an ASCII hyphen; a search for "-11.5" would miss it.
  EXPECT_NE(with.out.find("Misheyakir, morning (\u221211.5\u00B0)"), std::string::npos) << with.out;
  EXPECT_EQ(with.out.find("Misheyakir, evening"), std::string::npos);
  EXPECT_NE(with.out.find("Late, evening (rim horizon, +18 min)"), std::string::npos);
  // High was given without a half, so its morning row must be there, unlike Misheyakir, which was
  // limited to one half.
  EXPECT_NE(with.out.find("High, morning (+60\u00B0)"), std::string::npos);
  // Near the equinox the noon sun at 52.5 N stands about 90 - 52.5 = 37.5 degrees high, so a
  // height of 60 is never reached and the row has to say so.
  EXPECT_NE(with.out.find("does not happen"), std::string::npos) << "60 degrees at 52.5 N in March";

  const auto plainJson = RunCli(With(kBerlin, {"--day", "--json"}));
  const auto withJson = RunCli(With(kBerlin, {"--day", "--json", "--event", "Misheyakir:-11.5:morning"}));
  ASSERT_EQ(withJson.code, 0) << withJson.err;
  const nlohmann::json p = nlohmann::json::parse(plainJson.out), w = nlohmann::json::parse(withJson.out);
  // Flattening turns each nested value into one entry keyed by its path, so a difference at any
  // depth is reported under its own path, and members that only the run with the event has are not
  // looked at.
  const nlohmann::json plainMembers = p.flatten(), withMembers = w.flatten();
  for (const auto& item : plainMembers.items()) {
    EXPECT_EQ(withMembers.value(item.key(), nlohmann::json()), item.value()) << item.key();
  }
  const nlohmann::json& e = w.at("events").at("Misheyakir");
  EXPECT_EQ(e.at("definition"), "Misheyakir:-11.5:morning");
  EXPECT_TRUE(e.at("morning").is_string());
  EXPECT_FALSE(e.contains("evening"));
}

// The year's columns of the events follow every column of the table without
// them, which keep their every byte; an event at the settings' twilight
// limit (-10 degrees) is its start and end, cell for cell.
TEST(PublishCli, TheYearsEventColumnsFollowTheOthersAndTheLimitIsTheLimits) {
  const Args year = With(kBerlin, {"--year", "2026"});
  const auto plain = RunCli(year);
  const auto with = RunCli(With(year, {"--event", "Limit:-10", "--event", "Tzeit:-8.5:evening"}));
  ASSERT_EQ(with.code, 0) << with.err;
  const std::vector<std::string> a = Lines(plain.out), b = Lines(with.out);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), 366u);
  // An event without a half adds two columns, morning before evening, and one with a half adds a
  // single column. They stand in the order of the options, which fixes the offsets 0, 1 and 2 used
  // in the loop below.
  EXPECT_EQ(b[0], a[0] + ",Limit morning (Europe/Berlin),Limit evening (Europe/Berlin),Tzeit evening (Europe/Berlin)");
  const std::vector<std::string> header = Fields(a[0]);
  // A name that is not in the header gives header.size(), one past the last column, which is what
  // the assertion on the index below tells apart.
  const auto column = [&header](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::size_t start = column("twilight_start (Europe/Berlin)"), end = column("twilight_end (Europe/Berlin)");
  ASSERT_LT(end, header.size());
  for (std::size_t i = 1; i < a.size(); ++i) {
    // rfind from position 0 is a test for a prefix. The comma added to it makes the plain row end
    // at a cell's edge, so a last cell that merely grew longer does not pass.
    ASSERT_EQ(b[i].rfind(a[i] + ",", 0), 0u) << b[i];
    const std::vector<std::string> f = Fields(b[i]);
    ASSERT_EQ(f.size(), header.size() + 3) << b[i];
    EXPECT_EQ(f[header.size()], f[start]) << b[i];
    EXPECT_EQ(f[header.size() + 1], f[end]) << b[i];
    // Even at midsummer the sun sinks to about 90 - 52.5 - 23.4 = 14 degrees below the horizon
    // here, so it passes -8.5 on every evening of the year and no cell may be empty.
    EXPECT_FALSE(f[header.size() + 2].empty()) << "-8.5 degrees every evening at 52.5 N: " << b[i];
  }
  const auto json = RunCli(With(year, {"--json", "--event", "Tzeit:-8.5:evening"}));
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_TRUE(nlohmann::json::parse(Lines(json.out)[0]).at("Tzeit evening").is_string());
}

// --from and --to give the year's rows of those dates, across the turn of a
// year, every byte the same.
TEST(PublishCli, ADateRangeIsTheYearsRowsOfItsDates) {
  const auto range = RunCli(With(kBerlin, {"--from", "2025-12-30", "--to", "2026-01-02", "--event", "Dawn:-7"}));
  const auto y2025 = RunCli(With(kBerlin, {"--year", "2025", "--event", "Dawn:-7"}));
  const auto y2026 = RunCli(With(kBerlin, {"--year", "2026", "--event", "Dawn:-7"}));
  ASSERT_EQ(range.code, 0) << range.err;
  const std::vector<std::string> r = Lines(range.out), a = Lines(y2025.out), b = Lines(y2026.out);
  // The header and four dates, both ends of the range included.
  ASSERT_EQ(r.size(), 5u) << range.out;
  EXPECT_EQ(r[0], a[0]);
  // Index 0 is the header, so index n is the nth day of the year: in 2025, 30 December is day 364
  // and 31 December day 365, and then 2026 goes on from its index 1.
  EXPECT_EQ(r[1], a[364]);
  EXPECT_EQ(r[2], a[365]);
  EXPECT_EQ(r[3], b[1]);
  EXPECT_EQ(r[4], b[2]);
}

// The calendar: a VEVENT a date for each moment, each DTSTART the CSV's
// reading of it, lines in CRLF of at most 75 octets, UIDs that stay when the
// air changes; the table on standard output only with --csv.
TEST(PublishCli, TheCalendarHoldsTheCsvsMomentsWithStableUids) {
  TempFolder folder;
  const std::string ics = (folder.Path() / "sun.ics").string();
  const Args args = With(kBerlin, {"--from", "2026-03-28", "--to", "2026-03-30", "--ics", ics, "--event",
                                   "Later:horizon:rim:evening:+18"});
  const auto quiet = RunCli(args);
  ASSERT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  const auto table = RunCli(With(args, {"--csv"}));
  ASSERT_EQ(table.code, 0) << table.err;
  const std::string file = ReadFile(ics);
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  std::vector<std::string> lines;
  // The file is cut at CRLF only, and the step of 2 passes over the pair. A last line without its
  // end stops the test, and a bare LF is left inside a piece, where the check below finds it.
  for (std::size_t at = 0, next; at < file.size(); at = next + 2) {
    next = file.find("\r\n", at);
    ASSERT_NE(next, std::string::npos);
    lines.push_back(file.substr(at, next - at));
    // size() counts bytes, not characters, which is the measure of a limit in octets; the line end
    // is already cut off.
    EXPECT_LE(lines.back().size(), 75u) << lines.back();
    EXPECT_EQ(lines.back().find('\n'), std::string::npos);
  }
  std::vector<std::string> starts, uids;
  for (const std::string& l : lines) {
    // The semicolon picks the starts that carry a parameter such as TZID. A "DTSTART:" with a
    // colon, as a time zone's own definition has it, is not counted among the moments.
    if (l.rfind("DTSTART;", 0) == 0) starts.push_back(l);
    if (l.rfind("UID:", 0) == 0) uids.push_back(l);
  }
  // Sunrise, sunset and the event on each of three dates.
  ASSERT_EQ(starts.size(), 9u) << file;
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 9u);
  // Summer time begins on the 29th: each reading is the CSV's.
  const std::vector<std::string> rows = Lines(table.out);
  ASSERT_EQ(rows.size(), 4u);
  const std::vector<std::string> header = Fields(rows[0]);
  for (std::size_t d = 1; d < rows.size(); ++d) {
    const std::vector<std::string> f = Fields(rows[d]);
    for (const char* name : {"sunrise (Europe/Berlin)", "sunset (Europe/Berlin)", "Later evening (Europe/Berlin)"}) {
      const std::size_t c = static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
      ASSERT_LT(c, f.size());
      // The first 19 characters end with the seconds and leave out the UTC offset after them.
      // Without hyphens and colons, 2026-03-29T06:49:51 becomes 20260329T064951, the form of an
      // iCalendar local time.
      std::string compact = f[c].substr(0, 19);  // 2026-03-29T06:49:51
      compact.erase(std::remove_if(compact.begin(), compact.end(), [](char ch) { return ch == '-' || ch == ':'; }),
                    compact.end());
      const std::string expected = "DTSTART;TZID=Europe/Berlin:" + compact;
      EXPECT_NE(std::find(starts.begin(), starts.end(), expected), starts.end()) << expected << "\n" << file;
    }
  }
  // This run writes the same path again, so the earlier text has to be held in file already. Other
  // air bends the light differently and shifts the moments at the horizon, while the dates and
  // events stay the same.
  const auto again = RunCli(With(args, {"--temperature", "30", "--pressure", "95"}));
  ASSERT_EQ(again.code, 0) << again.err;
  const std::string other = ReadFile(ics);
  EXPECT_NE(other, file) << "other air, other instants";
  // The line end is part of the search, so a longer UID that only begins with the old one does not
  // count as kept.
  for (const std::string& uid : uids) EXPECT_NE(other.find(uid + "\r\n"), std::string::npos) << uid;
}

// Standard output of a command, or nothing where it fails.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  // The pipe is read until nothing is left before it is closed, and each block is appended by its
  // length, so zero bytes survive.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // A command that is not installed makes the shell exit with a status other than 0; the caller
  // then gets an empty string, whatever was read before.
  return pclose(pipe) == 0 ? out : std::string();
}

// The printed table, read back with poppler's pdftotext: a page a month,
// each page every date of its month and no other, each with the CSV's
// sunrise and the event's moment, the clock change marked, the footer's
// method; Letter paper when asked.
TEST(PublishCli, ThePrintedTableHoldsEachMonthsRowsOnItsPage) {
  TempFolder folder;
  const std::string pdf = (folder.Path() / "sun.pdf").string();
  // Kept without --pdf, so that the same arguments can later print the CSV against which the pages
  // are checked.
  const Args args = With(kBerlin, {"--from", "2026-03-01", "--to", "2026-04-30", "--event", "Tzeit:-8.5:evening"});
  const auto made = RunCli(With(args, {"--pdf", pdf}));
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, "");
  // With -layout the cells of a table row stay together on one line of text, which the search by
  // row below depends on; the closing "-" sends the text to standard output.
  const std::string text = Output("pdftotext -layout '" + pdf + "' -");
  ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils) reads the file";
  std::vector<std::string> pages;
  // pdftotext ends a page with a form feed. Text after the last one is taken as a page too, and an
  // empty piece is passed over, so a form feed at the very end adds no third page.
  for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
    next = text.find('\f', at);
    if (next == std::string::npos) next = text.size();
    if (next > at) pages.push_back(text.substr(at, next - at));
  }
  ASSERT_EQ(pages.size(), 2u) << text;
  EXPECT_NE(pages[0].find("Mar 2026"), std::string::npos);
  EXPECT_NE(pages[1].find("Apr 2026"), std::string::npos);
  EXPECT_NE(pages[0].find("29 Mar UTC+1 \u2192 UTC+2"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Sun 29 \u2021"), std::string::npos);
  EXPECT_EQ(pages[1].find("Clock changes"), std::string::npos) << "no change within April";
  const std::vector<std::string> rows = Lines(RunCli(args).out);
  // 31 days of March, 30 of April and the header.
  ASSERT_EQ(rows.size(), 62u);
  const std::vector<std::string> header = Fields(rows[0]);
  const auto column = [&header](const char* name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::size_t sunrise = column("sunrise (Europe/Berlin)"), tzeit = column("Tzeit evening (Europe/Berlin)");
  ASSERT_LT(tzeit, header.size());
  // Row 1 is a Sunday, so the list starts there and row i takes entry (i - 1) % 7: row 29 gives 28
  // % 7 = 0, hence "Sun 29", the date marked for the clock change.
  const char* weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string> f = Fields(rows[i]);
    // Going through a number drops the leading zero: "2026-03-05" gives 5, as the page prints it.
    const int day = std::stoi(f[0].substr(8, 2));
    const std::string& page = pages[f[0].substr(5, 2) == "03" ? 0 : 1];
    const std::string& other = pages[f[0].substr(5, 2) == "03" ? 1 : 0];
    // 2026-03-01 is a Sunday.
    const std::string date = std::string(weekdays[(i - 1) % 7]) + " " + std::to_string(day);
    // The line break before the date and the blank after it pin the match to a row's start and to
    // the whole number, so "Sun 1" is not found in "Sun 15".
    const std::size_t line = page.find("\n" + date + " ");
    ASSERT_NE(line, std::string::npos) << date << "\n" << page;
    const std::string row = page.substr(line, page.find('\n', line + 1) - line);
    // Characters 11 to 18 of the CSV's reading are the clock time, HH:MM:SS; the page must show it
    // to the second.
    EXPECT_NE(row.find(f[sunrise].substr(11, 8)), std::string::npos) << row << " " << f[sunrise];
    EXPECT_NE(row.find(f[tzeit].substr(11, 8)), std::string::npos) << row << " " << f[tzeit];
    // March is three days longer than four weeks, so a day number falls on another weekday in
    // April ("Sun 1" against "Wed 1") and a label belongs to one page only. April has no 31st to
    // look for.
    if (day <= 30) {
      EXPECT_EQ(other.find("\n" + date + " "), std::string::npos) << date << " on the other page";
    }
  }
  EXPECT_NE(pages[0].find("layered model atmosphere"), std::string::npos);
  EXPECT_NE(pages[0].find("0.175"), std::string::npos);

  ASSERT_EQ(RunCli(With(args, {"--pdf", pdf, "--paper", "letter"})).code, 0);
  EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("612 x 792 pts (letter)"), std::string::npos);
  ASSERT_EQ(RunCli(With(args, {"--pdf", pdf})).code, 0);
  EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("595.276 x 841.89 pts (A4)"), std::string::npos);
}

TEST(PublishCli, RefusedCommandLinesSayWhyAndExitTwo) {
  TempFolder folder;
  // This file leads every command line below and is also the target of --ics and --pdf in two of
  // them, so its text at the end shows whether a refused run wrote to it.
  const std::string settings =
      folder.Write("Tarvek.ini", "2026 1 1\n12 0 0\n1\n52 0 0\n13 0 0\n0 0 0\n0.0\n-10\n10.0\n0.00\n101.293\n0\n");
  const struct {
    Args args;
    const char* says;
  } cases[] = {
      {{"--event", "Dawn:-95", "--day"}, "outside -85 to 85"},
      {{"--event", "Dawn:-6", "--event", "Dawn:-7", "--day"}, "two events are named \"Dawn\""},
      {{"--event", "Dawn:-6"}, "--event goes with --day"},
      {{"--from", "2026-01-01", "--day"}, "--from requires --to"},
      {{"--year", "2026", "--event", "Dawn:-6", "--surface-temperature", "12"}, "not with --air"},
      {{"--from", "2026-01-01", "--to", "2026-02-01", "--day"}, "not with --day"},
      {{"--from", "2026-02-30", "--to", "2026-03-01"}, "does not exist"},
      {{"--from", "2026-03-02", "--to", "2026-03-01"}, "lies before --from"},
      {{"--from", "1899-12-31", "--to", "1900-01-01"}, "--from \"1899-12-31\""},
      {{"--from", "2026-03-01x", "--to", "2026-03-02"}, "YYYY-MM-DD"},
      {{"--ics", "x.ics"}, "--ics writes the table of --year"},
      {{"--year", "2026", "--moments", "sunrise"}, "give it with one of them"},
      {{"--year", "2026", "--ics", "x.ics", "--moments", "sunrise,moonrise"}, "\"moonrise\" is no moment"},
      {{"--year", "2026", "--ics", settings}, "an input of this run is not written over"},
      {{"--year", "2026", "--pdf", settings}, "an input of this run is not written over"},
      {{"--pdf", "x.pdf"}, "--pdf writes the table of --year"},
      {{"--year", "2026", "--pdf", "x.pdf", "--paper", "a5"}, "a4 or letter"},
      {{"--year", "2026", "--paper", "letter"}, "--paper goes with --pdf"},
      {{"--year", "2026", "--pdf", "x.pdf", "--ics", "x.pdf"}, "files of their own"},
  };
  for (const auto& c : cases) {
    const Args args = With({settings}, c.args);
    // The whole command line goes into the trace, since the cases have no names by which a failure
    // could be told.
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    const auto run = RunCli(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Run apart from the table because here the settings file follows --atlas instead of standing
  // first.
  const auto atlas = RunCli({"--atlas", settings, "--year", "2026", "--event", "Dawn:-6"});
  EXPECT_EQ(atlas.code, 2);
  EXPECT_NE(atlas.err.find("not for --atlas"), std::string::npos) << atlas.err;
  EXPECT_EQ(ReadFile(settings).substr(0, 9), "2026 1 1\n") << "the settings file is kept";
  // The refused runs name these files relative to the working directory; that they are absent
  // shows that the refusal came before an output was created.
  EXPECT_FALSE(std::filesystem::exists("x.ics"));
  EXPECT_FALSE(std::filesystem::exists("x.pdf"));
}

}  // namespace
}  // namespace tarvek
