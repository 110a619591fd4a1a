// Coordinates as people copy them from maps, and the degrees, minutes and
// seconds of the fields.
#pragma once

#include <string>
#include <string_view>

namespace tarvek::places {

// The three whole numbers of a latitude or longitude field, rounded to the
// nearest second; south and west negative, with the sign on every part that is
// not zero (-33.8688 is -33 -52 -8).
struct DmsFields {
  int degrees = 0, minutes = 0, seconds = 0;
  friend bool operator==(const DmsFields&, const DmsFields&) = default;
};
DmsFields ToFields(double degrees);

struct CoordinateParse {
  bool ok = false;
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
  std::string message;     // why the text was refused
};

// Reads a latitude and a longitude:
//   "60.1699, 24.9384" and "-33.8688 151.2093" (latitude first);
//   "60.1699 N 24.9384 E", "0.12W, 51.5N" (letters say which is which);
//   "60°10'12\"N 24°56'18\"E" with ° º ' ′ ’ " ″ ” or two apostrophes;
//   "N 48° 51.400' E 002° 21.133'" (degrees and decimal minutes);
//   "+48.8566+002.3522/" and "+484824+0022108/" (ISO 6709);
//   "60,1699; 24,9384" (decimal commas, only with a semicolon between).
// Refused with a message: a single number, a text that is no coordinates, a
// latitude beyond 90 or a longitude beyond 180 degrees, minutes or seconds of
// 60 or more, two latitudes or two longitudes, a sign together with a letter
// N, S, E or W ("N -45", "+45 S"), a number of more than 309 digits, bytes that
// are not UTF-8 (overlong forms such as 0xC0 0xB2 included), numbers without
// letters, marks or separators that could be split in more than one way
// ("60 10 12 24 56 18"), and a comma between digits that reads both as a
// separator and as a decimal comma ("45,5 10").
// One pass over the text, no recursion: a 32,767-character paste is answered
// at once.
CoordinateParse ParseCoordinates(std::string_view text);

// True when the text reads as an attempt at coordinates rather than a name:
// it has a digit, and no word of two or more letters.
bool LooksLikeCoordinates(std::string_view text);

// "60°10′12″ N, 24°56′18″ E": the fields' values as a map shows them.
std::string CoordinatesText(double latitude, double longitude);

}  // namespace tarvek::places
