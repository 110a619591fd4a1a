/*
 * Turns the text of the settings file into checked values and back, driven in both directions by
 * the field table. Reading runs one scanner over the whole text: ParseSettings takes the groups in
 * order, ReadGroup fills a trial copy, GroupInBounds judges it, and NoteFirstFailure then scans
 * again to find the line to report. FormatSettings walks the same table, so the order of its
 * fields fixes the file's layout both ways. The date, time and angle checks are also open to other
 * callers.
 */
#include "report/SettingsFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "files/FileSave.h"
#include "files/UserFile.h"
#include "numeric/Truncate.h"
#include "report/Fields.h"
#include "report/NumberScanner.h"
#include "report/Text.h"
#include "zones/Calendar.h"

namespace tarvek {

// The year and month are checked first, so DaysInMonth is asked about a month within bounds and
// the casts to int lose nothing. The last test refuses dates whose parts are each in range: 2023 2
// 30 fails because that February has 28 days.
bool IsValidDate(long year, long month, long day) {
  if (!InFieldBounds(Field(kFieldYear), year) || !InFieldBounds(Field(kFieldMonth), month)) return false;
  return InFieldBounds(Field(kFieldDay), day) && day <= DaysInMonth(static_cast<int>(year), static_cast<int>(month));
}

bool IsValidTime(long hour, long minute, long second) {
  return InFieldBounds(Field(kFieldHour), hour) && InFieldBounds(Field(kFieldMinute), minute) &&
         InFieldBounds(Field(kFieldSecond), second);
}

namespace {

// Relies on the minutes and seconds fields following their degrees field directly in FieldId. Each
// part is judged alone, so the sum is not looked at here.
bool IsValidAngle(FieldId degreesField, long degrees, long minutes, long seconds) {
  return InFieldBounds(Field(degreesField), degrees) &&
         InFieldBounds(Field(static_cast<FieldId>(degreesField + 1)), minutes) &&
         InFieldBounds(Field(static_cast<FieldId>(degreesField + 2)), seconds);
}

}  // namespace

// The second test is needed because 90 0 1 passes part by part and yet lies beyond the pole.
bool IsValidLatitude(long d, long m, long s) {
  return IsValidAngle(kFieldLatitudeDegrees, d, m, s) && IsLatitudeWithinPoles(d, m, s);
}
bool IsValidLongitude(long d, long m, long s) { return IsValidAngle(kFieldLongitudeDegrees, d, m, s); }
bool IsValidHorizon(long d, long m, long s) { return IsValidAngle(kFieldHorizonDegrees, d, m, s); }

bool SettingsReadResult::AllAccepted() const {
  for (bool ok : accepted) {
    if (!ok) return false;
  }
  return true;
}

namespace {

// Reads one line's fields, each in its own form; false when one of them could
// not be read (the scan stops there).
bool ReadGroup(CNumberScanner& scan, SettingsGroup group, SettingsValues& into) {
  // Numbers go straight into the target as they are read, so a group that breaks off leaves it
  // half filled; the caller passes a copy for that reason. The scanner is not set back after a
  // failure.
  for (const FieldSpec& field : FieldTable()) {
    if (field.group != group) continue;
    const SettingsSlot slot = SlotOf(into, field.id);
    if (field.kind == FieldKind::kReal ? !scan.ReadReal(*slot.real) : !scan.ReadInteger(*slot.integer)) {
      return false;
    }
  }
  return true;
}

bool GroupInBounds(SettingsGroup group, SettingsValues& v) {
  for (const FieldSpec& field : FieldTable()) {
    if (field.group != group) continue;
    const SettingsSlot slot = SlotOf(v, field.id);
    if (!InFieldBounds(field, slot.real != nullptr ? *slot.real : *slot.integer)) return false;
  }
  // These two groups have a rule that spans several fields; for the others the bounds of the
  // single fields are enough.
  switch (group) {
    case kGroupDate:
      return IsValidDate(v.year, v.month, v.day);
    case kGroupLatitude:
      return IsValidLatitude(v.latitude[0], v.latitude[1], v.latitude[2]);
    default:
      return true;
  }
}

// Finds where the first group that was not accepted began. Every group before
// it was accepted, so it read all its numbers: reading them again the same way
// stops exactly where that group started.
void NoteFirstFailure(std::string_view content, SettingsReadResult& result) {
  int group = 0;
  while (group < kSettingsGroups && result.accepted[group]) ++group;
  if (group == kSettingsGroups) return;
  CNumberScanner scan(content);
  for (const FieldSpec& field : FieldTable()) {
    // Needs the table to be ordered by group. If the latitude (group 3) failed, the loop rereads
    // seven numbers: three of the date, three of the time and the zone.
    if (field.group >= group) break;
    int integer;
    double real;
    // The kind must match the first scan: "1.5" read as an integer would stop before ".5" and
    // throw off the position of what follows.
    if (field.kind == FieldKind::kReal) {
      scan.ReadReal(real);
    } else {
      scan.ReadInteger(integer);
    }
  }
  const std::size_t at = scan.NextAt();
  SettingsFailure& failure = result.firstFailure;
  failure.group = group;
  failure.atEnd = at == content.size();
  if (failure.atEnd) {
    // Only white space is left: the group would be on the line after the last.
    const bool openLine = !content.empty() && content.back() != '\n';
    // With "2024 6 21\n12 0\n1" the time takes its second from the third line and the zone finds
    // nothing. Two line breaks and an open last line give 1 + 2 + 1 = 4, the same as if the text
    // ended in a line break.
    failure.line = 1 + static_cast<int>(std::count(content.begin(), content.end(), '\n')) + (openLine ? 1 : 0);
    return;
  }
  const std::size_t lastBreak = content.substr(0, at).rfind('\n');
  const std::size_t begin = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  failure.line = 1 + static_cast<int>(std::count(content.begin(), content.begin() + begin, '\n'));
  std::size_t end = content.find('\n', begin);
  if (end == std::string_view::npos) end = content.size();
  // Drops the carriage return of a file with CRLF line ends, so that it does not get into the
  // reported text.
  if (end > begin && content[end - 1] == '\r') --end;
  failure.text = std::string(content.substr(begin, end - begin));
}

}  // namespace

// Indexed by SettingsGroup, so the order must match that enum. The ranges are written out by hand
// and must be changed together with the bounds in the field table.
const char* SettingsGroupContent(int group) {
  static constexpr const char* kContent[kSettingsGroups] = {
      "the date: year month day, whole numbers, a real date from 1900 1 1 to 2100 12 31",
      "the time: hour minute second, whole numbers from 0 to 23, 0 to 59, 0 to 59",
      "the time zone: whole hours east of Greenwich, from -12 to 12",
      "the latitude: degrees minutes seconds, whole numbers from -90 to 90, -59 to 59, -59 to 59 "
      "(south negative, on every part)",
      "the longitude: degrees minutes seconds, whole numbers from -180 to 180, -59 to 59, -59 to 59 "
      "(west negative, on every part)",
      "the horizon angle: degrees minutes seconds, whole numbers from -60 to 60, -59 to 59, -59 to 59",
      "the observer's height: metres, a decimal number from 0 to 35000",
      "the twilight limit: whole degrees from -18 to 0",
      "the height of temperature and pressure: metres, a decimal number from 0 to 35000",
      "the temperature: degrees Celsius, a decimal number from -60 to 60",
      "the pressure: kPa, a decimal number from 10 to 110",
      "the daylight-saving box: 1 (checked) or 0 (clear)",
  };
  return group >= 0 && group < kSettingsGroups ? kContent[group] : "";
}

SettingsReadResult ParseSettings(std::string_view content) {
  SettingsReadResult result;
  result.opened = true;
  CNumberScanner scan(content);
  for (int g = 0; g < kSettingsGroups; ++g) {
    const auto group = static_cast<SettingsGroup>(g);
    // A refused group leaves the accepted values untouched and its own at their zero defaults.
    // When its numbers were readable but out of range, as with month 13, the scan already stands
    // behind them and the next group reads normally.
    SettingsValues read = result.values;
    if (ReadGroup(scan, group, read) && GroupInBounds(group, read)) {
      result.values = read;
      result.accepted[g] = true;
    }
  }
  NoteFirstFailure(content, result);
  return result;
}

namespace {

SettingsReadResult FromRead(const FileReadResult& read) {
  if (!read.ok) {
    SettingsReadResult failed;
    // Here opened stays false and firstFailure.group stays -1, as it does after full success, so
    // callers must look at opened first.
    failed.reason = SystemReason(read);
    return failed;
  }
  return ParseSettings(read.content);
}

}  // namespace

SettingsReadResult ReadSettingsFile(const std::string& path) { return FromRead(ReadUserFile(path, kMaxSettingsBytes)); }

SettingsReadResult ReadSettingsStream(std::istream& in) { return FromRead(ReadUserStream(in, kMaxSettingsBytes)); }

std::string FormatSettings(const SettingsValues& values) {
  SettingsValues v = values;
  std::string text;
  // Must live through the whole loop: under a locale with a decimal comma snprintf would write
  // reals that the scanner cannot read back.
  const CClassicNumbers classic;
  for (const FieldSpec& field : FieldTable()) {
    const SettingsSlot slot = SlotOf(v, field.id);
    char number[64];
    if (field.kind == FieldKind::kReal) {
      std::snprintf(number, sizeof number, "%0.*f", field.decimals, *slot.real);
    } else {
      std::snprintf(number, sizeof number, "%hd", Low16(*slot.integer));
    }
    text += number;
    // Uses the field id as the index into the table. The test against kFieldCount comes first so
    // that the last field does not look past the end.
    const bool lastOfLine = field.id + 1 == kFieldCount || FieldTable()[field.id + 1].group != field.group;
    text += lastOfLine ? '\n' : ' ';
  }
  return text;
}

bool WriteSettingsFile(const std::string& path, const std::string& content, std::string* reason) {
  FileSaveOptions options;
  options.inPlaceWhereNoNewFile = true;
  const FileSaveResult result = SaveFile(path, content, options);
  // Written on success too, so whatever the caller's string held before is replaced.
  if (reason != nullptr) *reason = result.reason;
  return result.saved;
}

}  // namespace tarvek
