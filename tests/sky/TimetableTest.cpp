// The publisher's timetable against the tables it stands for, to the bit
// (the year's rows, the day table's twilights and light bands, the user's
// events), and the calendar's text: folding, escaping, a reading the clock
// shows twice written in UTC, and UIDs that stay with the place and the date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExactCompare.h"
#include "report/Inputs.h"
#include "sky/CustomEvents.h"
#include "sky/DayTable.h"
#include "sky/ICalendar.h"
#include "sky/Timetable.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

// The date and hour only fill the form: the tests hand their own days to the table functions.
// Latitude counts north, longitude and zone east, so Place(52, 13, 1) lies near Berlin on UTC+1.
InputFields Place(int latitude, int longitude, int zone) {
  InputFields f;
  f.latitudeDegrees = latitude;
  f.longitudeDegrees = longitude;
  f.zoneHoursEast = zone;
  f.year = 2026;
  f.month = 1;
  f.day = 1;
  f.hour = 12;
  return f;
}

// The assertion on has_value() guards the dereferences below. Being in a helper, it leaves this
// function alone when it fails, and the calling loop goes on to the next cell; the trace then
// tells which column and day was wrong.
void ExpectSame(const Moment& expected, const Moment& actual, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(expected.has_value(), actual.has_value());
  // Two empty moments agree: at 69 N and 78 N the June sun does not set, so neither side has a
  // sunrise to compare.
  if (!expected) return;
  EXPECT_SAME_BITS(expected->computed, actual->computed);
  EXPECT_SAME_BITS(expected->shown, actual->shown);
  EXPECT_EQ(expected->offsetSeconds, actual->offsetSeconds);
}

// A key may stand for several columns: "limit" for a start and an end, each twilight and light
// band for a morning and an evening, "events" for every side the user's events ask for.
const char* const kEveryKey[] = {"limit",        "sunrise", "noon", "sunset", "civil", "nautical",
                                 "astronomical", "golden",  "blue", "length", "events"};

// Every column of every date, from the equator to 78 N, in polar days and
// nights among them: the day table's and the year table's own values.
TEST(Timetable, EveryCellIsTheTablesOwnToTheBit) {
  // The order matters: the checks below find Alot as days[0] and Later as days[1] of the year row.
  // Each asks for one side of the day, so together they add two columns.
  const std::vector<CustomEvent> events = {*ReadCustomEvent("Alot:-16.1:morning").event,
                                           *ReadCustomEvent("Later:horizon:rim:evening:+18").event};
  const std::vector<std::string> keys(std::begin(kEveryKey), std::end(kEveryKey));
  for (const InputFields& f : {Place(52, 13, 1), Place(0, 30, 2), Place(69, 19, 1), Place(78, 15, 1)}) {
    SCOPED_TRACE(f.latitudeDegrees);
    const Observation o = ObservationOf(f);
    const CClockChoice clock = ProgramClockOf(f);
    const TimetableChoice choice = ChooseColumns(keys, events);
    ASSERT_TRUE(choice.unknown.empty());
    // Two for the limit, three for sunrise, noon and sunset, two for each of the five twilights
    // and bands, one for the length and two for the events: 18 in all.
    ASSERT_EQ(choice.columns.size(), 2u + 3u + 2u * 5u + 1u + 2u);
    // Both ends count, hence seven days. They must stay within 2026, since the rows they are
    // compared with cover that year.
    const CivilDay from{2026, 6, 18}, to{2026, 6, 24};
    const Timetable table = ComputeTimetable(o, clock, from, to, choice.columns);
    ASSERT_EQ(table.days.size(), 7u);
    const std::vector<YearRow> rows = ComputeYearTable(o, clock, 2026, nullptr, {}, nullptr, &events);
    for (const TimetableDay& day : table.days) {
      const DayTable t = ComputeDayTable(o, clock, day.year, day.month, day.day, nullptr, &events);
      // Rows start at 1 January, so the index is the number of days since then: 18 June is row
      // 168.
      const YearRow& r = rows[static_cast<std::size_t>(CivilDay{day.year, day.month, day.day}.DayNumber() -
                                                       CivilDay{2026, 1, 1}.DayNumber())];
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::string& key = table.columns[c].key;
        const TimetableCell& cell = day.cells[c];
        const std::string what = key + " on " + std::to_string(day.day);
        // A band fills both ends of its cell, and the flags for a cut start or end must match as
        // well as the moments.
        const auto band = [&](const LightBand& b, bool morning) {
          const BandSpan& s = morning ? b.refracted.morning : b.refracted.evening;
          ExpectSame(s.start, cell.start, what);
          ExpectSame(s.end, cell.end, what);
          EXPECT_EQ(s.startCut, cell.startCut) << what;
          EXPECT_EQ(s.endCut, cell.endCut) << what;
        };
        if (key == "twilight_start") ExpectSame(r.twilightStart[1], cell.start, what);
        if (key == "twilight_end") ExpectSame(r.twilightEnd[1], cell.start, what);
        if (key == "sunrise") ExpectSame(t.refracted.sunrise, cell.start, what);
        if (key == "sunset") ExpectSame(t.refracted.sunset, cell.start, what);
        if (key == "noon") ExpectSame(t.solarNoon, cell.start, what);
        if (key == "civil_dawn") ExpectSame(t.twilight[0].refracted.morning, cell.start, what);
        if (key == "nautical_dusk") ExpectSame(t.twilight[1].refracted.evening, cell.start, what);
        if (key == "astronomical_dawn") ExpectSame(t.twilight[2].refracted.morning, cell.start, what);
        if (key == "golden_morning") band(t.goldenHour, true);
        if (key == "blue_evening") band(t.blueHour, false);
        if (key == "Alot morning") ExpectSame(r.custom->days[0].morning.moment, cell.start, what);
        if (key == "Later evening") ExpectSame(r.custom->days[1].evening.moment, cell.start, what);
        if (key == "length") {
          // Checked before the dereference on the next line; a failure here ends the whole test,
          // unlike one inside ExpectSame.
          ASSERT_TRUE(cell.lengthDays) << what;
          EXPECT_SAME_BITS(r.dayLength[1], *cell.lengthDays);
        }
      }
    }
  }
}

