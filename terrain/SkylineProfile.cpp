#include "terrain/SkylineProfile.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>

#include "files/UserFile.h"

namespace tarvek {

namespace {

// A point with the place it came from, for the messages: its line, or its
// number in a list of points.
struct SourcedPoint {
  SkylinePoint point;
  std::size_t number;  // from 1
};

// What the number of a point counts.
enum class Origin { kLine, kJsonPoint, kPoint };

// " line 7", " point 3 of outputs.horizon_profile", " point 3".
std::string OriginText(Origin origin, std::size_t number) {
  switch (origin) {
    case Origin::kLine:
      return " line " + std::to_string(number);
    case Origin::kJsonPoint:
      return " point " + std::to_string(number) + " of outputs.horizon_profile";
    case Origin::kPoint:
      break;
  }
  return " point " + std::to_string(number);
}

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
std::vector<SkylinePoint> Assemble(std::vector<SourcedPoint> points, Origin origin, const std::string& name) {
  if (points.empty()) {
    throw CSkylineError(name + " holds no point of a skyline (an azimuth and an elevation in degrees)");
  }
  for (SourcedPoint& p : points) {
    if (const std::string fault = Fault(p.point); !fault.empty()) {
      throw CSkylineError(name + OriginText(origin, p.number) + ": " + fault);
    }
    p.point.azimuthDeg = ReduceAzimuth(p.point.azimuthDeg);
  }
  // In the order of azimuth, and at one azimuth in the order given.
  std::sort(points.begin(), points.end(), [](const SourcedPoint& a, const SourcedPoint& b) {
    return a.point.azimuthDeg < b.point.azimuthDeg || (a.point.azimuthDeg == b.point.azimuthDeg && a.number < b.number);
  });
  std::vector<SkylinePoint> result;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && points[i].point.azimuthDeg == points[i - 1].point.azimuthDeg) {
      if (points[i].point.elevationDeg != points[i - 1].point.elevationDeg) {
        throw CSkylineError(name + OriginText(origin, points[i].number) + ": the azimuth " +
                            Number(points[i].point.azimuthDeg) + " degrees has the elevation " +
                            Number(points[i].point.elevationDeg) + ", but" + OriginText(origin, points[i - 1].number) +
                            " gives it " + Number(points[i - 1].point.elevationDeg));
      }
      continue;  // the same point again
    }
    result.push_back(points[i].point);
  }
  return result;
}

// How the file separates the numbers of a line: by semicolons alone (a
// comma within a number is then its decimal comma), or by runs of commas,
// tabs and spaces.
enum class Separators { kAny, kSemicolons };

// The fields of a line: separated by semicolons, spaces and tabs around them
// taken off (an empty field is kept, but for those at the end); or by runs of
// commas, semicolons, tabs and spaces. mixed tells whether one gap between
// two fields holds a comma and another holds none.
void Fields(std::string_view line, Separators separators, std::vector<std::string_view>& fields,
            bool* mixed = nullptr) {
  fields.clear();
  const std::string_view blank = " \t\r";
  if (separators == Separators::kSemicolons) {
    std::size_t start = 0;
    while (start <= line.size()) {
      std::size_t end = line.find(';', start);
      if (end == std::string_view::npos) end = line.size();
      std::string_view field = line.substr(start, end - start);
      const std::size_t first = field.find_first_not_of(blank);
      fields.push_back(first == std::string_view::npos
                           ? std::string_view()
                           : field.substr(first, field.find_last_not_of(blank) - first + 1));
      start = end + 1;
    }
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return;
  }
  const std::string_view marks = ",; \t\r";
  bool commaGap = false, otherGap = false;
  std::size_t i = line.find_first_not_of(marks);
  while (i != std::string_view::npos) {
    std::size_t end = line.find_first_of(marks, i);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(i, end - i));
    i = line.find_first_not_of(marks, end);
    if (i == std::string_view::npos) break;
    (line.substr(end, i - end).find(',') != std::string_view::npos ? commaGap : otherGap) = true;
  }
  if (mixed != nullptr) *mixed = commaGap && otherGap;
}

