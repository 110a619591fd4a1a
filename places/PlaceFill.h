// What a picked place or pasted coordinates put into the main fields.
#pragma once

#include <string>

#include "places/Coordinates.h"

namespace tarvek::places {

struct PlaceFill {
  DmsFields latitude, longitude;
  bool fillsZone = false;  // a place: GMT+ and summer time are filled too
  int gmtHours = 0;        // whole hours, -12 to 12
  bool summerTime = false;
  std::string note;       // plain words when GMT+ cannot hold the zone exactly
  std::string zoneError;  // the zone is not in the system's database
};

// The GMT+ field's whole hours for a zone's standard time (minutes east) at a
// longitude: the whole hour at or below it, or the same clock a day earlier or
// later (24 hours less or more) where that lies nearer the longitude's own
// hours (east longitude / 15, truncated), within -12 to 12.
int FieldHoursFor(int standardMinutes, double longitude);

// For a place (zone not empty; name for the note) or for bare coordinates
// (zone empty), in the given year.
PlaceFill FillFor(double latitude, double longitude, const std::string& zone, const std::string& name, int year);

}  // namespace tarvek::places
