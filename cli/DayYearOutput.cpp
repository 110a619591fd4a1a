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
#include <type_traits>
#include <variant>

#include "astro/DayKindNames.h"
#include "cli/CommandLine.h"
#include "cli/OptionValues.h"
#include "cli/SkyChartSvg.h"
#include "report/FileSave.h"
#include "report/Inputs.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/VisibleDay.h"
#include "zones/ClockChoice.h"

namespace tarvek {

namespace {

// The length of a text in characters.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > Characters(text) ? width - Characters(text) : 0, ' ');
}

// The day's rows in three columns: the label, without air, with refraction;
// a row of one value has it after its label.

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
  out << "Times are local and truncated; refracted times to the minute with their error bars (minutes, + later).\n\n";
  const std::vector<DayRow> rows = DayRows(t);
  std::size_t label = 0, airless = 0;
  for (const DayRow& r : rows) {
    label = std::max(label, Characters(r.label));
    if (!r.whole) airless = std::max(airless, Characters(r.airless));
  }
  label += 2;
  airless += 4;
  out << Padded("", label) << Padded("without air", airless) << "with refraction\n";
  for (const DayRow& r : rows) {
    std::string line = Padded(r.label, label) + (r.whole ? r.airless : Padded(r.airless, airless) + r.refracted);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
  out << "(light bands: the sun's centre between the elevations; * the sun turns inside the band)\n";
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

nlohmann::ordered_json JsonValue(const CellValue& value) {
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nlohmann::ordered_json(nullptr);
        } else {
          return nlohmann::ordered_json(v);
        }
      },
      value);
}

// The day's table as one object: the clock of the date, then the members of
// its rows; a key "a/b" is member b of object a.
nlohmann::ordered_json DayJson(const DayTable& t, const std::string& zone) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
  nlohmann::ordered_json j;
  j["date"] = date;
  j["zone"] = zone;
  j["utc_offset_h"] = t.clock.offsetHours + 0.0;  // no "-0.0"
  j["summer_time"] = t.clock.summerTime;
  j["skipped"] = t.skipped;
  j["length_h"] = t.lengthHours;
  for (const DayRow& r : DayRows(t)) {
    for (const auto& [key, value] : r.json) j[nlohmann::ordered_json::json_pointer("/" + key)] = JsonValue(value);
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

// A row as one object, its members the year's columns with the zone after
// the date.
void PrintYearJson(const std::vector<YearRow>& rows, const std::string& zone, const DayYearRequest& request,
                   std::ostream& out) {
  const std::vector<YearColumn>& columns = YearColumns(HasVisibleEvents(rows));
  for (const YearRow& r : rows) {
    nlohmann::ordered_json j;
    for (const YearColumn& c : columns) {
      j[c.key] = JsonValue(c.cell(r).value);
      if (c.key == "date") j["zone"] = zone;
    }
    out << Dumped(request.named ? Named(request, j) : j) << '\n';
  }
}

}  // namespace

std::string YearJsonLines(const std::vector<YearRow>& rows, const std::string& zoneName) {
  std::ostringstream out;
  PrintYearJson(rows, zoneName, DayYearRequest{}, out);
  return out.str();
}

std::string DayText(const DayTable& table, const std::string& zoneName) {
  std::ostringstream out;
  PrintDay(table, zoneName, out);
  return out.str();
}

std::string DayJsonText(const DayTable& table, const std::string& zoneName) {
  return Dumped(DayJson(table, zoneName)) + '\n';
}

// The clock, then the computations in it. A named zone is read from the
// system's zone files on its first use, so a zone file that cannot be read
// shows only in the computations.
int WriteDayYear(const InputFields& fields, const DayYearRequest& r, std::string& text, std::ostream& err) {
  std::optional<CClockChoice> clock;
  try {
    clock = r.zoneName ? CClockChoice::Named(*r.zoneName) : ProgramClockOf(fields);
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