TEST(Timetable, KeysChooseTheirColumnsOnceAndNameTheUnknown) {
  const std::vector<CustomEvent> events = {*ReadCustomEvent("Tzeit:-8.5:evening").event,
                                           *ReadCustomEvent("Photo:6").event};
  // The second "sunrise" adds nothing, "Photo" without a side gives both of its columns, and
  // "events" finds every event column already chosen. "Tzeit morning" is unknown because that
  // event was read for the evening alone. Columns keep the order in which they were first asked
  // for.
  const TimetableChoice c = ChooseColumns(
      {"sunrise", "Photo", "sunrise", "Tzeit evening", "Tzeit morning", "civil_dusk", "moonrise", "events"}, events);
  std::vector<std::string> keys;
  for (const TimetableColumn& column : c.columns) keys.push_back(column.key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"sunrise", "Photo morning", "Photo evening", "Tzeit evening", "civil_dusk"}));
  EXPECT_EQ(c.unknown, (std::vector<std::string>{"Tzeit morning", "moonrise"}));
}

TEST(ICalendarText, FoldsAt75OctetsNeverInsideACharacterAndEscapes) {
  std::string line = "DESCRIPTION:";
  // 12 octets and 40 times 6 make 252, enough for several folds. A full first part ends between
  // characters (12 + 63), but 74 octets more would cut a minus sign after its second octet, so the
  // fold has to step back.
  for (int i = 0; i < 40; ++i) line += "a\u00B0\u2212";  // 1, 2 and 3 octets
  const std::string folded = FoldedLine(line);
  std::string unfolded;
  for (std::size_t at = 0, next; at < folded.size(); at = next + 2) {
    next = folded.find("\r\n", at);
    ASSERT_NE(next, std::string::npos);
    std::string part = folded.substr(at, next - at);
    // Measured before the leading space is removed, because that space counts towards the 75
    // octets; the line break does not.
    EXPECT_LE(part.size(), 75u);
    if (at > 0) {
      ASSERT_EQ(part[0], ' ');
      part.erase(0, 1);
    }
    ASSERT_FALSE(part.empty());
    // In UTF-8 the octets after a character's first have the form 10xxxxxx, which this mask
    // singles out.
    EXPECT_NE(static_cast<unsigned char>(part[0]) & 0xC0, 0x80) << "a part begins inside a character";
    unfolded += part;
  }
  EXPECT_EQ(unfolded, line);
  EXPECT_EQ(FoldedLine("SHORT"), "SHORT\r\n");
  // The line feed becomes a backslash and an n, while the carriage return vanishes.
  EXPECT_EQ(CalendarText("a,b;c\\d\ne\r"), "a\\,b\\;c\\\\d\\ne");
}

