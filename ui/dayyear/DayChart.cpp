#include "ui/dayyear/DayChart.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QDate>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "astro/Constants.h"
#include "sky/Csv.h"
#include "sky/CustomEvents.h"
#include "sky/VisibleDay.h"
#include "ui/dayyear/ChartParts.h"
#include "ui/dayyear/Exports.h"

namespace tarvek {

namespace {

// The chart's colours on a light ground and on the dark theme's: lighter
// lines and fuller shading on the dark one, so that each keeps its contrast.
struct Colours {
  QColor refracted, horizon, limit, event, visible, blueHour, goldenHour, behind, own;
  int bandAlpha;
};
const Colours& ColoursFor(bool dark) {
  static const Colours light{QColor(0xA0, 0x20, 0x10), QColor(0x2E, 0x7D, 0x32),
                             QColor(0x1E, 0x50, 0x96), QColor(0x60, 0x60, 0x60),
                             QColor(0x4B, 0x5E, 0x3A), QColor(0x30, 0x60, 0xC8),
                             QColor(0xF0, 0xA8, 0x18), QColor(0x4B, 0x5E, 0x3A),
                             QColor(0x00, 0x79, 0x6B), 55};
  static const Colours darkOnes{QColor(0xFF, 0x73, 0x52), QColor(0x5C, 0xC0, 0x62),
                                QColor(0x70, 0xA8, 0xF0), QColor(0xA8, 0xA8, 0xA8),
                                QColor(0x9C, 0xC0, 0x7A), QColor(0x6E, 0x9E, 0xFF),
                                QColor(0xF0, 0xA8, 0x18), QColor(0x9C, 0xC0, 0x7A),
                                QColor(0x4D, 0xD0, 0xC0), 90};
  return dark ? darkOnes : light;
}

// The day chart's vertical axes' titles, in full or in short.
QString AxisTitle(bool elevation, bool full) {
  if (elevation)
    return full ? QStringLiteral("Elevation of the sun's centre (\u00B0)") : QStringLiteral("Elevation (\u00B0)");
  return full ? QStringLiteral("Azimuth from north (\u00B0)") : QStringLiteral("Azimuth (\u00B0)");
}

}  // namespace

CDayChart::CDayChart(QWidget* parent) : QChartView(parent) {
  m_pChart = new QChart;
  m_pChart->legend()->setAlignment(Qt::AlignBottom);
  setChart(m_pChart);
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(360, 280);
  connect(m_pChart, &QChart::plotAreaChanged, this, [this] { PlaceMarks(); });
}

std::vector<QGraphicsSimpleTextItem*> CDayChart::Labels() const {
  std::vector<QGraphicsSimpleTextItem*> labels;
  for (std::size_t i = 0; i < m_marks.size(); ++i)
    labels.push_back(static_cast<QGraphicsSimpleTextItem*>(m_markItems[i]));
  return labels;
}

QSize CDayChart::sizeHint() const {
  const int line = fontMetrics().height();
  return {line * 54, line * 32};
}

void CDayChart::FollowTheme(bool dark) {
  const QChart::ChartTheme theme = dark ? QChart::ChartThemeDark : QChart::ChartThemeLight;
  if (m_pChart->theme() == theme) return;
  // A theme repaints every series there is: the chart is drawn again.
  m_pChart->setTheme(theme);
  m_pChart->legend()->setAlignment(Qt::AlignBottom);
  if (m_shown) Show(DayChartInputs(m_in));
}

double CDayChart::HoursOf(const ClockMoment& moment) const {
  return (moment.universal - static_cast<double>(m_in.dayStart)) / 3600.0;
}

void CDayChart::Show(const DayChartInputs& in) {
  m_in = in;
  m_shown = true;
  const DayTable& t = m_in.day;
  const std::vector<CurvePoint>& curve = m_in.curve;
  QChart* chart = m_pChart;
  chart->removeAllSeries();
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  for (QGraphicsItem* item : m_markItems) delete item;
  m_markItems.clear();
  m_marks.clear();

  const Colours& colours = ColoursFor(m_pChart->theme() == QChart::ChartThemeDark);
  const double horizon = m_in.horizonDegrees;
  const double limit = t.events.airless.twilightThreshold * kRadToDeg;
  double lo = std::min({horizon, limit, -18.0}), hi = std::max(horizon, limit);
  for (const CurvePoint& p : curve) {
    lo = std::min(lo, p.airless * kRadToDeg);
    hi = std::max(hi, p.airless * kRadToDeg);
  }
  lo = std::floor((lo - 5.0) / 5.0) * 5.0;
  hi = std::ceil((hi + 5.0) / 5.0) * 5.0;

  auto* x = new QValueAxis;
  const double span = t.lengthHours > 0.0 ? t.lengthHours : 24.0;
  x->setRange(0.0, span);
  x->setTickType(QValueAxis::TicksDynamic);
  x->setTickAnchor(0.0);
  x->setTickInterval(3.0);
  x->setLabelFormat(QStringLiteral("%02.0f:00"));
  // On a day the clock changes, the axis counts the hours from the date's
  // first reading, and says so.
  x->setTitleText(span == 24.0 ? QStringLiteral("Local time, %1").arg(m_in.clockName)
                               : QStringLiteral("Hours from the start of the date, %1 (the clock changes: %2 hours)")
                                     .arg(m_in.clockName)
                                     .arg(span, 0, 'f', 0));
  auto* y = new QValueAxis;
  y->setRange(lo, hi);
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0.0);
  y->setTickInterval(hi - lo > 60.0 ? 10.0 : 5.0);
  y->setLabelFormat(QStringLiteral("%.0f"));
  y->setTitleText(AxisTitle(true, true));
  y->setTruncateLabels(false);
  auto* az = new QValueAxis;
  az->setRange(0.0, 360.0);
  az->setTickType(QValueAxis::TicksDynamic);
  az->setTickAnchor(0.0);
  az->setTickInterval(45.0);
  az->setLabelFormat(QStringLiteral("%.0f"));
  az->setTitleText(AxisTitle(false, true));
  az->setTruncateLabels(false);
  az->setGridLineVisible(false);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  chart->addAxis(az, Qt::AlignRight);
  auto add = [&](QAbstractSeries* s, QValueAxis* vertical, bool legend) {
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(vertical);
    if (!legend) HideFromLegend(chart, s);
  };

