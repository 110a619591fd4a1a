#include "cli/DayYearOutput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "astro/Constants.h"
#include "cli/CommandLine.h"
#include "cli/OptionValues.h"
#include "cli/SkyChartSvg.h"
#include "report/DayKindNames.h"
#include "report/FileSave.h"
#include "report/Inputs.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/VisibleDay.h"
#include "sky/Zone.h"

namespace tarvek {

namespace {

std::string Cell(const Moment& m) { return m ? MomentText(*m, true) : "\u2014"; }
std::string Degrees(double rad) { return Fixed(rad * kRadToDeg, 2) + "\u00B0"; }
std::string Azimuth(const std::optional<double>& a) { return a ? "az " + Degrees(*a) : ""; }

std::string Length(double days) {
  const long long s = static_cast<long long>(days * 86400.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// A signed number with its decimals; what rounds to zero has no sign ("0.0",
// never "\u22120.0").
std::string Signed(double value, int decimals) {
  std::string digits = Fixed(std::fabs(value), decimals);
  if (digits.find_first_not_of("0.") == std::string::npos) return digits;
  return (value < 0.0 ? "\u2212" : "+") + digits;
}

std::string Change(double days) { return Signed(days * 86400.0, 0) + " s"; }

std::string Minutes(const std::optional<double>& m) {
  if (!m) return "not reached";
  return Signed(*m, 1) + " min";
}

// The length of a text in characters.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The rim's appearances and disappearances over the skyline.
void PrintVisible(const VisibleDay& v, std::ostream& out) {
  out << "\nOver the skyline   without air                with refraction\n";
  const auto cell = [](const VisibleEvent* e) {
    const std::string c = e == nullptr ? "\u2014" : MomentText(e->moment, true) + "  " + Azimuth(e->azimuth);
    const std::size_t n = Characters(c);
    return c + std::string(n < 27 ? 27 - n : 1, ' ');
  };
  const auto row = [&](const char* name, const VisibleEvent* airless, const VisibleEvent* refracted) {
    std::string line = name + cell(airless) + cell(refracted);
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  };
  row("Visible sunrise    ", v.airless.Sunrise(), v.refracted.Sunrise());
  row("Visible sunset     ", v.airless.Sunset(), v.refracted.Sunset());
  const std::string airlessLength = Length(v.airless.length);
  out << "Visible day        " << airlessLength
      << std::string(airlessLength.size() < 27 ? 27 - airlessLength.size() : 1, ' ') << Length(v.refracted.length)
      << '\n';
  for (const auto& [name, sky] : {std::pair{"without air", &v.airless}, std::pair{"with refraction", &v.refracted}}) {
    out << "Appearances and disappearances " << name << (sky->shownAtStart ? " (seen at the day's start)" : "")
        << (sky->events.empty() ? ": none\n" : ":\n");
    for (const VisibleEvent& e : sky->events) {
      out << "  " << (e.appears ? "appears    " : "disappears ") << MomentText(e.moment, true) << "  "
          << Azimuth(e.azimuth) << "  skyline " << Degrees(e.skyline);
      if (sky == &v.refracted) {
        out << "  (" << Minutes(e.scatterLower) << " / " << Minutes(e.scatterHigher) << ")";
      }
      out << '\n';
    }
  }
  out << "  (the sun's top rim over the skyline; error bars: the refraction at the horizon 0.175\u00B0 less / more)\n";
}

void PrintDay(const DayTable& t, const std::string& zone, std::ostream& out) {
  char head[200];
  std::snprintf(head, sizeof head, "%04d-%02d-%02d, %s (%s)%s\n", t.year, t.month, t.day, zone.c_str(),
                OffsetName(t.clock.offsetSeconds).c_str(), t.clock.summerTime ? ", summer time" : "");
  out << head;
  if (t.skipped) {
    out << "The clock skips this date: it does not happen here.\n";
    return;
  }
  if (t.lengthHours != 24.0)
    out << "The clock changes on this date, which lasts " << Fixed(t.lengthHours, 0) << " hours.\n";
  if (const std::string note = SolarTimeNote(t); !note.empty()) out << note << '\n';
  out << "Times are local and truncated; refracted times to the minute with their error bars.\n\n";
  out << "Solar noon         " << MomentText(t.solarNoon, true) << "  elevation " << Degrees(t.noonElevation) << '\n';
  if (std::fabs(t.highestSun.universal - t.solarNoon.universal) >= 1.0) {
    out << "Highest sun        " << MomentText(t.highestSun, true) << "  elevation " << Degrees(t.highestElevation)
        << '\n';
  }
  out << "Lowest sun         " << MomentText(t.lowestSun, true) << "  elevation " << Degrees(t.lowestElevation)
      << "\n\n";
  out << "                   without air                with refraction\n";
  out << "Sunrise            " << Cell(t.airless.sunrise) << "  " << Azimuth(t.airless.sunriseAzimuth) << "     "
      << SpreadText(t.refracted.sunrise, t.sunriseSpread) << "  " << Azimuth(t.refracted.sunriseAzimuth) << '\n';
  out << "Sunset             " << Cell(t.airless.sunset) << "  " << Azimuth(t.airless.sunsetAzimuth) << "     "
      << SpreadText(t.refracted.sunset, t.sunsetSpread) << "  " << Azimuth(t.refracted.sunsetAzimuth) << '\n';
  out << "Day length         " << Length(t.airless.dayLength) << " (" << Change(t.airlessLengthChange) << ")"
      << "       " << Length(t.refracted.dayLength) << " (" << Change(t.refractedLengthChange) << ")\n";
  const char* names[4] = {"Civil", "Nautical", "Astronomical", "Twilight limit"};
  for (int i = 0; i < 4; ++i) {
    const TwilightRow& r = t.twilight[i];
    std::string name = std::string(names[i]) + " (" + Fixed(-r.depressionDegrees, 0) + "\u00B0)";
    // 21 characters, and a blank after the longest name.
    name += std::string(std::max<std::size_t>(21, Characters(name) + 1) - Characters(name), ' ');
    out << name << Cell(r.airless.morning) << " \u2013 " << Cell(r.airless.evening) << "    "
        << Cell(r.refracted.morning) << " \u2013 " << Cell(r.refracted.evening) << '\n';
  }
  for (const auto& [name, band] : {std::pair{"Golden hour (\u22124\u00B0 to +6\u00B0) ", &t.goldenHour},
                                   std::pair{"Blue hour (\u22126\u00B0 to \u22124\u00B0)   ", &t.blueHour}}) {
    out << name << "without air      " << BandText(band->airless) << '\n'
        << "                         with refraction  " << BandText(band->refracted) << '\n';
  }
  out << "  (the sun's centre between the elevations; * the sun turns inside the band)\n";
  if (t.visible) PrintVisible(*t.visible, out);
  out << "\nKind of day        " << DayKindName(t.airlessKind) << "                  " << DayKindName(t.refractedKind)
      << " (horizon " << HorizonContactName(t.events.refracted.horizon) << ")\n";
  if (t.refracted.sunrise) {
    out << "\nError bars of the refracted moments (minutes, + later):\n";
    for (const auto& [name, s] : {std::pair{"Sunrise", &t.sunriseSpread}, std::pair{"Sunset ", &t.sunsetSpread}}) {
      out << "  " << name << "  refraction at the horizon 0.175\u00B0 less " << Minutes(s->scatterLower) << ", more "
          << Minutes(s->scatterHigher) << "; temperature +10 " << Minutes(s->warmer) << ", \u221210 "
          << Minutes(s->colder) << "; pressure +2 kPa " << Minutes(s->higherPressure) << ", \u22122 kPa "
          << Minutes(s->lowerPressure) << '\n';
    }
  }
}

// The visible events as one object.
nlohmann::ordered_json VisibleJson(const VisibleDay& v, int year, int month, int day) {
  nlohmann::ordered_json j;
  for (const auto& [key, sky] : {std::pair{"airless", &v.airless}, std::pair{"refracted", &v.refracted}}) {
    const auto moment = [&](const VisibleEvent* e) {
      return e ? nlohmann::ordered_json(IsoMoment(year, month, day, e->moment)) : nlohmann::ordered_json(nullptr);
    };
    nlohmann::ordered_json s;
    s["sunrise"] = moment(sky->Sunrise());
    s["sunset"] = moment(sky->Sunset());
    s["length_min"] = sky->length * 1440.0;
    s["shown_at_start"] = sky->shownAtStart;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const VisibleEvent& e : sky->events) {
      nlohmann::ordered_json ev;
      ev["appears"] = e.appears;
      ev["moment"] = IsoMoment(year, month, day, e.moment);
      ev["azimuth_deg"] = e.azimuth * kRadToDeg;
      ev["skyline_deg"] = e.skyline * kRadToDeg;
      if (sky == &v.refracted) {
        ev["scatter_lower_min"] = e.scatterLower ? nlohmann::ordered_json(*e.scatterLower) : nullptr;
        ev["scatter_higher_min"] = e.scatterHigher ? nlohmann::ordered_json(*e.scatterHigher) : nullptr;
      }
      events.push_back(ev);
    }
    s["events"] = events;
    j[key] = s;
  }
  return j;
}

// The day's curve with the apparent skyline at the sun's azimuth of each
// minute as a last column.
std::string CurveWithSkyline(const std::string& csv, const std::vector<CurvePoint>& curve,
                             const CSkylineProfile& profile) {
  std::string out;
  std::size_t at = 0;
  std::size_t row = 0;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    const std::string line = csv.substr(at, end - at);
    at = end == std::string::npos ? csv.size() : end + 2;
    if (row == 0) {
      out += line + ",skyline_deg\r\n";
    } else {
      out += line + "," + Fixed(profile.ElevationDeg(curve[row - 1].azimuth * kRadToDeg), 4) + "\r\n";
    }
    ++row;
  }
  return out;
}

// The day's table as one object: the same rows as the text, moments as local
// date and time, angles in degrees, lengths in minutes and changes in seconds.
nlohmann::ordered_json DayJson(const DayTable& t, const std::string& zone) {
  const auto moment = [&](const Moment& m) {
    return m ? nlohmann::ordered_json(IsoMoment(t.year, t.month, t.day, *m)) : nlohmann::ordered_json(nullptr);
  };
  const auto degrees = [](const std::optional<double>& a) {
    return a ? nlohmann::ordered_json(*a * kRadToDeg) : nlohmann::ordered_json(nullptr);
  };
  const auto minutes = [](const std::optional<double>& m) {
    return m ? nlohmann::ordered_json(*m) : nlohmann::ordered_json(nullptr);
  };
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
  nlohmann::ordered_json j;
  j["date"] = date;
  j["zone"] = zone;
  j["utc_offset_h"] = t.clock.offsetHours + 0.0;  // no "-0.0"
  j["summer_time"] = t.clock.summerTime;
  j["skipped"] = t.skipped;
  j["length_h"] = t.lengthHours;
  j["kind_airless"] = DayKindName(t.airlessKind);
  j["kind"] = DayKindName(t.refractedKind);
  j["horizon"] = HorizonContactName(t.events.refracted.horizon);
  j["solar_noon"] = t.skipped ? nlohmann::ordered_json(nullptr) : moment(t.solarNoon);
  j["noon_elevation_deg"] = t.noonElevation * kRadToDeg;
  j["highest_sun"] = t.skipped ? nlohmann::ordered_json(nullptr) : moment(t.highestSun);
  j["highest_elevation_deg"] = t.highestElevation * kRadToDeg;
  j["lowest_sun"] = t.skipped ? nlohmann::ordered_json(nullptr) : moment(t.lowestSun);
  j["lowest_elevation_deg"] = t.lowestElevation * kRadToDeg;
  j["sunrise_airless"] = moment(t.airless.sunrise);
  j["sunrise_azimuth_airless_deg"] = degrees(t.airless.sunriseAzimuth);
  j["sunrise"] = moment(t.refracted.sunrise);
  j["sunrise_azimuth_deg"] = degrees(t.refracted.sunriseAzimuth);
  j["sunset_airless"] = moment(t.airless.sunset);
  j["sunset_azimuth_airless_deg"] = degrees(t.airless.sunsetAzimuth);
  j["sunset"] = moment(t.refracted.sunset);
  j["sunset_azimuth_deg"] = degrees(t.refracted.sunsetAzimuth);
  j["day_length_airless_min"] = t.airless.dayLength * 1440.0;
  j["day_length_min"] = t.refracted.dayLength * 1440.0;
  j["day_length_change_airless_s"] = t.airlessLengthChange * 86400.0;
  j["day_length_change_s"] = t.refractedLengthChange * 86400.0;
  const char* names[4] = {"civil", "nautical", "astronomical", "limit"};
  for (int i = 0; i < 4; ++i) {
    const TwilightRow& r = t.twilight[i];
    nlohmann::ordered_json row;
    row["depression_deg"] = r.depressionDegrees;
    row["morning_airless"] = moment(r.airless.morning);
    row["evening_airless"] = moment(r.airless.evening);
    row["morning"] = moment(r.refracted.morning);
    row["evening"] = moment(r.refracted.evening);
    j["twilight"][names[i]] = row;
  }
  for (const auto& [key, s] :
       {std::pair{"sunrise_spread_min", &t.sunriseSpread}, std::pair{"sunset_spread_min", &t.sunsetSpread}}) {
    nlohmann::ordered_json spread;
    spread["scatter_lower"] = minutes(s->scatterLower);
    spread["scatter_higher"] = minutes(s->scatterHigher);
    spread["warmer"] = minutes(s->warmer);
    spread["colder"] = minutes(s->colder);
    spread["higher_pressure"] = minutes(s->higherPressure);
    spread["lower_pressure"] = minutes(s->lowerPressure);
    j[key] = spread;
  }
  if (t.visible) j["visible"] = VisibleJson(*t.visible, t.year, t.month, t.day);
  return j;
}

std::string Dumped(const nlohmann::ordered_json& j) {
  // A file's name is bytes: what is not UTF-8 becomes U+FFFD.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The object with "file" first.
nlohmann::ordered_json Named(const DayYearRequest& r, const nlohmann::ordered_json& j) {
  nlohmann::ordered_json named;
  named["file"] = r.file ? nlohmann::ordered_json(*r.file) : nlohmann::ordered_json(nullptr);
  for (const auto& [key, value] : j.items()) named[key] = value;
  return named;
}

nlohmann::ordered_json JsonMoment(const YearRow& r, const Moment& m) {
  return m ? nlohmann::ordered_json(IsoMoment(r.year, r.month, r.day, *m)) : nlohmann::ordered_json(nullptr);
}

void PrintYearJson(const std::vector<YearRow>& rows, const std::string& zone, const DayYearRequest& request,
                   std::ostream& out) {
  for (const YearRow& r : rows) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.year, r.month, r.day);
    nlohmann::ordered_json j;
    j["date"] = date;
    j["zone"] = zone;
    j["utc_offset_h"] = r.clock.offsetHours + 0.0;  // no "-0.0"
    j["summer_time"] = r.clock.summerTime;
    j["kind_airless"] = DayKindName(r.airlessKind);
    j["kind"] = DayKindName(r.refractedKind);
    j["horizon"] = HorizonContactName(r.refractedHorizon);
    j["twilight_start_airless"] = JsonMoment(r, r.twilightStart[0]);
    j["twilight_start"] = JsonMoment(r, r.twilightStart[1]);
    j["sunrise_airless"] = JsonMoment(r, r.sunrise[0]);
    j["sunrise"] = JsonMoment(r, r.sunrise[1]);
    j["solar_noon"] = JsonMoment(r, r.skipped ? Moment() : Moment(r.solarNoon));
    j["noon_elevation_deg"] = r.noonElevation * kRadToDeg;
    j["sunset_airless"] = JsonMoment(r, r.sunset[0]);
    j["sunset"] = JsonMoment(r, r.sunset[1]);
    j["twilight_end_airless"] = JsonMoment(r, r.twilightEnd[0]);
    j["twilight_end"] = JsonMoment(r, r.twilightEnd[1]);
    j["day_length_airless_min"] = r.dayLength[0] * 1440.0;
    j["day_length_min"] = r.dayLength[1] * 1440.0;
    j["day_length_change_s"] = r.dayLengthChange[1] * 86400.0;
    if (r.visible) {
      const VisibleSky& air = r.visible->airless;
      const VisibleSky& refr = r.visible->refracted;
      const auto moment = [&r](const VisibleEvent* e) {
        return e ? nlohmann::ordered_json(IsoMoment(r.year, r.month, r.day, e->moment)) : nullptr;
      };
      const auto azimuth = [](const VisibleEvent* e) {
        return e ? nlohmann::ordered_json(e->azimuth * kRadToDeg) : nullptr;
      };
      int appearances = 0;
      for (const VisibleEvent& e : refr.events) appearances += e.appears ? 1 : 0;
      j["visible_sunrise_airless"] = moment(air.Sunrise());
      j["visible_sunrise"] = moment(refr.Sunrise());
      j["visible_sunrise_azimuth_deg"] = azimuth(refr.Sunrise());
      j["visible_sunset_airless"] = moment(air.Sunset());
      j["visible_sunset"] = moment(refr.Sunset());
      j["visible_sunset_azimuth_deg"] = azimuth(refr.Sunset());
      j["visible_length_airless_min"] = air.length * 1440.0;
      j["visible_length_min"] = refr.length * 1440.0;
      j["appearances"] = appearances;
    }
    out << Dumped(request.named ? Named(request, j) : j) << '\n';
  }
}

}  // namespace

