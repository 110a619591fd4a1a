/*
 * Draws the sun's paths over the sky, either as a flat panorama or as a dome seen from above, and
 * runs the page that loads a skyline and exports the drawing. Show stores copies of the inputs;
 * Rebuild turns them into a diagram when the page is visible, becomes visible or exports, and
 * hands it to the chart. The widget, the PNG, the SVG and the text check all go through
 * CSkyChart::Paint, so they share one drawing. A skyline is read on a worker thread and passed on
 * through the m_onSkyline callback; it reaches the diagram with the next Show.
 */
#include "ui/dayyear/SkyChart.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgGenerator>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/FileSave.h"
#include "numeric/Angles.h"
#include "sky/Csv.h"
#include "ui/dayyear/Exports.h"

namespace tarvek {

namespace {

const QColor kSkyTop(0x6E, 0xA6, 0xDA);
const QColor kSkyLow(0xDD, 0xEB, 0xF7);
// Not quite opaque, so the months' paths drawn before the ground stay faintly visible through it.
const QColor kGround(0x4B, 0x5E, 0x3A, 225);
const QColor kGroundEdge(0x2C, 0x38, 0x22);
const QColor kChosen(0xE0, 0x7A, 0x10);
const QColor kJune(0xC0, 0x39, 0x2B);
const QColor kDecember(0x1F, 0x4E, 0x99);
const QColor kMonth(0x55, 0x66, 0x77, 170);
// Dark ink over the sky and on the labels' pale paper; the texts around the
// plot take the palette's ink (CSkyChart::Paint).
const QColor kInk(0x1A, 0x1A, 0x1A);

// Where the texts of one drawing went, while a check asks for them.
thread_local std::vector<QRectF>* t_pTexts = nullptr;

// Texts of the diagram are drawn through the two forms of Write, so that TextBoxes can collect
// them; text drawn past them would escape that check. The box noted is the one the text fills, not
// the one it was given, in the paint device's logical coordinates.
void Write(QPainter& painter, const QRectF& box, int flags, const QString& text) {
  if (t_pTexts != nullptr) t_pTexts->push_back(painter.transform().mapRect(painter.boundingRect(box, flags, text)));
  painter.drawText(box, flags, text);
}

void Write(QPainter& painter, const QPointF& baseline, const QString& text) {
  if (t_pTexts != nullptr) {
    // Font metrics measure from a baseline at the origin, so the box is moved to where the text
    // starts.
    const QRectF box = QFontMetricsF(painter.font()).boundingRect(text).translated(baseline);
    t_pTexts->push_back(painter.transform().mapRect(box));
  }
  painter.drawText(baseline, text);
}

QPen Pen(const QColor& c, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(c, width, style);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QPen PathPen(const SunPathLine& path) {
  switch (path.kind) {
    case SunPathLine::Kind::kChosen:
      return Pen(kChosen, 3.0);
    case SunPathLine::Kind::kJune:
      return Pen(kJune, 1.8);
    case SunPathLine::Kind::kDecember:
      return Pen(kDecember, 1.8);
    case SunPathLine::Kind::kMonth:
      // Leaves the switch for the return below, which also gives the function a value for a kind
      // outside the list.
      break;
  }
  return Pen(kMonth, 1.0);
}

// Puts a direction into a point: azimuth as x and elevation as y, both in degrees. The map and
// jumps functions of both views take points in this form, not positions on the picture.
QPointF At(const SunPathPoint& p) { return {p.azimuth, p.elevation}; }

// Breaks a path into the runs a line can be drawn through: at gaps (below the
// lowest visible direction) and where a jump is longer than allowed.
template <typename Map, typename Jump>
std::vector<QPolygonF> Runs(const std::vector<SunPathPoint>& points, const Map& map, const Jump& jumps) {
  // A point with no elevation (NaN) ends the run and is dropped; a point after a jump ends the run
  // but starts the next. With azimuths 350, 355, 5, 10 and a picture that begins at 0, the jump
  // from 355 to 5 gives two runs, 350 to 355 and 5 to 10. Runs of a single point are left out, as
  // they make no line.
  std::vector<QPolygonF> runs;
  QPolygonF run;
  std::optional<QPointF> last;
  for (const SunPathPoint& s : points) {
    const QPointF p = At(s);
    if (std::isnan(p.y()) || (last && jumps(*last, p))) {
      if (run.size() > 1) runs.push_back(run);
      run.clear();
    }
    if (!std::isnan(p.y())) {
      // The map is applied after the jump test, which compares directions in degrees; mapped
      // points would make the limit depend on the picture's size.
      run << map(p);
      last = p;
    } else {
      last.reset();
    }
  }
  if (run.size() > 1) runs.push_back(run);
  return runs;
}

// The day's own path in both views, over the others, with its hours as dots
// and labels (offset from the dot); hours below the lowest elevation drawn
// are left out.
template <typename Map, typename Jump>
void DrawChosenDay(QPainter& painter, const SunPathDiagram& d, const Map& map, const Jump& jumps, double lowest,
                   QPointF labelOffset) {
  painter.setPen(PathPen(d.chosen));
  for (const QPolygonF& run : Runs(d.chosen.points, map, jumps)) painter.drawPolyline(run);
  painter.setPen(Pen(kChosen.darker(150), 1.0));
  painter.setBrush(kChosen);
  for (const SunPathHour& h : d.hours) {
    // The lines of the path are not cut here, just the dots and numbers, which would otherwise
    // fall outside the plot or the dome.
    if (h.at.elevation < lowest) continue;
    const QPointF c = map(At(h.at));
    painter.drawEllipse(c, 3.5, 3.5);
    Write(painter, c + labelOffset, QString::number(h.hour));
  }
  painter.setBrush(Qt::NoBrush);
}

// Comes after the view is painted, so it starts from the smaller font the view has set. Title and
// caption lie in the strips at the top and bottom that both views leave free through their
// margins.
void DrawTitle(QPainter& painter, const QRectF& area, const SkyPicture& p, const QColor& ink) {
  QFont f = painter.font();
  f.setBold(true);
  painter.setFont(f);
  painter.setPen(ink);
  Write(painter, QRectF(area.left(), area.top() + 4, area.width(), 22), Qt::AlignHCenter | Qt::AlignVCenter,
        QString::fromStdString(p.diagram.title));
  f.setBold(false);
  painter.setFont(f);
  Write(painter, QRectF(area.left() + 8, area.bottom() - 22, area.width() - 16, 20), Qt::AlignLeft | Qt::AlignVCenter,
        p.caption);
}

// A label on a pale box, readable over the sky and the ground alike; at is
// the box's top left (AlignLeft) or top centre (AlignHCenter).
void LabelOnPaper(QPainter& painter, const QPointF& at, const QString& text, Qt::Alignment align) {
  // The 8 units are 4 of paper on either side of the text; the lowest direction's label in
  // PaintSky counts on the same sum when it looks for a free place.
  const QFontMetricsF metrics(painter.font());
  const double width = metrics.horizontalAdvance(text) + 8.0;
  const QRectF box(align == Qt::AlignHCenter ? at.x() - width / 2.0 : at.x(), at.y(), width, metrics.height() + 2.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 200));
  painter.drawRoundedRect(box, 3.0, 3.0);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(kInk);
  Write(painter, box, Qt::AlignCenter, text);
}

}  // namespace

CSkyChart::CSkyChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(320, 200);
  setAccessibleName(QStringLiteral("Sun path diagram"));
}

