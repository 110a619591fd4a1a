// The values of a settings file's twelve groups, as the reader gives them and
// the writer takes them, and the text a real field shows for one of them.
// The field table (report/Fields.h) says where each field's value lies here;
// the file's reading and writing (report/SettingsFile.h) build on both.
#pragma once

#include <string>

namespace tarvek {

inline constexpr int kSettingsGroups = 12;

// The values of the twelve groups.
struct SettingsValues {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  int zoneHoursEast = 0;
  int latitude[3] = {0, 0, 0};
  int longitude[3] = {0, 0, 0};
  int horizon[3] = {0, 0, 0};
  double heightMetres = 0.0;
  int twilightDegrees = 0;
  double referenceHeightMetres = 0.0;
  double temperatureCelsius = 0.0;
  double pressureKPa = 0.0;
  int daylightSaving = 0;
};

enum SettingsGroup : int {
  kGroupDate,
  kGroupTime,
  kGroupZone,
  kGroupLatitude,
  kGroupLongitude,
  kGroupHorizon,
  kGroupHeight,
  kGroupTwilight,
  kGroupReferenceHeight,
  kGroupTemperature,
  kGroupPressure,
  kGroupDaylightSaving,
};

// The text that a real field shows for a value read from the file ("%.2f").
std::string SettingsRealText(double value);

}  // namespace tarvek
