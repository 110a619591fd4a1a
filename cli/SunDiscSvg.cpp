#include "cli/SunDiscSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numeric/Angles.h"
#include "sky/Csv.h"

namespace tarvek {

namespace {

constexpr double kPixelsPerDegree = 160.0;
constexpr double kCurveWidth = 260.0;  // the transfer curve's panel
constexpr double kMargin = 48.0;
constexpr double kDiscGap = 14.0;
constexpr double kTitleHeight = 40.0;
constexpr double kLabelHeight = 36.0;

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

struct Range {
  double low = 1e9, high = -1e9;  // apparent, rad
  void Take(double v) {
    low = std::fmin(low, v);
    high = std::fmax(high, v);
  }
};

// One strip: its panel's height, and its drawing from a top.
class CStripPlot {
 public:
  explicit CStripPlot(const SunDiscStrip& s) : m_s(s) {
    const double radius = s.discs.empty() ? 0.265 * kDegToRad : s.discs.front().disc.radius;
    m_radius = radius;
    m_range.Take(0.0);
    m_range.Take(s.horizonAngle);
    if (!s.curve.points.empty()) m_range.Take(s.curve.points.front().apparent);
    for (const StripDisc& d : s.discs) {
      if (!d.disc.Seen()) continue;
      m_range.Take(d.disc.Bottom());
      m_range.Take(d.disc.Top());
    }
    m_range.low -= 0.15 * kDegToRad;
    m_range.high += 0.15 * kDegToRad;
    m_trueLow = 1e9;
    m_trueHigh = -1e9;
    for (const StripDisc& d : s.discs) {
      m_trueLow = std::fmin(m_trueLow, d.disc.trueCentre - radius);
      m_trueHigh = std::fmax(m_trueHigh, d.disc.trueCentre + radius);
    }
    if (!(m_trueLow < m_trueHigh)) {
      m_trueLow = -kDegToRad;
      m_trueHigh = kDegToRad;
    }
  }
  double Height() const { return (m_range.high - m_range.low) * kRadToDeg * kPixelsPerDegree + kLabelHeight; }
  double Width() const {
    return kCurveWidth + kMargin + static_cast<double>(m_s.discs.size()) * (DiscWidth() + kDiscGap);
  }
  double DiscWidth() const { return 2.0 * m_radius * kRadToDeg * kPixelsPerDegree; }

