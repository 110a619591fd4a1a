/*
 * Turns lists of azimuths and elevations, given in memory, as plain text or as a PVGIS horizon
 * file in CSV or JSON, into one checked profile, which it can interpolate and write out. The
 * parsers only collect points along with their place in the source; Assemble then checks, reduces,
 * sorts and merges them, so the rules for a valid skyline live in one place. A file passes from
 * ReadSkylineProfile to ParseSkylineProfile, which picks the parser from the text itself, then
 * through Assemble to the constructor. Interpolation relies on what Assemble leaves: at least one
 * point, with strictly increasing azimuths in [0, 360).
 */
#include "terrain/SkylineProfile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <system_error>

namespace tarvek {

namespace {

// A point with the place in the file it came from, for the messages.
struct SourcedPoint {
  SkylinePoint point;
  // Stored with a leading space, so that a message can append it directly to the source's name.
  std::string origin;  // "line 7", "point 3 of outputs.horizon_profile"
};

// The shortest decimal form that reads back as the same double, whatever the locale; 32 characters
// hold the longest of them. to_chars writes no terminating zero, so the string's end comes from
// result.ptr.
std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The azimuth reduced into [0, 360).
double ReduceAzimuth(double azimuthDeg) {
  // fmod keeps the sign of its argument: 725 gives 5, while -90 stays -90 and needs the added turn
  // to become 270.
  double a = std::fmod(azimuthDeg, 360.0);
  if (a < 0.0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;  // a tiny negative azimuth rounds up to 360
}

// What is wrong with a point, or nothing.
std::string Fault(const SkylinePoint& p) {
  if (!std::isfinite(p.azimuthDeg)) return "the azimuth must be a finite number of degrees";
  // Written as a negated range so that a NaN elevation, which fails both comparisons, is refused
  // too.
  if (!(p.elevationDeg >= -90.0 && p.elevationDeg <= 90.0)) {
    return "the elevation must lie between -90 and 90 degrees, not " + Number(p.elevationDeg);
  }
  // NaN is the accepted mark for a point without a distance; infinite and negative distances are
  // refused.
  if (!std::isnan(p.distanceKm) && !(p.distanceKm >= 0.0 && std::isfinite(p.distanceKm))) {
    return "the distance must be a number of km, not negative, not " + Number(p.distanceKm);
  }
  return {};
}

// Sorts the points by azimuth, merges a point given twice and refuses two
// elevations at one azimuth.
std::vector<SkylinePoint> Assemble(std::vector<SourcedPoint> points, const std::string& name) {
  if (points.empty()) {
    throw CSkylineError(name + " holds no point of a skyline (an azimuth and an elevation in degrees)");
  }
  for (SourcedPoint& p : points) {
    // The check must come before the sort: a NaN azimuth would break the ordering the sort's
    // comparison has to keep.
    if (const std::string fault = Fault(p.point); !fault.empty()) throw CSkylineError(name + p.origin + ": " + fault);
    // Reducing before the sort brings 0 and 360, or -90 and 270, together as one azimuth, so the
    // duplicate test below sees them as neighbours.
    p.point.azimuthDeg = ReduceAzimuth(p.point.azimuthDeg);
  }
  // Stable, so among points of equal azimuth the one given first stays first. That one is kept,
  // with its distance; a differing distance in a later duplicate is dropped without an error.
  std::stable_sort(points.begin(), points.end(), [](const SourcedPoint& a, const SourcedPoint& b) {
    return a.point.azimuthDeg < b.point.azimuthDeg;
  });
  std::vector<SkylinePoint> result;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && points[i].point.azimuthDeg == points[i - 1].point.azimuthDeg) {
      if (points[i].point.elevationDeg != points[i - 1].point.elevationDeg) {
        throw CSkylineError(name + points[i].origin + ": the azimuth " + Number(points[i].point.azimuthDeg) +
                            " degrees has the elevation " + Number(points[i].point.elevationDeg) + ", but" +
                            points[i - 1].origin + " gives it " + Number(points[i - 1].point.elevationDeg));
      }
      continue;  // the same point again
    }
    result.push_back(points[i].point);
  }
  return result;
}

// The fields of a line, separated by runs of commas, semicolons, tabs or spaces.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  const std::string_view separators = ",; \t\r";
  std::size_t i = 0;
  while (i < line.size()) {
    i = line.find_first_not_of(separators, i);
    if (i == std::string_view::npos) break;
    std::size_t end = line.find_first_of(separators, i);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// A decimal number written out whole (a point for the decimals, an optional
// sign and exponent), in any locale.
bool ParseNumber(std::string_view field, double& value) {
  // from_chars takes a minus sign but no plus, so a leading plus is removed first.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty() || field.front() == '+') return false;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be consumed, so "5km" fails although 5 has already been stored in value.
  // from_chars also reads "inf" and "nan"; the last test refuses them.
  return result.ec == std::errc() && result.ptr == field.data() + field.size() && std::isfinite(value);
}

// Empty lines are kept, so that an index plus one is the line number in the file. Text ending in a
// newline yields a last empty line, and empty text yields one empty line. The views point into the
// text.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string LineOrigin(std::size_t index) { return " line " + std::to_string(index + 1); }

constexpr const char* kPlainForm =
    "a line holds an azimuth (degrees from north through east) and an elevation (degrees), and may hold a "
    "distance (km), separated by commas, semicolons, tabs or spaces";

std::vector<SourcedPoint> ParsePlain(const std::vector<std::string_view>& lines, const std::string& name) {
  std::vector<SourcedPoint> points;
  bool namesAllowed = true;  // one line of column names may precede the first point
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // A remark may fill a line or follow a point, which also lets the heading written by
    // WriteSkylineProfile be read back.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.empty()) continue;
    double values[3] = {0.0, 0.0, std::numeric_limits<double>::quiet_NaN()};
    // More than three fields make this false at once, which keeps the loop below from writing past
    // the end of values.
    bool numbers = fields.size() <= 3;
    for (std::size_t f = 0; f < fields.size() && numbers; ++f) numbers = ParseNumber(fields[f], values[f]);
    double first;
    // Only a line whose first field is no number can pass as column names: "azimuth elevation" is
    // skipped, but "10 abc" is an error even on the first line.
    if (!numbers && namesAllowed && !ParseNumber(fields[0], first)) {
      namesAllowed = false;
      continue;
    }
    // After the first line with content, names are no longer accepted, so a damaged line further
    // down is reported instead of skipped.
    namesAllowed = false;
    if (fields.size() < 2 || fields.size() > 3) {
      throw CSkylineError(name + LineOrigin(i) + ": found " + std::to_string(fields.size()) + " value" +
                          (fields.size() == 1 ? "" : "s") + "; " + kPlainForm);
    }
    if (!numbers) {
      for (std::string_view field : fields) {
        double v;
        if (!ParseNumber(field, v)) {
          throw CSkylineError(name + LineOrigin(i) + ": \"" + std::string(field) + "\" is not a number; " + kPlainForm);
        }
      }
    }
    points.push_back({{values[0], values[1], values[2]}, LineOrigin(i)});
  }
  return points;
}

// The line of PVGIS's column names, or npos.
std::size_t PvgisNamesLine(const std::vector<std::string_view>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = Fields(lines[i]);
    // The match is exact, including case, and may lie anywhere in the text, so whatever precedes
    // the names is passed over.
    if (fields.size() >= 2 && fields[0] == "A" && fields[1] == "H_hor") return i;
  }
  return std::string_view::npos;
}

