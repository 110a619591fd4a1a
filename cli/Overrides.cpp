/*
 * Takes the options that replace settings values through three steps: AddOverrideOptions binds
 * them to texts, ReadOverrides checks the texts and makes typed optionals of them, and
 * ApplyOverrides writes those into a SettingsValues. An option that was not given stays empty and
 * leaves the value beneath it alone, whether that came from a file or from StartValues.
 * MissingWithoutFile works on the typed form and names what a run without a file still lacks. A
 * place fills several values at once, so it is applied before the single options, which then win
 * over it.
 */
#include "cli/Overrides.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "cli/CommandLine.h"
#include "places/Coordinates.h"
#include "places/PlaceFill.h"
#include "places/PlaceIndex.h"
#include "report/Fields.h"
#include "zones/Calendar.h"

namespace tarvek {

namespace {

// Caps both the --place-list output and the candidates shown on standard error after an inexact
// match.
constexpr std::size_t kListedPlaces = 20;
// A place's name or pasted coordinates, in bytes: the longest name with its
// country and region takes some 160; the Place window's field holds more,
// but no name and no coordinates are this long.
constexpr std::size_t kMaxPlaceText = 400;

// "--time and --zone", "--date, --time and --dst".
std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += i + 1 == words.size() ? " and " : ", ";
    joined += words[i];
  }
  return joined;
}

// Passed to the readers below, which return its false as their own failure, so a refusal is
// reported and handed on in one statement. It holds a reference, so the stream must outlive it.
class CRefusal {
 public:
  explicit CRefusal(std::ostream& err) : m_err(err) {}
  // Says why the option's value is refused; always false.
  bool operator()(const char* option, const std::string& value, const std::string& why) const {
    m_err << "tarvek-cli: " << option << " \"" << ShownValue(value) << "\": " << why << '\n';
    return false;
  }

 private:
  std::ostream& m_err;
};

// A whole number within the field's bounds.
bool ReadWholeField(const char* option, const std::string& text, FieldId id, int& value, const CRefusal& refuse) {
  const std::optional<long> number = ParseWholeNumber(text);
  if (!number || !InFieldBounds(Field(id), static_cast<double>(*number))) {
    return refuse(option, text, FieldMessage(id));
  }
  // The bounds were tested on the long, before this narrowing, so a huge number is refused rather
  // than wrapped into range.
  value = static_cast<int>(*number);
  return true;
}

// A decimal number within the field's bounds (decimal degrees for the
// degrees of an angle).
bool ReadDegrees(const char* option, const std::string& text, FieldId id, double& value, const CRefusal& refuse) {
  // Serves heights, temperature and pressure as well as angles; the field alone decides the bounds
  // and the message. The value is written only on success.
  const std::optional<double> number = ParseDecimalNumber(text);
  if (!number || !InFieldBounds(Field(id), *number)) return refuse(option, text, FieldMessage(id));
  value = *number;
  return true;
}

bool ReadDate(const std::string& text, DateParts& date, const CRefusal& refuse) {
  const std::optional<DateParts> d = ParseDateText(text);
  if (!d) return refuse("--date", text, "a date is written YYYY-MM-DD, such as 2026-12-16.");
  // Year and month must pass before the month's length is asked for. The day is then held against
  // that length: 2025-02-29 is refused with 28 as the upper bound.
  if (!InFieldBounds(Field(kFieldYear), d->year)) return refuse("--date", text, FieldMessage(kFieldYear));
  if (!InFieldBounds(Field(kFieldMonth), d->month)) return refuse("--date", text, FieldMessage(kFieldMonth));
  // The day's upper bound is the month's length.
  const int days = DaysInMonth(d->year, d->month);
  if (d->day < Field(kFieldDay).lower || d->day > days) {
    return refuse("--date", text, FieldMessage(kFieldDay, Field(kFieldDay).lower, days));
  }
  date = *d;
  return true;
}