void CSkyChart::SetPicture(SkyPicture picture) {
  m_picture = std::move(picture);
  // Asks for a repaint later; several changes before the event loop runs again are drawn once.
  update();
}

void CSkyChart::SetView(View view) {
  m_view = view;
  update();
}

void CSkyChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, QRectF(rect()));
}

// Takes its font from the painter, so a caller painting on an image or an SVG sets the chart's
// font first. The painter's state is saved and restored, because the views change its font, pen
// and brush.
void CSkyChart::Paint(QPainter& painter, const QRectF& area) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // On the palette's ground in its ink: light on a light desktop, dark on a
  // dark one; the sky and the ground keep their colours.
  const QColor ink = palette().color(QPalette::Text);
  painter.fillRect(area, palette().color(QPalette::Base));
  if (m_view == View::kSky) {
    PaintSky(painter, area, ink);
  } else {
    PaintDome(painter, area, ink);
  }
  DrawTitle(painter, area, m_picture, ink);
  painter.restore();
}

std::vector<QRectF> CSkyChart::TextBoxes(QSizeF size) const {
  std::vector<QRectF> boxes;
  // One pixel is enough, since the text boxes are computed from font metrics and the drawing
  // itself is clipped away. The font is set by hand, as a painter on an image does not take the
  // widget's.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&scratch);
  painter.setFont(font());
  t_pTexts = &boxes;
  Paint(painter, QRectF(QPointF(0, 0), size));
  // The pointer refers to a local vector, so it must be cleared before the return; a later paint
  // on this thread would otherwise write into freed memory.
  t_pTexts = nullptr;
  return boxes;
}