// The night summer time ends in Berlin, 02:00 to 03:00 comes twice: an event
// at such a reading is written in UTC, every other on the zone's clock; the
// UIDs are the same in other air and differ for another place.
TEST(ICalendarText, ARepeatedReadingIsWrittenInUtcAndUidsFollowPlaceAndDate) {
  const InputFields f = Place(52, 13, 1);
  const CClockChoice berlin = CClockChoice::Named("Europe/Berlin");
  const std::vector<CustomEvent> events = {*ReadCustomEvent("Night:horizon:rim:evening:+600").event};
  const auto calendar = [&](const InputFields& fields) {
    const Observation o = ObservationOf(fields);
    const Timetable t = ComputeTimetable(o, berlin, CivilDay{2026, 10, 23}, CivilDay{2026, 10, 25},
                                         ChooseColumns({"sunrise", "events"}, events).columns);
    return TimetableICalendar(t, o, berlin, CalendarSource{});
  };
  const std::string ics = calendar(f);
  EXPECT_NE(ics.find("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"), std::string::npos);
  EXPECT_NE(ics.find("TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"), std::string::npos) << ics;
  // Sunset on the 24th (17:55 summer time) and ten hours on: 02:55 on the
  // 25th in standard time, the second 02:55 of the night, 01:55 in UTC.
  std::string dtstart;
  // The UID carries the date of the timetable's day, the 24th, although the event itself falls on
  // the 25th.
  for (std::size_t at = 0; (at = ics.find("BEGIN:VEVENT\r\nUID:20261024-", at)) != std::string::npos; ++at) {
    const std::string event = ics.substr(at, ics.find("END:VEVENT", at) - at);
    if (event.find("X-TARVEK-MOMENT:Night evening") == std::string::npos) continue;
    const std::size_t start = event.find("\r\nDTSTART") + 2;
    dtstart = event.substr(start, event.find("\r\n", start) - start);
  }
  // A test for the prefix: any minute from 01:50 to 01:59 passes, so the sunset need not be known
  // to the minute.
  EXPECT_EQ(dtstart.rfind("DTSTART:20261025T015", 0), 0u) << dtstart;
  EXPECT_EQ(dtstart.back(), 'Z') << dtstart;
  // DTSTART of an event: on the zone's clock, or in UTC ("Z"); those of the
  // VTIMEZONE are neither.
  std::size_t utc = 0, local = 0;
  for (std::size_t at = 0; (at = ics.find("\r\nDTSTART", at)) != std::string::npos; ++at) {
    const std::string l = ics.substr(at + 2, ics.find("\r\n", at + 2) - at - 2);
    // "DTSTART" has 7 characters, so a zone parameter begins at position 7.
    if (l.compare(7, 6, ";TZID=") == 0) ++local;
    if (l.back() == 'Z') ++utc;
  }
  // Three days with a sunrise and a Night evening each make six events, one in UTC and five on the
  // zone's clock.
  EXPECT_EQ(utc, 1u) << ics;
  EXPECT_EQ(local, 5u);
  InputFields warm = f;
  warm.temperatureText = "30.0";
  const std::string other = calendar(warm);
  InputFields east = f;
  east.longitudeDegrees = 14;
  const std::string moved = calendar(east);
  const auto uids = [](const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = 0; (at = text.find("\r\nUID:", at)) != std::string::npos; ++at) {
      // Skips the six characters of the line break and "UID:"; the search for the end starts past
      // that first break, or it would find it again.
      found.push_back(text.substr(at + 6, text.find("\r\n", at + 2) - at - 6));
    }
    return found;
  };
  EXPECT_EQ(uids(other), uids(ics));
  // Shows that the warmer air did change the calendar; without this the equal UIDs would prove
  // nothing.
  EXPECT_NE(other, ics);
  // Equal counts are needed before the loop indexes both lists by the same position.
  ASSERT_EQ(uids(moved).size(), uids(ics).size());
  for (std::size_t i = 0; i < uids(ics).size(); ++i) EXPECT_NE(uids(moved)[i], uids(ics)[i]);
}

}  // namespace
}  // namespace tarvek
