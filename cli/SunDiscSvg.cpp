/*
 * Draws strips of sun discs as panels stacked down one SVG page. SunDiscSvg first turns every
 * strip into a StripPicture, then asks a CStripPlot for each one's size, because the page's size
 * must be written before any drawing, and only then calls Draw with a running top. The pictures
 * give their angles in radians; one scale turns them into pixels, so a panel's curve and its discs
 * agree in height.
 */
#include "cli/SunDiscSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numeric/Angles.h"
#include "sky/Csv.h"
#include "sky/SunDiscPicture.h"

namespace tarvek {

namespace {

// Used both across and up for the discs, so their flattening shows true. An image 0.53 degrees
// wide takes about 85 pixels.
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

// One strip: its panel's height, and its drawing from a top.
class CStripPlot {
 public:
  explicit CStripPlot(const StripPicture& p) : m_p(p) {}
  // The drawn range and the room for the two rows of text under it: a range of 2 degrees gives 320
  // + 36 = 356.
  double Height() const { return (m_p.high - m_p.low) * kRadToDeg * kPixelsPerDegree + kLabelHeight; }
  // Counts one margin, while the discs start after two, one left of the curve and one right of it;
  // SunDiscSvg adds the other when it sizes the page.
  double Width() const {
    return kCurveWidth + kMargin + static_cast<double>(m_p.discs.size()) * (DiscWidth() + kDiscGap);
  }
  double DiscWidth() const { return 2.0 * m_p.radius * kRadToDeg * kPixelsPerDegree; }

  std::string Draw(double top) const {
    std::string svg;
    // The highest elevation lies at top and lower ones further down. The curve, the lines across
    // and the discs all go through this, which keeps them level with each other.
    const auto y = [&](double apparent) { return top + (m_p.high - apparent) * kRadToDeg * kPixelsPerDegree; };
    const double bottom = y(m_p.low);
    const double left = kMargin;
    const double right = left + kCurveWidth;
    svg += "<text x=\"" + Number(left) + "\" y=\"" + Number(top - 8.0) + "\" class=\"head\">" + Escaped(m_p.head) +
           "</text>\n";
    // Lines across: the horizontal plane, the observation horizon, the
    // lowest visible direction; each line's name in a column of its own at
    // the left of the discs, so that lines close together keep their names
    // apart.
    const double width = Width();
    // Each name moves 150 pixels right of the one before: 314, 464, 614 and so on.
    int named = 0;
    for (const StripPicture::Across& line : m_p.lines) {
      svg += "<line x1=\"" + Number(left) + "\" x2=\"" + Number(width) + "\" y1=\"" + Number(y(line.apparent)) +
             "\" y2=\"" + Number(y(line.apparent)) + "\" class=\"" + line.style + "\"/>\n";
      svg += "<text x=\"" + Number(right + 6.0 + 150.0 * named++) + "\" y=\"" + Number(y(line.apparent) - 3.0) +
             "\" class=\"note\">" + line.label + "</text>\n";
    }
    // The transfer curve: true elevation across, apparent up.
    svg += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(kCurveWidth) +
           "\" height=\"" + Number(bottom - top) + "\" class=\"panel\"/>\n";
    // Stretches the range of true elevations over the panel's width, a scale of its own unlike the
    // vertical one. From -1 to 1 degree, 0 falls at 48 + 130 = 178. The two ends must differ.
    const auto xTrue = [&](double t) { return left + (t - m_p.trueLow) / (m_p.trueHigh - m_p.trueLow) * kCurveWidth; };
    std::string path;
    for (const auto& run : m_p.curve) {
      // Each run begins with a move instead of a line, so the gaps between runs stay open although
      // all of them share one path element.
      bool open = false;
      for (const auto& [trueElevation, apparent] : run) {
        path += (open ? " L" : " M") + Number(xTrue(trueElevation)) + " " + Number(y(apparent));
        open = true;
      }
    }
    if (!path.empty()) svg += "<path d=\"" + path + "\" class=\"curve\"/>\n";
    svg += "<text x=\"" + Number(left + kCurveWidth / 2.0) + "\" y=\"" + Number(bottom + 14.0) +
           "\" class=\"note\" text-anchor=\"middle\">true elevation " + Fixed(m_p.trueLow * kRadToDeg, 2) +
           "\u00b0 to " + Fixed(m_p.trueHigh * kRadToDeg, 2) + "\u00b0; apparent up</text>\n";
    // The discs.
    const double scale = kRadToDeg * kPixelsPerDegree;
    for (std::size_t i = 0; i < m_p.discs.size(); ++i) {
      const StripPicture::Disc& d = m_p.discs[i];
      // The middle of the disc's slot, a slot being a disc and its gap. With discs 85 wide the
      // first centre is at 356 + 49.5 = 405.5.
      const double cx = right + kMargin + (static_cast<double>(i) + 0.5) * (DiscWidth() + kDiscGap);
      for (const StripPicture::Polygon& polygon : d.polygons) {
        std::string points;
        // Across is measured from the disc's centre, but apparent is an elevation in the sky, so
        // only the first is scaled by hand. SVG closes the polygon itself.
        for (const auto& [across, apparent] : polygon.points) {
          points += Number(cx + across * scale) + "," + Number(y(apparent)) + " ";
        }
        svg += "<polygon points=\"" + points + "\" class=\"" + (polygon.inverted ? "inverted" : "upright") + "\"/>\n";
      }
      svg += "<text x=\"" + Number(cx) + "\" y=\"" + Number(bottom + 14.0) +
             "\" class=\"note\" text-anchor=\"middle\">" + Escaped(d.time) + "</text>\n";
      // The second row under the disc; both rows must fit into kLabelHeight, which Height adds
      // below the range.
      svg += "<text x=\"" + Number(cx) + "\" y=\"" + Number(bottom + 27.0) +
             "\" class=\"note\" text-anchor=\"middle\">" + Fixed(d.trueCentreDeg, 2) + "\u00b0</text>\n";
    }
    return svg;
  }

