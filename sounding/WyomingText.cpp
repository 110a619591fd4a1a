// The University of Wyoming's text listing of a sounding (TEXT:LIST), as the
// archive's page shows it or saved from there.
#include <array>

#include "sounding/Sounding.h"
#include "sounding/TextLines.h"

namespace tarvek {

namespace {

using sounding::At;
using sounding::Line;

constexpr std::size_t kField = 7;  // every column is seven characters wide

// A column the reader looks for, the unit it must be given in, and whether a listing without it is
// refused.
struct Wanted {
  const char* name;
  const char* unit;
  bool needed;
};
// These index kColumns, at, found and the target pointers in ParseWyomingText, so a new column
// must take the same place in each.
enum { kPres, kHght, kTemp, kDwpt, kRelh, kWanted };
constexpr std::array<Wanted, kWanted> kColumns = {
    {{"PRES", "hPa", true}, {"HGHT", "m", true}, {"TEMP", "C", true}, {"DWPT", "C", false}, {"RELH", "%", false}}};

// A blank line fails on the length, and so does a short run of dashes that may stand in for a
// value or a title.
bool IsDashes(std::string_view text) {
  text = sounding::Trimmed(text);
  return text.size() >= 20 && text.find_first_not_of('-') == std::string_view::npos;
}

// The words of a line with where each ends.
std::vector<std::pair<std::string_view, std::size_t>> Words(std::string_view line) {
  std::vector<std::pair<std::string_view, std::size_t>> words;
  std::size_t i = 0;
  while (i < line.size()) {
    i = line.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = line.size();
    // The end is the offset just past the word, which is also its last character's number counted
    // from 1.
    words.emplace_back(line.substr(i, end - i), end);
    i = end;
  }
  return words;
}

// A line that stops short of the field gives the same empty result as a blank field, so trailing
// columns may be left off.
std::string_view Field(std::string_view line, std::size_t index) {
  const std::size_t start = index * kField;
  if (start >= line.size()) return {};
  return sounding::Trimmed(line.substr(start, kField));
}

// Characters are counted from 1, as an editor shows them: index 2 gives "characters 15 to 21".
std::string ColumnText(std::size_t index) {
  return "characters " + std::to_string(index * kField + 1) + " to " + std::to_string(index * kField + kField);
}

// "130702/0000": two digits of year (from 1970 on), month, day, hour, minute.
std::optional<long long> ObservationTime(std::string_view text) {
  text = sounding::Trimmed(text);
  if (text.size() != 11 || text[6] != '/') return std::nullopt;
  const auto two = [&](std::size_t at) { return sounding::WholeNumber(text.substr(at, 2)); };
  const auto yy = two(0), mm = two(2), dd = two(4), hh = two(7), mi = two(9);
  if (!yy || !mm || !dd || !hh || !mi) return std::nullopt;
  // 70 to 99 fall in 1970 to 1999 and 00 to 69 in 2000 to 2069, so "130702/0000" is midnight UT on
  // 2 July 2013.
  const int year = static_cast<int>(*yy < 70 ? 2000 + *yy : 1900 + *yy);
  return sounding::Moment(year, static_cast<int>(*mm), static_cast<int>(*dd), static_cast<int>(*hh),
                          static_cast<int>(*mi), 0);
}

// The text of a line with any markup tags of a saved page taken out.
std::string WithoutTags(std::string_view line) {
  std::string text;
  // The state starts afresh with each line, so a tag left open hides the rest of its own line but
  // nothing of the next.
  bool inTag = false;
  for (const char c : line) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') inTag = false;
  }
  return std::string(sounding::Trimmed(text));
}

}  // namespace

