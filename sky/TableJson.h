// The day's and the year's tables as JSON, as the command line writes them
// and the windows read them back: the day's table as one object, the year's
// as one object a day (JSON Lines). Every moment is the local date and time
// with its offset, as the CSV writes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sky/DayTable.h"

namespace tarvek {

// A file key: given, each object begins with "file", its value the name or
// null (no file was read).
using JsonFileKey = std::optional<std::optional<std::string>>;

std::string YearJsonLines(const std::vector<YearRow>& rows, const std::string& zoneName, const JsonFileKey& file = {});
std::string DayJsonText(const DayTable& table, const std::string& zoneName, const JsonFileKey& file = {});

}  // namespace tarvek
