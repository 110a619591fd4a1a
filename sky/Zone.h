// The clock of the day and the year views: the program's own whole-hour zone
// with its summer-time rule, or a real time zone from the system's zone
// database (an IANA name such as Europe/Berlin or Asia/Kolkata).
//
// The calculation knows only whole-hour zone corrections. A date in a zone
// whose offset is not a whole number of hours (Asia/Kolkata, +5:30) is computed
// in the whole-hour zone just west of it (+5) and its moments are then shifted
// by the remaining part of an hour (+30 min): the sun's position depends on the
// universal time alone, so the shifted moments are the same instants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "astro/TimeZone.h"

namespace date {
class time_zone;
}

namespace tarvek {

struct InputFields;

// How one date is computed and shown.
struct DateClock {
  std::int32_t zoneCorrection = 0;  // whole hours, local clock of the computation to UT
  double shiftDays = 0.0;           // add to a computed moment to get the shown clock, days, in [0, 1/24)
  double offsetHours = 0.0;         // the shown clock minus universal time, hours
  bool summerTime = false;          // daylight saving in force on the date
};

class CClockChoice {
 public:
  // The program's own clock: the inputs' "GMT+" hours and, with the box
  // checked, its calendar rule for summer time.
  static CClockChoice Program(const InputFields& fields);
  // A zone of the system's database. Throws std::runtime_error with a
  // readable message for a name the database does not know.
  static CClockChoice Named(const std::string& name);

  // The clock of a date. A real zone takes the offset in force at local noon
  // of the date; a switch of summer time in the night moves the moments of
  // that night by the hour it changes.
  DateClock For(int year, int month, int day) const;

  // "Europe/Berlin", or "GMT+1" / "GMT+1 with summer time" for the program's.
  const std::string& Name() const { return m_name; }
  bool IsNamed() const { return m_zone != nullptr; }

 private:
  const date::time_zone* m_zone = nullptr;
  int m_hoursEast = 0;
  bool m_daylightSaving = false;
  double m_latitude = 0.0;
  std::string m_name;
};

// The rules of a zone of the system's database, by its name, for every
// instant: past the last change that the database lists, the zone's lasting
// rule (summer time every year by its weekday rule) goes on. Throws
// std::runtime_error with a readable message for a name the database does not
// know.
ZoneRules NamedZoneRules(const std::string& name);

// Every name of the system's zone database, sorted.
std::vector<std::string> ZoneNames();

}  // namespace tarvek
