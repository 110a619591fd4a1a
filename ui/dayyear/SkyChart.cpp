#include "ui/dayyear/SkyChart.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/FileSave.h"
#include "numeric/Angles.h"
#include "report/Calculation.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/VisibleDay.h"

namespace tarvek {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QColor kSkyTop(0x6E, 0xA6, 0xDA);
const QColor kSkyLow(0xDD, 0xEB, 0xF7);
const QColor kGround(0x4B, 0x5E, 0x3A, 225);
const QColor kGroundEdge(0x2C, 0x38, 0x22);
const QColor kChosen(0xE0, 0x7A, 0x10);
const QColor kJune(0xC0, 0x39, 0x2B);
const QColor kDecember(0x1F, 0x4E, 0x99);
const QColor kMonth(0x55, 0x66, 0x77, 170);
const QColor kInk(0x1A, 0x1A, 0x1A);
const QSize kExportSize(1200, 720);

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kCompass[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// The range of elevations drawn: from a little below the lowest of the
// skyline and the lowest visible direction to a little above the highest sun.
struct Range {
  double low, high;
};
Range ElevationRange(const SkyPicture& p) {
  double low = p.lowest, high = 10.0;
  for (const QPointF& s : p.skyline) {
    low = std::min(low, s.y());
    high = std::max(high, s.y());
  }
  for (const SkyPath& path : p.paths) {
    for (const QPointF& q : path.points) {
      if (!std::isnan(q.y())) high = std::max(high, q.y());
    }
  }
  return {std::floor(low - 1.0), std::min(90.0, std::ceil((high + 5.0) / 10.0) * 10.0)};
}

QPen Pen(const QColor& c, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(c, width, style);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QPen PathPen(const SkyPath& path) {
  if (path.chosen) return Pen(kChosen, 3.0);
  if (path.solstice) return Pen(path.label.startsWith(QLatin1String("Jun")) ? kJune : kDecember, 1.8);
  return Pen(kMonth, 1.0);
}

// Breaks a path into the runs a line can be drawn through: at gaps (below the
// lowest visible direction) and where a jump is longer than allowed.
template <typename Map, typename Jump>
std::vector<QPolygonF> Runs(const std::vector<QPointF>& points, const Map& map, const Jump& jumps) {
  std::vector<QPolygonF> runs;
  QPolygonF run;
  const QPointF* last = nullptr;
  for (const QPointF& p : points) {
    if (std::isnan(p.y()) || (last != nullptr && jumps(*last, p))) {
      if (run.size() > 1) runs.push_back(run);
      run.clear();
    }
    if (!std::isnan(p.y())) {
      run << map(p);
      last = &p;
    } else {
      last = nullptr;
    }
  }
  if (run.size() > 1) runs.push_back(run);
  return runs;
}

// The day's own path in both views, over the others, with its hours as dots
// and labels (offset from the dot); hours below the lowest elevation drawn
// are left out.
template <typename Map, typename Jump>
void DrawChosenDay(QPainter& painter, const SkyPicture& p, const Map& map, const Jump& jumps, double lowest,
                   QPointF labelOffset) {
  for (const SkyPath& path : p.paths) {
    if (!path.chosen) continue;
    painter.setPen(PathPen(path));
    for (const QPolygonF& run : Runs(path.points, map, jumps)) painter.drawPolyline(run);
  }
  painter.setPen(Pen(kChosen.darker(150), 1.0));
  painter.setBrush(kChosen);
  for (const SkyHour& h : p.hours) {
    if (h.at.y() < lowest) continue;
    const QPointF c = map(h.at);
    painter.drawEllipse(c, 3.5, 3.5);
    painter.drawText(c + labelOffset, h.label);
  }
  painter.setBrush(Qt::NoBrush);
}

void DrawTitle(QPainter& painter, const QRectF& area, const SkyPicture& p) {
  QFont f = painter.font();
  f.setBold(true);
  painter.setFont(f);
  painter.setPen(kInk);
  painter.drawText(QRectF(area.left(), area.top() + 4, area.width(), 22), Qt::AlignHCenter | Qt::AlignVCenter, p.title);
  f.setBold(false);
  painter.setFont(f);
  painter.drawText(QRectF(area.left() + 8, area.bottom() - 22, area.width() - 16, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   p.caption);
}

// A label on a pale box, readable over the sky and the ground alike; at is
// the box's top left (AlignLeft) or top centre (AlignHCenter).
void LabelOnPaper(QPainter& painter, const QPointF& at, const QString& text, Qt::Alignment align) {
  const QFontMetricsF metrics(painter.font());
  const double width = metrics.horizontalAdvance(text) + 8.0;
  const QRectF box(align == Qt::AlignHCenter ? at.x() - width / 2.0 : at.x(), at.y(), width, metrics.height() + 2.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 200));
  painter.drawRoundedRect(box, 3.0, 3.0);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(kInk);
  painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

SkyPath DayPath(const Observation& observation, const CClockChoice& clock, int year, int month, int day,
                std::vector<SkyHour>* hours) {
  SkyPath path;
  // Drawn: the table alone is well within a pixel.
  const std::vector<CurvePoint> curve =
      ComputeDayCurve(observation, clock, year, month, day, CurveThroughAir::kFromTable);
  for (const CurvePoint& c : curve) {
    const double elevation = c.refracted ? *c.refracted * kRadToDeg : kNaN;
    if (c.minute % 5 == 0) path.points.emplace_back(c.azimuth * kRadToDeg, elevation);
    if (hours != nullptr && c.readingMinute % 60 == 0 && c.refracted) {
      hours->push_back(
          {QPointF(c.azimuth * kRadToDeg, elevation), QString::number(((c.readingMinute / 60) % 24 + 24) % 24)});
    }
  }
  path.label = QStringLiteral("%1 %2").arg(QLatin1String(kMonthNames[month - 1])).arg(day);
  return path;
}

std::vector<SkyPath> MonthPaths(const Observation& observation, const CClockChoice& clock, int year) {
  std::vector<SkyPath> paths;
  for (int m = 1; m <= 12; ++m) {
    SkyPath p = DayPath(observation, clock, year, m, 21, nullptr);
    p.solstice = m == 6 || m == 12;
    paths.push_back(std::move(p));
  }
  return paths;
}

CSkyChart::CSkyChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(320, 200);
  setAccessibleName(QStringLiteral("Sun path diagram"));
}

void CSkyChart::SetPicture(SkyPicture picture) {
  m_picture = std::move(picture);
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

void CSkyChart::Paint(QPainter& painter, const QRectF& area) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(area, Qt::white);
  if (m_view == View::kSky) {
    PaintSky(painter, area);
  } else {
    PaintDome(painter, area);
  }
  DrawTitle(painter, area, m_picture);
  painter.restore();
}

void CSkyChart::PaintSky(QPainter& painter, const QRectF& area) const {
  const SkyPicture& p = m_picture;
  const QRectF plot = area.adjusted(52, 34, -18, -62);
  const Range range = ElevationRange(p);
  // North in the middle south of the equator, south north of it.
  const double from = p.latitude >= 0.0 ? 0.0 : -180.0;
  const auto unwrap = [from](double az) {
    double a = std::fmod(az - from, 360.0);
    if (a < 0.0) a += 360.0;
    return a + from;
  };
  const auto x = [&](double az) { return plot.left() + (unwrap(az) - from) / 360.0 * plot.width(); };
  const auto y = [&](double e) { return plot.bottom() - (e - range.low) / (range.high - range.low) * plot.height(); };
  const auto map = [&](const QPointF& q) { return QPointF(x(q.x()), y(q.y())); };
  const auto jumps = [&](const QPointF& a, const QPointF& b) {
    return std::fabs(unwrap(a.x()) - unwrap(b.x())) > 180.0;
  };

  QLinearGradient sky(plot.topLeft(), plot.bottomLeft());
  sky.setColorAt(0.0, kSkyTop);
  sky.setColorAt(1.0, kSkyLow);
  painter.fillRect(plot, sky);

  QFont small = painter.font();
  small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
  painter.setFont(small);
  // The grid: every 10 degrees of elevation, every 15 of azimuth, the
  // compass's points named.
  for (double e = std::ceil(range.low / 10.0) * 10.0; e <= range.high; e += 10.0) {
    painter.setPen(Pen(QColor(255, 255, 255, e == 0.0 ? 230 : 140), e == 0.0 ? 1.4 : 0.8));
    painter.drawLine(QPointF(plot.left(), y(e)), QPointF(plot.right(), y(e)));
    painter.setPen(kInk);
    painter.drawText(QRectF(area.left(), y(e) - 8, plot.left() - area.left() - 6, 16),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1\u00B0").arg(e));
  }
  for (int k = 0; k <= 24; ++k) {
    const double az = from + 15.0 * k;
    const double px = plot.left() + 15.0 * k / 360.0 * plot.width();
    painter.setPen(Pen(QColor(255, 255, 255, 110), 0.8));
    painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    painter.setPen(kInk);
    const int a = static_cast<int>(std::lround(az + 360.0)) % 360;
    const QString label = a % 45 == 0 ? QLatin1String(kCompass[a / 45]) : QString::number(a);
    painter.drawText(QRectF(px - 24, plot.bottom() + 4, 48, 16), Qt::AlignHCenter | Qt::AlignTop, label);
  }

  for (const SkyPath& path : p.paths) {
    if (path.chosen) continue;
    painter.setPen(PathPen(path));
    for (const QPolygonF& run : Runs(path.points, map, jumps)) painter.drawPolyline(run);
    // The month at the path's highest point.
    const auto top = std::max_element(path.points.begin(), path.points.end(), [](const QPointF& a, const QPointF& b) {
      return (std::isnan(a.y()) ? -1e9 : a.y()) < (std::isnan(b.y()) ? -1e9 : b.y());
    });
    // Two months a year share a path nearly: the first half of the year is
    // named left of the top, the second right of it; the chosen date's own
    // month path is named by the chosen path.
    const bool own = path.label == p.paths.back().label;
    if (top != path.points.end() && !std::isnan(top->y()) && !own) {
      const bool firstHalf = &path - p.paths.data() < 6;
      const QPointF at = map(*top);
      painter.drawText(QRectF(firstHalf ? at.x() - 64 : at.x() + 4, at.y() - 16, 60, 14),
                       (firstHalf ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom, path.label);
    }
  }

  // The ground below the skyline hides the sun.
  QPolygonF ground;
  ground << QPointF(plot.left(), plot.bottom());
  std::vector<QPointF> line = p.skyline;
  std::sort(line.begin(), line.end(),
            [&](const QPointF& a, const QPointF& b) { return unwrap(a.x()) < unwrap(b.x()); });
  for (const QPointF& s : line) ground << map(s);
  if (!line.empty()) {
    ground.insert(1, QPointF(plot.left(), y(line.front().y())));  // the skyline wraps through the edges
    ground << QPointF(plot.right(), y(line.front().y()));
  }
  ground << QPointF(plot.right(), plot.bottom());
  painter.setPen(Pen(kGroundEdge, 1.2));
  painter.setBrush(kGround);
  painter.drawPolygon(ground);
  painter.setBrush(Qt::NoBrush);

  // The lowest visible direction.
  painter.setPen(Pen(QColor(0x8A, 0x1C, 0x7C), 1.2, Qt::DashLine));
  painter.drawLine(QPointF(plot.left(), y(p.lowest)), QPointF(plot.right(), y(p.lowest)));
  LabelOnPaper(painter, QPointF(plot.left() + 6, y(p.lowest) - 18),
               QStringLiteral("lowest visible direction %1\u00B0").arg(QString::fromStdString(Fixed(p.lowest, 2))),
               Qt::AlignLeft);

  DrawChosenDay(painter, p, map, jumps, range.low, QPointF(-6, -7));

  const auto direction = [&](const std::optional<double>& az, const QString& text) {
    if (!az) return;
    painter.setPen(Pen(kChosen.darker(130), 1.4, Qt::DashLine));
    painter.drawLine(QPointF(x(*az), plot.bottom()), QPointF(x(*az), plot.top()));
    LabelOnPaper(painter, QPointF(x(*az), plot.top() + 6), text, Qt::AlignHCenter);
  };
  direction(p.sunriseAzimuth, p.sunriseText);
  direction(p.sunsetAzimuth, p.sunsetText);
  painter.setPen(Pen(Qt::white, 1.2));
  for (const auto* events : {&p.appearances, &p.disappearances}) {
    painter.setBrush(events == &p.appearances ? QColor(0xF6, 0xD3, 0x2D) : QColor(0x5B, 0x2C, 0x6F));
    for (const QPointF& e : *events) painter.drawEllipse(map(e), 4.5, 4.5);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Pen(kInk, 1.0));
  painter.drawRect(plot);
}

void CSkyChart::PaintDome(QPainter& painter, const QRectF& area) const {
  const SkyPicture& p = m_picture;
  const Range range = ElevationRange(p);
  const QRectF inner = area.adjusted(20, 40, -20, -48);
  const double radius = std::min(inner.width(), inner.height()) / 2.0 - 18.0;
  const QPointF centre = inner.center();
  const double edge = range.low;  // the elevation at the rim of the picture
  const auto r = [&](double e) { return radius * (90.0 - e) / (90.0 - edge); };
  const auto map = [&](const QPointF& q) {
    const double a = q.x() * kDegToRad;
    const double d = r(q.y());
    return QPointF(centre.x() + d * std::sin(a), centre.y() - d * std::cos(a));
  };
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
  for (double e = std::ceil(edge / 10.0) * 10.0; e < 90.0; e += 10.0) {
    painter.setPen(Pen(QColor(255, 255, 255, e == 0.0 ? 230 : 140), e == 0.0 ? 1.4 : 0.8));
    painter.drawEllipse(centre, r(e), r(e));
    painter.setPen(kInk);
    painter.drawText(centre + QPointF(3, -r(e) - 2), QStringLiteral("%1\u00B0").arg(e));
  }
  for (int k = 0; k < 24; ++k) {
    const double a = 15.0 * k * kDegToRad;
    const QPointF out(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a));
    painter.setPen(Pen(QColor(255, 255, 255, 110), 0.8));
    painter.drawLine(centre, out);
    painter.setPen(kInk);
    const QString label = k % 3 == 0 ? QLatin1String(kCompass[k / 3]) : QString::number(15 * k);
    const QPointF at(centre.x() + (radius + 11) * std::sin(a), centre.y() - (radius + 11) * std::cos(a));
    painter.drawText(QRectF(at.x() - 20, at.y() - 8, 40, 16), Qt::AlignCenter, label);
  }

  for (const SkyPath& path : p.paths) {
    if (path.chosen) continue;
    painter.setPen(PathPen(path));
    for (const QPolygonF& run : Runs(path.points, map, jumps)) painter.drawPolyline(run);
  }

  // The ground: between the skyline and the rim of the picture.
  QPainterPath ground;
  ground.setFillRule(Qt::OddEvenFill);
  ground.addEllipse(centre, radius, radius);
  QPolygonF line;
  for (const QPointF& s : p.skyline) line << map(QPointF(s.x(), std::max(s.y(), edge)));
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
    LabelOnPaper(painter, centre + 0.7 * (out - centre) - QPointF(0, 8), text, Qt::AlignHCenter);
  }
  painter.setPen(Pen(Qt::white, 1.2));
  for (const auto* events : {&p.appearances, &p.disappearances}) {
    painter.setBrush(events == &p.appearances ? QColor(0xF6, 0xD3, 0x2D) : QColor(0x5B, 0x2C, 0x6F));
    for (const QPointF& e : *events) painter.drawEllipse(map(e), 4.5, 4.5);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(kInk);
  painter.drawText(QRectF(area.left() + 8, area.top() + 30, 260, 40), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Dome from above: zenith in the middle,\nnorth up, east right"));
}

CSkyPage::CSkyPage(QWidget* parent) : QWidget(parent) {
  auto* load = new QPushButton(QStringLiteral("S&kyline..."));
  load->setToolTip(QStringLiteral("Load a skyline profile: azimuth and elevation in degrees, or a PVGIS horizon file"));
  auto* clear = new QPushButton(QStringLiteral("&No skyline"));
  m_pView = new QComboBox;
  m_pView->addItem(QStringLiteral("Sky as seen"));
  m_pView->addItem(QStringLiteral("Dome from above"));
  auto* viewLabel = new QLabel(QStringLiteral("&View:"));
  viewLabel->setBuddy(m_pView);
  auto* png = new QPushButton(QStringLiteral("Save as P&NG..."));
  auto* svg = new QPushButton(QStringLiteral("Save as S&VG..."));
  m_pChart = new CSkyChart;
  connect(load, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load a skyline"), QString(),
                                     QStringLiteral("Skyline profiles (*.csv *.txt *.json);;All files (*)"));
    if (!path.isEmpty()) LoadSkyline(path);
  });
  connect(clear, &QPushButton::clicked, this, [this] {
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

void CSkyPage::Show(const Observation& observation, const CClockChoice& clock, const DayTable& day,
                    const CSkylineProfile* skyline, const QString& where) {
  Inputs in;
  in.observation = observation;
  in.clock = clock;
  in.day = day;
  if (skyline != nullptr) in.skyline = *skyline;
  in.where = where;
  m_inputs = std::move(in);
  m_dirty = true;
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
  p.latitude = o.latitudeRad * kRadToDeg;
  p.lowest = LowestVisibleElevation(o) * kRadToDeg;
  p.measured = in.skyline.has_value();
  for (int k = 0; k <= 1440; ++k) {
    const double az = 0.25 * k;
    p.skyline.emplace_back(az, in.skyline ? in.skyline->ElevationDeg(az) : o.horizonAngleRad * kRadToDeg);
  }
  p.paths = m_months;
  SkyPath chosen = DayPath(o, *in.clock, t.year, t.month, t.day, &p.hours);
  chosen.chosen = true;
  p.paths.push_back(std::move(chosen));
  if (t.visible) {
    const VisibleSky& sky = t.visible->refracted;
    if (const VisibleEvent* e = sky.Sunrise()) {
      p.sunriseAzimuth = e->azimuth * kRadToDeg;
      p.sunriseText = QStringLiteral("visible sunrise %1").arg(QString::fromStdString(MomentText(e->moment, false)));
    }
    if (const VisibleEvent* e = sky.Sunset()) {
      p.sunsetAzimuth = e->azimuth * kRadToDeg;
      p.sunsetText = QStringLiteral("visible sunset %1").arg(QString::fromStdString(MomentText(e->moment, false)));
    }
    for (const VisibleEvent& e : sky.events) {
      (e.appears ? p.appearances : p.disappearances).emplace_back(e.azimuth * kRadToDeg, e.skyline * kRadToDeg);
    }
  } else {
    if (t.refracted.sunrise && t.refracted.sunriseAzimuth) {
      p.sunriseAzimuth = *t.refracted.sunriseAzimuth * kRadToDeg;
      p.sunriseText = QStringLiteral("sunrise %1").arg(QString::fromStdString(MomentText(*t.refracted.sunrise, false)));
    }
    if (t.refracted.sunset && t.refracted.sunsetAzimuth) {
      p.sunsetAzimuth = *t.refracted.sunsetAzimuth * kRadToDeg;
      p.sunsetText = QStringLiteral("sunset %1").arg(QString::fromStdString(MomentText(*t.refracted.sunset, false)));
    }
  }
  p.title = QStringLiteral("The sun's path on %1-%2-%3 and on the 21st of every month%4")
                .arg(t.year, 4, 10, QLatin1Char('0'))
                .arg(t.month, 2, 10, QLatin1Char('0'))
                .arg(t.day, 2, 10, QLatin1Char('0'))
                .arg(p.measured ? QStringLiteral(", over the skyline") : QString());
  p.caption = in.where;
  m_pChart->SetPicture(std::move(p));
}

bool CSkyPage::LoadSkyline(const QString& path) {
  try {
    CSkylineProfile profile = ReadSkylineProfile(QFile::encodeName(path).toStdString());
    const QString name = QFileInfo(path).fileName();
    const auto points = profile.Points().size();
    if (m_onSkyline) m_onSkyline(std::move(profile), name);
    Say(QStringLiteral("Skyline %1: %2 points.").arg(name).arg(points), false);
    return true;
  } catch (const CSkylineError& e) {
    Say(QStringLiteral("The skyline could not be loaded: %1").arg(QString::fromLocal8Bit(e.what())), true);
    return false;
  }
}

bool CSkyPage::ExportPicture(const QString& path, const std::function<QString(QByteArray&)>& make) {
  if (m_dirty) Rebuild();
  QByteArray bytes;
  QString failure = m_inputs ? make(bytes) : QStringLiteral("there is no sun path yet");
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

bool CSkyPage::ExportPng(const QString& path) {
  return ExportPicture(path, [this](QByteArray& bytes) {
    QImage image(kExportSize, QImage::Format_ARGB32_Premultiplied);
    {
      QPainter painter(&image);
      m_pChart->Paint(painter, QRectF(QPointF(0, 0), QSizeF(kExportSize)));
    }
    image.setText(QStringLiteral("Title"), m_pChart->Picture().title);
    image.setText(QStringLiteral("Description"), m_pChart->Picture().caption);
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
      return QStringLiteral("the PNG picture could not be made");
    }
    return QString();
  });
}

bool CSkyPage::ExportSvg(const QString& path) {
  return ExportPicture(path, [this](QByteArray& bytes) {
    QBuffer buffer(&bytes);
    bool ok = buffer.open(QIODevice::WriteOnly);
    if (ok) {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(kExportSize);
      svg.setViewBox(QRect(QPoint(0, 0), kExportSize));
      svg.setTitle(m_pChart->Picture().title);
      svg.setDescription(m_pChart->Picture().caption);
      QPainter painter;
      ok = painter.begin(&svg);
      if (ok) {
        m_pChart->Paint(painter, QRectF(QPointF(0, 0), QSizeF(kExportSize)));
        ok = painter.end();
      }
    }
    return ok ? QString() : QStringLiteral("the SVG picture could not be made");
  });
}

void CSkyPage::Save(bool svg) {
  if (!m_inputs) return;
  const DayTable& t = m_inputs->day;
  const QString name = QStringLiteral("sky-%1-%2-%3.%4")
                           .arg(t.year)
                           .arg(t.month, 2, 10, QLatin1Char('0'))
                           .arg(t.day, 2, 10, QLatin1Char('0'))
                           .arg(svg ? QStringLiteral("svg") : QStringLiteral("png"));
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save the sun path diagram"), name,
                                   svg ? QStringLiteral("SVG image (*.svg)") : QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  if (svg) {
    ExportSvg(path);
  } else {
    ExportPng(path);
  }
}

}  // namespace tarvek