std::vector<SourcedPoint> ParsePvgisCsv(const std::vector<std::string_view>& lines, std::size_t names,
                                        const std::string& name) {
  std::vector<SourcedPoint> points;
  for (std::size_t i = names + 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = Fields(lines[i]);
    double azimuth;
    // An empty line counts as no number here, so a blank line after the first point ends the list
    // as well. Fields after the second are ignored.
    if (fields.empty() || !ParseNumber(fields[0], azimuth)) {
      if (points.empty()) continue;  // before the first point (units, say)
      break;                         // the legend after the last
    }
    double elevation;
    if (fields.size() < 2 || !ParseNumber(fields[1], elevation)) {
      throw CSkylineError(name + LineOrigin(i) +
                          ": a line of a PVGIS horizon file holds the azimuth A (degrees from south, west "
                          "positive) and then the horizon's height H_hor (degrees)");
    }
    points.push_back({{AzimuthFromPvgis(azimuth), elevation}, LineOrigin(i)});
  }
  return points;
}

std::vector<SourcedPoint> ParsePvgisJson(std::string_view text, const std::string& name) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    throw CSkylineError(name + " is not a JSON text: " + error.what());
  }
  const char* form =
      "a PVGIS horizon file in JSON holds outputs.horizon_profile, a list of points each with the azimuth \"A\" "
      "(degrees from south, west positive) and the horizon's height \"H_hor\" (degrees)";
  const nlohmann::json* list = nullptr;
  // Each key is tested before it is used, since operator[] on this non-const document would insert
  // a missing key.
  if (document.is_object() && document.contains("outputs") && document["outputs"].is_object() &&
      document["outputs"].contains("horizon_profile")) {
    list = &document["outputs"]["horizon_profile"];
  }
  if (list == nullptr || !list->is_array()) throw CSkylineError(name + ": " + form);
  std::vector<SourcedPoint> points;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& p = (*list)[i];
    const std::string origin = " point " + std::to_string(i + 1) + " of outputs.horizon_profile";
    // Here the object is const, and operator[] requires the key to exist; the order of these tests
    // guarantees it.
    if (!p.is_object() || !p.contains("A") || !p.contains("H_hor") || !p["A"].is_number() || !p["H_hor"].is_number()) {
      throw CSkylineError(name + origin + ": " + form);
    }
    points.push_back({{AzimuthFromPvgis(p["A"].get<double>()), p["H_hor"].get<double>()}, origin});
  }
  return points;
}

}  // namespace

