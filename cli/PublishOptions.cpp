/*
 * Registers the publishing options with the CLI11 parser and turns the texts it collects into
 * checked values. AddPublishOptions binds each option to a field of one CliPublishTexts, which
 * must stay alive until the parse is over; ReadPublishOptions then reads that object. The checks
 * run in a fixed order and stop at the first refusal, with one message in err and an empty result.
 * Events come before moments, because a name in --moments may be that of an event just read.
 */
#include "cli/Publish.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "cli/OptionValues.h"
#include "report/Fields.h"
#include "sky/Timetable.h"
#include "zones/Calendar.h"

namespace tarvek {

namespace {

// The callers end why with its full stop; only the line break is added here.
void Refuse(std::ostream& err, const char* option, const std::string& value, const std::string& why) {
  err << "tarvek-cli: " << option << " \"" << ShownValue(value) << "\": " << why << '\n';
}

// A date of the table's years; false after the message.
bool ReadRangeDate(const char* option, const std::string& text, std::optional<CivilDay>& out, std::ostream& err) {
  // The parse settles only the form of the text; whether such a day exists is settled below, year
  // first, then month and day.
  const std::optional<DateParts> d = ParseDateText(text);
  if (!d) {
    Refuse(err, option, text, "a date is written YYYY-MM-DD, such as 2026-12-16.");
    return false;
  }
  // The bounds and the message come from the same field entry, so a change of the year's range
  // there reaches both.
  const FieldSpec& year = Field(kFieldYear);
  if (!InFieldBounds(year, d->year)) {
    Refuse(err, option, text, FieldMessage(kFieldYear));
    return false;
  }
  // The order of the tests matters: DaysInMonth is asked only once the month is known to be 1 to
  // 12. For 2026-02-30 the month passes and 30 > 28 refuses it.
  if (d->month < 1 || d->month > 12 || d->day < 1 || d->day > DaysInMonth(d->year, d->month)) {
    Refuse(err, option, text, "the date does not exist.");
    return false;
  }
  out = CivilDay{d->year, d->month, d->day};
  return true;
}

}  // namespace

void AddPublishOptions(CLI::App& app, CliPublishTexts& t) {
  const char* group = "Events of your own, calendars and printed tables";
  app.add_option("--event", t.events,
                 "an event of your own, NAME:ELEVATION[:morning|evening|both][:rim][:airless][:+MIN|-MIN]: the sun's "
                 "centre (or the top of its rim) at ELEVATION degrees (-85 to 85, or \"horizon\"), with refraction "
                 "unless airless, in the morning and the evening unless one is named, moved by MIN minutes; a row of "
                 "--day, a column of --year; give it once for each event")
      ->type_name("EVENT")
      ->group(group);
  app.add_option("--ics", t.ics,
                 "writes the table's moments as an iCalendar file that calendar programs import: an event a date for "
                 "each moment, at its instant on the place's clock; the table itself is then printed only with "
                 "--csv or --json")
      ->type_name("FILE.ics")
      ->group(group);
  app.add_option("--pdf", t.pdf,
                 "writes the table as a PDF to print, a month a page: the place, its height and clock, the "
                 "chosen moments of each date (--moments, default the twilight limit, sunrise, solar noon, sunset, "
                 "day length and every --event), the clock changes marked, the skyline when used, and the method and "
                 "the accuracy in a footer; the table itself is then printed only with --csv or --json")
      ->type_name("FILE.pdf")
      ->group(group);
  app.add_option("--paper", t.paper, "the paper of --pdf: a4 (the default) or letter")
      ->type_name("a4|letter")
      ->group(group);
  app.add_option("--moments", t.moments,
                 "the moments of --ics and --pdf (default for --ics sunrise,sunset,events): a list of sunrise, sunset, "
                 "noon, limit, "
                 "civil, nautical, astronomical, golden, blue, visible, length, events, the names of --event, and "
                 "the halves of each pair (civil_dawn, golden_evening, \"NAME morning\")")
      ->type_name("LIST")
      ->group(group);
  // CLI11 refuses a repeated option of one value by default. With TakeLast the later one wins, so
  // --paper a4 --paper letter gives letter. --event is not in the list because its vector gathers
  // every use.
  for (const char* name : {"--ics", "--pdf", "--paper", "--moments"}) {
    app.get_option(name)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
}

std::optional<CliPublish> ReadPublishOptions(const CliPublishTexts& t, const std::optional<std::string>& from,
                                             const std::optional<std::string>& to, std::ostream& err) {
  CliPublish p;
  for (const std::string& text : t.events) {
    const CustomEventRead read = ReadCustomEvent(text);
    if (!read.event) {
      Refuse(err, "--event", text, read.error + ".");
      return std::nullopt;
    }
    p.events.push_back(*read.event);
  }
  // Compared over the whole list once all events are read, since --moments picks an event by its
  // name.
  if (const std::optional<std::string> twice = RepeatedEventName(p.events)) {
    err << "tarvek-cli: --event: two events are named \"" << ShownValue(*twice)
        << "\"; each needs a name of its own.\n";
    return std::nullopt;
  }
  if (from && !ReadRangeDate("--from", *from, p.from, err)) return std::nullopt;
  if (to && !ReadRangeDate("--to", *to, p.to, err)) return std::nullopt;
  // Compared only when both dates were given. Equal dates pass, as a range of a single day.
  if (p.from && p.to && p.to->DayNumber() < p.from->DayNumber()) {
    err << "tarvek-cli: --to \"" << ShownValue(*to) << "\" lies before --from \"" << ShownValue(*from) << "\".\n";
    return std::nullopt;
  }
  p.ics = t.ics;
  p.pdf = t.pdf;
  // The match is exact, so "A4" in capitals is refused. Without the option, letter keeps its
  // default of false.
  if (t.paper) {
    if (*t.paper != "a4" && *t.paper != "letter") {
      Refuse(err, "--paper", *t.paper, "the paper is a4 or letter.");
      return std::nullopt;
    }
    p.letter = *t.paper == "letter";
  }
  if (t.moments) {
    std::string key;
    // The loop runs one step past the last character, so that the end of the text closes the last
    // key just as a comma does.
    for (std::size_t i = 0; i <= t.moments->size(); ++i) {
      if (i < t.moments->size() && (*t.moments)[i] != ',') {
        key += (*t.moments)[i];
        continue;
      }
      const std::size_t first = key.find_first_not_of(' ');
      // Cuts the spaces around a key but keeps those inside it, and drops a blank key: "sunrise,
      // ,Dawn morning" gives "sunrise" and "Dawn morning". For " noon " first is 1 and the last
      // letter is at 4, so 4 characters are kept.
      if (first != std::string::npos) p.moments.push_back(key.substr(first, key.find_last_not_of(' ') - first + 1));
      key.clear();
    }
    // A text of only commas and spaces is refused here, because an empty list in the result has a
    // meaning of its own: no --moments given.
    if (p.moments.empty()) {
      Refuse(err, "--moments", *t.moments, "name at least one moment, such as sunrise,sunset.");
      return std::nullopt;
    }
    // The choice is made only to find keys that match nothing, and the first of them is named in
    // the message. The result carries the keys, not the choice.
    const TimetableChoice choice = ChooseColumns(p.moments, p.events);
    if (!choice.unknown.empty()) {
      Refuse(err, "--moments", *t.moments,
             "\"" + ShownValue(choice.unknown.front()) +
                 "\" is no moment: sunrise, sunset, noon, limit, civil, nautical, astronomical, golden, blue, "
                 "visible, length, events, a name of --event, or a half of a pair (civil_dawn, golden_evening, "
                 "\"NAME morning\").");
      return std::nullopt;
    }
  }
  return p;
}

}  // namespace tarvek