  // The error bars of the refracted sunrise and sunset, as bands.
  bool bandNamed = false;
  for (const auto& [moment, spread] :
       {std::pair{t.refracted.sunrise, &t.sunriseSpread}, std::pair{t.refracted.sunset, &t.sunsetSpread}}) {
    if (!moment) continue;
    const double a = HoursOf(*moment) + spread->Earliest() / 60.0;
    const double b = HoursOf(*moment) + spread->Latest() / 60.0;
    // An area series does not own its lines: the band takes them, and the
    // chart deletes it with them when it is filled again.
    add(HoursBand(a, b, lo, hi, QStringLiteral("Error bar"), QColor(0xE0, 0x7A, 0x10, 70),
                  QColor(0xE0, 0x7A, 0x10, 140)),
        y, !bandNamed);
    bandNamed = true;
  }

  AddLightBands(x, y, lo, hi);

  // Over a skyline, the times the sun stands above the horizon angle (with
  // refraction) but its rim is hidden behind the skyline, shaded.
  if (t.visible) {
    const VisibleSky& sky = t.visible->refracted;
    const double dayStart = HoursOf(t.lowestSun);
    // Where the sun is up over the horizon angle: from sunrise to sunset, all
    // day in a polar day, never in a polar night.
    double upFrom = dayStart, upTo = dayStart + 24.0;
    if (t.refracted.sunrise && t.refracted.sunset) {
      upFrom = HoursOf(*t.refracted.sunrise);
      upTo = HoursOf(*t.refracted.sunset);
    } else if (t.refractedKind != DayKind::kPolarDay) {
      upTo = upFrom;
    }
    std::vector<std::pair<double, double>> hidden;
    bool shown = sky.shownAtStart;
    double from = dayStart;
    for (const VisibleEvent& e : sky.events) {
      const double h = HoursOf(e.moment);
      if (!shown) hidden.emplace_back(from, h);
      shown = e.appears;
      from = h;
    }
    if (!shown) hidden.emplace_back(from, dayStart + 24.0);
    bool hiddenNamed = false;
    for (const auto& [a0, b0] : hidden) {
      const double a = std::clamp(std::max(a0, upFrom), 0.0, span);
      const double b = std::clamp(std::min(b0, upTo), 0.0, span);
      if (!(b > a)) continue;
      QColor fill = colours.behind, edge = colours.behind;
      fill.setAlpha(80);
      edge.setAlpha(140);
      add(HoursBand(a, b, lo, hi, QStringLiteral("Behind the skyline"), fill, edge), y, !hiddenNamed);
      hiddenNamed = true;
    }
  }