// Whether the field is a word, not a number nor what was meant for one: it
// begins with neither a digit nor a sign or point before one, and it is not
// "nan" or "inf".
bool IsWord(std::string_view field) {
  std::string_view rest = field;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') return false;
  std::string lower;
  for (const char c : rest.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return !(lower == "nan" || lower == "inf" || lower == "infinity");
}

bool AllWords(const std::vector<std::string_view>& fields) { return std::all_of(fields.begin(), fields.end(), IsWord); }

// A field as a message shows it: at most 40 bytes, control characters as
// "?", in quotes.
std::string Quoted(std::string_view field) {
  constexpr std::size_t kMost = 40;
  std::string shown = "\"";
  for (const char c : field.substr(0, kMost)) {
    shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  }
  return shown + (field.size() > kMost ? "...\"" : "\"");
}

// A decimal number written out whole (a point for the decimals, or in a file
// of semicolons a comma; an optional sign and exponent), in any locale; or
// what is wrong with it.
std::string ReadNumber(std::string_view field, Separators separators, double& value) {
  const std::string_view written = field;
  const auto notANumber = [&] { return Quoted(written) + " is not a number"; };
  std::string decimal;
  if (separators == Separators::kSemicolons && field.find(',') != std::string_view::npos) {
    if (field.find(',') != field.rfind(',') || field.find('.') != std::string_view::npos) return notANumber();
    decimal = std::string(field);
    decimal[decimal.find(',')] = '.';
    field = decimal;
  }
  std::string_view digits = field;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) return notANumber();
  }
  if (digits.empty()) return notANumber();
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range && result.ptr == digits.data() + digits.size()) {
    return Quoted(written) +
           " lies outside the numbers that can be read (magnitudes from about 5e-324 to 1.8e308, and 0)";
  }
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !std::isfinite(value)) {
    return notANumber();
  }
  return {};
}

// Calls each(index, line) for the lines of the text, one after another,
// until it returns false.
template <typename Each>
void ForEachLine(std::string_view text, const Each& each) {
  std::size_t start = 0;
  for (std::size_t index = 0; start <= text.size(); ++index) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!each(index, text.substr(start, end - start))) return;
    start = end + 1;
  }
}

std::string LineOrigin(std::size_t index) { return OriginText(Origin::kLine, index + 1); }

// The line without its comment ('#' to its end).
std::string_view Uncommented(std::string_view line) { return line.substr(0, line.find('#')); }

// Semicolons where a line of numbers holds one: a spreadsheet that writes a
// decimal comma separates its cells by semicolons, and never also by commas.
Separators SeparatorsOf(std::string_view text) {
  Separators found = Separators::kAny;
  ForEachLine(text, [&](std::size_t, std::string_view line) {
    line = Uncommented(line);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line.find(';') == std::string_view::npos) return true;
    const std::size_t end = line.find_first_of(",; \t\r", first);
    if (end == first || !IsWord(line.substr(first, end == std::string_view::npos ? end : end - first))) {
      found = Separators::kSemicolons;
    }
    return found == Separators::kAny;
  });
  return found;
}

constexpr const char* kPlainForm =
    "a line holds an azimuth (degrees from north through east) and an elevation (degrees), and may hold a "
    "distance (km), separated by commas, semicolons, tabs or spaces; decimals are written with a point, or "
    "with a comma where every line separates its numbers by semicolons";

constexpr const char* kMixedSeparators =
    " separates its numbers by commas and also by spaces or tabs, as if a comma were a decimal comma: write "
    "the decimals with a point, or separate every line's numbers by semicolons (a comma is then the decimal "
    "comma)";

constexpr const char* kEmptyField = " holds an empty field between semicolons, where a number belongs; ";

