// IGRA version 2 data files: each sounding a header line and its levels, in
// fixed columns (the archive's "igra2-data-format.txt").
#include <cmath>

#include "sounding/Sounding.h"
#include "sounding/TextLines.h"

namespace tarvek {

namespace {

using sounding::At;
using sounding::Line;

// The columns, 0-based start and width.
struct Span {
  // Counted from 0, while the names shown in messages count from 1 as the archive does: start 13
  // and width 4 are columns 14-17.
  std::size_t start, width;
  const char* name;
};
constexpr Span kYear{13, 4, "YEAR (columns 14-17)"};
constexpr Span kMonth{18, 2, "MONTH (columns 19-20)"};
constexpr Span kDay{21, 2, "DAY (columns 22-23)"};
constexpr Span kHour{24, 2, "HOUR (columns 25-26)"};
constexpr Span kRelease{27, 4, "RELTIME (columns 28-31)"};
constexpr Span kLevels{32, 4, "NUMLEV (columns 33-36)"};
constexpr Span kLatitude{55, 7, "LAT (columns 56-62)"};
constexpr Span kLongitude{63, 8, "LON (columns 64-71)"};
// The end of the last header field, LON: 63 + 8 = 71. A header of this length can be cut into all
// its fields.
constexpr std::size_t kHeaderLength = 71;

constexpr Span kElapsed{3, 5, "ETIME (columns 4-8)"};
constexpr Span kPressure{9, 6, "PRESS (columns 10-15)"};
constexpr Span kHeight{16, 5, "GPH (columns 17-21)"};
constexpr Span kTemperature{22, 5, "TEMP (columns 23-27)"};
constexpr Span kHumidity{28, 5, "RH (columns 29-33)"};
constexpr Span kDepression{34, 5, "DPDP (columns 35-39)"};
// Each flag stands directly behind its value: PRESS starts at 9 and is 6 wide, so its flag is at
// 15.
constexpr std::size_t kPressureFlag = 15, kHeightFlag = 21, kTemperatureFlag = 27;
constexpr std::size_t kLevelLength = 51;

// Not given, and removed by the archive's checks.
constexpr long kMissing = -9999;
constexpr long kRemoved = -8888;

// The line must be long enough for the span, as substr throws its own exception when the start
// lies beyond the end. ParseIgraText and LevelOf check the length before the first call.
long Number(const Line& line, const Span& span) {
  const std::optional<long> value = sounding::WholeNumber(line.text.substr(span.start, span.width));
  if (!value) {
    throw CSoundingError(At(line) + span.name + " must hold a whole number, not " +
                         sounding::Quoted(line.text.substr(span.start, span.width)));
  }
  return *value;
}

// A value, or kNotGiven for -9999 and -8888, times a scale.
double Value(const Line& line, const Span& span, double scale) {
  // The two markers are compared as whole numbers before scaling; otherwise -9999 in tenths would
  // pass as a temperature of -999.9.
  const long v = Number(line, span);
  return v == kMissing || v == kRemoved ? kNotGiven : static_cast<double>(v) * scale;
}

void CheckFlag(const Line& line, std::size_t at, const char* name) {
  const char c = line.text[at];
  if (c != ' ' && c != 'A' && c != 'B') {
    throw CSoundingError(At(line) + "the flag " + name + " (column " + std::to_string(at + 1) +
                         ") must be blank, A or B, not " + sounding::Quoted(line.text.substr(at, 1)));
  }
}

// The length is checked first because the characters and spans below are read at fixed places. A
// wrong level type or flag is an error too: it is a sign that the columns have shifted.
SoundingLevel LevelOf(const Line& line) {
  if (line.text.size() < kLevelLength) {
    throw CSoundingError(At(line) +
                         "a level of an IGRA 2 sounding must be 51 characters long, its values in "
                         "fixed columns; this one has " +
                         std::to_string(line.text.size()));
  }
  const char type1 = line.text[0], type2 = line.text[1];
  if ((type1 < '1' || type1 > '3') || (type2 < '0' || type2 > '2') || line.text[2] != ' ') {
    throw CSoundingError(At(line) +
                         "a level must begin with its two level types (1 to 3, then 0 to 2) and a "
                         "blank, not " +
                         sounding::Quoted(line.text.substr(0, 3)));
  }
  CheckFlag(line, kPressureFlag, "PFLAG");
  CheckFlag(line, kHeightFlag, "ZFLAG");
  CheckFlag(line, kTemperatureFlag, "TFLAG");
  SoundingLevel level;
  level.place = line.number;
  const long elapsed = Number(line, kElapsed);
  if (elapsed != kMissing && elapsed != kRemoved) {
    // MMMSS: minutes and seconds.
    if (elapsed < 0 || elapsed % 100 >= 60) {
      throw CSoundingError(At(line) + "ETIME (columns 4-8) must be minutes and seconds, MMMSS, not " +
                           std::to_string(elapsed));
    }
    const long minutes = elapsed / 100;
    const long seconds = elapsed % 100;
    level.elapsedS = static_cast<double>(minutes * 60 + seconds);
  }
  // PRESS is in Pa and the field in hPa, so 85000 becomes 850. TEMP, DPDP and RH are in tenths.
  level.pressureHPa = Value(line, kPressure, 0.01);
  level.heightM = Value(line, kHeight, 1.0);
  level.temperatureC = Value(line, kTemperature, 0.1);
  const double depression = Value(line, kDepression, 0.1);
  // The dew point depression is preferred: TEMP 152 and DPDP 31 give 15.2 - 3.1 = 12.1 degrees C.
  // Humidity is read only when that difference cannot be formed, so one level does not carry both.
  if (!std::isnan(depression) && !std::isnan(level.temperatureC)) {
    level.dewPointC = level.temperatureC - depression;
  } else {
    level.humidityPercent = Value(line, kHumidity, 0.1);
  }
  return level;
}

}  // namespace

// Alternates between a header and the number of levels it announces, with i at the next unread
// line. The first fault ends the reading of the whole file; a result has at least one sounding.
std::vector<Sounding> ParseIgraText(std::string_view text) {
  const std::vector<Line> lines = sounding::LinesOf(text);
  std::vector<Sounding> soundings;
  long long lastNominal = 0;
  std::size_t i = 0;
  while (i < lines.size()) {
    const Line& head = lines[i];
    // Only a blank very last line is let through. One between two soundings fails the header test
    // below.
    if (sounding::Trimmed(head.text).empty() && i + 1 == lines.size()) break;  // the end of the last line
    if (head.text.size() < kHeaderLength || head.text[0] != '#') {
      throw CSoundingError(At(head) +
                           "an IGRA 2 sounding must begin with its header: \"#\", the station, the date, "
                           "the number of levels ... in fixed columns, 71 characters");
    }
    Sounding s;
    s.form = SoundingForm::kIgra;
    s.station = std::string(sounding::Trimmed(head.text.substr(1, 11)));
    const long year = Number(head, kYear), month = Number(head, kMonth), day = Number(head, kDay);
    const long hour = Number(head, kHour), release = Number(head, kRelease), count = Number(head, kLevels);
    const std::optional<long long> date =
        sounding::Moment(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 0, 0, 0);
    // The date is tested before it is dereferenced below. Hour 99 passes as not known.
    if (!date || !((hour >= 0 && hour <= 23) || hour == 99) || count < 1) {
      throw CSoundingError(At(head) +
                           "the header must give a date of 1900 to 2100, an hour 0 to 23 (or 99 where "
                           "not known) and at least one level");
    }
    // The nominal time in seconds; an unknown hour counts as midnight here, for the order of the
    // soundings only.
    const long long nominal = *date + (hour == 99 ? 0 : hour * 3600LL);
    if (!soundings.empty() && nominal < lastNominal) {
      throw CSoundingError(At(head) +
                           "the soundings must follow each other in time: this one is dated before the "
                           "one before it");
    }
    lastNominal = nominal;
    // The release time HHMM; 9999 not known, HH99 the hour alone. It may
    // fall on the day before or after the nominal one.
    if (release != 9999 && release >= 0 && release / 100 <= 23 && (release % 100 <= 59 || release % 100 == 99)) {
      // The header gives no date for the release, so it is first put on the nominal day. If that
      // is more than 12 hours (43200 s) from the nominal hour, it belongs to the neighbouring day:
      // release 2330 for hour 0 lands 84600 s after it and is moved back a day, to 30 minutes
      // before.
      long long launch = *date + release / 100 * 3600LL + (release % 100 == 99 ? 0 : release % 100 * 60LL);
      if (hour != 99) {
        if (launch - nominal > 43200) launch -= 86400;
        if (nominal - launch > 43200) launch += 86400;
      }
      s.launch = launch;
    } else if (hour != 99) {
      s.launch = nominal;
    }
    const long latitude = Number(head, kLatitude), longitude = Number(head, kLongitude);
    // The header holds ten-thousandths of a degree: 525000 is 52.5. A number outside the possible
    // range, as the archive's markers for a missing position are, leaves the field unset.
    if (std::labs(latitude) <= 900000) s.latitudeDeg = latitude * 1e-4;
    if (std::labs(longitude) <= 1800000) s.longitudeDeg = longitude * 1e-4;
    ++i;
    for (long k = 0; k < count; ++k, ++i) {
      // Too few levels show as the end of the file or as the next header. Too many show on the
      // next round, where the extra level line is not a header.
      if (i >= lines.size() || (!lines[i].text.empty() && lines[i].text[0] == '#')) {
        throw CSoundingError(At(head) + "the header announces " + std::to_string(count) + " levels, but only " +
                             std::to_string(k) + " follow it");
      }
      s.levels.push_back(LevelOf(lines[i]));
    }
    soundings.push_back(std::move(s));
  }
  if (soundings.empty()) throw CSoundingError("it holds no IGRA 2 sounding");
  return soundings;
}

}  // namespace tarvek