bool ReadTime(const std::string& text, TimeParts& time, const CRefusal& refuse) {
  const std::optional<TimeParts> t = ParseTimeText(text);
  if (!t) return refuse("--time", text, "a clock time is written HH:MM:SS or HH:MM, such as 12:00:00.");
  const std::pair<FieldId, int> parts[] = {{kFieldHour, t->hour}, {kFieldMinute, t->minute}, {kFieldSecond, t->second}};
  // The parts are tried in the order hour, minute, second, so a time with several bad parts gets
  // the message of the first one.
  for (const auto& [id, value] : parts) {
    if (!InFieldBounds(Field(id), value)) return refuse("--time", text, FieldMessage(id));
  }
  time = *t;
  return true;
}

// The settings hold an angle as three whole numbers, so anything finer than a second is lost:
// 60.1699 is 60 degrees, 10 minutes and 11.64 seconds, and the last part is stored as whole
// seconds.
void SetDms(int (&fields)[3], double degrees) {
  const places::DmsFields f = places::ToFields(degrees);
  fields[0] = f.degrees;
  fields[1] = f.minutes;
  fields[2] = f.seconds;
}

}  // namespace

bool CliOverrides::Any() const {
  // The --place-list flag is left out, as it replaces no value. Pasted coordinates count through
  // latitude and longitude. A new option has to be added here as well.
  return place || latitude || longitude || date || time || zone || dst || heightMetres || horizonDegrees ||
         twilightDegrees || temperatureCelsius || pressureKPa || airHeightMetres;
}

