// Soundings as people have them, read into the levels a measured air is made
// from (atmosphere/MeasuredAir.h):
//  - the University of Wyoming's text listing (TEXT:LIST): a title line,
//    dashed lines around the columns' names (PRES HGHT TEMP DWPT RELH ...)
//    and units (hPa m C C % ...), then one level a line in fields of seven
//    characters, a blank field a value not given, then "Station information
//    and sounding indices";
//  - IGRA version 2 data files of NOAA's Integrated Global Radiosonde
//    Archive: for each sounding a header line ("#", the station's 11
//    characters, year, month, day, hour, release time, the number of levels,
//    ...) and then its levels in fixed columns: pressure in Pa, geopotential
//    height in m, temperature and dew-point depression in tenths of a degree
//    Celsius, relative humidity in tenths of a percent, -9999 not given and
//    -8888 removed by the archive's checks;
//  - WMO TEMP reports in BUFR (the template of high-resolution soundings,
//    TM309052, and the older ones that give geopotentialHeight), read by the
//    BUFR reader module through ecCodes, which the program loads only when
//    it opens one (sounding/BufrFile.h);
//  - a plain CSV: a line of column names, height_m, pressure_hpa,
//    temperature_c and optionally dew_point_c or relative_humidity_percent,
//    in any order, then one level a line; '#' begins a comment line.
// The form is told from the content, never from the file's name. Every
// file is read whole through ReadUserFile (files/UserFile.h), at most
// kMostSoundingBytes, never from a FIFO or a device.
//
// A file that holds several soundings (an IGRA file holds a station's
// years, a BUFR file may hold several messages) gives the one launched
// nearest the moment asked for; without one, the last. They must follow
// each other in time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "atmosphere/MeasuredAir.h"

namespace tarvek {

// A file or a text that holds no sounding Tarvek can read: the message names
// the line (or the message and the level) and what it must hold.
class CSoundingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A sounding file is read only up to this size: a year of a station's IGRA
// soundings is some 20 MB, a high-resolution BUFR sounding a megabyte.
inline constexpr std::size_t kMostSoundingBytes = std::size_t{64} << 20;

enum class SoundingForm { kWyoming, kIgra, kBufr, kCsv };

struct Sounding {
  SoundingForm form = SoundingForm::kCsv;
  std::string station;                 // as the file names it, or empty
  std::optional<std::int64_t> launch;  // seconds since 1970-01-01 00:00 UT, where the file says
  double latitudeDeg = kNotGiven, longitudeDeg = kNotGiven;
  std::string placeWord = "line";  // what a level's place counts: "line", or "level" in a BUFR message
  std::vector<SoundingLevel> levels;
};

// The form's name as the output shows it.
const char* SoundingFormName(SoundingForm form);

// The sounding a file holds, launched nearest `near` (seconds since 1970 UT)
// where it holds several. Throws CSoundingError with a message that names the
// file.
Sounding ReadSoundingFile(const std::string& path, std::optional<std::int64_t> near = std::nullopt);

// The same from the file's bytes; the messages name no file.
Sounding ParseSounding(std::string_view bytes, std::optional<std::int64_t> near = std::nullopt);
// The same with the BUFR messages decoded by a decoder of the caller's (the
// fuzzer's, built with the decoder's code in place of the module).
using BufrDecoder = std::vector<Sounding> (*)(std::string_view bytes);
Sounding ParseSoundingWith(std::string_view bytes, std::optional<std::int64_t> near, BufrDecoder decode);

// The readers of the forms, each of a whole file's text (BUFR: its bytes).
Sounding ParseWyomingText(std::string_view text);
std::vector<Sounding> ParseIgraText(std::string_view text);
Sounding ParseCsvSounding(std::string_view text);
std::vector<Sounding> ParseBufrSoundings(std::string_view bytes);
struct BufrSounding;
// The soundings of decoded BUFR messages, in the units of the levels.
std::vector<Sounding> SoundingsOfBufr(const std::vector<BufrSounding>& decoded);

// Whether the bytes hold BUFR messages whose sections add up, each message's
// fault said otherwise (a damaged message is refused before any decoder
// sees it). Throws CSoundingError.
void CheckBufrStructure(std::string_view bytes);

// The measured air of a sounding. Throws CSoundingError with the air's
// message (atmosphere/MeasuredAir.h).
CMeasuredAir AirOf(const Sounding& sounding);

}  // namespace tarvek