std::vector<SourcedPoint> ParsePlain(std::string_view text, Separators separators, const std::string& name) {
  std::vector<SourcedPoint> points;
  std::vector<std::string_view> fields;
  bool namesAllowed = true;  // one line of column names, words only, may precede the first point
  ForEachLine(text, [&](std::size_t i, std::string_view line) {
    line = Uncommented(line);
    bool mixed = false;
    Fields(line, separators, fields, &mixed);
    if (fields.empty()) return true;
    if (namesAllowed && AllWords(fields)) {
      namesAllowed = false;
      return true;
    }
    namesAllowed = false;
    if (mixed) throw CSkylineError(name + LineOrigin(i) + ": " + Quoted(line) + kMixedSeparators);
    if (std::find(fields.begin(), fields.end(), std::string_view()) != fields.end()) {
      throw CSkylineError(name + LineOrigin(i) + ": " + Quoted(line) + kEmptyField + kPlainForm);
    }
    if (fields.size() < 2 || fields.size() > 3) {
      throw CSkylineError(name + LineOrigin(i) + ": found " + std::to_string(fields.size()) + " value" +
                          (fields.size() == 1 ? "" : "s") + "; " + kPlainForm);
    }
    double values[3] = {0.0, 0.0, std::numeric_limits<double>::quiet_NaN()};
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (const std::string fault = ReadNumber(fields[f], separators, values[f]); !fault.empty()) {
        throw CSkylineError(name + LineOrigin(i) + ": " + fault + "; " + kPlainForm);
      }
    }
    points.push_back({{values[0], values[1], values[2]}, i + 1});
    return true;
  });
  return points;
}

// The index of the line of PVGIS's column names, or npos.
std::size_t PvgisNamesLine(std::string_view text) {
  std::size_t names = std::string_view::npos;
  std::vector<std::string_view> fields;
  ForEachLine(text, [&](std::size_t i, std::string_view line) {
    Fields(line, Separators::kAny, fields);
    if (fields.size() >= 2 && fields[0] == "A" && fields[1] == "H_hor") names = i;
    return names == std::string_view::npos;
  });
  return names;
}

std::vector<SourcedPoint> ParsePvgisCsv(std::string_view text, std::size_t names, Separators separators,
                                        const std::string& name) {
  const char* form =
      "a line of a PVGIS horizon file holds the azimuth A (degrees from south, west positive) and then the "
      "horizon's height H_hor (degrees); decimals are written with a point, or with a comma where every line "
      "separates its numbers by semicolons";
  std::vector<SourcedPoint> points;
  std::vector<std::string_view> fields;
  ForEachLine(text, [&](std::size_t i, std::string_view line) {
    if (i <= names) return true;
    bool mixed = false;
    Fields(line, separators, fields, &mixed);
    // Lines of words before the first point (units, say) and after the last
    // (the legend, after an empty line) hold no point.
    if (fields.empty() || IsWord(fields[0])) return points.empty();
    if (mixed) throw CSkylineError(name + LineOrigin(i) + ": " + Quoted(line) + kMixedSeparators);
    if (fields.size() < 2) throw CSkylineError(name + LineOrigin(i) + ": " + form);
    if (fields[1].empty()) throw CSkylineError(name + LineOrigin(i) + ": " + Quoted(line) + kEmptyField + form);
    double azimuth, elevation;
    for (const auto& [field, value] : {std::pair{fields[0], &azimuth}, std::pair{fields[1], &elevation}}) {
      if (const std::string fault = ReadNumber(field, separators, *value); !fault.empty()) {
        throw CSkylineError(name + LineOrigin(i) + ": " + fault + "; " + form);
      }
    }
    points.push_back({{AzimuthFromPvgis(azimuth), elevation}, i + 1});
    return true;
  });
  return points;
}

// The line and column (from 1) of a byte of the text.
std::string Place(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  const std::string_view before = text.substr(0, position);
  const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column = position - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
  return " line " + std::to_string(line) + ", column " + std::to_string(column + 1);
}

