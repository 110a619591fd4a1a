/*
 * Builds the sun path chart as one string of SVG. Later elements cover earlier ones, so the order
 * of the appends is the order of the layers: sky and grid, month paths, ground, then the lowest
 * direction, the chosen date's path and hours, the sunrise and sunset lines, the dots, and last
 * the frame and captions. Each position given as azimuth and elevation passes through one CPlot,
 * which keeps the layers aligned. The skyline must hold at least one point, since its first
 * elevation sets the ground's height at both edges.
 */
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
#include "sky/Csv.h"

namespace tarvek {

namespace {

// The page size stands again as plain text in the SVG header and the white background of
// SkyChartSvg, so a change here must be made there too.
constexpr double kWidth = 900.0, kHeight = 520.0;
// The plot's frame in pixels: x from 52 to 882 and y from 34 to 458, so 830 wide and 424 high. The
// margins hold the degree labels, the title and the lines of text below.
constexpr double kLeft = 52.0, kTop = 34.0, kRight = kWidth - 18.0, kBottom = kHeight - 62.0;

// How each kind of path is drawn.
struct PathStyle {
  const char* colour;
  double width;
};
PathStyle StyleOf(SunPathLine::Kind kind) {
  switch (kind) {
    case SunPathLine::Kind::kJune:
      return {"#c0392b", 1.8};
    case SunPathLine::Kind::kDecember:
      return {"#1f4e99", 1.8};
    case SunPathLine::Kind::kChosen:
      return {"#e07a10", 3.0};
    // Leaves the switch for the return below it, which also answers for a value outside the enum.
    case SunPathLine::Kind::kMonth:
      break;
  }
  return {"#556677", 1.0};
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Works one character at a time, so the ampersand of an entity just written is not escaped again.
// Text sends its words through here.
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

// Maps directions to pixels: one full turn of azimuth, starting at the view's left edge, fills the
// width, and m_low to m_high fills the height. The two elevations must differ, as Y divides by
// their difference.
class CPlot {
 public:
  explicit CPlot(const SunPathDiagram& d) : m_from(d.viewFrom), m_low(d.low), m_high(d.high) {}
  // Moves an azimuth into the turn that starts at m_from. fmod keeps the sign of its first
  // argument, hence the added turn: from 180, an azimuth of 90 gives -90, then 270, and returns
  // 450.
  double Unwrap(double az) const {
    double a = std::fmod(az - m_from, 360.0);
    if (a < 0.0) a += 360.0;
    return a + m_from;
  }
  // With the view from 180, azimuth 90 lies 270 degrees along, three quarters of the width: 52 +
  // 0.75 * 830 = 674.5. The starting azimuth itself lands on the left edge, never on the right
  // one.
  double X(double az) const { return kLeft + (Unwrap(az) - m_from) / 360.0 * (kRight - kLeft); }
  // SVG's y grows downwards, so height is taken off the bottom: with -10 to 90 shown, 40 degrees
  // lies at 458 - 0.5 * 424 = 246.
  double Y(double e) const { return kBottom - (e - m_low) / (m_high - m_low) * (kBottom - kTop); }
  double From() const { return m_from; }
  // The polylines of a path, broken at gaps and where it wraps past an edge.
  std::string Lines(const SunPathLine& p) const {
    const PathStyle style = StyleOf(p.kind);
    std::string out, run;
    int points = 0;
    const SunPathPoint* last = nullptr;
    // Ends the current polyline. A run of a single point has no line to draw and is dropped.
    const auto flush = [&] {
      if (points > 1) {
        out += std::string("<polyline fill=\"none\" stroke=\"") + style.colour + "\" stroke-width=\"" +
               Number(style.width) + "\" stroke-linejoin=\"round\" points=\"" + run + "\"/>\n";
      }
      run.clear();
      points = 0;
    };
    for (const SunPathPoint& q : p.points) {
      // Two neighbours more than 180 degrees apart once unwrapped lie on either side of the
      // chart's edge. With the view from 0, azimuth 359 followed by 1 differs by 358, and without
      // the break a stroke would run back across the whole chart.
      if (std::isnan(q.elevation) ||
          (last != nullptr && std::fabs(Unwrap(last->azimuth) - Unwrap(q.azimuth)) > 180.0)) {
        flush();
      }
      // NaN marks a gap. Forgetting the last point lets the next one start a fresh run without a
      // comparison across the gap.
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
    // No break follows the last run, so it is written out here.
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

std::string SkyChartSvg(const SunPathDiagram& d, const std::string& zoneName) {
  const CPlot plot(d);
  const double low = d.low, high = d.high;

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
    // The loop steps through whole multiples of ten, which a double holds exactly, so the test for
    // the horizon's thicker line is reliable. A low of -12 starts the grid at -10.
    svg += Line(kLeft, plot.Y(e), kRight, plot.Y(e), "white", e == 0.0 ? 1.4 : 0.8);
    svg += Text(kLeft - 6, plot.Y(e) + 4, Fixed(e, 0) + "\u00B0", "end");
  }
  for (int k = 0; k <= 24; ++k) {
    // Worked out directly instead of through X, which would wrap the 25th line, a full turn on,
    // back to the left edge.
    const double px = kLeft + 15.0 * k / 360.0 * (kRight - kLeft);
    svg += Line(px, kTop, px, kBottom, "white", 0.8);
    // The added turn keeps the remainder from going negative for a view that starts as low as
    // -360. From 180, k = 20 gives 840, so 120; a multiple of 45 gets its compass name instead, 90
    // being point 2.
    const int a = static_cast<int>(std::lround(plot.From() + 15.0 * k + 360.0)) % 360;
    svg += Text(px, kBottom + 16, a % 45 == 0 ? CompassPoint(a / 45) : std::to_string(a), "middle");
  }
  for (const SunPathLine& p : d.months) {
    svg += "<g><title>" + p.label + "</title>\n" + plot.Lines(p);
    // The month at the path's highest point: two months a year share a path
    // nearly, the first half of the year named left of the top, the second
    // right of it; the chosen date's own month is named by its path.
    if (p.top && p.label != d.chosen.label) {
      const bool firstHalf = p.month <= 6;
      svg += Text(plot.X(p.top->azimuth) + (firstHalf ? -4.0 : 4.0), plot.Y(p.top->elevation) - 4.0, p.label,
                  firstHalf ? "end" : "start", 10);
    }
    svg += "</g>\n";
  }

  // The ground below the skyline hides the sun.
  std::vector<SunPathPoint> line = d.skyline;
  // The polygon needs its points from left to right, and the skyline's own order may start at
  // another azimuth than the chart does. A copy is sorted because the diagram is const.
  std::sort(line.begin(), line.end(), [&](const SunPathPoint& a, const SunPathPoint& b) {
    return plot.Unwrap(a.azimuth) < plot.Unwrap(b.azimuth);
  });
  // The outline starts at the bottom left corner and rises to the first skyline point's height,
  // follows the skyline, and comes down at the right.
  std::string polygon =
      Number(kLeft) + "," + Number(kBottom) + " " + Number(kLeft) + "," + Number(plot.Y(line.front().elevation));
  const auto corner = [&polygon](double x, double y) {
    polygon += ' ';
    polygon += Number(x);
    polygon += ',';
    polygon += Number(y);
  };
  for (const SunPathPoint& g : line) corner(plot.X(g.azimuth), plot.Y(g.elevation));
  // Both edges show the same azimuth, so the right one takes the height of the first point as well
  // and the ground meets itself there.
  corner(kRight, plot.Y(line.front().elevation));
  corner(kRight, kBottom);
  svg +=
      "<polygon id=\"ground\" fill=\"#4b5e3a\" fill-opacity=\"0.88\" stroke=\"#2c3822\" stroke-width=\"1.2\" "
      "points=\"" +
      polygon + "\"/>\n";

  svg += Line(kLeft, plot.Y(d.lowest), kRight, plot.Y(d.lowest), "#8a1c7c", 1.2, "6 4");
  svg += Text(kLeft + 6, plot.Y(d.lowest) - 6, "lowest visible direction " + Fixed(d.lowest, 2) + "\u00B0");

  svg += "<g id=\"chosen\"><title>" + d.chosen.label + "</title>\n" + plot.Lines(d.chosen) + "</g>\n";
  for (const SunPathHour& h : d.hours) {
    // An hour below the shown range would put its dot under the frame, among the labels.
    if (h.at.elevation < low) continue;
    svg += "<circle cx=\"" + Number(plot.X(h.at.azimuth)) + "\" cy=\"" + Number(plot.Y(h.at.elevation)) +
           "\" r=\"3.5\" fill=\"#e07a10\" stroke=\"#955109\"/>\n";
    svg += Text(plot.X(h.at.azimuth) - 6, plot.Y(h.at.elevation) - 7, std::to_string(h.hour), "start", 10);
  }

  // The sunrise and sunset directions: the visible ones over a skyline.
  for (const auto& [az, text] :
       {std::pair{d.sunriseAzimuth, d.sunriseText}, std::pair{d.sunsetAzimuth, d.sunsetText}}) {
    // A missing direction leaves out both the dashed line and its caption.
    if (!az) continue;
    svg += Line(plot.X(*az), kBottom, plot.X(*az), kTop, "#a85b0c", 1.4, "6 4");
    svg += Text(plot.X(*az), kTop + 16, text, "middle");
  }
  // The pairs hold the addresses of the two lists, which avoids a copy and lets the comparison
  // below tell which list is being drawn and choose its class.
  for (const auto& [events, colour] : {std::pair{&d.appearances, "#f6d32d"}, std::pair{&d.disappearances, "#5b2c6f"}}) {
    for (const SunPathPoint& e : *events) {
      svg += "<circle class=\"" + std::string(events == &d.appearances ? "appears" : "disappears") + "\" cx=\"" +
             Number(plot.X(e.azimuth)) + "\" cy=\"" + Number(plot.Y(e.elevation)) + "\" r=\"4.5\" fill=\"" + colour +
             "\" stroke=\"white\" stroke-width=\"1.2\"/>\n";
    }
  }
  // The frame comes again as an outline without fill, over the ends of the grid lines and the
  // ground's edges.
  svg += "<rect x=\"" + Number(kLeft) + "\" y=\"" + Number(kTop) + "\" width=\"" + Number(kRight - kLeft) +
         "\" height=\"" + Number(kBottom - kTop) + "\" fill=\"none\" stroke=\"#1a1a1a\"/>\n";
  svg += Text(kWidth / 2.0, 22, d.title, "middle", 13, "bold");
  svg += Text(8, kHeight - 14,
              "Latitude " + Fixed(d.latitude, 4) + "\u00B0, longitude " + Fixed(d.longitude, 4) + "\u00B0, times of " +
                  zoneName);
  return svg + "</svg>\n";
}

}  // namespace tarvek
