/*
 * Turns the options of an atlas run into one AtlasRequest, passes it to RunAtlas and maps the
 * status that comes back to an exit code. The options are checked one after another, and the first
 * bad one ends the run with a message on err before RunAtlas is reached. The days come from a year
 * or from two dates, and either way they are kept as a first day and a count. The values shared by
 * the places start from StartValues and then take the overrides.
 */
#include "cli/AtlasCommand.h"

#include <unistd.h>

#include <iostream>
#include <limits>
#include <sstream>

#include "atlas/AtlasRun.h"
#include "cli/CommandLine.h"
#include "cli/DayYearOutput.h"
#include "cli/OptionValues.h"
#include "report/Fields.h"
#include "report/Messages.h"
#include "zones/Calendar.h"

namespace tarvek {

namespace {

constexpr long kMostThreads = 1024;
// Both limits fit an int, so the casts that follow the range checks lose nothing.
constexpr long kMostShards = 1000000;

// The options that an atlas takes (the air, the horizon, the twilight limit)
// show no message of a calculation.
class CNoMessages : public IMessageSink {
 public:
  void Show(int, const std::string&) override {}
};

// A day of the table's span, from --from or --to; false after the message.
bool ReadDay(const char* option, const std::string& text, CivilDay& day, std::ostream& err) {
  const std::optional<DateParts> d = ParseDateText(text);
  // Returns false so that a refusal is message and result in one statement; day is then left
  // unchanged.
  const auto refuse = [&](const std::string& why) {
    err << "tarvek-cli: " << option << " \"" << ShownValue(text) << "\": " << why << '\n';
    return false;
  };
  if (!d) return refuse("a date is written YYYY-MM-DD, such as 2026-12-16.");
  if (d->year < FirstTableYear() || d->year > LastTableYear()) return refuse(FieldMessage(kFieldYear));
  // The month is tested before DaysInMonth is called, which therefore gets only 1 to 12. A
  // 2027-02-29 fails on the last test, as that February has 28 days.
  if (d->month < 1 || d->month > 12 || d->day < 1 || d->day > DaysInMonth(d->year, d->month)) {
    return refuse("the date does not exist.");
  }
  day = CivilDay{d->year, d->month, d->day};
  return true;
}

// "K/N", 1 <= K <= N.
bool ReadShard(const std::string& text, int& shard, int& shards, std::ostream& err) {
  const std::size_t slash = text.find('/');
  // Without a slash both numbers stay empty and the one test below refuses the text. "3/8" is
  // split into "3" and "8".
  const std::optional<long> k = slash == std::string::npos ? std::nullopt : ParseWholeNumber(text.substr(0, slash));
  const std::optional<long> n = slash == std::string::npos ? std::nullopt : ParseWholeNumber(text.substr(slash + 1));
  // The empty values must be ruled out first, since the later tests dereference them.
  if (!k || !n || *n < 1 || *n > kMostShards || *k < 1 || *k > *n) {
    err << "tarvek-cli: --shard \"" << ShownValue(text)
        << "\": give K/N, the K-th of N shards, 1 <= K <= N <= " << kMostShards << " (such as 3/8)\n";
    return false;
  }
  shard = static_cast<int>(*k);
  shards = static_cast<int>(*n);
  return true;
}

}  // namespace

int RunAtlasCommand(const CliRequest& request, const CliOverrides& overrides, std::ostream& out, std::ostream& err) {
  AtlasRequest r;
  r.placesPath = *request.atlas;
  r.prefix = "tarvek-cli: ";
  if (request.year) {
    const std::optional<long> year = ParseWholeNumber(*request.year);
    if (!year || *year < FirstTableYear() || *year > LastTableYear()) {
      err << "tarvek-cli: --year \"" << ShownValue(*request.year)
          << "\": " << FieldMessage(kFieldYear, FirstTableYear(), LastTableYear()) << '\n';
      return kExitBadInput;
    }
    r.days.first = CivilDay{static_cast<int>(*year), 1, 1};
    // The length of February tells a leap year: 29 days there make 366.
    r.days.days = DaysInMonth(static_cast<int>(*year), 2) == 29 ? 366 : 365;
  } else {
    CivilDay last;
    // Without --year both dates must have been given, since they are dereferenced here without a
    // test. A bad --from hides a bad --to, as the second is then not read.
    if (!ReadDay("--from", *request.from, r.days.first, err) || !ReadDay("--to", *request.to, last, err)) {
      return kExitBadInput;
    }
    // Both ends count: a date to itself gives 1, 2026-12-16 to 2026-12-18 gives 3, and an earlier
    // last date gives 0 or less.
    const long span = static_cast<long>(last.DayNumber()) - static_cast<long>(r.days.first.DayNumber()) + 1;
    if (span < 1) {
      err << "tarvek-cli: --to \"" << ShownValue(*request.to) << "\" lies before --from \"" << ShownValue(*request.from)
          << "\".\n";
      return kExitBadInput;
    }
    r.days.days = static_cast<int>(span);
  }
  r.days.json = request.json;
  r.threads = AvailableCores();
  if (request.threads) {
    const std::optional<long> n = ParseWholeNumber(*request.threads);
    if (!n || *n < 1 || *n > kMostThreads) {
      err << "tarvek-cli: --threads \"" << ShownValue(*request.threads) << "\": give a whole number from 1 to "
          << kMostThreads << '\n';
      return kExitBadInput;
    }
    r.threads = static_cast<unsigned>(*n);
  }
  if (request.shard && !ReadShard(*request.shard, r.shard, r.shards, err)) return kExitBadInput;
  r.output = request.output;
  r.resume = request.resume;
  // Progress is shown only when err is the process's own std::cerr and that is a terminal, so a
  // redirected stream or a caller's own gets none.
  r.progress = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
  // The values that are no place's: the dialog's first ones, and the options'.
  r.days.base = StartValues();
  // Takes what ApplyOverrides would print as output; its text is dropped, to keep it out of the
  // atlas.
  std::ostringstream none;
  CNoMessages messages;
  // A negative result means go on; zero or more is an exit code that ends the run here.
  if (const int exit = ApplyOverrides(overrides, r.days.base, none, err, messages); exit >= 0) return exit;

  // With no default label, kFailed and a value outside the list both end at kExitFailed below.
  switch (RunAtlas(r, out, err)) {
    case AtlasStatus::kComplete:
      return kExitOk;
    case AtlasStatus::kRefusals:
    case AtlasStatus::kBadInput:
      return kExitBadInput;
    case AtlasStatus::kWriteFailed:
      return kExitWriteFailed;
    case AtlasStatus::kFailed:
      break;
  }
  return kExitFailed;
}

}  // namespace tarvek
