/*
 * Describes each input field once, in a constant table, and copies values between the fields as
 * typed and the settings through it. Both copying functions walk the table: the row's kind selects
 * which member pointer of InputFields to use, and SlotOf gives the matching place in
 * SettingsValues. The kind, the member pointer and the slot of a field must therefore agree, or a
 * null pointer is followed. The copying checks no bounds; InFieldBounds and IsLatitudeWithinPoles
 * are separate tests.
 */
#include "report/Fields.h"

#include <cstdlib>

#include "report/Messages.h"

namespace tarvek {

namespace {

using K = FieldKind;
using S = FieldStart;

constexpr double kStandardPressureKPa = 101.2928;  // sea level, shown as "101.29"

// Builds a row for a whole-number field; its text and switch pointers stay null. The rows that
// start from the clock or the computer's zone pass 0 as their first value.
constexpr FieldSpec Integer(FieldId id, const char* name, int lower, int upper, int message, S start, int first,
                            SettingsGroup group, int InputFields::*member) {
  // Braces refuse an implicit conversion of an int parameter to double, hence the explicit ones.
  // Bounds are doubles in each row so that one test serves all kinds.
  return {id,    name, K::kInteger, double(lower), double(upper), message, start, double(first),
          group, 0,    member,      nullptr,       nullptr};
}

// Builds a row for a field kept as text, with the number of decimals given. Its start is fixed, so
// first is a real starting value.
constexpr FieldSpec Real(FieldId id, const char* name, double lower, double upper, int message, double first,
                         SettingsGroup group, int decimals, std::string InputFields::*member) {
  return {id, name, K::kReal, lower, upper, message, S::kFixed, first, group, decimals, nullptr, member, nullptr};
}

// A row's position must equal its FieldId, and rows of one settings group stand together. A new
// field needs its row here, at the index of its id, and a case in SlotOf.
constexpr std::array<FieldSpec, kFieldCount> kFields{{
    Integer(kFieldYear, "year", 1900, 2100, IDS_YEAR, S::kClock, 0, kGroupDate, &InputFields::year),
    Integer(kFieldMonth, "month", 1, 12, IDS_MONTH, S::kClock, 0, kGroupDate, &InputFields::month),
    Integer(kFieldDay, "day", 1, 31, IDS_DAY, S::kClock, 0, kGroupDate, &InputFields::day),
    Integer(kFieldHour, "hour", 0, 23, IDS_HOUR, S::kClock, 0, kGroupTime, &InputFields::hour),
    Integer(kFieldMinute, "minute", 0, 59, IDS_MINUTE, S::kClock, 0, kGroupTime, &InputFields::minute),
    Integer(kFieldSecond, "second", 0, 59, IDS_SECOND, S::kClock, 0, kGroupTime, &InputFields::second),
    Integer(kFieldZone, "time zone", -12, 12, IDS_ZONE, S::kComputerZone, 0, kGroupZone, &InputFields::zoneHoursEast),
    Integer(kFieldLatitudeDegrees, "latitude degrees", -90, 90, IDS_LATITUDE_DEGREES, S::kFixed, 0, kGroupLatitude,
            &InputFields::latitudeDegrees),
    Integer(kFieldLatitudeMinutes, "latitude minutes", -59, 59, IDS_LATITUDE_MINUTES, S::kFixed, 0, kGroupLatitude,
            &InputFields::latitudeMinutes),
    Integer(kFieldLatitudeSeconds, "latitude seconds", -59, 59, IDS_LATITUDE_SECONDS, S::kFixed, 0, kGroupLatitude,
            &InputFields::latitudeSeconds),
    Integer(kFieldLongitudeDegrees, "longitude degrees", -180, 180, IDS_LONGITUDE_DEGREES, S::kFixed, 0,
            kGroupLongitude, &InputFields::longitudeDegrees),
    Integer(kFieldLongitudeMinutes, "longitude minutes", -59, 59, IDS_LONGITUDE_MINUTES, S::kFixed, 0, kGroupLongitude,
            &InputFields::longitudeMinutes),
    Integer(kFieldLongitudeSeconds, "longitude seconds", -59, 59, IDS_LONGITUDE_SECONDS, S::kFixed, 0, kGroupLongitude,
            &InputFields::longitudeSeconds),
    Integer(kFieldHorizonDegrees, "horizon degrees", -60, 60, IDS_HORIZON_DEGREES, S::kFixed, 0, kGroupHorizon,
            &InputFields::horizonDegrees),
    Integer(kFieldHorizonMinutes, "horizon minutes", -59, 59, IDS_HORIZON_MINUTES, S::kFixed, 0, kGroupHorizon,
            &InputFields::horizonMinutes),
    Integer(kFieldHorizonSeconds, "horizon seconds", -59, 59, IDS_HORIZON_SECONDS, S::kFixed, 0, kGroupHorizon,
            &InputFields::horizonSeconds),
    Real(kFieldHeight, "height", 0.0, 35000.0, IDS_HEIGHT, 0.0, kGroupHeight, 1, &InputFields::heightText),
    Integer(kFieldTwilight, "twilight limit", -18, 0, IDS_TWILIGHT_LIMIT, S::kFixed, -10, kGroupTwilight,
            &InputFields::twilightDegrees),
    Real(kFieldReferenceHeight, "at height", 0.0, 35000.0, IDS_HEIGHT, 0.0, kGroupReferenceHeight, 1,
         &InputFields::referenceHeightText),
    // 0 degrees Celsius: the model atmosphere's own default of 273 K.
    Real(kFieldTemperature, "temperature", -60.0, 60.0, IDS_TEMPERATURE, 0.0, kGroupTemperature, 2,
         &InputFields::temperatureText),
    Real(kFieldPressure, "pressure", 10.0, 110.0, IDS_PRESSURE, kStandardPressureKPa, kGroupPressure, 3,
         &InputFields::pressureText),
    {kFieldDaylightSaving, "daylight saving", K::kSwitch, 0.0, 1.0, 0, S::kFixed, 1.0, kGroupDaylightSaving, 0, nullptr,
     nullptr, &InputFields::daylightSaving},
}};

// Runs at compile time through the assertion below, so a misplaced row stops the build. Groups may
// repeat, as for the three latitude rows, but never go back.
constexpr bool InTableOrder() {
  for (int i = 0; i < kFieldCount; ++i) {
    if (kFields[i].id != i) return false;
    if (i > 0 && kFields[i].group < kFields[i - 1].group) return false;
  }
  return true;
}
static_assert(InTableOrder(), "the table lists every field once, at its own index, in the settings file's order");

}  // namespace

const std::array<FieldSpec, kFieldCount>& FieldTable() { return kFields; }

// Both ends are included. A NaN fails both comparisons and so is refused.
bool InFieldBounds(const FieldSpec& field, double value) { return value >= field.lower && value <= field.upper; }

// The bounds of the single parts still admit 90 degrees with minutes added, so the parts are
// tested together here.
bool IsLatitudeWithinPoles(long degrees, long minutes, long seconds) {
  // In whole arc seconds; every part lies within its own bounds, so nothing overflows.
  const long total = degrees * 3600 + minutes * 60 + seconds;
  // 90, 0, 0 makes 324000 and passes; 90, 0, 1 makes 324001 and does not. The absolute value
  // treats the south pole alike.
  return std::labs(total) <= 90L * 3600;
}

InputFields FieldsFromSettings(const SettingsValues& values) {
  // SlotOf hands out pointers for writing and so needs a changeable object; the copy is only read,
  // and must outlive the slots.
  SettingsValues v = values;
  InputFields f;
  for (const FieldSpec& field : kFields) {
    const SettingsSlot slot = SlotOf(v, field.id);
    switch (field.kind) {
      case K::kInteger:
        f.*field.integer = *slot.integer;
        break;
      case K::kReal:
        // The number becomes text here, and SettingsFromFields parses it back.
        f.*field.text = SettingsRealText(*slot.real);
        break;
      case K::kSwitch:
        // Any nonzero number counts as on, and SettingsFromFields writes it back as 1: a stored 2
        // returns as 1.
        f.*field.flag = *slot.integer != 0;
        break;
    }
  }
  return f;
}

// The reverse of FieldsFromSettings, row by row. Text that does not parse as a number is stored as
// 0.0, without a message, so a caller that must tell the two apart has to test the text first.
SettingsValues SettingsFromFields(const InputFields& fields) {
  SettingsValues v;
  for (const FieldSpec& field : kFields) {
    const SettingsSlot slot = SlotOf(v, field.id);
    switch (field.kind) {
      case K::kInteger:
        *slot.integer = fields.*field.integer;
        break;
      case K::kReal:
        *slot.real = ParseRealText(fields.*field.text).value_or(0.0);
        break;
      case K::kSwitch:
        *slot.integer = fields.*field.flag ? 1 : 0;
        break;
    }
  }
  return v;
}

// Returns pointers into v, valid only as long as v lives. The first pointer serves whole numbers
// and the switch, the second real numbers; a case fills the one that the field's kind in the table
// calls for.
SettingsSlot SlotOf(SettingsValues& v, FieldId id) {
  switch (id) {
    case kFieldYear:
      return {&v.year};
    case kFieldMonth:
      return {&v.month};
    case kFieldDay:
      return {&v.day};
    case kFieldHour:
      return {&v.hour};
    case kFieldMinute:
      return {&v.minute};
    case kFieldSecond:
      return {&v.second};
    case kFieldZone:
      return {&v.zoneHoursEast};
    case kFieldLatitudeDegrees:
      return {&v.latitude[0]};
    case kFieldLatitudeMinutes:
      return {&v.latitude[1]};
    case kFieldLatitudeSeconds:
      return {&v.latitude[2]};
    case kFieldLongitudeDegrees:
      return {&v.longitude[0]};
    case kFieldLongitudeMinutes:
      return {&v.longitude[1]};
    case kFieldLongitudeSeconds:
      return {&v.longitude[2]};
    case kFieldHorizonDegrees:
      return {&v.horizon[0]};
    case kFieldHorizonMinutes:
      return {&v.horizon[1]};
    case kFieldHorizonSeconds:
      return {&v.horizon[2]};
    // Real fields skip the first pointer, so that the address lands in the second.
    case kFieldHeight:
      return {nullptr, &v.heightMetres};
    case kFieldTwilight:
      return {&v.twilightDegrees};
    case kFieldReferenceHeight:
      return {nullptr, &v.referenceHeightMetres};
    case kFieldTemperature:
      return {nullptr, &v.temperatureCelsius};
    case kFieldPressure:
      return {nullptr, &v.pressureKPa};
    case kFieldDaylightSaving:
      return {&v.daylightSaving};
    // The number of fields, not a field itself; it has no slot and gets the empty result below,
    // which must not be dereferenced.
    case kFieldCount:
      break;
  }
  return {};
}

}  // namespace tarvek
