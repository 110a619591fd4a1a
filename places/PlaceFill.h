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

// For a place (zone not empty; name for the note) or for bare coordinates
// (zone empty), in the given year.
PlaceFill FillFor(double latitude, double longitude, const std::string& zone, const std::string& name, int year);

}  // namespace tarvek::places
