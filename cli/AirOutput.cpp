/*
 * Sets the results through a measured air beside the model's, as text, CSV and JSON. The text for
 * a day is built whole from its AirDay, while the other writers take output that is already
 * finished, cut it into lines or parse it, and add cells or members at the end. MeasuredCells
 * gives the year's keys and values to both the CSV and the JSON, so a column added there reaches
 * both. Model and measured rows are paired by position alone, so both lists must hold the same
 * days in the same order.
 */
#include "cli/AirOutput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "numeric/Angles.h"
#include "sky/Columns.h"
#include "sky/Csv.h"

namespace tarvek {

namespace {

// The mark for no ray is tested before the conversion to degrees, so it never shows as a number.
std::string Degrees(double rad, int decimals) {
  return IsNoRay(rad) ? "none" : Fixed(rad * kRadToDeg, decimals) + "\u00b0";
}

// The plus sign is added by hand: 1.5 gives "+1.50 min", while a negative value brings its own
// sign and an exact zero has none.
std::string Minutes(const std::optional<double>& m) {
  if (!m) return "";
  std::string text = *m > 0.0 ? "+" : "";
  text += Fixed(*m, 2);
  text += " min";
  return text;
}

// Counts UTF-8 characters by leaving out the continuation bytes (10xxxxxx): "5°" is three bytes
// but counts as 2, so columns with degree signs line up.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// A text as wide as the column or wider comes back unpadded; the comparison also keeps the
// unsigned subtraction from wrapping round to a huge length.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > Characters(text) ? width - Characters(text) : 0, ' ');
}

nlohmann::ordered_json MomentJson(const DayTable& t, const Moment& m) {
  return m ? nlohmann::ordered_json(IsoMoment(t.year, t.month, t.day, *m)) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json Number(const std::optional<double>& v, int decimals) {
  if (!v) return nullptr;
  const double scale = std::pow(10.0, decimals);
  // With 3 decimals 1.23456 becomes 1234.56, then 1235, then 1.235.
  const double rounded = std::round(*v * scale) / scale;
  // A small negative value such as -0.0001 rounds to -0.0, which equals 0.0 and is replaced by it,
  // so the JSON shows no negative zero.
  return rounded == 0.0 ? 0.0 : rounded;
}

nlohmann::ordered_json Radians(double rad, int decimals) {
  if (IsNoRay(rad)) return nullptr;
  return Number(rad * kRadToDeg, decimals);
}

// The lines of a CSV text, each without its CRLF.
std::vector<std::string> CsvLines(const std::string& csv) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    // Without a further CRLF end is npos, and the length end - at is still large enough for substr
    // to take all that is left. A CRLF at the very end adds no empty line.
    lines.push_back(csv.substr(at, end - at));
    at = end == std::string::npos ? csv.size() : end + 2;
  }
  return lines;
}

// The measured air's cells of one year's row against the model's, keyed.
std::vector<std::pair<std::string, std::string>> MeasuredCells(const YearRow& model, const YearRow& measured) {
  std::vector<std::pair<std::string, std::string>> cells;
  const auto moment = [&](const Moment& m) {
    return m ? IsoMoment(measured.year, measured.month, measured.day, *m) : "";
  };
  const auto add = [&](const std::string& key, const Moment& a, const Moment& b) {
    cells.emplace_back(key + "_air", moment(b));
    const std::optional<double> d = MinutesBetween(a, b);
    cells.emplace_back(key + "_air_minus_model_min", d ? Fixed(*d, 2) : "");
  };
  add("twilight_start", model.twilightStart[1], measured.twilightStart[1]);
  add("sunrise", model.sunrise[1], measured.sunrise[1]);
  add("sunset", model.sunset[1], measured.sunset[1]);
  add("twilight_end", model.twilightEnd[1], measured.twilightEnd[1]);
  // The day length is a fraction of a day: 0.5 gives 720.00 minutes. A skipped day leaves the cell
  // empty but keeps its key, so the columns stay in step.
  cells.emplace_back("day_length_air_min", measured.skipped ? "" : Fixed(measured.dayLength[1] * 1440.0, 2));
  return cells;
}

}  // namespace

