/*
 * Turns a day's values into short display text and builds the styled lines and shaded bands that
 * the charts plot. The functions keep no state, and the colours are shared constants. A series
 * made here belongs to the caller until it is added to a chart; only then can its legend entry be
 * hidden.
 */
#include "ui/dayyear/ChartParts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>

#include "astro/Constants.h"
#include "sky/Csv.h"

namespace tarvek {

const QColor kDayColour(0xFF, 0xE9, 0xA8);
const QColor kNightColour(0x11, 0x1C, 0x33);
// Copies the day and night colours, so those two must stay defined above: constants in one file
// are initialised in order.
const QColor kBandColours[5] = {kDayColour, QColor(0x7F, 0xA8, 0xD0), QColor(0x4A, 0x6F, 0x9E),
                                QColor(0x2A, 0x40, 0x68), kNightColour};
const QColor kSunColour(0xE0, 0x7A, 0x10);

QString Degrees(double rad) { return Q(Fixed(rad * kRadToDeg, 2)) + QStringLiteral("\u00B0"); }

QString Time(const Moment& m, bool seconds) { return m ? Q(MomentText(*m, seconds)) : QStringLiteral("\u2014"); }

QString Length(double days) {
  // The cast drops the fraction of a second instead of rounding: 0.50001 days is 43200.864 s and
  // reads 12:00:00. A full day reads 24:00:00.
  const long long s = static_cast<long long>(days * 86400.0);
  return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

QString KindText(DayKind kind) {
  switch (kind) {
    case DayKind::kPolarDay:
      return QStringLiteral("polar day");
    case DayKind::kPolarNight:
      return QStringLiteral("polar night");
    case DayKind::kTwilightAllNight:
      return QStringLiteral("twilight all night");
    case DayKind::kOrdinary:
      break;
  }
  return QStringLiteral("sun rises and sets");
}

QString NoteFor(const SkyEvents& sky, double twilightDegrees) {
  switch (sky.kind) {
    case DayKind::kPolarDay:
      return QStringLiteral("Polar day: the sun does not set");
    case DayKind::kPolarNight:
      return QStringLiteral("Polar night: the sun does not rise");
    case DayKind::kTwilightAllNight:
      if (sky.horizon == HorizonContact::kCrosses) {
        return QStringLiteral("Twilight all night: the sun stays above %1\u00B0").arg(twilightDegrees);
      }
      // Without a horizon crossing, twilight all night falls through to the horizon checks below,
      // which say on which side the sun stays.
      break;
    case DayKind::kOrdinary:
      break;
  }
  if (sky.horizon == HorizonContact::kStaysBelow) return QStringLiteral("The sun stays behind the horizon all day");
  if (sky.horizon == HorizonContact::kStaysAbove) return QStringLiteral("The sun stays above the horizon all day");
  return {};
}

QLineSeries* Line(const QString& name, const QColor& colour, double width, Qt::PenStyle style) {
  auto* s = new QLineSeries;
  s->setName(name);
  QPen pen(colour, width, style);
  // Qt's default square cap would carry the line half its width past its end points.
  pen.setCapStyle(Qt::FlatCap);
  s->setPen(pen);
  return s;
}

void OwnEdges(QAreaSeries* area) {
  // Either edge may be null, as an area series can lack a lower line.
  if (area->upperSeries() != nullptr) area->upperSeries()->setParent(area);
  if (area->lowerSeries() != nullptr) area->lowerSeries()->setParent(area);
}

QAreaSeries* HoursBand(double a, double b, double lo, double hi, const QString& name, const QColor& fill,
                       const QColor& border) {
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  upper->append({QPointF(a, hi), QPointF(b, hi)});
  lower->append({QPointF(a, lo), QPointF(b, lo)});
  auto* band = new QAreaSeries(upper, lower);
  OwnEdges(band);
  band->setName(name);
  band->setColor(fill);
  band->setBorderColor(border);
  return band;
}

void HideFromLegend(QChart* chart, QAbstractSeries* series) {
  // Finds no markers, and so hides nothing, unless the series is already on the chart.
  for (QLegendMarker* m : chart->legend()->markers(series)) m->setVisible(false);
}

}  // namespace tarvek
