// One place of an atlas computed: its table for the days asked, written as
// the atlas writes it. Each place is computed exactly as tarvek-cli computes
// the year for one place given by its options,
//
//   tarvek-cli --lat LAT --lon LON --height H --tz ZONE --year YYYY
//              [--skyline PROFILE | --dem TILE...] [the air's options]
//
// (the latitude and longitude rounded to the second, the checks of
// Calculate, the zone's clock), so that its rows are that output's rows to
// the byte: in the CSV each row is the year CSV's row after two fields, the
// place's name and its zone; in JSON Lines each object is the year's object
// with "place" first.
#pragma once

#include <string>

#include "atlas/AtlasPlaces.h"
#include "report/SettingsValues.h"
#include "zones/Calendar.h"

namespace tarvek {

struct AtlasDays {
  SettingsValues base;  // the values that are no place's: the horizon angle, the twilight limit, the air
  CivilDay first;       // the first day of the table
  int days = 0;         // how many
  bool json = false;    // JSON Lines instead of CSV
  bool visibleColumns =
      false;  // the CSV has the columns of the visible events (the places file names a skyline or tiles)
};

struct PlaceRows {
  std::string text;     // the rows, each with its line end
  std::string refused;  // where empty: why the place cannot be computed
};

// The CSV's header row: place, zone, then the year's columns by their keys
// (a moment's zone is in each cell's offset and in the zone column). JSON
// Lines have none: empty.
std::string AtlasHeader(const AtlasDays& days);

// The place's rows, or why it is refused (an unknown zone, a check of
// Calculate, a skyline or a tile that cannot be read, the eye below the
// terrain). Throws only what the system throws (no memory left).
PlaceRows ComputePlaceRows(const AtlasPlace& place, const AtlasDays& days);

}  // namespace tarvek
