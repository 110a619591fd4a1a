// What the Day and year window's charts share: their colours, which read in
// grey too, the lines and shaded bands they are drawn with, and the words for
// a day's kind and its unusual days.
#pragma once

#include <QColor>
#include <QString>

#include <string>

#include "astro/DayEvents.h"
#include "sky/DayTable.h"

class QAbstractSeries;
class QAreaSeries;
class QChart;
class QLineSeries;

namespace tarvek {

// Colours whose lightness falls from day to night, so that the charts read in
// grey too.
extern const QColor kDayColour;
extern const QColor kNightColour;
// The year's bands: day, civil, nautical and astronomical twilight, night.
extern const QColor kBandColours[5];
extern const QColor kSunColour;

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
// "12.34°"
QString Degrees(double rad);
// A moment's clock reading, or a dash where it does not happen.
QString Time(const Moment& m, bool seconds);
// A length of days as "h:mm:ss".
QString Length(double days);
// "polar day", "sun rises and sets".
QString KindText(DayKind kind);
// What a chart must say plainly about a day of the refracted sky: "Polar
// day: the sun does not set"; empty for an ordinary day.
QString NoteFor(const SkyEvents& sky, double twilightDegrees);

QLineSeries* Line(const QString& name, const QColor& colour, double width, Qt::PenStyle style);
// An area series owns neither of its edge lines, and the chart that owns the
// area deletes only the area: once the area is on the chart, its edges become
// its children and go with it when the chart is filled again.
void OwnEdges(QAreaSeries* area);
// A shaded band across the chart's height from hour a to hour b, which owns
// its edge lines.
QAreaSeries* HoursBand(double a, double b, double lo, double hi, const QString& name, const QColor& fill,
                       const QColor& border);
void HideFromLegend(QChart* chart, QAbstractSeries* series);

}  // namespace tarvek