// The clock, then the computations in it. A named zone is read from the
// system's zone files on its first use, so a zone file that cannot be read
// shows only in the computations.
int WriteDayYear(const InputFields& fields, const DayYearRequest& r, std::string& text, std::ostream& err) {
  std::optional<CClockChoice> clock;
  try {
    clock = r.zoneName ? CClockChoice::Named(*r.zoneName) : CClockChoice::Program(fields);
  } catch (const std::exception& e) {
    // A zone the database does not know, or whose file cannot be read.
    err << "tarvek-cli: --tz: " << e.what() << '\n';
    return kExitBadInput;
  }
  const Observation observation = ObservationOf(fields);
  std::ostringstream out;
  std::optional<DayTable> chosen;  // the entered date's, for the diagram
  if (r.mode == CliMode::kYear) {
    const auto rows = ComputeYearTable(observation, *clock, r.year, nullptr, {}, r.skyline);
    if (r.json) {
      PrintYearJson(rows, clock->Name(), r, out);
    } else {
      out << YearTableCsv(rows, clock->Name());
    }
  } else if (r.mode == CliMode::kDayCurve) {
    const auto curve = ComputeDayCurve(observation, *clock, fields.year, fields.month, fields.day);
    const std::string csv = DayCurveCsv(curve, fields.year, fields.month, fields.day, clock->Name());
    out << (r.skyline ? CurveWithSkyline(csv, curve, r.skyline->apparent) : csv);
  } else {
    const DayTable& table =
        chosen.emplace(ComputeDayTable(observation, *clock, fields.year, fields.month, fields.day, r.skyline));
    if (r.json) {
      out << Dumped(Named(r, DayJson(table, clock->Name()))) << '\n';
    } else {
      PrintDay(table, clock->Name(), out);
    }
  }
  if (r.skyChart) {
    if (!chosen) chosen.emplace(ComputeDayTable(observation, *clock, fields.year, fields.month, fields.day, r.skyline));
    const std::string svg =
        SkyChartSvg(observation, *clock, *chosen, r.skyline ? &r.skyline->apparent : nullptr, clock->Name());
    const FileSaveResult saved = SaveFile(*r.skyChart, svg);
    if (!saved.saved) {
      err << "tarvek-cli: --sky-chart: cannot write " << ShownName(*r.skyChart) << ": " << saved.reason << '\n';
      return kExitBadInput;
    }
  }
  text += out.str();
  return kExitOk;
}

}  // namespace tarvek
