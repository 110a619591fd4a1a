// The command line's day and year outputs: --year, --day-curve, --day and
// --tz, read before the report's own options.
#pragma once

#include <iosfwd>
#include <optional>

namespace CLI {
class App;
}

namespace tarvek {

// Runs the day and year outputs when the arguments ask for one of them and
// returns the exit status; nothing when they do not (the report runs).
std::optional<int> RunDayYearOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Adds the day and year outputs to the report's --help.
void DescribeDayYearOptions(CLI::App& app);

}  // namespace tarvek
