// A property of the settings reader that must hold for every input: integer
// groups that were accepted read back the same after being written again.
#pragma once

#include <cstdlib>
#include <string_view>

#include "report/SettingsFile.h"

namespace tarvek::fuzz {

// Returns false when the property fails.
inline bool SettingsReadBackHolds(std::string_view content) {
  const SettingsReadResult first = ParseSettings(content);
  const SettingsReadResult again = ParseSettings(FormatSettings(first.values));
  const SettingsValues& a = first.values;
  const SettingsValues& b = again.values;
  const auto& ok = first.accepted;
  if (ok[kGroupDate] && (a.year != b.year || a.month != b.month || a.day != b.day)) return false;
  if (ok[kGroupTime] && (a.hour != b.hour || a.minute != b.minute || a.second != b.second)) return false;
  if (ok[kGroupZone] && a.zoneHoursEast != b.zoneHoursEast) return false;
  for (int i = 0; i < 3; ++i) {
    if (ok[kGroupLatitude] && a.latitude[i] != b.latitude[i]) return false;
    if (ok[kGroupLongitude] && a.longitude[i] != b.longitude[i]) return false;
    if (ok[kGroupHorizon] && a.horizon[i] != b.horizon[i]) return false;
  }
  if (ok[kGroupTwilight] && a.twilightDegrees != b.twilightDegrees) return false;
  if (ok[kGroupDaylightSaving] && a.daylightSaving != b.daylightSaving) return false;
  for (int g = 0; g < kSettingsGroups; ++g) {
    if (ok[g] && !again.accepted[g]) return false;  // what was accepted is written within range
  }
  return true;
}

}  // namespace tarvek::fuzz