 private:
  // A reference, not a copy: the picture must outlive the plot and stay where it is.
  const StripPicture& m_p;
};

}  // namespace

std::string SunDiscSvg(const std::vector<SunDiscStrip>& strips, const std::string& title, const std::string& zoneName) {
  // The least width, so that the title has room even when the strips are narrow or there are none.
  double width = 480.0;
  double height = kTitleHeight;
  std::vector<StripPicture> pictures;
  pictures.reserve(strips.size());
  // The list is filled completely before the first plot is made, since a vector that grows may
  // move its elements and leave the plots' references dangling.
  for (const SunDiscStrip& s : strips) pictures.push_back(StripPictureOf(s, zoneName));
  std::vector<CStripPlot> plots;
  plots.reserve(pictures.size());
  for (const StripPicture& p : pictures) {
    plots.emplace_back(p);
    width = std::fmax(width, plots.back().Width() + kMargin);
    // The extra kTitleHeight is the room above each panel, where Draw puts its head.
    height += plots.back().Height() + kTitleHeight;
  }
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
         "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\">\n";
  // Draw writes each line's style as its class. A style without a rule here would have no stroke,
  // and SVG would show nothing for it.
  svg +=
      "<style>text{font-family:'DejaVu Sans',sans-serif;font-size:11px;fill:#222}"
      ".title{font-size:14px;font-weight:bold}.head{font-size:12px;font-weight:bold}.note{fill:#555}"
      ".panel{fill:#f7f9fc;stroke:#99a}.curve{fill:none;stroke:#1f4e99;stroke-width:1.6}"
      ".plane{stroke:#333;stroke-width:1}.horizon{stroke:#7a5230;stroke-dasharray:5 3}"
      ".lowest{stroke:#999;stroke-dasharray:2 3}.upright{fill:#f5a623;stroke:#b86e00;stroke-width:0.6}"
      ".inverted{fill:#e8573f;stroke:#9c2a16;stroke-width:0.6}</style>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"" + Number(kMargin) + "\" y=\"24\" class=\"title\">" + Escaped(title) + "</text>\n";
  // Below the title and the first panel's head, so at 80. The steps must match the sum made for
  // height: with one strip the panel ends at 80 + Height(), exactly the page's height.
  double top = kTitleHeight + kTitleHeight;
  for (const CStripPlot& plot : plots) {
    svg += plot.Draw(top);
    top += plot.Height() + kTitleHeight;
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace tarvek
