// tarvek-cli's options that stand in for values of the settings file: a place
// found by name, latitude and longitude in decimal degrees, date, time, zone
// and summer time. They go through the same fields as the dialog's.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "report/Messages.h"
#include "report/SettingsFile.h"

namespace CLI {
class App;
}

namespace tarvek {

struct CliOverrides {
  std::optional<std::string> place;
  bool placeList = false;
  std::optional<double> latitude, longitude;
  std::optional<std::string> date, time;
  std::optional<int> zone, dst;

  // Place (or latitude and longitude), date and time, and zone and summer
  // time (given, or from the place): no settings file is needed.
  bool Complete() const;
};

void AddOverrideOptions(CLI::App& app, CliOverrides& overrides);

// The dialog's start values, for when every value that matters is given.
SettingsValues StartValues();

// Puts the options into the values. Returns -1 to go on with the report, or
// the exit code: 0 after --place-list, 2 after a refused value (its message
// written through messages).
int ApplyOverrides(const CliOverrides& overrides, SettingsValues& values, std::ostream& out, std::ostream& err,
                   IMessageSink& messages);

}  // namespace tarvek