CSkylineProfile::CSkylineProfile(std::vector<SkylinePoint> points) {
  std::vector<SourcedPoint> sourced;
  sourced.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) sourced.push_back({points[i], " point " + std::to_string(i + 1)});
  m_points = Assemble(std::move(sourced), "the skyline");
}

double CSkylineProfile::ElevationDeg(double azimuthDeg) const {
  if (m_points.size() == 1) return m_points.front().elevationDeg;
  const double a = ReduceAzimuth(azimuthDeg);
  // Finds the first point strictly beyond the azimuth, so a point exactly at the azimuth becomes
  // the lower one and its elevation is returned unchanged.
  const auto after = std::upper_bound(m_points.begin(), m_points.end(), a,
                                      [](double value, const SkylinePoint& p) { return value < p.azimuthDeg; });
  // Between the last point and the first the profile wraps through north.
  const SkylinePoint& lower = after == m_points.begin() ? m_points.back() : *(after - 1);
  const SkylinePoint& upper = after == m_points.end() ? m_points.front() : *after;
  double from = lower.azimuthDeg;
  double to = upper.azimuthDeg;
  double at = a;
  // One end is moved by a full turn to keep from <= at < to. With points at 10 (2 degrees) and 350
  // (4 degrees), azimuth 0 lies halfway from -10 to 10 and gives 3; azimuth 355 lies a quarter of
  // the way from 350 to 370 and gives 3.5.
  if (after == m_points.begin()) from -= 360.0;
  if (after == m_points.end()) to += 360.0;
  if (at == from) return lower.elevationDeg;
  return lower.elevationDeg + (at - from) / (to - from) * (upper.elevationDeg - lower.elevationDeg);
}

// South, 0 there, becomes 180, and west, 90, becomes 270. Both -180 and 180 become 0, so a file
// listing both must give them the same elevation to pass Assemble.
double AzimuthFromPvgis(double pvgisAzimuthDeg) { return ReduceAzimuth(pvgisAzimuthDeg + 180.0); }

CSkylineProfile ParseSkylineProfile(std::string_view text, const std::string& name) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  std::vector<SourcedPoint> points;
  // A list at the top level goes to the JSON parser too, which refuses it with a message
  // describing the expected form. The text is passed on whole, so that line numbers count from its
  // beginning.
  if (start != std::string_view::npos && (text[start] == '{' || text[start] == '[')) {
    points = ParsePvgisJson(text, name);
  } else {
    const std::vector<std::string_view> lines = Lines(text);
    const std::size_t names = PvgisNamesLine(lines);
    points = names == std::string_view::npos ? ParsePlain(lines, name) : ParsePvgisCsv(lines, names, name);
  }
  // The constructor assembles again, which leaves these points as they are; doing it here first
  // puts the file's name and line into the messages.
  return CSkylineProfile(Assemble(std::move(points), name));
}

CSkylineProfile ReadSkylineProfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CSkylineError("cannot open the skyline file " + path);
  std::ostringstream text;
  // An empty file leaves the text empty, and Assemble then refuses it as holding no point.
  text << in.rdbuf();
  if (in.bad()) throw CSkylineError("cannot read the skyline file " + path);
  return ParseSkylineProfile(text.str(), path);
}

void WriteSkylineProfile(const CSkylineProfile& profile, std::ostream& out) {
  out << "# The skyline: apparent elevation by azimuth.\n"
         "# azimuth (degrees from north through east), elevation (degrees), distance (km) of the terrain seen\n"
         "# there; no distance where the skyline is the lowest visible direction, past the terrain.\n";
  for (const SkylinePoint& p : profile.Points()) {
    out << Number(p.azimuthDeg) << ',' << Number(p.elevationDeg);
    // The field is left out because ParseNumber would refuse a written "nan"; a line of two fields
    // reads back with a NaN distance.
    if (!std::isnan(p.distanceKm)) out << ',' << Number(p.distanceKm);
    out << '\n';
  }
}

}  // namespace tarvek