void CSkyChart::PaintSky(QPainter& painter, const QRectF& area, const QColor& ink) const {
  const SunPathDiagram& p = m_picture.diagram;
  // The margins hold the elevations on the left, the title above, and the azimuths and the caption
  // below: an area of 500 by 400 leaves a plot of 430 by 304.
  const QRectF plot = area.adjusted(52, 34, -18, -62);
  const struct { double low, high; } range{p.low, p.high};
  // North in the middle south of the equator, south north of it.
  const double from = p.viewFrom;
  // Moves an azimuth into the turn that begins at the left edge, from (included) to from + 360
  // (excluded). With from = 180, azimuth 90 gives fmod -90, then 270, then 450, which x places at
  // three quarters of the width.
  const auto unwrap = [from](double az) {
    double a = std::fmod(az - from, 360.0);
    if (a < 0.0) a += 360.0;
    return a + from;
  };
  const auto x = [&](double az) { return plot.left() + (unwrap(az) - from) / 360.0 * plot.width(); };
  // Elevations grow upwards while the painter's y grows downwards, hence the count from the
  // bottom: with a range of -10 to 70, elevation 30 lies at half the height. The range must not be
  // empty.
  const auto y = [&](double e) { return plot.bottom() - (e - range.low) / (range.high - range.low) * plot.height(); };
  const auto map = [&](const QPointF& q) { return QPointF(x(q.x()), y(q.y())); };
  // Two neighbouring points more than half a turn apart lie on both sides of the picture's edge; a
  // line between them would cross the whole plot.
  const auto jumps = [&](const QPointF& a, const QPointF& b) {
    return std::fabs(unwrap(a.x()) - unwrap(b.x())) > 180.0;
  };

  QLinearGradient sky(plot.topLeft(), plot.bottomLeft());
  sky.setColorAt(0.0, kSkyTop);
  sky.setColorAt(1.0, kSkyLow);
  painter.fillRect(plot, sky);

  QFont small = painter.font();
  // At least 7 points, so that the grid's labels stay readable. A font set in pixels reports -1
  // here and therefore also gets 7.
  small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
  painter.setFont(small);
  // The grid: every 10 degrees of elevation, every 15 of azimuth, the
  // compass's points named.
  for (double e = std::ceil(range.low / 10.0) * 10.0; e <= range.high; e += 10.0) {
    // The steps are whole tens, which a double holds exactly, so the comparison with 0.0 finds the
    // horizon's line and makes it stronger.
    painter.setPen(Pen(QColor(255, 255, 255, e == 0.0 ? 230 : 140), e == 0.0 ? 1.4 : 0.8));
    painter.drawLine(QPointF(plot.left(), y(e)), QPointF(plot.right(), y(e)));
    painter.setPen(ink);
    Write(painter, QRectF(area.left(), y(e) - 8, plot.left() - area.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
          QStringLiteral("%1\u00B0").arg(e));
  }
  for (int k = 0; k <= 24; ++k) {
    const double az = from + 15.0 * k;
    // Computed from k and not through x(), because unwrap would fold the last line, a full turn
    // on, back to the left edge.
    const double px = plot.left() + 15.0 * k / 360.0 * plot.width();
    painter.setPen(Pen(QColor(255, 255, 255, 110), 0.8));
    painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    painter.setPen(ink);
    // Brings the azimuth back into 0 to 359: with from = 180 and k = 3 it is 225, which is the
    // compass point of index 5. The 360 added keeps the remainder from being negative for a left
    // edge down to -360.
    const int a = static_cast<int>(std::lround(az + 360.0)) % 360;
    const QString label = a % 45 == 0 ? QLatin1String(CompassPoint(a / 45)) : QString::number(a);
    Write(painter, QRectF(px - 24, plot.bottom() + 4, 48, 16), Qt::AlignHCenter | Qt::AlignTop, label);
  }

  // Where the chosen day's hours are written and the sunrise's and sunset's
  // directions named: a month's name that would lie over one of them is
  // left out (the chosen day runs close to that month's path), and so is
  // one over another month's name.
  std::vector<QRectF> taken;
  const QFontMetricsF metrics(painter.font());
  for (const SunPathHour& h : p.hours) {
    if (h.at.elevation < range.low) continue;
    const QPointF c = map(At(h.at));
    // The offset must match the one given to DrawChosenDay below, or the space kept free is not
    // where the hours are written.
    taken.push_back(metrics.boundingRect(QString::number(h.hour)).translated(c + QPointF(-6, -7)));
    // The dot has a radius of 3.5, so a square of 8 around its centre covers it.
    taken.push_back(QRectF(c - QPointF(4, 4), QSizeF(8, 8)));
  }
  const auto clear = [&taken](const QRectF& box) {
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(box); });
  };
  for (const SunPathLine& path : p.months) {
    painter.setPen(PathPen(path));
    for (const QPolygonF& run : Runs(path.points, map, jumps)) painter.drawPolyline(run);
    // The month at the path's highest point: two months a year share a path
    // nearly, the first half of the year named left of the top, the second
    // right of it; the chosen date's own month path is named by the chosen
    // path.
    if (path.top && path.label != p.chosen.label) {
      const bool firstHalf = path.month <= 6;
      // The name stands above the top, 4 units to its side: its box of 60 reaches from 64 to 4
      // units left of it, or from 4 to 64 units right.
      const QPointF at = map(At(*path.top));
      const QRectF box(firstHalf ? at.x() - 64 : at.x() + 4, at.y() - 16, 60, 14);
      const int flags = (firstHalf ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom;
      const QString label = QString::fromStdString(path.label);
      // Tests the room the text really fills, since the box of 60 is usually wider than the name
      // and would rule out names that do not touch.
      const QRectF written = painter.boundingRect(box, flags, label);
      if (!clear(written)) continue;
      // Later months yield to this name, so the order of the months decides which of two
      // overlapping names is kept.
      taken.push_back(written);
      Write(painter, box, flags, label);
    }
  }

  // The ground below the skyline hides the sun.
  QPolygonF ground;
  ground << QPointF(plot.left(), plot.bottom());
  std::vector<SunPathPoint> line = p.skyline;
  // The skyline's points must run from left to right for the polygon not to cross itself, and left
  // to right depends on where the picture begins; hence the order by unwrapped azimuth.
  std::sort(line.begin(), line.end(),
            [&](const SunPathPoint& a, const SunPathPoint& b) { return unwrap(a.azimuth) < unwrap(b.azimuth); });
  for (const SunPathPoint& s : line) ground << map(At(s));
  if (!line.empty()) {
    // Goes in after the bottom left corner and before the first skyline point. Both edges show the
    // same direction, so both take one elevation, that of the first point, and the ground meets
    // itself across the wrap.
    ground.insert(1, QPointF(plot.left(), y(line.front().elevation)));  // the skyline wraps through the edges
    ground << QPointF(plot.right(), y(line.front().elevation));
  }
  ground << QPointF(plot.right(), plot.bottom());
  // Painted after the months' paths, which it covers, and before the chosen day's path, which
  // stays in full colour even where the skyline hides the sun.
  painter.setPen(Pen(kGroundEdge, 1.2));
  painter.setBrush(kGround);
  painter.drawPolygon(ground);
  painter.setBrush(Qt::NoBrush);

  // The lowest visible direction.
  painter.setPen(Pen(QColor(0x8A, 0x1C, 0x7C), 1.2, Qt::DashLine));
  painter.drawLine(QPointF(plot.left(), y(p.lowest)), QPointF(plot.right(), y(p.lowest)));
  // Its name at the left end of the line, or in its middle, or at its right
  // end, the first that the chosen day's path and the directions' lines
  // leave free.
  {
    const QString text =
        QStringLiteral("lowest visible direction %1\u00B0").arg(QString::fromStdString(Fixed(p.lowest, 2)));
    const double width = QFontMetricsF(painter.font()).horizontalAdvance(text) + 8.0;
    const double top = y(p.lowest) - 18;
    const auto free = [&](double left) {
      const QRectF box(left, top, width, 18);
      for (const auto& az : {p.sunriseAzimuth, p.sunsetAzimuth}) {
        // A vertical line closer than 2 units to the label counts as touching it; a day without a
        // sunrise or a sunset has no such line to avoid.
        if (az && x(*az) >= box.left() - 2 && x(*az) <= box.right() + 2) return false;
      }
      for (const QPolygonF& run : Runs(p.chosen.points, map, jumps)) {
        for (const QPointF& q : run) {
          // The path's points are tested with 3 units of air for the thickness of the line; the
          // segments between the points are not.
          if (box.adjusted(-3, -3, 3, 3).contains(q)) return false;
        }
      }
      return clear(box);
    };
    // The left end stands where none of the three places is free: the label is drawn over
    // something rather than left out.
    double left = plot.left() + 6;
    for (const double at : {plot.left() + 6, plot.center().x() - width / 2, plot.right() - 6 - width}) {
      if (free(at)) {
        left = at;
        break;
      }
    }
    LabelOnPaper(painter, QPointF(left, top), text, Qt::AlignLeft);
  }

  // The chosen day comes after the ground and the lowest direction's label, so neither covers its
  // path or its hours.
  DrawChosenDay(painter, p, map, jumps, range.low, QPointF(-6, -7));

  const auto direction = [&](const std::optional<double>& az, const std::string& text) {
    // On a day without this event nothing is drawn, neither the line nor its name.
    if (!az) return;
    painter.setPen(Pen(kChosen.darker(130), 1.4, Qt::DashLine));
    painter.drawLine(QPointF(x(*az), plot.bottom()), QPointF(x(*az), plot.top()));
    LabelOnPaper(painter, QPointF(x(*az), plot.top() + 6), QString::fromStdString(text), Qt::AlignHCenter);
  };
  direction(p.sunriseAzimuth, p.sunriseText);
  direction(p.sunsetAzimuth, p.sunsetText);
  painter.setPen(Pen(Qt::white, 1.2));
  for (const auto* events : {&p.appearances, &p.disappearances}) {
    // The loop runs over the addresses of the two lists, so comparing addresses tells which one it
    // is: yellow for appearances, purple for disappearances.
    painter.setBrush(events == &p.appearances ? QColor(0xF6, 0xD3, 0x2D) : QColor(0x5B, 0x2C, 0x6F));
    for (const SunPathPoint& e : *events) painter.drawEllipse(map(At(e)), 4.5, 4.5);
  }
  painter.setBrush(Qt::NoBrush);
  // The frame comes last and covers the ends of lines and ground that reach the plot's edge.
  painter.setPen(Pen(ink, 1.0));
  painter.drawRect(plot);
}

