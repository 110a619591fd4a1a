// The 22 input fields of a calculation in one table: for each, what it holds,
// its bounds, the message that refuses a value outside them, its first value,
// and its place and form in the settings file. The dialog's up-downs and field
// checks, the settings reader and writer and the command line all read it.
//
// The fields are listed in the dialog's tab order, which is also the order of
// the settings file: year, month, day, hour, minute, second, time zone,
// latitude, longitude and horizon (degrees, minutes, seconds each), height,
// twilight limit, height of temperature and pressure, temperature, pressure,
// and the daylight-saving box.
#pragma once

#include <array>
#include <string>

#include "report/Inputs.h"
#include "report/SettingsValues.h"

namespace tarvek {

enum FieldId : int {
  kFieldYear,
  kFieldMonth,
  kFieldDay,
  kFieldHour,
  kFieldMinute,
  kFieldSecond,
  kFieldZone,
  kFieldLatitudeDegrees,
  kFieldLatitudeMinutes,
  kFieldLatitudeSeconds,
  kFieldLongitudeDegrees,
  kFieldLongitudeMinutes,
  kFieldLongitudeSeconds,
  kFieldHorizonDegrees,
  kFieldHorizonMinutes,
  kFieldHorizonSeconds,
  kFieldHeight,
  kFieldTwilight,
  kFieldReferenceHeight,
  kFieldTemperature,
  kFieldPressure,
  kFieldDaylightSaving,
  kFieldCount,
};

enum class FieldKind {
  kInteger,  // a whole number: an edit with an up-down, the position counts
  kReal,     // a real number: an edit's text
  kSwitch,   // the daylight-saving box: 0 clear, 1 checked
};

// Where a field's value comes from when the dialog starts, before the settings
// file is read.
enum class FieldStart {
  kFixed,         // FieldSpec::first
  kClock,         // the computer's local date and time
  kComputerZone,  // the computer's standard-time zone
};

struct FieldSpec {
  FieldId id;
  const char* name;
  FieldKind kind;
  double lower, upper;  // inclusive; the day's upper bound is also the month's length
  int message;          // shown with lower and upper when a value is refused; 0: never refused
  FieldStart start;
  double first;                    // the first value of a kFixed field
  SettingsGroup group;             // its line in the settings file
  int decimals;                    // a real's decimals in the settings file; integers are written as 16-bit numbers
  int InputFields::*integer;       // kInteger: where InputFields holds it
  std::string InputFields::*text;  // kReal
  bool InputFields::*flag;         // kSwitch
};

const std::array<FieldSpec, kFieldCount>& FieldTable();
inline const FieldSpec& Field(FieldId id) { return FieldTable()[id]; }

// Within the field's bounds (both ends included).
bool InFieldBounds(const FieldSpec& field, double value);

// A latitude whose parts, each with its own sign, add up to at most 90 degrees
// in size.
bool IsLatitudeWithinPoles(long degrees, long minutes, long seconds);

// The input fields that the dialog holds after loading these settings:
// integers as positions, reals as the "%.2f" texts that the fields show.
InputFields FieldsFromSettings(const SettingsValues& values);
// The settings that a save writes for these fields: reals are the fields'
// texts read as numbers (a text that is not one counts as 0).
SettingsValues SettingsFromFields(const InputFields& fields);

// Where SettingsValues holds a field: an integer (integer fields and the box)
// or a real.
struct SettingsSlot {
  int* integer = nullptr;
  double* real = nullptr;
};
SettingsSlot SlotOf(SettingsValues& values, FieldId id);

}  // namespace tarvek