std::string AirDayText(const AirDay& day, const AirSource& source, double observerHeightKm) {
  std::ostringstream out;
  const CMeasuredAir& air = *source.air;
  out << "\nThrough the measured air: " << source.description << "\n";
  // The air works in kilometres, kelvin and kPa; the factors 1000 and 10 and the offset 273.15
  // turn them into metres, hPa and degrees Celsius.
  out << "  its levels from " << Fixed(air.GroundKm() * 1000.0, 0) << " m to "
      << Fixed(air.HighestLevelKm() * 1000.0, 0) << " m above sea level, the model's layers above; at the eye ("
      << Fixed(observerHeightKm * 1000.0, 0) << " m) " << Fixed(air.TemperatureK(observerHeightKm) - 273.15, 1)
      << " \u00b0C and " << Fixed(air.PressureKPa(observerHeightKm) * 10.0, 1) << " hPa\n";
  out << "Times are local and truncated to the second; the difference is the measured air's less the model's.\n\n";
  struct Row {
    std::string label, model, measured, difference;
  };
  // The rows are gathered before anything is printed, because each column's width depends on its
  // longest cell.
  std::vector<Row> rows;
  rows.push_back({"Lowest visible direction", Degrees(day.lowestModel, 4), Degrees(day.lowestMeasured, 4), ""});
  rows.push_back(
      {"True elevation at the horizon", Degrees(day.horizonTrueModel, 4), Degrees(day.horizonTrueMeasured, 4), ""});
  const auto text = [](const Moment& m) { return m ? MomentText(*m, true) : std::string("\u2014"); };
  for (const AirEvent& e : day.events)
    rows.push_back({e.name, text(e.model), text(e.measured), Minutes(e.differenceMinutes)});
  std::size_t label = 0, model = 0, measured = 0;
  for (const Row& r : rows) {
    label = std::max(label, Characters(r.label));
    model = std::max(model, Characters(r.model));
    measured = std::max(measured, Characters(r.measured));
  }
  // Each width is the longest cell plus a gap, but no less than a fixed minimum: "True elevation
  // at the horizon" has 29 characters, and 29 + 2 = 31 is raised to 32.
  label = std::max<std::size_t>(label + 2, 32);
  model = std::max<std::size_t>(model + 4, 14);
  measured = std::max<std::size_t>(measured + 4, 16);
  out << Padded("", label) << Padded("model air", model) << Padded("measured air", measured) << "difference\n";
  for (const Row& r : rows) {
    // A row with an empty difference would end in the padding of the column before it, so the
    // blanks at the end are taken off.
    std::string line = Padded(r.label, label) + Padded(r.model, model) + Padded(r.measured, measured) + r.difference;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
  return out.str();
}

std::string DayJsonWithAir(const std::string& dayJson, const AirDay& day, const AirSource& source) {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(dayJson);
  nlohmann::ordered_json air;
  air["source"] = source.description;
  air["ground_m"] = Number(source.air->GroundKm() * 1000.0, 1);
  air["highest_level_m"] = Number(source.air->HighestLevelKm() * 1000.0, 1);
  air["levels"] = source.air->Levels().size();
  air["lowest_visible_deg"] = {{"model", Radians(day.lowestModel, 5)}, {"measured", Radians(day.lowestMeasured, 5)}};
  air["horizon_true_deg"] = {{"model", Radians(day.horizonTrueModel, 5)},
                             {"measured", Radians(day.horizonTrueMeasured, 5)}};
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const AirEvent& e : day.events) {
    events.push_back({{"event", e.key},
                      {"model", MomentJson(day.model, e.model)},
                      {"measured", MomentJson(day.measured, e.measured)},
                      {"difference_min", Number(e.differenceMinutes, 3)}});
  }
  air["events"] = events;
  j["air"] = air;
  // Bytes that are not valid UTF-8, in the source's description for instance, become U+FFFD; the
  // default handler would throw. The indent of -1 keeps the object on one line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string YearCsvWithAir(const AirYear& year, const std::string& zoneName) {
  const std::vector<std::string> lines = CsvLines(YearTableCsv(year.model, zoneName));
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (i == 0) {
      // Two empty rows go through MeasuredCells for the sake of the keys alone, so the header has
      // the same columns in the same order as the rows below.
      const YearRow none;
      for (const auto& [key, value] : MeasuredCells(none, none)) {
        line += ',';
        // Columns of clock times name their zone, as in "sunrise_air (Europe/Berlin)"; keys with
        // "_min" hold minutes and stay as they are.
        line += CsvField(key.find("_min") == std::string::npos ? key + " (" + zoneName + ")" : key);
      }
    } else if (i - 1 < year.model.size() && i - 1 < year.measured.size()) {
      for (const auto& [key, value] : MeasuredCells(year.model[i - 1], year.measured[i - 1])) {
        line += ',';
        line += value;
      }
    }
    out += line + "\r\n";
  }
  return out;
}

std::string YearJsonWithAir(const AirYear& year, const std::string& zoneName, const JsonFileKey& file) {
  std::istringstream in(YearJsonLines(year.model, zoneName, file));
  std::string out, line;
  for (std::size_t i = 0; std::getline(in, line); ++i) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    // JSON Lines have no header, so here line i is row i.
    if (i < year.measured.size()) {
      for (const auto& [key, value] : MeasuredCells(year.model[i], year.measured[i])) {
        if (value.empty()) {
          j[key] = nullptr;
        } else if (key.find("_min") != std::string::npos) {
          // The number is read back from the text with two decimals, so the JSON and the CSV give
          // the same rounded minutes.
          j[key] = std::stod(value);
        } else {
          j[key] = value;
        }
      }
    }
    out += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  }
  return out;
}

std::string CurveCsvWithAir(const std::string& csv, const std::vector<CurvePoint>& measured) {
  const std::vector<std::string> lines = CsvLines(csv);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i == 0) {
      out += ",elevation_air_deg";
    } else if (i - 1 < measured.size()) {
      const CurvePoint& p = measured[i - 1];
      out += ',';
      // The comma is already written, so a point without an elevation leaves an empty cell and the
      // row keeps its number of columns.
      if (p.refracted) out += Fixed(*p.refracted * kRadToDeg, 4);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace tarvek