void CSkyChart::PaintDome(QPainter& painter, const QRectF& area, const QColor& ink) const {
  const SunPathDiagram& p = m_picture.diagram;
  const QRectF inner = area.adjusted(20, 40, -20, -48);
  // The shorter side decides, so that the dome stays round. The 18 units leave a ring for the
  // compass names, whose centres lie 11 outside the rim: an area of 500 by 400 gives a radius of
  // 138.
  const double radius = std::min(inner.width(), inner.height()) / 2.0 - 18.0;
  const QPointF centre = inner.center();
  const double edge = p.low;  // the elevation at the rim of the picture
  // The distance from the centre grows evenly as the elevation falls: 0 at the zenith and the full
  // radius at edge. With edge = -10, elevation 40 lies at half the radius.
  const auto r = [&](double e) { return radius * (90.0 - e) / (90.0 - edge); };
  const auto map = [&](const QPointF& q) {
    // Azimuth runs clockwise from north, so its sine goes to the right and its cosine up, which is
    // minus on the painter's y: azimuth 90 lies to the right of the centre.
    const double a = q.x() * kDegToRad;
    const double d = r(q.y());
    return QPointF(centre.x() + d * std::sin(a), centre.y() - d * std::cos(a));
  };
  // Around the dome 359 and 1 degrees are neighbours, so no step has to be cut and Runs breaks the
  // paths at gaps alone.
  const auto jumps = [](const QPointF&, const QPointF&) { return false; };

  QRadialGradient sky(centre, radius);
  sky.setColorAt(0.0, kSkyTop);
  sky.setColorAt(1.0, kSkyLow);
  painter.setPen(Qt::NoPen);
  painter.setBrush(sky);
  painter.drawEllipse(centre, radius, radius);

  QFont small = painter.font();
  small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
  painter.setFont(small);
  painter.setBrush(Qt::NoBrush);
  // Stops short of 90, where the circle would shrink to a point at the zenith.
  for (double e = std::ceil(edge / 10.0) * 10.0; e < 90.0; e += 10.0) {
    painter.setPen(Pen(QColor(255, 255, 255, e == 0.0 ? 230 : 140), e == 0.0 ? 1.4 : 0.8));
    painter.drawEllipse(centre, r(e), r(e));
    // The elevations are written on the sky, which keeps its colours on a dark desktop, so they
    // take the fixed dark ink; the compass names outside the rim take the palette's.
    painter.setPen(kInk);
    Write(painter, centre + QPointF(3, -r(e) - 2), QStringLiteral("%1\u00B0").arg(e));
  }
  // Ends at 23, since a 24th step would draw and name north again.
  for (int k = 0; k < 24; ++k) {
    const double a = 15.0 * k * kDegToRad;
    const QPointF out(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a));
    painter.setPen(Pen(QColor(255, 255, 255, 110), 0.8));
    painter.drawLine(centre, out);
    painter.setPen(ink);
    const QString label = k % 3 == 0 ? QLatin1String(CompassPoint(k / 3)) : QString::number(15 * k);
    const QPointF at(centre.x() + (radius + 11) * std::sin(a), centre.y() - (radius + 11) * std::cos(a));
    Write(painter, QRectF(at.x() - 20, at.y() - 8, 40, 16), Qt::AlignCenter, label);
  }

  for (const SunPathLine& path : p.months) {
    painter.setPen(PathPen(path));
    for (const QPolygonF& run : Runs(path.points, map, jumps)) painter.drawPolyline(run);
  }

  // The ground: between the skyline and the rim of the picture.
  QPainterPath ground;
  // With the odd-even rule the skyline's polygon cuts a hole in the disc: the ring from the
  // skyline out to the rim is filled, and the open sky inside stays clear.
  ground.setFillRule(Qt::OddEvenFill);
  ground.addEllipse(centre, radius, radius);
  QPolygonF line;
  // Points below the rim's elevation are drawn in to the rim; outside the disc the odd-even rule
  // would fill them as ground.
  for (const SunPathPoint& s : p.skyline) line << map(QPointF(s.azimuth, std::max(s.elevation, edge)));
  ground.addPolygon(line);
  ground.closeSubpath();
  painter.setPen(Pen(kGroundEdge, 1.2));
  painter.setBrush(kGround);
  painter.drawPath(ground);
  painter.setBrush(Qt::NoBrush);

  painter.setPen(Pen(QColor(0x8A, 0x1C, 0x7C), 1.2, Qt::DashLine));
  painter.drawEllipse(centre, r(p.lowest), r(p.lowest));

  DrawChosenDay(painter, p, map, jumps, edge, QPointF(5, -5));
  for (const auto& [az, text] :
       {std::pair{p.sunriseAzimuth, p.sunriseText}, std::pair{p.sunsetAzimuth, p.sunsetText}}) {
    if (!az) continue;
    const QPointF out = map(QPointF(*az, edge));
    painter.setPen(Pen(kChosen.darker(130), 1.4, Qt::DashLine));
    painter.drawLine(centre, out);
    // The label sits at 0.7 of the way from the centre to the rim, away from the crowded zenith
    // and the compass names, and is raised 8 units to lie about the middle of the line.
    LabelOnPaper(painter, centre + 0.7 * (out - centre) - QPointF(0, 8), QString::fromStdString(text),
                 Qt::AlignHCenter);
  }
  painter.setPen(Pen(Qt::white, 1.2));
  for (const auto* events : {&p.appearances, &p.disappearances}) {
    painter.setBrush(events == &p.appearances ? QColor(0xF6, 0xD3, 0x2D) : QColor(0x5B, 0x2C, 0x6F));
    for (const SunPathPoint& e : *events) painter.drawEllipse(map(At(e)), 4.5, 4.5);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(ink);
  Write(painter, QRectF(area.left() + 8, area.top() + 30, 260, 40), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("Dome from above: zenith in the middle,\nnorth up, east right"));
}

