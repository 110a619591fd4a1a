// tarvek-cli's options that stand in for values of the settings file: a place
// found by name or given as pasted coordinates, latitude and longitude in
// decimal degrees, date, time, zone and summer time, the observer's height,
// the horizon angle, the twilight limit and the air (temperature, pressure
// and the height they hold at). They go through the same fields, bounds and
// messages as the dialog's.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/OptionValues.h"
#include "report/Messages.h"
#include "report/SettingsFile.h"

namespace CLI {
class App;
}

namespace tarvek {

// The options as given, not yet read.
struct CliOverrideTexts {
  std::optional<std::string> place;
  bool placeList = false;
  std::optional<std::string> latitude, longitude, date, time, zone, dst;
  std::optional<std::string> height, horizon, twilight, temperature, pressure, airHeight;
};

void AddOverrideOptions(CLI::App& app, CliOverrideTexts& texts);

// The options read and checked.
struct CliOverrides {
  std::optional<std::string> place;  // a name to look up (pasted coordinates are read into latitude and longitude)
  bool placeList = false;
  std::optional<double> latitude, longitude;
  std::optional<DateParts> date;
  std::optional<TimeParts> time;
  std::optional<int> zone, dst;
  std::optional<double> heightMetres, horizonDegrees;
  std::optional<int> twilightDegrees;
  std::optional<double> temperatureCelsius, pressureKPa, airHeightMetres;

  // Whether any option stands in for a value.
  bool Any() const;
};

// What a run needs from the options when there is no settings file.
struct NeededWithoutFile {
  bool date = true;
  bool time = true;
  bool zone = true;  // false when --tz gives the clock
};

// The options (--place or --lat and --lon, --date, --time, --zone and --dst)
// that must still be given for a run without a settings file, as words
// ("--time is missing", "--zone and --dst are missing"); empty when they say
// everything (a place gives its zone and summer time).
std::string MissingWithoutFile(const CliOverrides& overrides, NeededWithoutFile needed);

// Reads and checks every option. A refused one gets its message in err
// ("tarvek-cli: --zone \"13\": " and the field's message) and nothing.
std::optional<CliOverrides> ReadOverrides(const CliOverrideTexts& texts, std::ostream& err);

// The dialog's start values, for when every value that matters is given.
SettingsValues StartValues();

// Puts the options into the values. Returns -1 to go on, or the exit code: 0
// after --place-list, 2 after a place that cannot be used. A place whose zone
// the system's database knows, without --zone or --dst, gives its zone in
// placeZone (when given): the outputs then read the place's own clock. The
// place found gives its title ("Helsinki, Finland") in placeTitle (when given).
int ApplyOverrides(const CliOverrides& overrides, SettingsValues& values, std::ostream& out, std::ostream& err,
                   IMessageSink& messages, std::string* placeZone = nullptr, std::string* placeTitle = nullptr);

}  // namespace tarvek
