// The clock of the report, the day and the year: the program's own whole-hour zone
// with its summer-time rule, or a real time zone from the system's zone
// database (an IANA name such as Europe/Berlin or Asia/Kolkata).
//
// Every moment of a day is an instant; it is shown in the clock's offset in
// force at that instant. A day is computed in one whole-hour zone, the one at
// or just west of the offset at the date's local noon (Asia/Kolkata, +5:30, is
// computed in +5): the sun's position depends on the universal time alone, so
// a moment is the same instant whatever zone it is computed in, and only its
// reading is shifted by the rest of the offset (+30 min) and by any change of
// the clock between noon and the moment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zones/ProgramClock.h"
#include "zones/Zones.h"

namespace tarvek {

// How one date is computed: the whole-hour zone of its computation and what
// the clock shows at the date's local noon.
struct DateClock {
  std::int32_t zoneCorrection = 0;  // whole hours, local clock of the computation to UT
  double shiftDays = 0.0;           // add to a computed moment to get the shown clock at noon, days, in [0, 1/24)
  double offsetHours = 0.0;         // the shown clock minus universal time at noon, hours
  std::int32_t offsetSeconds = 0;   // the same in seconds
  bool summerTime = false;          // daylight saving in force at noon
};

class CClockChoice {
 public:
  // The program's own clock: GMT+ hours (east of Greenwich) and, with the box
  // checked, its calendar rule for summer time, on whole local dates (south of
  // the equator the other half of the year).
  static CClockChoice Program(int hoursEast, bool daylightSaving, double latitudeRad);
  // A zone of the system's database. Throws std::runtime_error with a
  // readable message for a name the database does not know or cannot read.
  static CClockChoice Named(const std::string& name);
  // A zone of the database kept on its standard time all year (the standard
  // offset of the given year, minutes east): "Australia/Adelaide standard
  // time". Throws as Named does.
  static CClockChoice StandardTimeOf(const std::string& name, int year);

  // The clock of a date: its whole-hour zone and its reading at local noon.
  DateClock For(int year, int month, int day) const;
  // The offset in force at a universal instant (seconds since 1970).
  ZoneOffset At(std::int64_t universalSeconds) const { return m_rules(universalSeconds); }
  const ZoneRules& Rules() const { return m_rules; }
  // The instant at which a local date begins: its first reading at or after
  // 00:00 (seconds since 1970, universal). A date the clock skips begins where
  // the next one does.
  std::int64_t DateStart(int year, int month, int day) const;

  // "Europe/Berlin", or "GMT+1" / "GMT+1 with summer time" for the program's.
  const std::string& Name() const { return m_name; }
  // A clock of the zone database (also on its standard time all year), not
  // the program's own.
  bool IsNamed() const { return !m_program; }
  // The zone of the database it follows, empty for the program's clock.
  const std::string& Zone() const { return m_zone; }
  // Whether it follows the zone's summer time (false on its standard time all
  // year, and for the program's clock without the box).
  bool FollowsSummerTime() const { return m_followsSummer; }

  // The clock in words with the offset in force at an instant, for the line
  // that names the clock in use: "Europe/Helsinki: UTC+3, summer time",
  // "the program's summer-time rule: UTC+3 on this date (last Sunday of March
  // to the day before the last Sunday of September)".
  std::string Describe(std::int64_t universalSeconds) const;

 private:
  ZoneRules m_rules;
  bool m_program = true;
  int m_hoursEast = 0;
  bool m_daylightSaving = false;
  double m_latitude = 0.0;
  std::string m_name;
  std::string m_zone;
  bool m_followsSummer = false;
};

}  // namespace tarvek