constexpr const char* kPvgisJsonForm =
    "a PVGIS horizon file in JSON holds outputs.horizon_profile, a list of points each with the azimuth \"A\" "
    "(degrees from south, west positive) and the horizon's height \"H_hor\" (degrees)";

// The points of outputs.horizon_profile, taken as the JSON text goes by:
// only the containers on the way to them are followed, whatever lies beside
// them or however deep it nests. After a fault of the form the text is only
// checked on to its end, since a text that is no JSON is said first.
class CPvgisJsonPoints : public nlohmann::json_sax<nlohmann::json> {
 public:
  CPvgisJsonPoints(std::string_view text, const std::string& name) : m_text(text), m_name(name) {}

  // The points read, or the fault found.
  std::vector<SourcedPoint> Points() {
    if (!m_syntax.empty()) throw CSkylineError(m_syntax);
    if (!m_form.empty()) throw CSkylineError(m_form);
    if (!m_listSeen) throw CSkylineError(m_name + ": " + kPvgisJsonForm);
    return std::move(m_points);
  }

  bool null() override { return Scalar(std::nullopt); }
  bool boolean(bool) override { return Scalar(std::nullopt); }
  bool number_integer(number_integer_t value) override { return Scalar(static_cast<double>(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Scalar(static_cast<double>(value)); }
  bool number_float(number_float_t value, const string_t& written) override {
    // The library reads a number below the smallest as 0: a point's number
    // is refused as the plain form refuses it.
    double checked;
    if (const std::string fault = ReadNumber(written, Separators::kAny, checked); !fault.empty() && InPoint()) {
      return Fault(PointOrigin() + ": " + fault);
    }
    return Scalar(value);
  }
  bool string(string_t&) override { return Scalar(std::nullopt); }
  bool binary(binary_t&) override { return Scalar(std::nullopt); }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& key) override {
    if (m_deeper == 0) m_path.back().key = key;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) override {
    if (error.id == 406) {  // a number beyond the largest
      return Syntax(m_name + Place(m_text, position - std::min(position, token.size())) + ": the number " +
                    Quoted(token) + " lies outside the numbers that can be read (magnitudes up to about 1.8e308)");
    }
    std::string what = error.what();  // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    if (const std::size_t end = what.find("] "); what.rfind("[json.exception.", 0) == 0 && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    constexpr std::size_t kMost = 300;  // what the library last read may be long
    if (what.size() > kMost) what = what.substr(0, kMost) + "...";
    for (char& c : what) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';  // what it read is shown, never acted on
    }
    return Syntax(m_name + " is not a JSON text: " + what);
  }

 private:
  // The number of containers open on the way: in the top object, in
  // outputs, in the list, in one point.
  enum Depth : std::size_t { kTop = 1, kOutputs = 2, kList = 3, kPoint = 4 };
  struct Level {
    std::string key;        // of the value being read
    std::size_t count = 0;  // in the list: the values begun
  };