  auto* horizonLine =
      Line(QStringLiteral("Horizon (%1\u00B0)").arg(horizon, 0, 'f', 2), colours.horizon, 2.0, Qt::SolidLine);
  horizonLine->append({QPointF(0.0, horizon), QPointF(span, horizon)});
  add(horizonLine, y, true);
  auto* limitLine =
      Line(QStringLiteral("Twilight limit (%1\u00B0)").arg(limit, 0, 'f', 0), colours.limit, 1.5, Qt::DashLine);
  limitLine->append({QPointF(0.0, limit), QPointF(span, limit)});
  add(limitLine, y, true);

  auto* airless = Line(QStringLiteral("Without air"), kSunColour, 2.0, Qt::DashLine);
  for (const CurvePoint& p : curve) airless->append(p.minute / 60.0, p.airless * kRadToDeg);
  add(airless, y, true);
  // A line series joins every point: one series a run where the sun is seen.
  QLineSeries* run = nullptr;
  bool refractedNamed = false;
  for (const CurvePoint& p : curve) {
    if (!p.refracted) {
      run = nullptr;
      continue;
    }
    if (run == nullptr) {
      run = Line(QStringLiteral("Through the air"), colours.refracted, 2.0, Qt::SolidLine);
      add(run, y, !refractedNamed);
      refractedNamed = true;
    }
    run->append(p.minute / 60.0, *p.refracted * kRadToDeg);
  }
  QLineSeries* azRun = nullptr;
  double lastAz = -1000.0;
  bool azNamed = false;
  for (const CurvePoint& p : curve) {
    const double a = p.azimuth * kRadToDeg;
    if (azRun == nullptr || std::fabs(a - lastAz) > 180.0) {
      azRun = Line(QStringLiteral("Azimuth"), QColor(0x80, 0x80, 0x80), 1.0, Qt::DotLine);
      add(azRun, az, !azNamed);
      azNamed = true;
    }
    azRun->append(p.minute / 60.0, a);
    lastAz = a;
  }

