// What the GMT+ field and the summer-time box need to know of an IANA zone in
// a given year, from the system's time-zone database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvek {

struct ZoneFacts {
  int standardMinutes = 0;    // standard (winter) time, minutes east of Greenwich
  bool summerTime = false;    // clocks go forward for part of the year
  bool shortSetBack = false;  // clocks go back for a few weeks (Ramadan)
};

// The zone's facts for the year; nothing when the database has no such zone.
// A year with one offset has no summer time. With two, the lower is the
// standard time and the higher summer time, except when the lower one lasts
// less than 60 days: then the clocks are put back for a short time and the
// higher offset is the standard one.
std::optional<ZoneFacts> FactsOfZone(std::string_view zone, int year);

// What goes into the GMT+ field, whose values are whole hours from -12 to 12.
struct GmtField {
  int hours = 0;           // the whole hour at or west of the standard offset
  int addMinutes = 0;      // what the clocks of the place are ahead of it (0 to 59)
  bool dayBehind = false;  // the offset is beyond +12: the field holds it less 24 hours
};
GmtField GmtFieldFor(int standardMinutes);

// The plain-words note for a zone that the field cannot hold exactly, for the
// place named (empty when the field holds the zone's standard time exactly).
std::string GmtFieldNote(const std::string& placeName, int standardMinutes);

// The GMT+ field's whole hours for a zone's standard time (minutes east) at a
// longitude (degrees, east positive): the whole hour at or west of it, or the
// same clock a day earlier or later (24 hours less or more) where that lies
// nearer the longitude's own hours (east longitude / 15, truncated), within
// -12 to 12.
int FieldHoursFor(int standardMinutes, double longitude);

}  // namespace tarvek