  bool InPoint() const { return m_deeper == 0 && m_path.size() == kPoint; }
  const std::string& Key() const { return m_path.back().key; }
  std::string PointOrigin() const {
    return m_name + " point " + std::to_string(m_path[kList - 1].count) + " of outputs.horizon_profile";
  }
  bool Fault(std::string message) {
    if (m_form.empty()) m_form = std::move(message);
    return true;
  }
  bool Syntax(std::string message) {
    m_syntax = std::move(message);
    return false;
  }
  // A value begins where the path has reached; whether it leads on.
  enum class Role { kBeside, kOnTheWay, kWrong };
  Role Begin(bool container, bool object) {
    if (m_deeper > 0 || !m_form.empty()) return Role::kBeside;
    switch (m_path.size()) {
      case 0:
        return object ? Role::kOnTheWay : Role::kWrong;
      case kTop:
        if (Key() != "outputs") return Role::kBeside;
        return object ? Role::kOnTheWay : Role::kWrong;
      case kOutputs:
        if (Key() != "horizon_profile") return Role::kBeside;
        return container && !object ? Role::kOnTheWay : Role::kWrong;
      case kList:
        ++m_path.back().count;
        return object ? Role::kOnTheWay : Role::kWrong;
      default:
        return Key() == "A" || Key() == "H_hor" ? Role::kWrong : Role::kBeside;
    }
  }
  bool Wrong() { return Fault((m_path.size() >= kList ? PointOrigin() : m_name) + ": " + kPvgisJsonForm); }
  bool Open(bool object) {
    const Role role = Begin(true, object);
    if (role != Role::kOnTheWay) {
      if (role == Role::kWrong) Wrong();
      ++m_deeper;  // followed no further
      return true;
    }
    m_path.push_back({});
    if (m_path.size() == kList) {
      m_listSeen = true;
      m_points.clear();  // a second list takes the first one's place, as a key's last value does
    }
    if (m_path.size() == kPoint) m_azimuth = m_height = std::nullopt;
    return true;
  }
  bool Close() {
    if (m_deeper > 0) {
      --m_deeper;
      return true;
    }
    if (m_path.size() == kPoint && m_form.empty()) {
      if (!m_azimuth || !m_height) return Wrong();
      m_points.push_back({{AzimuthFromPvgis(*m_azimuth), *m_height}, m_path[kList - 1].count});
    }
    m_path.pop_back();
    return true;
  }
  bool Scalar(std::optional<double> number) {
    if (!m_form.empty()) return true;
    if (InPoint() && (Key() == "A" || Key() == "H_hor")) {
      if (!number) return Wrong();
      (Key() == "A" ? m_azimuth : m_height) = number;
      return true;
    }
    return Begin(false, false) == Role::kWrong ? Wrong() : true;
  }

  std::string_view m_text;
  const std::string& m_name;
  std::vector<Level> m_path;  // the containers open on the way to the points
  std::size_t m_deeper = 0;   // the containers open beside the way, or below it
  bool m_listSeen = false;
  std::optional<double> m_azimuth, m_height;  // of the point being read
  std::vector<SourcedPoint> m_points;
  std::string m_form;    // the first fault of the form: the rest is only checked to be JSON
  std::string m_syntax;  // where the text is no JSON, which ends the reading
};

std::vector<SourcedPoint> ParsePvgisJson(std::string_view text, const std::string& name) {
  CPvgisJsonPoints points(text, name);
  nlohmann::json::sax_parse(text, &points);
  return points.Points();
}

}  // namespace

CSkylineProfile::CSkylineProfile(std::vector<SkylinePoint> points) {
  std::vector<SourcedPoint> sourced;
  sourced.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) sourced.push_back({points[i], i + 1});
  m_points = Assemble(std::move(sourced), Origin::kPoint, "the skyline");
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
  // Whatever a library throws on the way is said with the file's name.
  try {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    std::vector<SourcedPoint> points;
    Origin origin = Origin::kJsonPoint;
    if (start != std::string_view::npos && (text[start] == '{' || text[start] == '[')) {
      points = ParsePvgisJson(text, name);
    } else {
      const Separators separators = SeparatorsOf(text);
      const std::size_t names = PvgisNamesLine(text);
      points = names == std::string_view::npos ? ParsePlain(text, separators, name)
                                               : ParsePvgisCsv(text, names, separators, name);
      origin = Origin::kLine;
    }
    return CSkylineProfile(Assemble(std::move(points), origin, name));
  } catch (const CSkylineError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw CSkylineError(name + ": not enough memory to read it");
  } catch (const std::exception& e) {
    throw CSkylineError(name + " cannot be read: " + e.what());
  }
}

CSkylineProfile ReadSkylineProfile(const std::string& path) {
  FileReadResult read;
  try {
    read = ReadUserFile(path, kMaxSkylineFileBytes);
  } catch (const std::bad_alloc&) {
    read.reason = "not enough memory to read it";
  }
  if (!read.ok) throw CSkylineError("cannot read the skyline file " + path + ": " + read.reason);
  return ParseSkylineProfile(read.content, path);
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