void CSkyPage::dragEnterEvent(QDragEnterEvent* event) {
  // Looks at the first address alone, as the drop does. For an empty list value(0) gives an empty
  // address, which is not a local file, so the drag is not accepted.
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().value(0).isLocalFile()) event->acceptProposedAction();
}

void CSkyPage::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  StartLoading(urls.front().toLocalFile());
}

CSkyPage::CSkyPage(QWidget* parent) : QWidget(parent) {
  setAcceptDrops(true);
  auto* load = new QPushButton(QStringLiteral("Sky&line..."));
  load->setToolTip(QStringLiteral("Load a skyline profile: azimuth and elevation in degrees, or a PVGIS horizon file"));
  auto* clear = new QPushButton(QStringLiteral("&No skyline"));
  m_pView = new QComboBox;
  m_pView->addItem(QStringLiteral("Sky as seen"));
  m_pView->addItem(QStringLiteral("Dome from above"));
  m_pView->setAccessibleName(QStringLiteral("View"));
  m_pView->view()->setAccessibleName(QStringLiteral("Views of the sun path diagram"));
  auto* viewLabel = new QLabel(QStringLiteral("&View:"));
  viewLabel->setBuddy(m_pView);
  auto* png = new QPushButton(QStringLiteral("Save as &PNG..."));
  auto* svg = new QPushButton(QStringLiteral("Save as &SVG..."));
  // Made without a parent, like the buttons; the layout set on the page below makes the page their
  // parent, and so their owner.
  m_pChart = new CSkyChart;
  connect(load, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load a skyline"), QString(),
                                     QStringLiteral("Skyline profiles (*.csv *.txt *.json);;All files (*)"));
    if (!path.isEmpty()) StartLoading(path);
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    // The page does not change its own inputs here: the owner of the callback is told, and the
    // diagram changes with the next Show.
    if (m_onSkyline) m_onSkyline(std::nullopt, QString());
    Say(QStringLiteral("No skyline: the horizon angle stands for it."), false);
  });
  connect(m_pView, &QComboBox::currentIndexChanged, this,
          [this](int i) { m_pChart->SetView(i == 1 ? CSkyChart::View::kDome : CSkyChart::View::kSky); });
  connect(png, &QPushButton::clicked, this, [this] { Save(false); });
  connect(svg, &QPushButton::clicked, this, [this] { Save(true); });
  auto* row = new QHBoxLayout;
  row->addWidget(load);
  row->addWidget(clear);
  row->addSpacing(12);
  row->addWidget(viewLabel);
  row->addWidget(m_pView);
  row->addStretch(1);
  row->addWidget(png);
  row->addWidget(svg);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(m_pChart, 1);
}

