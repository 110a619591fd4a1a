// A timetable as an iCalendar file (RFC 5545) that calendar programs import:
// one event a date for each chosen moment, one for each span of a light band.
//
// - Each moment is written at its instant, truncated to the second as the
//   CSV truncates it: its local reading with the TZID of the place's clock,
//   which the file defines in a VTIMEZONE of its own, made from the same
//   clock the table reads (every change of its offset within the range, and
//   the offset in force before it). A named zone of the database keeps its
//   name as TZID (Europe/Oslo), so that a program that knows the zone shows
//   the place's own clock; any other clock is "Tarvek " and its name. A
//   reading that comes twice in a night the clock goes back is written in UTC
//   instead, since a local reading names the first of the two.
// - An event has no length (DTSTART alone); a light band's span has its end.
//   Every event is transparent: it does not make the time busy.
// - The UID is made from the date, the place (latitude and longitude to a
//   millionth of a degree) and the column's key, so that the same place's
//   calendar imported again updates its events instead of doubling them.
//   DTSTAMP, which the standard asks of every event, is the moment's own
//   instant (the span's start): the file depends on nothing but its inputs.
// - SUMMARY is the column's title, LOCATION the place, GEO its coordinates,
//   and DESCRIPTION what the moment is, the place, its clock and the method.
// - Lines end in CRLF and are folded at 75 octets, never inside a character.
#pragma once

#include <string>
#include <vector>

#include "astro/Observation.h"
#include "sky/Timetable.h"
#include "zones/ClockChoice.h"

namespace tarvek {

struct CalendarSource {
  std::string product = "Tarvek";  // the program and its edition, for PRODID
  std::string placeName;           // empty: the coordinates name the place
  bool skyline = false;            // the visible events are seen over a skyline
};

std::string TimetableICalendar(const Timetable& table, const Observation& observation, const CClockChoice& clock,
                               const CalendarSource& source);

// The whole calendar of a range of dates in one call (for the window's "Save
// as calendar..." and --ics): the moments of the keys (ChooseColumns; empty:
// CalendarKeys()) and the user's events, computed and written. A key that
// names nothing is left out.
std::string CalendarOf(const Observation& observation, const CClockChoice& clock, const CivilDay& from,
                       const CivilDay& to, const std::vector<std::string>& keys, const std::vector<CustomEvent>& events,
                       const VisibleSkyline* skyline, const CalendarSource& source);

// The TZID the file gives the clock.
std::string CalendarZoneId(const CClockChoice& clock);

// A line folded as the file folds it (CRLF after each part, a blank before
// every part after the first).
std::string FoldedLine(const std::string& line);

// A text escaped as an iCalendar TEXT value: "\\", ";", "," and line breaks.
std::string CalendarText(const std::string& text);

}  // namespace tarvek
