// The day's chart of the Day and year window: the elevation of the sun's
// centre through the shown date without air and through the air, its
// azimuth, the horizon and the twilight limit, the error bars of sunrise and
// sunset, the golden and blue hours, the times behind a skyline, and a line
// with its time at each event and at the entered moment. It is fed plain
// values computed in sky/ and draws them; nothing is computed here.
#pragma once

#include <QChartView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "sky/DayCurve.h"
#include "sky/DayTable.h"

class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace tarvek {

struct DayChartInputs {
  DayTable day;
  std::vector<CurvePoint> curve;
  double horizonDegrees = 0.0;
  // The moment entered in the main dialog, on the chart's clock, where the
  // chart's date is the entered one.
  std::optional<ClockMoment> entered;
  QString clockName;
  std::int64_t dayStart = 0;  // the date's first instant, seconds since 1970 UT
  QString where;              // where the picture belongs, under an export
};

class CDayChart : public QChartView {
 public:
  explicit CDayChart(QWidget* parent = nullptr);

  void Show(const DayChartInputs& inputs);
  bool Shown() const { return m_shown; }
  // What the chart says plainly about the day ("Polar night: the sun does not
  // rise"), empty for an ordinary day.
  const QString& Note() const { return m_note; }
  // The charts' theme: dark on a dark palette, light on a light one.
  void FollowTheme(bool dark);

  // The chart with its caption as PNG and SVG; the reason it could not be
  // saved, or an empty text.
  QString ExportPng(const QString& path);
  QString ExportSvg(const QString& path);

 private:
  struct Mark {
    double hours;
    QString text;
  };
  // Hours from the start of the shown date to a moment.
  double HoursOf(const ClockMoment& moment) const;
  // The golden and blue hour of the refracted sky as shaded bands.
  void AddLightBands(QValueAxis* x, QValueAxis* y, double lo, double hi);
  // The events' labels and the note, on the plot where it now lies.
  void PlaceMarks();
  // The chart's text alternative (accessible description).
  void Describe();

  QChart* m_pChart = nullptr;
  DayChartInputs m_in;
  bool m_shown = false;
  std::vector<Mark> m_marks;
  std::vector<QGraphicsItem*> m_markItems;
  QString m_note;
  QGraphicsSimpleTextItem* m_pNoteItem = nullptr;
  QGraphicsRectItem* m_pNoteBack = nullptr;
};

}  // namespace tarvek