  // The events, each a vertical line with its time.
  const TwilightPair& tw = t.twilight[3].refracted;
  // Over a skyline, the visible sunrise and sunset too.
  const auto visible = [&t](bool sunrise) {
    if (!t.visible) return Moment();
    const VisibleEvent* e = sunrise ? t.visible->refracted.Sunrise() : t.visible->refracted.Sunset();
    return e ? Moment(e->moment) : Moment();
  };
  // The events in the order their labels are given room: sunrise and
  // sunset first, then the entered moment, solar noon, the visible sunrise
  // and sunset, the twilight's start and end.
  struct Event {
    Moment moment;
    QString name;
    int rank;
  };
  const Event events[] = {{tw.morning, QStringLiteral("Twilight starts"), 6},
                          {t.refracted.sunrise, QStringLiteral("Sunrise"), 0},
                          {Moment(t.solarNoon), QStringLiteral("Solar noon"), 3},
                          {t.refracted.sunset, QStringLiteral("Sunset"), 1},
                          {tw.evening, QStringLiteral("Twilight ends"), 7},
                          {m_in.entered ? Moment(*m_in.entered) : Moment(), QStringLiteral("Entered"), 2},
                          {visible(true), QStringLiteral("Visible sunrise"), 4},
                          {visible(false), QStringLiteral("Visible sunset"), 5}};
  for (const Event& e : events) {
    if (!e.moment) continue;
    const double h = HoursOf(*e.moment);
    const double at = std::clamp(h, 0.0, t.lengthHours);
    // An event on the day before or after points there.
    const QString arrow = h < 0.0             ? QStringLiteral("\u2190 ")
                          : h > t.lengthHours ? QStringLiteral("\u2192 ")
                                              : QString();
    const QString time = Q(MomentText(*e.moment, false));
    const bool isEntered = e.rank == 2;
    const bool isVisible = e.rank == 4 || e.rank == 5;
    auto* v = Line(e.name,
                   isEntered   ? QColor(0xC0, 0x00, 0xC0)
                   : isVisible ? colours.visible
                               : colours.event,
                   isVisible ? 1.5 : 1.0, isEntered || isVisible ? Qt::SolidLine : Qt::DashDotLine);
    v->append({QPointF(at, lo), QPointF(at, hi)});
    add(v, y, false);
    m_marks.push_back({at, arrow + e.name + QLatin1Char(' ') + time, arrow + time, e.rank});
  }
  // The user's own events, after all of the day's own, in the list's order.
  if (t.custom && t.custom->events) {
    int rank = 8;
    for (std::size_t i = 0; i < t.custom->days.size() && i < t.custom->events->size(); ++i) {
      const QString name = Q((*t.custom->events)[i].name);
      for (const CustomEventMoment* half : {&t.custom->days[i].morning, &t.custom->days[i].evening}) {
        if (!half->asked || !half->moment) continue;
        const double h = HoursOf(*half->moment);
        const double at = std::clamp(h, 0.0, t.lengthHours);
        const QString arrow = h < 0.0             ? QStringLiteral("\u2190 ")
                              : h > t.lengthHours ? QStringLiteral("\u2192 ")
                                                  : QString();
        const QString time = Q(MomentText(*half->moment, false));
        auto* v = Line(name, colours.own, 1.2, Qt::DashLine);
        v->append({QPointF(at, lo), QPointF(at, hi)});
        add(v, y, false);
        m_marks.push_back({at, arrow + name + QLatin1Char(' ') + time, arrow + time, rank++});
      }
    }
  }
  std::stable_sort(m_marks.begin(), m_marks.end(), [](const Mark& a, const Mark& b) { return a.rank < b.rank; });
  for (const Mark& m : m_marks) {
    auto* item = new QGraphicsSimpleTextItem(m.text, chart);
    item->setZValue(20);
    m_markItems.push_back(item);
  }

  SkyEvents refracted = t.events.refracted;
  refracted.kind = t.refractedKind;
  m_note = NoteFor(refracted, t.twilight[3].depressionDegrees * -1.0);
  if (m_note.isEmpty() && t.airlessKind != DayKind::kOrdinary) {
    m_note = QStringLiteral("Without air: %1").arg(KindText(t.airlessKind));
  }
  m_pNoteItem = nullptr;
  m_pNoteBack = nullptr;
  if (!m_note.isEmpty()) {
    // On a pale card, so that it reads wherever the curves run.
    m_pNoteBack = new QGraphicsRectItem(chart);
    m_pNoteBack->setBrush(QColor(255, 255, 255, 225));
    m_pNoteBack->setPen(QPen(QColor(0xB0, 0x00, 0x20), 1.0));
    m_pNoteBack->setZValue(21);
    m_markItems.push_back(m_pNoteBack);
    m_pNoteItem = new QGraphicsSimpleTextItem(m_note, m_pNoteBack);
    QFont font = m_pNoteItem->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_pNoteItem->setFont(font);
    m_pNoteItem->setBrush(QColor(0xB0, 0x00, 0x20));
    m_pNoteItem->setPos(8.0, 4.0);
    const QRectF box = m_pNoteItem->boundingRect();
    m_pNoteBack->setRect(0.0, 0.0, box.width() + 16.0, box.height() + 8.0);
  }
  chart->setTitle(
      QStringLiteral("The sun on %1").arg(QDate(t.year, t.month, t.day).toString(QStringLiteral("d MMMM yyyy"))));
  PlaceMarks();
  Describe();
}