void CSkyPage::Say(const QString& text, bool error) {
  if (m_onStatus) m_onStatus(text, error);
}

// Copies what it is given, because Rebuild may run much later, when the page is first shown or
// exported, and the caller's objects need not live until then.
void CSkyPage::Show(const Observation& observation, const CClockChoice& clock, const DayTable& day,
                    const CSkylineProfile* skyline, const QString& where, const QString& whereName) {
  // Without a skyline there is no file for ExportPicture to protect, so its path is forgotten.
  if (skyline == nullptr) m_skylinePath.clear();
  Inputs in;
  in.observation = observation;
  in.clock = clock;
  in.day = day;
  if (skyline != nullptr) in.skyline = *skyline;
  in.where = where;
  in.whereName = whereName;
  m_inputs = std::move(in);
  m_dirty = true;
  // A hidden page stays marked as dirty, and the costly paths are computed once when it is needed,
  // however often Show was called before.
  if (isVisible()) Rebuild();
}

void CSkyPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_dirty) Rebuild();
}

void CSkyPage::Rebuild() {
  m_dirty = false;
  if (!m_inputs) return;
  const Inputs& in = *m_inputs;
  const DayTable& t = in.day;
  const Observation& o = in.observation;
  // The key holds what the months' paths are computed from: place, heights, air, clock and year.
  // Seventeen significant digits tell any two different doubles apart. Another day of the same
  // year gives the same key and reuses the paths; a different skyline does too, as it enters in
  // SunPathOf.
  const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                          .arg(o.latitudeRad, 0, 'g', 17)
                          .arg(o.longitudeRad, 0, 'g', 17)
                          .arg(o.observerHeightKm, 0, 'g', 17)
                          .arg(o.referenceHeightKm, 0, 'g', 17)
                          .arg(o.temperatureK, 0, 'g', 17)
                          .arg(o.pressureKPa, 0, 'g', 17)
                          .arg(QString::fromStdString(in.clock->Name()))
                          .arg(t.year);
  if (key != m_monthKey) {
    m_months = MonthPaths(o, *in.clock, t.year);
    m_monthKey = key;
  }
  SkyPicture p;
  p.diagram = SunPathOf(o, *in.clock, t, in.skyline ? &*in.skyline : nullptr, m_months);
  p.caption = in.where;
  m_pChart->SetPicture(std::move(p));
}