// Goes down the listing once the columns' names are found: it checks the lines around them, ties
// each wanted column to its field, reads the levels, and then looks for the station's information
// from the line that ended them.
Sounding ParseWyomingText(std::string_view text) {
  const std::vector<Line> lines = sounding::LinesOf(text);
  Sounding s;
  s.form = SoundingForm::kWyoming;
  // The line naming the columns, between two dashed lines.
  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto words = Words(lines[i].text);
    bool pres = false, hght = false;
    for (const auto& w : words) {
      pres = pres || w.first == "PRES";
      hght = hght || w.first == "HGHT";
    }
    // Both names must stand on the same line as whole words, and the first such line is taken.
    if (pres && hght) {
      header = i;
      break;
    }
  }
  if (header == lines.size()) {
    throw CSoundingError(
        "it has no line naming the columns PRES HGHT TEMP ...: a University of Wyoming text listing "
        "must have one between two dashed lines");
  }
  const Line& names = lines[header];
  // The order of the tests matters: header 0 has no line before it, and header + 2 must exist
  // before it is read. This also guarantees the units' line at header + 1.
  if (header == 0 || !IsDashes(lines[header - 1].text) || header + 2 >= lines.size() ||
      !IsDashes(lines[header + 2].text)) {
    throw CSoundingError(At(names) +
                         "the columns' names must follow a dashed line, and their units must follow them, then a "
                         "dashed line");
  }
  for (std::size_t i = 0; i < header; ++i) {
    // A line of nothing but tags leaves the station empty, so the search goes on to the next line.
    if (!sounding::Trimmed(lines[i].text).empty() && !IsDashes(lines[i].text) && s.station.empty()) {
      s.station = WithoutTags(lines[i].text);
    }
  }
  std::array<std::size_t, kWanted> at{};
  std::array<bool, kWanted> found{};
  for (const auto& [word, end] : Words(names.text)) {
    for (std::size_t c = 0; c < kWanted; ++c) {
      if (word != kColumns[c].name) continue;
      // Names stand at the right of their fields: TEMP ending at character 21 gets index 21 / 7 -
      // 1 = 2. With an end that is no multiple of seven, Field would cut through the numbers.
      if (end % kField != 0 || found[c]) {
        throw CSoundingError(At(names) + "the columns must be named once each, in fields of seven characters: " +
                             std::string(word) + " ends at character " + std::to_string(end));
      }
      at[c] = end / kField - 1;
      found[c] = true;
    }
  }
  const Line& units = lines[header + 1];
  for (std::size_t c = 0; c < kWanted; ++c) {
    // at[c] means nothing for a column that was not found, so its uses all stand behind found[c].
    if (!found[c]) {
      if (kColumns[c].needed) {
        throw CSoundingError(At(names) + "the listing must have the columns PRES, HGHT and TEMP; " + kColumns[c].name +
                             " is missing");
      }
      continue;
    }
    // Nothing is converted here, so a column in another unit must be refused rather than read as
    // if it were in the expected one.
    if (Field(units.text, at[c]) != kColumns[c].unit) {
      throw CSoundingError(At(units) + "the units of " + kColumns[c].name + " (" + ColumnText(at[c]) + ") must be " +
                           kColumns[c].unit + ", not " + sounding::Quoted(Field(units.text, at[c])));
    }
  }
  // The levels, up to an empty line or one that begins with neither a blank
  // nor a digit (the station's information, the page's markup).
  std::size_t i = header + 3;
  for (; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (sounding::Trimmed(line.text).empty()) break;
    // The line is known not to be empty, so front() has a character to read. A tab does not count
    // as a blank here: a line beginning with one ends the levels.
    const char first = line.text.front();
    if (!(first == ' ' || (first >= '0' && first <= '9'))) break;
    SoundingLevel level;
    level.place = line.number;
    for (std::size_t c = 0; c < kWanted; ++c) {
      if (!found[c]) continue;
      const std::string_view field = Field(line.text, at[c]);
      // The level keeps its initial value for this column, which is no error.
      if (field.empty()) continue;
      const std::optional<double> value = sounding::DecimalNumber(field);
      if (!value) {
        throw CSoundingError(At(line) + "the column " + kColumns[c].name + " (" + ColumnText(at[c]) +
                             ") must hold a number or nothing, not " + sounding::Quoted(field));
      }
      // The pointers stand in the order of the enum, since c picks both the column and its target.
      double* target[] = {&level.pressureHPa, &level.heightM, &level.temperatureC, &level.dewPointC,
                          &level.humidityPercent};
      *target[c] = *value;
    }
    // Where the dew point is given, the relative humidity derived from it is
    // not taken as well.
    if (!std::isnan(level.dewPointC)) level.humidityPercent = kNotGiven;
    s.levels.push_back(level);
  }
  if (s.levels.empty()) {
    throw CSoundingError(At(lines[header + 2]) + "the levels must follow the dashed line, one a line");
  }
  // The station's information.
  for (; i < lines.size(); ++i) {
    const std::string_view line = sounding::Trimmed(lines[i].text);
    const std::size_t colon = line.find(':');
    // The first line seen here is the one that stopped the levels, as i was not moved past it.
    // Lines without a colon, such as headings, are passed over.
    if (colon == std::string_view::npos) continue;
    const std::string_view key = sounding::Trimmed(line.substr(0, colon));
    const std::string_view value = sounding::Trimmed(line.substr(colon + 1));
    if (key == "Observation time") {
      // A time that is given but malformed is an error, whereas a latitude or longitude that is no
      // number only counts as not given. Without this line, launch stays empty.
      s.launch = ObservationTime(value);
      if (!s.launch) {
        throw CSoundingError(At(lines[i]) + "the observation time must be YYMMDD/HHMM, not " + sounding::Quoted(value));
      }
    } else if (key == "Station latitude") {
      s.latitudeDeg = sounding::DecimalNumber(value).value_or(kNotGiven);
    } else if (key == "Station longitude") {
      s.longitudeDeg = sounding::DecimalNumber(value).value_or(kNotGiven);
    }
  }
  return s;
}

}  // namespace tarvek
