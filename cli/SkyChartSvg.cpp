#include "cli/SkyChartSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numeric/Angles.h"
#include "report/Calculation.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/VisibleDay.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {

namespace {

constexpr double kWidth = 900.0, kHeight = 520.0;
constexpr double kLeft = 52.0, kTop = 34.0, kRight = kWidth - 18.0, kBottom = kHeight - 62.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kCompass[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

struct Point {
  double azimuth, elevation;  // degrees; a NaN elevation breaks the line
};

struct Path {
  std::string label;
  std::vector<Point> points;
  std::string colour;
  double width;
};

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The path of a date, a point every five minutes, with the clock's whole hours.
Path DatePath(const Observation& o, const CClockChoice& clock, int year, int month, int day,
              std::vector<std::pair<Point, int>>* hours) {
  Path path;
  // Drawn: the table alone is well within a pixel.
  for (const CurvePoint& c : ComputeDayCurve(o, clock, year, month, day, CurveThroughAir::kFromTable)) {
    const double elevation = c.refracted ? *c.refracted * kRadToDeg : kNaN;
    if (c.minute % 5 == 0) path.points.push_back({c.azimuth * kRadToDeg, elevation});
    if (hours != nullptr && c.readingMinute % 60 == 0 && c.refracted) {
      hours->push_back({{c.azimuth * kRadToDeg, elevation}, ((c.readingMinute / 60) % 24 + 24) % 24});
    }
  }
  path.label = std::string(kMonthNames[month - 1]) + " " + std::to_string(day);
  return path;
}

class CPlot {
 public:
  CPlot(double latitudeDeg, double low, double high)
      : m_from(latitudeDeg >= 0.0 ? 0.0 : -180.0), m_low(low), m_high(high) {}
  double Unwrap(double az) const {
    double a = std::fmod(az - m_from, 360.0);
    if (a < 0.0) a += 360.0;
    return a + m_from;
  }
  double X(double az) const { return kLeft + (Unwrap(az) - m_from) / 360.0 * (kRight - kLeft); }
  double Y(double e) const { return kBottom - (e - m_low) / (m_high - m_low) * (kBottom - kTop); }
  double From() const { return m_from; }
  // The polylines of a path, broken at gaps and where it wraps past an edge.
  std::string Lines(const Path& p) const {
    std::string out, run;
    int points = 0;
    const Point* last = nullptr;
    const auto flush = [&] {
      if (points > 1) {
        out += "<polyline fill=\"none\" stroke=\"" + p.colour + "\" stroke-width=\"" + Number(p.width) +
               "\" stroke-linejoin=\"round\" points=\"" + run + "\"/>\n";
      }
      run.clear();
      points = 0;
    };
    for (const Point& q : p.points) {
      if (std::isnan(q.elevation) ||
          (last != nullptr && std::fabs(Unwrap(last->azimuth) - Unwrap(q.azimuth)) > 180.0)) {
        flush();
      }
      if (std::isnan(q.elevation)) {
        last = nullptr;
        continue;
      }
      if (points > 0) run += ' ';
      run += Number(X(q.azimuth));
      run += ',';
      run += Number(Y(q.elevation));
      ++points;
      last = &q;
    }
    flush();
    return out;
  }

 private:
  double m_from, m_low, m_high;
};

std::string Text(double x, double y, const std::string& text, const char* anchor = "start", int size = 11,
                 const char* weight = "normal") {
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + std::to_string(size) +
         "\" font-weight=\"" + weight + "\" text-anchor=\"" + anchor + "\">" + Escaped(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& stroke, double width,
                 const char* dash = nullptr) {
  std::string s = "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" +
                  Number(y2) + "\" stroke=\"" + stroke + "\" stroke-width=\"" + Number(width) + "\"";
  if (dash != nullptr) s += std::string(" stroke-dasharray=\"") + dash + "\"";
  return s + "/>\n";
}

}  // namespace

std::string SkyChartSvg(const Observation& o, const CClockChoice& clock, const DayTable& t,
                        const CSkylineProfile* skyline, const std::string& zoneName) {
  const double lowest = LowestVisibleElevation(o) * kRadToDeg;

  std::vector<Point> ground;
  for (int k = 0; k <= 1440; ++k) {
    const double az = 0.25 * k;
    ground.push_back({az, skyline ? skyline->ElevationDeg(az) : o.horizonAngleRad * kRadToDeg});
  }
  std::vector<Path> months;
  for (int m = 1; m <= 12; ++m) {
    Path p = DatePath(o, clock, t.year, m, 21, nullptr);
    p.colour = m == 6 ? "#c0392b" : m == 12 ? "#1f4e99" : "#556677";
    p.width = m == 6 || m == 12 ? 1.8 : 1.0;
    months.push_back(std::move(p));
  }
  std::vector<std::pair<Point, int>> hours;
  Path chosen = DatePath(o, clock, t.year, t.month, t.day, &hours);
  chosen.colour = "#e07a10";
  chosen.width = 3.0;

  // From a little below the lowest of the skyline and the lowest visible
  // direction to a little above the highest sun.
  double low = lowest, high = 10.0;
  for (const Point& g : ground) {
    low = std::min(low, g.elevation);
    high = std::max(high, g.elevation);
  }
  for (const Path* p : {&chosen}) {
    for (const Point& q : p->points) {
      if (!std::isnan(q.elevation)) high = std::max(high, q.elevation);
    }
  }
  for (const Path& p : months) {
    for (const Point& q : p.points) {
      if (!std::isnan(q.elevation)) high = std::max(high, q.elevation);
    }
  }
  low = std::floor(low - 1.0);
  high = std::min(90.0, std::ceil((high + 5.0) / 10.0) * 10.0);
  const CPlot plot(o.latitudeRad * kRadToDeg, low, high);

  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"520\" viewBox=\"0 0 900 520\" "
      "font-family=\"sans-serif\" fill=\"#1a1a1a\">\n"
      "<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
      "stop-color=\"#6ea6da\"/><stop offset=\"1\" stop-color=\"#ddebf7\"/></linearGradient></defs>\n"
      "<rect width=\"900\" height=\"520\" fill=\"white\"/>\n";
  svg += "<rect x=\"" + Number(kLeft) + "\" y=\"" + Number(kTop) + "\" width=\"" + Number(kRight - kLeft) +
         "\" height=\"" + Number(kBottom - kTop) + "\" fill=\"url(#sky)\"/>\n";
  // The grid: every 10 degrees of elevation, every 15 of azimuth, the
  // compass's points named.
  for (double e = std::ceil(low / 10.0) * 10.0; e <= high; e += 10.0) {
    svg += Line(kLeft, plot.Y(e), kRight, plot.Y(e), "white", e == 0.0 ? 1.4 : 0.8);
    svg += Text(kLeft - 6, plot.Y(e) + 4, Fixed(e, 0) + "\u00B0", "end");
  }
  for (int k = 0; k <= 24; ++k) {
    const double px = kLeft + 15.0 * k / 360.0 * (kRight - kLeft);
    svg += Line(px, kTop, px, kBottom, "white", 0.8);
    const int a = static_cast<int>(std::lround(plot.From() + 15.0 * k + 360.0)) % 360;
    svg += Text(px, kBottom + 16, a % 45 == 0 ? kCompass[a / 45] : std::to_string(a), "middle");
  }
  for (const Path& p : months) {
    svg += "<g><title>" + p.label + "</title>\n" + plot.Lines(p) + "</g>\n";
  }

  // The ground below the skyline hides the sun.
  std::vector<Point> line = ground;
  std::sort(line.begin(), line.end(),
            [&](const Point& a, const Point& b) { return plot.Unwrap(a.azimuth) < plot.Unwrap(b.azimuth); });
  std::string polygon =
      Number(kLeft) + "," + Number(kBottom) + " " + Number(kLeft) + "," + Number(plot.Y(line.front().elevation));
  const auto corner = [&polygon](double x, double y) {
    polygon += ' ';
    polygon += Number(x);
    polygon += ',';
    polygon += Number(y);
  };
  for (const Point& g : line) corner(plot.X(g.azimuth), plot.Y(g.elevation));
  corner(kRight, plot.Y(line.front().elevation));
  corner(kRight, kBottom);
  svg +=
      "<polygon id=\"ground\" fill=\"#4b5e3a\" fill-opacity=\"0.88\" stroke=\"#2c3822\" stroke-width=\"1.2\" "
      "points=\"" +
      polygon + "\"/>\n";

  svg += Line(kLeft, plot.Y(lowest), kRight, plot.Y(lowest), "#8a1c7c", 1.2, "6 4");
  svg += Text(kLeft + 6, plot.Y(lowest) - 6, "lowest visible direction " + Fixed(lowest, 2) + "\u00B0");

  svg += "<g id=\"chosen\"><title>" + chosen.label + "</title>\n" + plot.Lines(chosen) + "</g>\n";
  for (const auto& [at, hour] : hours) {
    if (at.elevation < low) continue;
    svg += "<circle cx=\"" + Number(plot.X(at.azimuth)) + "\" cy=\"" + Number(plot.Y(at.elevation)) +
           "\" r=\"3.5\" fill=\"#e07a10\" stroke=\"#955109\"/>\n";
    svg += Text(plot.X(at.azimuth) - 6, plot.Y(at.elevation) - 7, std::to_string(hour), "start", 10);
  }

  // The sunrise and sunset directions: the visible ones over a skyline.
  std::optional<double> riseAz, setAz;
  std::string riseText, setText;
  std::vector<Point> appear, disappear;
  if (t.visible) {
    const VisibleSky& sky = t.visible->refracted;
    if (const VisibleEvent* e = sky.Sunrise()) {
      riseAz = e->azimuth * kRadToDeg;
      riseText = "visible sunrise " + MomentText(e->moment, false);
    }
    if (const VisibleEvent* e = sky.Sunset()) {
      setAz = e->azimuth * kRadToDeg;
      setText = "visible sunset " + MomentText(e->moment, false);
    }
    for (const VisibleEvent& e : sky.events) {
      (e.appears ? appear : disappear).push_back({e.azimuth * kRadToDeg, e.skyline * kRadToDeg});
    }
  } else {
    if (t.refracted.sunrise && t.refracted.sunriseAzimuth) {
      riseAz = *t.refracted.sunriseAzimuth * kRadToDeg;
      riseText = "sunrise " + MomentText(*t.refracted.sunrise, false);
    }
    if (t.refracted.sunset && t.refracted.sunsetAzimuth) {
      setAz = *t.refracted.sunsetAzimuth * kRadToDeg;
      setText = "sunset " + MomentText(*t.refracted.sunset, false);
    }
  }
  for (const auto& [az, text] : {std::pair{riseAz, riseText}, std::pair{setAz, setText}}) {
    if (!az) continue;
    svg += Line(plot.X(*az), kBottom, plot.X(*az), kTop, "#a85b0c", 1.4, "6 4");
    svg += Text(plot.X(*az), kTop + 16, text, "middle");
  }
  for (const auto& [events, colour] : {std::pair{&appear, "#f6d32d"}, std::pair{&disappear, "#5b2c6f"}}) {
    for (const Point& e : *events) {
      svg += "<circle class=\"" + std::string(events == &appear ? "appears" : "disappears") + "\" cx=\"" +
             Number(plot.X(e.azimuth)) + "\" cy=\"" + Number(plot.Y(e.elevation)) + "\" r=\"4.5\" fill=\"" + colour +
             "\" stroke=\"white\" stroke-width=\"1.2\"/>\n";
    }
  }
  svg += "<rect x=\"" + Number(kLeft) + "\" y=\"" + Number(kTop) + "\" width=\"" + Number(kRight - kLeft) +
         "\" height=\"" + Number(kBottom - kTop) + "\" fill=\"none\" stroke=\"#1a1a1a\"/>\n";
  char title[160];
  std::snprintf(title, sizeof title, "The sun's path on %04d-%02d-%02d and on the 21st of every month%s", t.year,
                t.month, t.day, skyline ? ", over the skyline" : "");
  svg += Text(kWidth / 2.0, 22, title, "middle", 13, "bold");
  svg += Text(8, kHeight - 14,
              "Latitude " + Fixed(o.latitudeRad * kRadToDeg, 4) + "\u00B0, longitude " +
                  Fixed(o.longitudeRad * kRadToDeg, 4) + "\u00B0, times of " + zoneName);
  return svg + "</svg>\n";
}

}  // namespace tarvek