// What the worker thread and the page share during one load. The worker fills it and the page
// reads the result after the watcher has reported the end, so it needs no lock; shared ownership
// keeps it alive if the page goes away first.
struct CSkyPage::Read {
  QString path;
  std::optional<CSkylineProfile> profile;
  QString failure;
};

void CSkyPage::StartLoading(const QString& path) {
  auto loading = std::make_shared<Read>();
  loading->path = path;
  // Marks this load as the current one. An earlier load still running is not stopped, but its
  // result is dropped when it arrives.
  m_loading = loading;
  Say(QStringLiteral("Reading the skyline %1...").arg(QFileInfo(path).fileName()), false);
  // A child of the page, so when the page is destroyed the watcher goes too and its handler cannot
  // run on a dead page.
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, loading, watcher] {
    watcher->deleteLater();
    // A load that was overtaken ends silently, without a message or a loaded signal.
    if (loading != m_loading) return;  // a newer file is being read
    m_loading.reset();
    // A failed load leaves the skyline in use and its path as they were.
    if (!loading->profile) {
      Say(QStringLiteral("The skyline could not be loaded: %1").arg(loading->failure), true);
      emit loaded(false);
      return;
    }
    const QString name = QFileInfo(loading->path).fileName();
    // Set before the callback, which may lead straight to Show and there clear the path again if
    // no skyline is passed.
    m_skylinePath = loading->path;
    if (m_onSkyline) m_onSkyline(std::move(*loading->profile), name);
    emit loaded(true);
  });
  // The future is handed over after the handler is connected, so even a very short read cannot
  // finish unheard. The lambda holds just the shared record, no pointer to the page.
  watcher->setFuture(QtConcurrent::run([loading] {
    try {
      loading->profile = ReadSkylineProfile(QFile::encodeName(loading->path).toStdString());
    } catch (const CSkylineError& e) {
      loading->failure = QString::fromLocal8Bit(e.what());
    }
  }));
}

// Waits for a load in an event loop of its own, so other events are handled meanwhile. If another
// load starts during the wait, this one reports nothing and the answer is that of the newer file.
bool CSkyPage::LoadSkyline(const QString& path) {
  bool ok = false;
  QEventLoop wait;
  const QMetaObject::Connection done = connect(this, &CSkyPage::loaded, &wait, [&](bool read) {
    ok = read;
    wait.quit();
  });
  StartLoading(path);
  wait.exec();
  disconnect(done);
  return ok;
}