void CDayChart::PlaceMarks() {
  // A legend too wide for one row under the chart goes to its right, one name
  // a line, so that no name is cut short.
  QLegend* legend = m_pChart->legend();
  qreal row = 0.0;
  const QFontMetricsF metrics(legend->font());
  for (QLegendMarker* marker : legend->markers()) {
    if (marker->isVisible()) row += metrics.horizontalAdvance(marker->label()) + 2.5 * metrics.height() + 8.0;
  }
  const Qt::Alignment side = row > m_pChart->size().width() * 0.95 ? Qt::AlignRight : Qt::AlignBottom;
  if (legend->alignment() != side) legend->setAlignment(side);

  const QRectF plot = m_pChart->plotArea();
  if (plot.width() <= 0.0) return;
  // The vertical axes' titles in full where the plot is high enough for them,
  // else in short.
  for (QAbstractAxis* axis : m_pChart->axes(Qt::Vertical)) {
    const bool elevation = axis->alignment() == Qt::AlignLeft;
    const QString full = AxisTitle(elevation, true);
    const QString wanted =
        QFontMetricsF(axis->titleFont()).horizontalAdvance(full) <= plot.height() ? full : AxisTitle(elevation, false);
    if (axis->titleText() != wanted) axis->setTitleText(wanted);
  }
  // Each label beside its line, right of it or else left of it, on the
  // highest line of text where it keeps clear of the labels already there,
  // as many lines as the plot's height holds; the labels are given room in
  // their rank's order (sunrise and sunset first). A label with no room for
  // its name and time anywhere takes its time alone; with no room even for
  // that it is left out: its time is in the table.
  double height = 0.0;
  for (std::size_t i = 0; i < m_marks.size(); ++i) height = std::max(height, m_markItems[i]->boundingRect().height());
  const int lines = std::max(1, static_cast<int>((plot.height() - 4.0) / std::max(height, 1.0)));
  std::vector<std::vector<std::pair<double, double>>> taken(static_cast<std::size_t>(lines));
  const double span = m_in.day.lengthHours > 0.0 ? m_in.day.lengthHours : 24.0;
  for (std::size_t i = 0; i < m_marks.size(); ++i) {
    auto* item = static_cast<QGraphicsSimpleTextItem*>(m_markItems[i]);
    item->setBrush(m_pChart->titleBrush());  // the theme's colour of texts
    const double x = plot.left() + m_marks[i].hours / span * plot.width();
    bool placed = false;
    for (const QString& text : {m_marks[i].text, m_marks[i].shortText}) {
      item->setText(text);
      const double width = item->boundingRect().width();
      const double limit = std::max(plot.left(), plot.right() - width);
      const double sides[2] = {std::clamp(x + 3.0, plot.left(), limit),
                               std::clamp(x - 3.0 - width, plot.left(), limit)};
      for (std::size_t line = 0; line < taken.size() && !placed; ++line) {
        for (const double left : sides) {
          if (left + width > plot.right() + 0.5) continue;
          const bool clear = std::none_of(taken[line].begin(), taken[line].end(), [&](const auto& used) {
            return left < used.second + 4.0 && left + width + 4.0 > used.first;
          });
          if (!clear) continue;
          taken[line].emplace_back(left, left + width);
          item->setPos(left, plot.top() + 2.0 + static_cast<double>(line) * height);
          placed = true;
          break;
        }
      }
      if (placed) break;
    }
    item->setVisible(placed);
  }
  if (m_pNoteBack != nullptr) {
    const QRectF box = m_pNoteBack->rect();
    m_pNoteBack->setPos(plot.center().x() - box.width() / 2.0, plot.top() + plot.height() * 0.4);
  }
}

void CDayChart::Describe() {
  // The chart's text alternative, for screen readers: what it shows and the
  // day's main events; the table beside it holds every value.
  const DayTable& t = m_in.day;
  QString text = m_pChart->title() + QStringLiteral(
                                         ": the elevation of the sun's centre through the day, without air "
                                         "and through the air, and its azimuth. ");
  text += QStringLiteral("Solar noon at %2, elevation %1. ")
              .arg(Degrees(t.noonElevation), Q(MomentText(t.solarNoon, false)));
  if (t.refracted.sunrise || t.refracted.sunset) {
    text += QStringLiteral("With refraction the sun rises at %1 and sets at %2. ")
                .arg(Time(t.refracted.sunrise, false), Time(t.refracted.sunset, false));
  }
  if (!m_note.isEmpty()) text += m_note + QStringLiteral(". ");
  text += QStringLiteral("The day's table lists every time.");
  setAccessibleName(QStringLiteral("Chart of the day"));
  setAccessibleDescription(text);
}

