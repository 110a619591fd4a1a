// The places of an atlas: a CSV file (RFC 4180, UTF-8) with a header row that
// names its columns, in any order and case:
//
//   name       the place's name, its key in the output: not empty, no control
//              character, at most 200 bytes, each name once
//   latitude   decimal degrees, north positive, -90 to 90 ("60.1699")
//   longitude  decimal degrees, east positive, -180 to 180
//   height     the observer's height above sea level, metres, 0 to 35000
//              (over tiles: the eye's, which must not lie below the terrain)
//   zone       a time zone of the system's database (Europe/Helsinki)
//   skyline    optional: a skyline profile (the plain form or PVGIS's)
//   tiles      optional: elevation model tiles, paths separated by ";"
//
// A row gives a skyline or tiles or neither, never both. Paths are relative
// to the CSV file's folder (or absolute) and are only read: a cell is data,
// never a command. Numbers take the decimal grammar of the command line's
// options: a sign, digits, a "." and digits, nothing else. Columns of other
// names are ignored (and named once). Empty lines are skipped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarvek {

struct AtlasPlace {
  std::size_t line = 0;  // where its record begins in the file, from 1
  std::string name;
  double latitude = 0.0, longitude = 0.0;  // decimal degrees
  double heightMetres = 0.0;
  std::string zone;
  std::string skyline;             // a profile's path, or empty
  std::vector<std::string> tiles;  // the tiles' paths, or none
};

// A row that cannot be a place: its line, its name where it has one, and why.
struct AtlasRefusal {
  std::size_t line = 0;
  std::string name;
  std::string why;
};

using AtlasRecord = std::variant<AtlasPlace, AtlasRefusal>;

struct AtlasPlaces {
  bool read = false;
  std::string why;                   // where not read: the file, its size, its header or its CSV
  std::vector<std::string> ignored;  // the header's columns of other names
  bool skylineColumns = false;       // the header names a skyline or a tiles column
  std::vector<AtlasRecord> records;  // every data record in the file's order
};

// The largest places file read: some million places.
inline constexpr std::size_t kMaxPlacesFileBytes = 64u << 20;

// Reads and checks the places file. Each record is a place or a refusal; the
// file as a whole is refused (read false) where it cannot be read, is larger
// than kMaxPlacesFileBytes, is not CSV, or its header lacks a column.
AtlasPlaces ReadAtlasPlaces(const std::string& path);

// The same from the file's text, its relative paths taken from folder.
AtlasPlaces ParseAtlasPlaces(const std::string& text, const std::string& folder);

}  // namespace tarvek
