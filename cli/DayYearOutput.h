// The command line's day and year outputs for one set of inputs: the day's
// table (text or JSON), the day's curve (CSV) and the year's table (CSV or
// JSON Lines), in the shown clock of the settings or of a named zone. The
// computations of the day and the year are reached from here alone.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "astro/Observation.h"
#include "cli/App.h"
#include "report/Fields.h"
#include "sky/DayTable.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {

struct VisibleSkyline;
struct AirSource;

struct DayYearRequest {
  CliMode mode = CliMode::kDay;  // kDay, kDayCurve or kYear
  bool json = false;
  int year = 0;                     // of the year's table
  bool named = false;               // JSON carries a "file" key (the day always, a year's rows with several files)
  std::optional<std::string> file;  // its value; none: null, no file was read
  const VisibleSkyline* skyline = nullptr;  // the sun's visible events over it; none: the horizon angle alone
  std::optional<std::string> skyChart;      // where the sun path diagram is written as SVG
  const AirSource* air = nullptr;           // the measured air beside the model's; none: the model alone
  std::optional<std::string> sunDisc;       // where the strips of the sun's discs are written as SVG
};

// The first and last year of the year's table: the year field's bounds (1900
// to 2100). The day before the first date and the day after the last, which
// the changes of day length need, are computed like any other.
inline int FirstTableYear() { return static_cast<int>(Field(kFieldYear).lower); }
inline int LastTableYear() { return static_cast<int>(Field(kFieldYear).upper); }

// The day's table as the command line writes it in text (its JSON forms are
// in sky/TableJson.h).
std::string DayText(const DayTable& table, const std::string& zoneName);

// Appends the output for the observation on the clock (of inputs that have
// passed Calculate's checks; the day's outputs are of the date) to text, and
// writes the sun path diagram where asked. Returns 0, or 2 after a diagram
// that cannot be written, with its message in err.
int WriteDayYear(const Observation& observation, const CClockChoice& clock, const CivilDay& date,
                 const DayYearRequest& request, std::string& text, std::ostream& err);

}  // namespace tarvek
