#include "cli/Overrides.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <regex>

#include "astro/TimeZone.h"
#include "cli/CommandLine.h"
#include "places/PlaceFill.h"
#include "places/PlaceIndex.h"

namespace tarvek {

namespace {

// The dialog's first values of the fields that no option sets.
constexpr int kStartTwilightDegrees = -10;
constexpr double kStartPressureKPa = 101.2928;
constexpr std::size_t kListedPlaces = 20;

}  // namespace

bool CliOverrides::Complete() const {
  if (place.has_value() && placeList) return true;  // a list, no report
  const bool where = place.has_value() || (latitude.has_value() && longitude.has_value());
  const bool zoneKnown = place.has_value() || (zone.has_value() && dst.has_value());
  return where && date.has_value() && time.has_value() && zoneKnown;
}

void AddOverrideOptions(CLI::App& app, CliOverrides& o) {
  app.add_option("--place", o.place,
                 "a place by name (\"Helsinki\", \"perth, au\"): its latitude, longitude, GMT+ and summer time; "
                 "the match is named on standard error");
  app.add_flag("--place-list", o.placeList, "list the places that --place matches, best first, and stop");
  app.add_option("--lat", o.latitude, "latitude in decimal degrees, north positive");
  app.add_option("--lon", o.longitude, "longitude in decimal degrees, east positive");
  app.add_option("--date", o.date, "date as YYYY-MM-DD");
  app.add_option("--time", o.time, "local clock time as HH:MM:SS");
  app.add_option("--zone", o.zone, "GMT+: whole hours east of Greenwich, -12 to 12");
  app.add_option("--dst", o.dst, "summer time observed: 1 yes, 0 no")->check(CLI::Range(0, 1));
  // Given twice, the last one counts.
  for (const char* name : {"--place", "--lat", "--lon", "--date", "--time", "--zone", "--dst"}) {
    app.get_option(name)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
}

SettingsValues StartValues() {
  SettingsValues v;
  v.twilightDegrees = kStartTwilightDegrees;
  v.pressureKPa = kStartPressureKPa;
  v.daylightSaving = 1;
  return v;
}

int ApplyOverrides(const CliOverrides& o, SettingsValues& v, std::ostream& out, std::ostream& err,
                   IMessageSink& messages) {
  const auto refuse = [&](int id, auto... bounds) {
    messages.Show(id, FormatMessageText(id, bounds...));
    return static_cast<int>(kExitBadInput);
  };
  if (o.placeList && !o.place) {
    err << "--place-list needs --place.\n";
    return kExitBadInput;
  }
  if (o.date) {
    static const std::regex pattern(R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})\s*$)");
    std::smatch m;
    if (!std::regex_match(*o.date, m, pattern)) {
      err << "--date takes a date as YYYY-MM-DD, such as 2026-12-16.\n";
      return kExitBadInput;
    }
    const int year = std::stoi(m[1]), month = std::stoi(m[2]), day = std::stoi(m[3]);
    if (year < 1900 || year > 2100) return refuse(IDS_YEAR, 1900, 2100);
    if (month < 1 || month > 12) return refuse(IDS_MONTH, 1, 12);
    if (day < 1 || day > DaysInMonth(year, month)) return refuse(IDS_DAY, 1, DaysInMonth(year, month));
    v.year = year;
    v.month = month;
    v.day = day;
  }
  if (o.time) {
    static const std::regex pattern(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)");
    std::smatch m;
    if (!std::regex_match(*o.time, m, pattern)) {
      err << "--time takes a clock time as HH:MM:SS, such as 12:00:00.\n";
      return kExitBadInput;
    }
    const int hour = std::stoi(m[1]), minute = std::stoi(m[2]), second = m[3].matched ? std::stoi(m[3]) : 0;
    if (hour > 23) return refuse(IDS_HOUR, 0, 23);
    if (minute > 59) return refuse(IDS_MINUTE, 0, 59);
    if (second > 59) return refuse(IDS_SECOND, 0, 59);
    v.hour = hour;
    v.minute = minute;
    v.second = second;
  }

  if (o.place) {
    const places::PlaceIndex& index = places::PlaceIndex::Default();
    if (index.Size() == 0) {
      err << places::PlaceIndex::LoadError() << '\n';
      return kExitBadInput;
    }
    const std::vector<places::Match> found = index.Search(*o.place, kListedPlaces);
    if (found.empty()) {
      err << "No place matches \"" << *o.place << "\".\n";
      return kExitBadInput;
    }
    const auto line = [](const places::Place& p) {
      char where[64];
      std::snprintf(where, sizeof where, "%.5f %.5f", p.latitude, p.longitude);
      return p.Title() + "\t" + where + "\t" + p.zone;
    };
    if (found[0].kind != places::MatchKind::Exact) {
      // Not a name of the data: say so, and what the search took instead.
      err << places::NoPlaceNamedText(*o.place) << '\n';
      if (!o.placeList) {
        for (const places::Match& m : found) err << "  " << line(m.place) << '\n';
      }
    }
    if (o.placeList) {
      for (const places::Match& m : found) out << line(m.place) << '\n';
      return kExitOk;
    }
    const places::Place& p = found[0].place;
    err << "Place: " << line(p) << '\n';
    const places::PlaceFill fill = places::FillFor(p.latitude, p.longitude, p.zone, p.name, v.year);
    v.latitude[0] = fill.latitude.degrees;
    v.latitude[1] = fill.latitude.minutes;
    v.latitude[2] = fill.latitude.seconds;
    v.longitude[0] = fill.longitude.degrees;
    v.longitude[1] = fill.longitude.minutes;
    v.longitude[2] = fill.longitude.seconds;
    if (fill.fillsZone) {
      v.zoneHoursEast = fill.gmtHours;
      v.daylightSaving = fill.summerTime ? 1 : 0;
      if (!fill.note.empty() && !o.zone) err << fill.note << '\n';
    } else if (!o.zone || !o.dst) {
      err << fill.zoneError << '\n';
    }
  }
  if (o.latitude) {
    if (!(std::fabs(*o.latitude) <= 90.0)) return refuse(IDS_LATITUDE_DEGREES, -90, 90);
    const places::DmsFields f = places::ToFields(*o.latitude);
    v.latitude[0] = f.degrees;
    v.latitude[1] = f.minutes;
    v.latitude[2] = f.seconds;
  }
  if (o.longitude) {
    if (!(std::fabs(*o.longitude) <= 180.0)) return refuse(IDS_LONGITUDE_DEGREES, -180, 180);
    const places::DmsFields f = places::ToFields(*o.longitude);
    v.longitude[0] = f.degrees;
    v.longitude[1] = f.minutes;
    v.longitude[2] = f.seconds;
  }
  if (o.zone) {
    if (*o.zone < -12 || *o.zone > 12) {
      err << "Wrong value for GMT+. Please insert an integer between -12 and 12.\n";
      return kExitBadInput;
    }
    v.zoneHoursEast = *o.zone;
  }
  if (o.dst) v.daylightSaving = *o.dst;
  return -1;
}

}  // namespace tarvek