// CLI11 keeps references to the members of o and fills them while parsing, so o must live until
// the parse is over. Numbers are taken as texts too; the bounds named in the help are enforced
// later, by ReadOverrides.
void AddOverrideOptions(CLI::App& app, CliOverrideTexts& o) {
  const char* group = "Values instead of the settings file's";
  app.add_option(
         "--place", o.place,
         "a place by name (\"Helsinki\", \"perth, au\"): its latitude, longitude, GMT+, summer time and the height "
         "of its ground (the air's values staying at their own height), the "
         "match named on standard error; or coordinates as maps give them (\"60.1699, 24.9384\", "
         "\"60\u00B010'12\\\"N 24\u00B056'18\\\"E\"): latitude and longitude only")
      ->group(group);
  app.add_flag("--place-list", o.placeList, "list the places that --place matches, best first, and stop")->group(group);
  app.add_option("--lat", o.latitude, "latitude in decimal degrees, north positive")->group(group);
  app.add_option("--lon", o.longitude, "longitude in decimal degrees, east positive")->group(group);
  app.add_option("--date", o.date, "date as YYYY-MM-DD")->group(group);
  app.add_option("--time", o.time, "local clock time as HH:MM:SS or HH:MM")->group(group);
  app.add_option("--zone", o.zone, "GMT+: whole hours east of Greenwich, -12 to 12")->group(group);
  app.add_option("--dst", o.dst, "summer time observed: 1 yes, 0 no")->group(group);
  app.add_option("--height", o.height, "the observer's height above sea level in metres, 0 to 35000")
      ->type_name("METRES")
      ->group(group);
  app.add_option("--horizon", o.horizon,
                 "the angle of the visible horizon in decimal degrees, above the horizontal positive, -60 to 60")
      ->type_name("DEGREES")
      ->group(group);
  app.add_option("--twilight", o.twilight,
                 "the twilight limit: the elevation of the sun's centre ending twilight, whole degrees, -18 to 0")
      ->type_name("DEGREES")
      ->group(group);
  app.add_option("--temperature", o.temperature, "the air's temperature in degrees Celsius, -60 to 60")
      ->type_name("CELSIUS")
      ->group(group);
  app.add_option("--pressure", o.pressure, "the air's pressure in kPa, 10 to 110")->type_name("KPA")->group(group);
  app.add_option("--air-height", o.airHeight,
                 "the height in metres at which the temperature and the pressure hold, 0 to 35000")
      ->type_name("METRES")
      ->group(group);
  // Given twice, the last one counts.
  for (const char* name : {"--place", "--lat", "--lon", "--date", "--time", "--zone", "--dst", "--height", "--horizon",
                           "--twilight", "--temperature", "--pressure", "--air-height"}) {
    // Without this CLI11 rejects a repeated single-valued option. The names must match those
    // registered above, since get_option throws on an unknown one.
    app.get_option(name)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
}

std::string MissingWithoutFile(const CliOverrides& o, NeededWithoutFile needed) {
  std::vector<std::string> missing;
  // Only a looked-up name sets place. Pasted coordinates arrive as latitude and longitude, so they
  // satisfy this part but still leave --zone and --dst to be asked for below.
  if (!o.place) {
    if (!o.latitude && !o.longitude) {
      missing.emplace_back("--place (or --lat and --lon)");
    } else {
      if (!o.latitude) missing.emplace_back("--lat");
      if (!o.longitude) missing.emplace_back("--lon");
    }
  }
  if (needed.date && !o.date) missing.emplace_back("--date");
  if (needed.time && !o.time) missing.emplace_back("--time");
  if (!o.place && needed.zone) {
    if (!o.zone) missing.emplace_back("--zone");
    if (!o.dst) missing.emplace_back("--dst");
  }
  if (missing.empty()) return {};
  // Entries are counted, not option names, so "--place (or --lat and --lon)" alone takes "is".
  // With --lat and --time given and everything needed, the result is "--lon, --date, --zone and
  // --dst are missing".
  return Joined(missing) + (missing.size() == 1 ? " is missing" : " are missing");
}

// Stops at the first refused option, so a run reports one at a time even when several are wrong.
std::optional<CliOverrides> ReadOverrides(const CliOverrideTexts& t, std::ostream& err) {
  const CRefusal refuse(err);
  CliOverrides o;
  o.placeList = t.placeList;
  // The length is checked before the text reaches the coordinate parser or the place search.
  if (t.place && t.place->size() > kMaxPlaceText) {
    refuse("--place", *t.place,
           "a place's name or its coordinates take at most " + std::to_string(kMaxPlaceText) + " characters.");
    return std::nullopt;
  }
  if (t.place) {
    // With --place-list the text is kept as a name even if it looks like coordinates, because a
    // list can only come from a search.
    if (!t.placeList && places::LooksLikeCoordinates(*t.place)) {
      // Pasted coordinates, read as the Place window reads them: latitude and
      // longitude only.
      const places::CoordinateParse parsed = places::ParseCoordinates(*t.place);
      if (!parsed.ok) {
        refuse("--place", *t.place, parsed.message);
        return std::nullopt;
      }
      // Set before --lat and --lon are read, so either of them, given as well, replaces its half
      // of the pasted pair.
      o.latitude = parsed.latitude;
      o.longitude = parsed.longitude;
    } else {
      o.place = *t.place;
    }
  }
  // Scratch shared by the real-valued options. A failed read returns at once, so a value left from
  // an earlier option is never stored for a later one.
  double degrees = 0.0;
  if (t.latitude) {
    if (!ReadDegrees("--lat", *t.latitude, kFieldLatitudeDegrees, degrees, refuse)) return std::nullopt;
    o.latitude = degrees;
  }
  if (t.longitude) {
    if (!ReadDegrees("--lon", *t.longitude, kFieldLongitudeDegrees, degrees, refuse)) return std::nullopt;
    o.longitude = degrees;
  }
  if (t.date) {
    DateParts date;
    if (!ReadDate(*t.date, date, refuse)) return std::nullopt;
    o.date = date;
  }
  if (t.time) {
    TimeParts time;
    if (!ReadTime(*t.time, time, refuse)) return std::nullopt;
    o.time = time;
  }
  int whole = 0;
  if (t.zone) {
    if (!ReadWholeField("--zone", *t.zone, kFieldZone, whole, refuse)) return std::nullopt;
    o.zone = whole;
  }
  if (t.dst) {
    if (!ReadWholeField("--dst", *t.dst, kFieldDaylightSaving, whole, refuse)) return std::nullopt;
    o.dst = whole;
  }
  if (t.twilight) {
    if (!ReadWholeField("--twilight", *t.twilight, kFieldTwilight, whole, refuse)) return std::nullopt;
    o.twilightDegrees = whole;
  }
  if (t.horizon) {
    if (!ReadDegrees("--horizon", *t.horizon, kFieldHorizonDegrees, degrees, refuse)) return std::nullopt;
    o.horizonDegrees = degrees;
  }
  // The real fields, each in its own bounds.
  const struct {
    const char* option;
    const std::optional<std::string>& text;
    FieldId field;
    // Refers straight into o, so the loop's assignment fills the result even though the rows are
    // const.
    std::optional<double>& value;
  } reals[] = {
      {"--height", t.height, kFieldHeight, o.heightMetres},
      {"--temperature", t.temperature, kFieldTemperature, o.temperatureCelsius},
      {"--pressure", t.pressure, kFieldPressure, o.pressureKPa},
      {"--air-height", t.airHeight, kFieldReferenceHeight, o.airHeightMetres},
  };
  for (const auto& r : reals) {
    if (!r.text) continue;
    if (!ReadDegrees(r.option, *r.text, r.field, degrees, refuse)) return std::nullopt;
    r.value = degrees;
  }
  return o;
}

SettingsValues StartValues() {
  SettingsValues v;
  for (const FieldSpec& field : FieldTable()) {
    // Fields with another kind of start keep what SettingsValues itself begins with.
    if (field.start != FieldStart::kFixed) continue;
    const SettingsSlot slot = SlotOf(v, field.id);
    // The slot points into v. A null pointer means that the field is not held in that type, so
    // both are tested.
    if (slot.integer != nullptr) *slot.integer = static_cast<int>(field.first);
    if (slot.real != nullptr) *slot.real = field.first;
  }
  return v;
}

int ApplyOverrides(const CliOverrides& o, SettingsValues& v, std::ostream& out, std::ostream& err,
                   [[maybe_unused]] IMessageSink& messages, std::string* placeZone, std::string* placeTitle) {
  // The date goes in before the place, because FillFor below takes v.year: with --date 2026-12-16
  // the zone is worked out for 2026, not for the year the values came with.
  if (o.date) {
    v.year = o.date->year;
    v.month = o.date->month;
    v.day = o.date->day;
  }
  if (o.time) {
    v.hour = o.time->hour;
    v.minute = o.time->minute;
    v.second = o.time->second;
  }

  if (o.place) {
    const places::PlaceIndex& index = places::PlaceIndex::Default();
    // An empty index means that the place data could not be loaded, which is reported as such
    // rather than as a name without a match.
    if (index.Size() == 0) {
      err << places::PlaceIndex::LoadError() << '\n';
      return kExitBadInput;
    }
    const std::vector<places::Match> found = index.Search(*o.place, kListedPlaces);
    if (found.empty()) {
      // A slip of typing ("Helsinky") is answered with the names it missed.
      const std::vector<places::Match> near = index.Suggest(*o.place, 3);
      if (near.empty()) {
        err << "No place matches \"" << *o.place << "\".\n";
      } else {
        err << places::DidYouMeanText(*o.place, near) << '\n';
      }
      return kExitBadInput;
    }
    // One tab-separated line per place: title, coordinates to five decimals such as "60.16990
    // 24.93840", and zone name.
    const auto line = [](const places::Place& p) {
      char where[64];
      std::snprintf(where, sizeof where, "%.5f %.5f", p.latitude, p.longitude);
      return p.Title() + "\t" + where + "\t" + p.zone;
    };
    // Only the best match is examined. An inexact one is still used below, so the user is told and
    // shown the other candidates; with --place-list they go to out instead and are not printed
    // twice.
    if (found[0].kind != places::MatchKind::Exact) {
      // Not a name of the data: say so, and what the search took instead.
      err << places::NoPlaceNamedText(*o.place) << '\n';
      if (!o.placeList) {
        for (const places::Match& m : found) err << "  " << line(m.place) << '\n';
      }
    }
    // Listing ends here with no place value written, though a given date and time are already in
    // the values.
    if (o.placeList) {
      for (const places::Match& m : found) out << line(m.place) << '\n';
      return kExitOk;
    }
    const places::Place& p = found[0].place;
    // The choice is reported on err, which leaves out to the results.
    err << "Place: " << line(p) << '\n';
    if (placeTitle != nullptr) *placeTitle = p.Title();
    const places::PlaceFill fill = places::FillFor(p.latitude, p.longitude, p.zone, p.name, v.year);
    v.latitude[0] = fill.latitude.degrees;
    v.latitude[1] = fill.latitude.minutes;
    v.latitude[2] = fill.latitude.seconds;
    v.longitude[0] = fill.longitude.degrees;
    v.longitude[1] = fill.longitude.minutes;
    v.longitude[2] = fill.longitude.seconds;
    // The observer stands on the place's ground (at sea level where the
    // ground lies below it, the lowest height the settings take); the air's
    // values stay at the height given for them, the model carrying them up.
    if (p.groundHeightM) v.heightMetres = std::max(*p.groundHeightM, 0.0);
    if (fill.fillsZone) {
      v.zoneHoursEast = fill.gmtHours;
      v.daylightSaving = fill.summerTime ? 1 : 0;
      // The place's own clock is read where neither GMT+ nor summer time is
      // given: its minutes beyond the hour need no note then.
      const bool ownClock = placeZone != nullptr && !o.zone && !o.dst;
      if (ownClock) *placeZone = p.zone;
      // Reached without --zone when the caller takes no placeZone or when --dst was given: the
      // whole-hour GMT+ is then what counts, so what it leaves out has to be told.
      if (!fill.note.empty() && !o.zone && !ownClock) err << fill.note << '\n';
    } else if (!o.zone || !o.dst) {
      // The place cannot supply its zone. This is no failure: GMT+ and summer time keep the values
      // already in v, except where --zone or --dst replaces one below. With both given there is
      // nothing to report.
      err << fill.zoneError << '\n';
    }
  }
  // From here on single options overwrite what the place filled in. With --place and --lat
  // together, the latitude is the option's, while the longitude and the ground height remain the
  // place's.
  if (o.latitude) SetDms(v.latitude, *o.latitude);
  if (o.longitude) SetDms(v.longitude, *o.longitude);
  if (placeTitle != nullptr && (o.latitude || o.longitude)) placeTitle->clear();  // no longer the place's
  // Each replaces its own half: --place with --zone alone takes GMT+ from the option and keeps the
  // summer time filled in from the place.
  if (o.zone) v.zoneHoursEast = *o.zone;
  if (o.dst) v.daylightSaving = *o.dst;
  // Replaces the ground height as well, so --height counts from sea level and is not added to the
  // place's ground.
  if (o.heightMetres) v.heightMetres = *o.heightMetres;
  if (o.horizonDegrees) SetDms(v.horizon, *o.horizonDegrees);
  if (o.twilightDegrees) v.twilightDegrees = *o.twilightDegrees;
  if (o.temperatureCelsius) v.temperatureCelsius = *o.temperatureCelsius;
  if (o.pressureKPa) v.pressureKPa = *o.pressureKPa;
  if (o.airHeightMetres) v.referenceHeightMetres = *o.airHeightMetres;
  return -1;
}

}  // namespace tarvek