bool CSkyPage::ExportPicture(const QString& path, const std::function<QString(QByteArray&)>& make) {
  // A page that was not shown since the last Show still holds the old diagram, so it is rebuilt
  // before drawing.
  if (m_dirty) Rebuild();
  QByteArray bytes;
  // The picture is made whole in memory before the target is touched; make returns an empty text
  // on success, else the reason. A failed drawing thus leaves an existing file as it was.
  QString failure = m_inputs ? make(bytes) : QStringLiteral("there is no sun path yet");
  // Never over the profile the diagram is drawn from, by any name.
  struct stat target {
  }, profile{};
  // Device and inode together name a file whatever its path, so a link to the profile is
  // recognised too. A target that does not exist fails stat and cannot be the profile.
  if (failure.isEmpty() && !m_skylinePath.isEmpty() && stat(QFile::encodeName(path).constData(), &target) == 0 &&
      stat(QFile::encodeName(m_skylinePath).constData(), &profile) == 0 && target.st_dev == profile.st_dev &&
      target.st_ino == profile.st_ino) {
    failure = QStringLiteral("it is the skyline profile in use");
  }
  if (failure.isEmpty()) {
    const FileSaveResult r =
        SaveFile(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (!r.saved) failure = QString::fromLocal8Bit(r.reason);
  }
  if (!failure.isEmpty()) {
    Say(QStringLiteral("The sun path diagram could not be saved as %1: %2").arg(path, failure), true);
    return false;
  }
  Say(QStringLiteral("The sun path diagram was saved as %1.").arg(path), false);
  return true;
}

// A chart not shown may not have been laid out yet, so its size says nothing useful and the hint
// stands in.
QSizeF CSkyPage::ShownSize() const { return QSizeF(m_pChart->isVisible() ? m_pChart->size() : m_pChart->sizeHint()); }

QSize CSkyPage::DefaultPictureSize() const {
  const double scale = DefaultPictureScale(m_pChart->devicePixelRatioF());
  return (ShownSize() * scale).toSize();
}

PictureFrame CSkyPage::Frame(QSize pixels) const {
  // The diagram writes its caption itself, on its own bottom line.
  return FramePicture(pixels, DefaultPictureScale(m_pChart->devicePixelRatioF()), QSizeF(m_pChart->sizeHint()),
                      [](double width, double top) {
                        Caption c;
                        // A caption of no height leaves all the pixels to the chart in
                        // FramePicture, which then just lowers the scale until the chart has at
                        // least its size hint as room.
                        c.box = QRectF(0, top, width, 0);
                        return c;
                      });
}

bool CSkyPage::ExportPng(const QString& path, QSize pixels) {
  return ExportPicture(path, [this, pixels](QByteArray& bytes) {
    // An invalid size, such as a default QSize, asks for the default one.
    const PictureFrame frame = Frame(pixels.isValid() ? pixels : DefaultPictureSize());
    QImage image(frame.pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return QStringLiteral("the PNG picture could not be made");
    image.setDevicePixelRatio(frame.scale);
    {
      // The painter lives in a block of its own, so it has finished with the image before the
      // image is encoded.
      QPainter painter(&image);
      painter.setFont(m_pChart->font());
      m_pChart->Paint(painter, QRectF(QPointF(0, 0), frame.chart));
    }
    bytes = PngBytes(image, QString::fromStdString(m_pChart->Picture().diagram.title), m_pChart->Picture().caption);
    return bytes.isEmpty() ? QStringLiteral("the PNG picture could not be made") : QString();
  });
}

bool CSkyPage::ExportSvg(const QString& path) {
  return ExportPicture(path, [this](QByteArray& bytes) {
    QBuffer buffer(&bytes);
    bool ok = buffer.open(QIODevice::WriteOnly);
    if (ok) {
      // As the diagram is shown.
      const QSize size = ShownSize().toSize();
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      // The view box equals the size, so one unit of the drawing is one logical pixel and the
      // fonts keep the proportions they have on screen.
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(QString::fromStdString(m_pChart->Picture().diagram.title));
      svg.setDescription(m_pChart->Picture().caption);
      QPainter painter;
      ok = painter.begin(&svg);
      if (ok) {
        painter.setFont(m_pChart->font());
        m_pChart->Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        // The generator completes the document when painting ends, so the bytes are whole after
        // this call and its result counts towards success.
        ok = painter.end();
      }
    }
    return ok ? QString() : QStringLiteral("the SVG picture could not be made");
  });
}

void CSkyPage::Save(bool svg) {
  if (!m_inputs) return;
  const DayTable& t = m_inputs->day;
  // Month and day are padded to two digits, so files sort by date; the place follows after an
  // underscore, and without a place the underscore goes too.
  const QString name = QStringLiteral("sky-%1-%2-%3%4.%5")
                           .arg(t.year)
                           .arg(t.month, 2, 10, QLatin1Char('0'))
                           .arg(t.day, 2, 10, QLatin1Char('0'))
                           .arg(m_inputs->whereName.isEmpty() ? QString() : QLatin1Char('_') + m_inputs->whereName)
                           .arg(svg ? QStringLiteral("svg") : QStringLiteral("png"));
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save the sun path diagram"), name,
                                   svg ? QStringLiteral("SVG image (*.svg)") : QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  // An SVG scales freely and takes the shown size, so just the PNG asks for pixels; cancelling
  // that question saves nothing.
  if (svg) {
    ExportSvg(path);
    return;
  }
  const std::optional<QSize> pixels =
      AskPictureSize(this, QStringLiteral("Size of the sun path diagram"), DefaultPictureSize());
  if (pixels) ExportPng(path, *pixels);
}

}  // namespace tarvek
