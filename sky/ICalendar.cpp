/*
 * Turns a computed timetable into iCalendar text. CalendarOf chooses the columns, computes the
 * table and passes it to TimetableICalendar, which builds one string in file order: the calendar's
 * header, one time zone definition, then the events, date by date and column by column. Every line
 * it writes goes through FoldedLine, and free text goes through CalendarText first. The zone
 * definition and the events must carry the same name from CalendarZoneId, since that name alone
 * ties a local reading to its offsets. Nothing is kept between calls.
 */
#include "sky/ICalendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "astro/Constants.h"
#include "sky/Csv.h"
#include "zones/Calendar.h"

namespace tarvek {

namespace {

// "20260621T031205" from "2026-06-21 03:12:05".
std::string Compact(const std::string& local) {
  std::string out;
  for (const char c : local) {
    if (c == ' ') {
      out += 'T';
    } else if (c != '-' && c != ':') {
      out += c;
    }
  }
  return out;
}

// The local reading of an instant on a clock at an offset, compact.
std::string ReadingText(std::int64_t universal, std::int32_t secondsEast) {
  const std::int64_t reading = ReadingOf(universal, secondsEast);
  // Rounds down, not toward zero, so that the seconds left over stay within 0 to 86399 before 1970
  // too. A reading of -1 gives day -1 and 86399 seconds, which is 23:59:59 of the day before;
  // plain division would give day 0 and a negative time.
  const std::int64_t days = reading >= 0 ? reading / 86400 : -((-reading + 86399) / 86400);
  const CivilDay date = CivilDay::OfSeconds(days * 86400);
  const std::int64_t s = reading - days * 86400;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", date.year, date.month, date.day,
                static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return buf;
}

// An offset as TZOFFSETFROM and TZOFFSETTO write it: "+0100", "-0330",
// "+001932" with its seconds.
std::string OffsetValue(std::int32_t secondsEast) {
  // The sign is written apart from the digits, since dividing a negative offset would put a minus
  // into each field. For -12600 the magnitude gives 3 hours and 30 minutes, hence "-0330".
  const std::int32_t a = std::abs(secondsEast);
  char buf[16];
  if (a % 60 != 0) {
    std::snprintf(buf, sizeof buf, "%c%02d%02d%02d", secondsEast < 0 ? '-' : '+', a / 3600, a / 60 % 60, a % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%c%02d%02d", secondsEast < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  }
  return buf;
}

// A parameter value, quoted where it holds a character that ends one.
std::string ParameterValue(const std::string& value) {
  if (value.find_first_of(";:,") == std::string::npos) return value;
  std::string quoted;
  for (const char c : value) {
    // A quoted parameter has no escape for a double quote, which would end the value early, so
    // inner ones are dropped.
    if (c != '"') quoted += c;
  }
  return "\"" + quoted + "\"";
}

// The truncated instant of a moment, as the CSV writes it: its reading
// truncated to the second, less the clock's offset at the moment.
struct Instant {
  std::int64_t universal = 0;
  std::string local;  // compact reading
};

// Goes through the text of the reading so that the instant and the printed time agree to the
// second. The date is read back from that text rather than taken from d, because a moment listed
// under one date may fall on a neighbouring one. The fixed positions rely on the form "YYYY-MM-DD
// HH:MM:SS".
Instant InstantOf(const TimetableDay& d, const ClockMoment& m) {
  const std::string local = LocalDateTime(d.year, d.month, d.day, m.shown);
  const CivilDay date{std::atoi(local.substr(0, 4).c_str()), std::atoi(local.substr(5, 2).c_str()),
                      std::atoi(local.substr(8, 2).c_str())};
  const std::int64_t seconds = std::atoi(local.substr(11, 2).c_str()) * 3600 +
                               std::atoi(local.substr(14, 2).c_str()) * 60 + std::atoi(local.substr(17, 2).c_str());
  return {InstantOfReading(DaySeconds(date.year, date.month, date.day) + seconds, m.offsetSeconds), Compact(local)};
}

std::string UtcText(std::int64_t universal) { return ReadingText(universal, 0) + "Z"; }

// 64-bit FNV-1a: the same text gives the same number on every machine and in
// every edition.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : text) {
    // The cast matters where char is signed: a byte above 127 would otherwise extend its sign over
    // the upper bits and give another number, and so another UID.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

// The changes of the clock's offset between two instants, each found to the
// second: scanned hour by hour (no clock changes twice within an hour), then
// halved.
struct Change {
  std::int64_t at = 0;  // the first instant of the new offset
  ZoneOffset before, after;
};

// Both the offset and the summer time flag are compared, so a change of the flag alone counts as a
// change. The halving keeps last's state at a and another at b until they are one second apart, at
// most twelve steps for an hour; b is then the first second of the new state.
std::vector<Change> ChangesOf(const CClockChoice& clock, std::int64_t from, std::int64_t to) {
  std::vector<Change> changes;
  ZoneOffset last = clock.At(from);
  for (std::int64_t t = from + 3600; t <= to; t += 3600) {
    const ZoneOffset now = clock.At(t);
    if (now.secondsEast == last.secondsEast && now.summerTime == last.summerTime) continue;
    std::int64_t a = t - 3600, b = t;  // the offset at a is last's, at b another
    while (b - a > 1) {
      const std::int64_t m = a + (b - a) / 2;
      const ZoneOffset o = clock.At(m);
      if (o.secondsEast == last.secondsEast && o.summerTime == last.summerTime) {
        a = m;
      } else {
        b = m;
      }
    }
    changes.push_back({b, last, clock.At(b)});
    last = changes.back().after;
    // With the loop's own step the next probe is an hour after the change, so t - 3600 is again an
    // instant known to have last's offset.
    t = b;  // the scan goes on from the change
  }
  return changes;
}

}  // namespace

std::string CalendarOf(const Observation& observation, const CClockChoice& clock, const CivilDay& from,
                       const CivilDay& to, const std::vector<std::string>& keys, const std::vector<CustomEvent>& events,
                       const VisibleSkyline* skyline, const CalendarSource& source) {
  const std::vector<TimetableColumn> columns = ChooseColumns(keys.empty() ? CalendarKeys() : keys, events).columns;
  return TimetableICalendar(ComputeTimetable(observation, clock, from, to, columns, skyline), observation, clock,
                            source);
}

std::string CalendarZoneId(const CClockChoice& clock) {
  // Only a clock whose name is exactly its zone's may use the bare zone name. Any other gets the
  // prefix, so that a calendar program does not put its own rules for a known zone in place of
  // this clock's.
  if (clock.IsNamed() && clock.Name() == clock.Zone()) return clock.Zone();
  return "Tarvek " + clock.Name();
}

std::string FoldedLine(const std::string& line) {
  std::string out;
  std::size_t at = 0;
  std::size_t room = 75;
  // Sizes are in bytes, and a line of exactly 75 stays whole. A plain line of 150 bytes becomes
  // parts of 75, 74 and 1, the last two each after a blank. The test also keeps line[cut] inside
  // the string.
  while (line.size() - at > room) {
    std::size_t cut = at + room;
    // Never inside a character: back to the first byte of a sequence.
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(at, cut - at) + "\r\n ";
    at = cut;
    room = 74;  // the blank that begins the next part counts
  }
  return out + line.substr(at) + "\r\n";
}

std::string CalendarText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ';':
        out += "\\;";
        break;
      case ',':
        out += "\\,";
        break;
      case '\n':
        out += "\\n";
        break;
      // Dropped, so that a CRLF in the text becomes one escaped line break and a bare carriage
      // return never reaches the file.
      case '\r':
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string TimetableICalendar(const Timetable& table, const Observation& o, const CClockChoice& clock,
                               const CalendarSource& source) {
  std::string out;
  const auto line = [&out](const std::string& text) { out += FoldedLine(text); };
  const double latitude = o.latitudeRad * kRadToDeg, longitude = o.longitudeRad * kRadToDeg;
  const std::string coordinates = Fixed(std::fabs(latitude), 4) + "\u00B0 " + (latitude < 0.0 ? "S" : "N") + ", " +
                                  Fixed(std::fabs(longitude), 4) + "\u00B0 " + (longitude < 0.0 ? "W" : "E");
  const std::string place = source.placeName.empty() ? coordinates : source.placeName + " (" + coordinates + ")";
  const std::string zoneId = CalendarZoneId(clock);
  // This text goes into every UID. Changing its decimals or separator would change them all, and
  // an import would then add events beside the old ones instead of updating them.
  const std::string placeKey = Fixed(latitude, 6) + ";" + Fixed(longitude, 6);

  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  line("PRODID:-//Tarvek//" + CalendarText(source.product) + "//EN");
  line("CALSCALE:GREGORIAN");
  line("X-WR-CALNAME:" + CalendarText("Sun at " + (source.placeName.empty() ? coordinates : source.placeName)));
  line("X-WR-TIMEZONE:" + CalendarText(zoneId));

  // The clock over the range, from a day before its first date to two days
  // after its last (a moment may lie on the date before or after its own).
  if (!table.days.empty()) {
    const TimetableDay& first = table.days.front();
    const TimetableDay& last = table.days.back();
    // Both bounds are midnights taken as universal time, whatever the clock's offset, so the
    // margin must also cover that offset. For 10 June alone they are 8 June and 13 June, 00:00
    // UTC. Taking front and back needs the days in date order.
    const std::int64_t from = DaySeconds(first.year, first.month, first.day) - 2 * 86400;
    const std::int64_t to = DaySeconds(last.year, last.month, last.day) + 3 * 86400;
    const ZoneOffset start = clock.At(from);
    line("BEGIN:VTIMEZONE");
    line("TZID:" + CalendarText(zoneId));
    const auto observance = [&](std::int64_t at, const ZoneOffset& before, const ZoneOffset& after) {
      const char* kind = after.summerTime ? "DAYLIGHT" : "STANDARD";
      line(std::string("BEGIN:") + kind);
      // The start is read on the clock as it stood before the change, as the format asks. A change
      // from +0100 to +0200 at 01:00 UTC is written as 02:00, though the clock then shows 03:00.
      line("DTSTART:" + ReadingText(at, before.secondsEast));
      line("TZOFFSETFROM:" + OffsetValue(before.secondsEast));
      line("TZOFFSETTO:" + OffsetValue(after.secondsEast));
      line("TZNAME:" + CalendarText(OffsetName(after.secondsEast)));
      line(std::string("END:") + kind);
    };
    // The state at the start of the range, with equal offsets before and after. It gives the zone
    // an observance even where the clock never changes, and covers moments before the first
    // change.
    observance(from, start, start);
    for (const Change& c : ChangesOf(clock, from, to)) observance(c.at, c.before, c.after);
    line("END:VTIMEZONE");
  }

  const std::string where = place + ", " + Fixed(o.observerHeightKm * 1000.0, 0) + " m above sea level, on the clock " +
                            clock.Name() + (source.skyline ? ", over the skyline of the place." : ".");
  const std::string method = "Refraction traced through a layered model atmosphere of " +
                             Fixed(o.temperatureK - 273.0, 2) + " \u00B0C and " + Fixed(o.pressureKPa, 2) + " kPa at " +
                             Fixed(o.referenceHeightKm * 1000.0, 0) +
                             " m. Times truncated to the second; the refraction at the horizon scatters by "
                             "0.175\u00B0, a minute or two of a sunrise at middle latitudes.";
  for (const TimetableDay& d : table.days) {
    if (d.skipped) continue;
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", d.year, d.month, d.day);
    for (std::size_t c = 0; c < table.columns.size() && c < d.cells.size(); ++c) {
      const TimetableColumn& column = table.columns[c];
      const TimetableCell& cell = d.cells[c];
      // The code below reads cell.start unchecked and relies on this test. A cell without a start,
      // or in a column of lengths, gives no event.
      if (column.kind == TimetableKind::kLength || !cell.start) continue;
      const auto when = [&](const char* property, const ClockMoment& m) {
        const Instant i = InstantOf(d, m);
        if (m.repeated) {
          // The UTC form ends in Z and must not carry a TZID.
          line(std::string(property) + ":" + UtcText(i.universal));
        } else {
          line(std::string(property) + ";TZID=" + ParameterValue(zoneId) + ":" + i.local);
        }
        return i.universal;
      };
      line("BEGIN:VEVENT");
      char uid[64];
      // The date is the table row's, not the moment's own, so a sunset shortly after midnight
      // keeps the UID of the date it is listed under. The hash stands for place and column
      // together, at a fixed 16 digits.
      std::snprintf(uid, sizeof uid, "%s-%016llx@tarvek", date,
                    static_cast<unsigned long long>(Fnv1a(placeKey + ";" + column.key)));
      line(std::string("UID:") + uid);
      const std::int64_t start = InstantOf(d, *cell.start).universal;
      line("DTSTAMP:" + UtcText(start));
      when("DTSTART", *cell.start);
      if (column.kind == TimetableKind::kSpan && cell.end) when("DTEND", *cell.end);
      std::string summary = column.title;
      // An event of the user's that is not for both halves goes by its own name here; the
      // description still opens with the column's title.
      if (column.event && column.event->half != EventHalf::kBoth) summary = column.event->name;
      line("SUMMARY:" + CalendarText(summary));
      line("LOCATION:" + CalendarText(place));
      // Not passed through CalendarText: the semicolon separates the two numbers and must stay
      // unescaped.
      line("GEO:" + Fixed(latitude, 6) + ";" + Fixed(longitude, 6));
      std::string description = column.title + ": " + ColumnMeaning(column, o) + ".";
      if (column.kind == TimetableKind::kSpan && (cell.startCut || cell.endCut)) {
        description += std::string(" The span ") +
                       (cell.startCut && cell.endCut ? "begins and ends"
                        : cell.startCut              ? "begins"
                                                     : "ends") +
                       " at a culmination, where the sun turns inside the band.";
      }
      // These are real line breaks; CalendarText escapes them below, once for the whole
      // description. Escaping the parts earlier would double the backslashes.
      description += "\n" + where + "\n" + method;
      line("DESCRIPTION:" + CalendarText(description));
      line("CATEGORIES:Sun");
      line("X-TARVEK-MOMENT:" + CalendarText(column.key));
      line("TRANSP:TRANSPARENT");
      line("END:VEVENT");
    }
  }
  line("END:VCALENDAR");
  return out;
}

}  // namespace tarvek