  std::string Draw(double top, const std::string& title) const {
    std::string svg;
    const auto y = [&](double apparent) { return top + (m_range.high - apparent) * kRadToDeg * kPixelsPerDegree; };
    const double bottom = y(m_range.low);
    const double left = kMargin;
    const double right = left + kCurveWidth;
    svg += "<text x=\"" + Number(left) + "\" y=\"" + Number(top - 8.0) + "\" class=\"head\">" + Escaped(title) +
           "</text>\n";
    // Lines across: the horizontal plane, the observation horizon, the
    // lowest visible direction.
    const double width = Width();
    // Each line's name in a column of its own at the left of the discs, so
    // that lines close together keep their names apart.
    int named = 0;
    const auto across = [&](double apparent, const char* style, const char* label) {
      svg += "<line x1=\"" + Number(left) + "\" x2=\"" + Number(width) + "\" y1=\"" + Number(y(apparent)) + "\" y2=\"" +
             Number(y(apparent)) + "\" class=\"" + style + "\"/>\n";
      svg += "<text x=\"" + Number(right + 6.0 + 150.0 * named++) + "\" y=\"" + Number(y(apparent) - 3.0) +
             "\" class=\"note\">" + label + "</text>\n";
    };
    across(0.0, "plane", "horizontal plane");
    if (m_s.horizonAngle != 0.0) across(m_s.horizonAngle, "horizon", "observation horizon");
    if (!m_s.curve.points.empty()) across(m_s.curve.points.front().apparent, "lowest", "lowest visible direction");
    // The transfer curve: true elevation across, apparent up.
    svg += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(kCurveWidth) +
           "\" height=\"" + Number(bottom - top) + "\" class=\"panel\"/>\n";
    const auto xTrue = [&](double t) { return left + (t - m_trueLow) / (m_trueHigh - m_trueLow) * kCurveWidth; };
    std::string path;
    bool open = false;
    for (const TransferPoint& p : m_s.curve.points) {
      if (IsNoRay(p.trueElevation) || p.trueElevation < m_trueLow || p.trueElevation > m_trueHigh ||
          p.apparent < m_range.low || p.apparent > m_range.high) {
        open = false;
        continue;
      }
      path += (open ? " L" : " M") + Number(xTrue(p.trueElevation)) + " " + Number(y(p.apparent));
      open = true;
    }
    if (!path.empty()) svg += "<path d=\"" + path + "\" class=\"curve\"/>\n";
    svg += "<text x=\"" + Number(left + kCurveWidth / 2.0) + "\" y=\"" + Number(bottom + 14.0) +
           "\" class=\"note\" text-anchor=\"middle\">true elevation " + Fixed(m_trueLow * kRadToDeg, 2) + "\u00b0 to " +
           Fixed(m_trueHigh * kRadToDeg, 2) + "\u00b0; apparent up</text>\n";
    // The discs.
    const double scale = kRadToDeg * kPixelsPerDegree;
    for (std::size_t i = 0; i < m_s.discs.size(); ++i) {
      const StripDisc& d = m_s.discs[i];
      const double cx = right + kMargin + (static_cast<double>(i) + 0.5) * (DiscWidth() + kDiscGap);
      for (const SunImage& image : d.disc.images) {
        // Upright and upside-down stretches of the image, each its own polygon.
        std::size_t from = 0;
        while (from + 1 < image.rows.size()) {
          std::size_t to = from + 1;
          while (to + 1 < image.rows.size() && image.rows[to].inverted == image.rows[from].inverted) ++to;
          std::string points;
          for (std::size_t k = from; k <= to; ++k) {
            points += Number(cx - image.rows[k].halfWidth * scale) + "," + Number(y(image.rows[k].apparent)) + " ";
          }
          for (std::size_t k = to + 1; k-- > from;) {
            points += Number(cx + image.rows[k].halfWidth * scale) + "," + Number(y(image.rows[k].apparent)) + " ";
          }
          svg += "<polygon points=\"" + points + "\" class=\"" + (image.rows[from].inverted ? "inverted" : "upright") +
                 "\"/>\n";
          from = to;
        }
      }
      svg += "<text x=\"" + Number(cx) + "\" y=\"" + Number(bottom + 14.0) +
             "\" class=\"note\" text-anchor=\"middle\">" + Escaped(MomentText(d.moment, false)) + "</text>\n";
      svg += "<text x=\"" + Number(cx) + "\" y=\"" + Number(bottom + 27.0) +
             "\" class=\"note\" text-anchor=\"middle\">" + Fixed(d.disc.trueCentre * kRadToDeg, 2) + "\u00b0</text>\n";
    }
    return svg;
  }

 private:
  const SunDiscStrip& m_s;
  Range m_range;
  double m_radius = 0.0;
  double m_trueLow = 0.0, m_trueHigh = 0.0;
};

}  // namespace

std::string SunDiscSvg(const std::vector<SunDiscStrip>& strips, const std::string& title, const std::string& zoneName) {
  double width = 480.0;
  double height = kTitleHeight;
  std::vector<CStripPlot> plots;
  for (const SunDiscStrip& s : strips) {
    plots.emplace_back(s);
    width = std::fmax(width, plots.back().Width() + kMargin);
    height += plots.back().Height() + kTitleHeight;
  }
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
         "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\">\n";
  svg +=
      "<style>text{font-family:'DejaVu Sans',sans-serif;font-size:11px;fill:#222}"
      ".title{font-size:14px;font-weight:bold}.head{font-size:12px;font-weight:bold}.note{fill:#555}"
      ".panel{fill:#f7f9fc;stroke:#99a}.curve{fill:none;stroke:#1f4e99;stroke-width:1.6}"
      ".plane{stroke:#333;stroke-width:1}.horizon{stroke:#7a5230;stroke-dasharray:5 3}"
      ".lowest{stroke:#999;stroke-dasharray:2 3}.upright{fill:#f5a623;stroke:#b86e00;stroke-width:0.6}"
      ".inverted{fill:#e8573f;stroke:#9c2a16;stroke-width:0.6}</style>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"" + Number(kMargin) + "\" y=\"24\" class=\"title\">" + Escaped(title) + "</text>\n";
  double top = kTitleHeight + kTitleHeight;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const SunDiscStrip& s = strips[i];
    std::string head = s.morning ? "Sunrise" : "Sunset";
    head += s.event ? " at " + MomentText(*s.event, true) : " does not happen: around the culmination";
    head += " (" + zoneName + "); every minute, the true elevation of the centre below each disc";
    svg += plots[i].Draw(top, head);
    top += plots[i].Height() + kTitleHeight;
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace tarvek
