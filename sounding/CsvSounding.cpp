// The plain CSV of a sounding: a line of column names, then one level a line.
#include <array>
#include <cctype>

#include "sounding/Sounding.h"
#include "sounding/TextLines.h"

namespace tarvek {

namespace {

using sounding::At;
using sounding::Line;

// The values index kNames and the seen flags, so both lists must keep the same order; kColumns,
// the last, is their count.
enum Column { kHeight, kPressure, kTemperature, kDewPoint, kHumidity, kColumns };
constexpr std::array<const char*, kColumns> kNames = {"height_m", "pressure_hpa", "temperature_c", "dew_point_c",
                                                      "relative_humidity_percent"};
constexpr const char* kHeaderRule =
    "the first line that is not a comment must name the columns, separated by commas: height_m, pressure_hpa, "
    "temperature_c and optionally dew_point_c or relative_humidity_percent, in any order";

// Keeps empty cells, so that a cell's position still tells its column: "850,,15," gives four
// cells, the second and the last empty. The views point into the text passed in.
std::vector<std::string_view> Cells(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    // At the last cell comma is npos; the length is then far too large and substr cuts it at the
    // end of the line.
    cells.push_back(sounding::Trimmed(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return cells;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values, which a plain char above 127 can have, hence the
  // step through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

// The first line that is neither blank nor a comment fixes the columns; later such lines are
// levels read by that order. Anything that does not fit throws with its line, so no level is
// dropped silently.
Sounding ParseCsvSounding(std::string_view text) {
  const std::vector<Line> lines = sounding::LinesOf(text);
  Sounding s;
  s.form = SoundingForm::kCsv;
  std::vector<int> columns;  // the column each cell of a line holds
  bool named = false;
  for (const Line& line : lines) {
    const std::string_view content = sounding::Trimmed(line.text);
    if (content.empty() || content.front() == '#') continue;
    const std::vector<std::string_view> cells = Cells(content);
    if (!named) {
      std::array<bool, kColumns> seen{};
      for (const std::string_view cell : cells) {
        int found = -1;
        for (int c = 0; c < kColumns; ++c) {
          if (Lower(cell) == kNames[static_cast<std::size_t>(c)]) found = c;
        }
        // An unknown name and a name given twice are both refused; a second column of one kind
        // would overwrite the first in every level.
        if (found < 0 || seen[static_cast<std::size_t>(found)]) {
          throw CSoundingError(At(line) + kHeaderRule + "; it holds " + sounding::Quoted(content));
        }
        seen[static_cast<std::size_t>(found)] = true;
        columns.push_back(found);
      }
      // Dew point and humidity are two ways to give the moisture, so a file may name one of them
      // or neither, but not both.
      if (!seen[kHeight] || !seen[kPressure] || !seen[kTemperature] || (seen[kDewPoint] && seen[kHumidity])) {
        throw CSoundingError(At(line) + kHeaderRule + "; it holds " + sounding::Quoted(content));
      }
      named = true;
      continue;
    }
    // Needed before columns[i] is read below, and it keeps a lost comma from shifting values into
    // the wrong column.
    if (cells.size() != columns.size()) {
      throw CSoundingError(At(line) + "a level must hold " + std::to_string(columns.size()) +
                           " values separated by commas, as the line of column names says; it holds " +
                           std::to_string(cells.size()));
    }
    SoundingLevel level;
    level.place = line.number;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int column = columns[i];
      const char* name = kNames[static_cast<std::size_t>(column)];
      // Height and temperature are required in each level. An empty pressure, dew point or
      // humidity leaves the field as SoundingLevel initialises it.
      if (cells[i].empty()) {
        if (column == kHeight || column == kTemperature) {
          throw CSoundingError(At(line) + "the " + name + " must be given");
        }
        continue;
      }
      const std::optional<double> value = sounding::DecimalNumber(cells[i]);
      if (!value) {
        throw CSoundingError(At(line) + "the " + name + " must be a number (digits, a point for the decimals), not " +
                             sounding::Quoted(cells[i]));
      }
      switch (column) {
        case kHeight:
          level.heightM = *value;
          break;
        case kPressure:
          level.pressureHPa = *value;
          break;
        case kTemperature:
          level.temperatureC = *value;
          break;
        case kDewPoint:
          level.dewPointC = *value;
          break;
        // Only kHumidity is left here, since columns holds nothing but indices found in kNames.
        default:
          level.humidityPercent = *value;
          break;
      }
    }
    s.levels.push_back(level);
  }
  // Without a line of names there can be no levels, so this is tested first and gives the more
  // telling message.
  if (!named) throw CSoundingError(kHeaderRule + std::string("; the file holds no such line"));
  if (s.levels.empty()) throw CSoundingError("it holds no level: after its line of column names, one level a line");
  return s;
}

}  // namespace tarvek