Caption CDayChart::CaptionAt(double width, double top) const {
  return MakeCaption(m_pChart, font(), m_in.where, width, top);
}

QSize CDayChart::DefaultPictureSize() const {
  return tarvek::DefaultPictureSize(QSizeF(size()), devicePixelRatioF(),
                                    [this](double w, double top) { return CaptionAt(w, top); });
}

PictureFrame CDayChart::Frame(QSize pixels) const {
  return FramePicture(pixels, DefaultPictureScale(devicePixelRatioF()), QSizeF(sizeHint()),
                      [this](double w, double top) { return CaptionAt(w, top); });
}

QString CDayChart::ExportPng(const QString& path, QSize pixels) {
  if (!m_shown) return QStringLiteral("there is no day's chart yet");
  const PictureFrame frame = Frame(pixels.isValid() ? pixels : DefaultPictureSize());
  const QByteArray bytes = PngBytes(DrawChartPicture(m_pChart, frame), m_pChart->title(), m_in.where);
  if (bytes.isEmpty()) return QStringLiteral("the PNG picture could not be made");
  return SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
}

QString CDayChart::ExportSvg(const QString& path) {
  QString failure;
  if (!m_shown) failure = QStringLiteral("there is no day's chart yet");
  QByteArray bytes;
  if (failure.isEmpty()) {
    // As the chart is shown, its caption under it.
    const QSizeF chart(m_pChart->size());
    const Caption caption = CaptionAt(chart.width(), chart.height());
    QBuffer buffer(&bytes);
    bool ok = buffer.open(QIODevice::WriteOnly);
    if (ok) {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      const QSize size(qCeil(chart.width()), qCeil(caption.box.bottom()));
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setResolution(this->logicalDpiX());
      svg.setTitle(m_pChart->title());
      svg.setDescription(m_in.where);
      QPainter painter;
      ok = painter.begin(&svg);
      if (ok) {
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), caption.paper);
        m_pChart->scene()->render(&painter, QRectF(QPointF(0, 0), chart), QRectF(m_pChart->pos(), chart));
        PaintCaption(painter, caption);
        ok = painter.end();
      }
    }
    if (!ok) failure = QStringLiteral("the SVG picture could not be made");
  }
  if (failure.isEmpty()) failure = SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
  return failure;
}

void CDayChart::AddLightBands(QValueAxis* x, QValueAxis* y, double lo, double hi) {
  const DayTable& t = m_in.day;
  const double span = t.lengthHours > 0.0 ? t.lengthHours : 24.0;
  const Colours& colours = ColoursFor(m_pChart->theme() == QChart::ChartThemeDark);
  const struct {
    const LightBand* band;
    QString name;
    QColor colour;
  } bands[] = {
      {&t.goldenHour, QStringLiteral("Golden hour"), colours.goldenHour},
      {&t.blueHour, QStringLiteral("Blue hour"), colours.blueHour},
  };
  for (const auto& b : bands) {
    bool named = false;
    for (const BandSpan* s : {&b.band->refracted.morning, &b.band->refracted.evening}) {
      if (!s->start || !s->end) continue;
      double from = HoursOf(*s->start), to = HoursOf(*s->end);
      // A span cut at a lower culmination goes on past it, into the night
      // before or after: the sun's path is nearly the mirror of itself about
      // a culmination, so the span before it is drawn as the mirror of the
      // span after it, and the other way round.
      const bool morning = s == &b.band->refracted.morning;
      if (morning && s->startCut) from -= to - from;
      if (!morning && s->endCut) to += to - from;
      from = std::clamp(from, 0.0, span);
      to = std::clamp(to, 0.0, span);
      if (!(to > from)) continue;
      QColor fill = b.colour;
      fill.setAlpha(colours.bandAlpha);
      auto* area = HoursBand(from, to, lo, hi, b.name, fill, Qt::transparent);
      m_pChart->addSeries(area);
      area->attachAxis(x);
      area->attachAxis(y);
      if (named) HideFromLegend(m_pChart, area);
      named = true;
    }
  }
}

}  // namespace tarvek
