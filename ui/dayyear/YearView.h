// The Year tab of the Day and year window: every day of a year as a table
// (the columns of the CSV export) and as a chart (the bands of day, the
// twilights and night, with the lines of sunrise, sunset, solar noon and the
// twilight limit), computed on a worker thread while the window goes on, with
// a progress bar and Cancel once it takes longer than a third of a second.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "astro/Observation.h"
#include "sky/CustomEvents.h"
#include "sky/DayTable.h"
#include "sky/VisibleDay.h"
#include "ui/dayyear/Exports.h"
#include "zones/ClockChoice.h"

class QChart;
class QChartView;
class QGraphicsPixmapItem;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QTimer;

namespace tarvek {

class CYearView : public QWidget {
  Q_OBJECT

 public:
  explicit CYearView(QWidget* parent = nullptr);
  ~CYearView() override;

  // Starts the year in the year box for the observation on the clock, over
  // the skyline where one is given, with the user's own events where given;
  // whereName names the place in the exports' offered file names, where in
  // the pictures' captions. A year's work still running gives way.
  void Start(const Observation& observation, const CClockChoice& clock,
             const std::shared_ptr<const VisibleSkyline>& skyline, const QString& whereName,
             const QString& where = QString(), const std::shared_ptr<const std::vector<CustomEvent>>& events = nullptr);
  void Cancel();
  bool Running() const { return m_yearRunning; }
  // Called on the worker after each day; tests slow the work with it so that
  // the progress and Cancel can be seen whatever the machine's speed.
  void SetPace(std::function<void()> pace) { m_yearPace = std::move(pace); }
  // Where today's date comes from, for the chart's mark of today.
  void SetToday(std::function<QDate()> today) { m_today = std::move(today); }
  // The year in the box, without starting its work.
  void SetYear(int year);
  // The charts' theme: dark on a dark palette, light on a light one.
  void FollowTheme(bool dark);
  // The year's table as CSV; the reason it could not be saved, or an empty
  // text.
  QString ExportCsv(const QString& path);
  // The chart with its key and caption as PNG of pixels (by default as shown
  // at twice the screen's resolution) and as SVG as shown; the reason it
  // could not be saved, or an empty text.
  QString ExportPng(const QString& path, QSize pixels = QSize());
  QString ExportSvg(const QString& path);
  QSize DefaultPictureSize() const;
  // How a PNG of pixels lays the chart out.
  PictureFrame Frame(QSize pixels) const;

  // What it shows.
  const std::vector<YearRow>& Rows() const { return m_yearRows; }
  const YearBands& Bands() const { return m_yearBands; }
  int ShownYear() const { return m_shownYear; }
  QSpinBox* YearField() const { return m_pYear; }
  QTableWidget* Table() const { return m_pTable; }
  QChart* Chart() const { return m_pChart; }
  QChartView* ChartView() const { return m_pView; }
  // The chart over the table.
  QSplitter* Splitter() const { return m_pSplit; }
  QProgressBar* Progress() const { return m_pProgress; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // How long the year may take before the progress bar and Cancel appear.
  static constexpr int kProgressDelayMs = 330;

 signals:
  // The user chose another year in the box: the window starts it.
  void yearAsked();
  // The user asked for the CSV export, to this path.
  void csvAsked(const QString& path);
  // The year's table has been shown, or its work cancelled.
  void yearDone();
  // The user asked for the shown year as a calendar (ICS) or a printed
  // table (PDF): the window, which holds the place and the events, makes it.
  void timetableAsked(bool pdf);
  // What the status line says.
  void status(const QString& text, bool error);
  // A failure the user should not miss (an export not saved).
  void warning(const QString& text);

 private:
  struct YearJob;
  void Finished(const std::shared_ptr<YearJob>& job);
  void FillTable();
  void FillChart();
  void PlaceRaster();
  // The chart's text alternative (accessible description).
  void Describe();
  // The caption under a picture of the chart: the bands' key and where.
  Caption CaptionAt(double width, double top) const;
  void SavePicture(bool svg);

  std::vector<YearRow> m_yearRows;
  YearBands m_yearBands;
  QString m_yearZone;
  QString m_whereName;
  QString m_where;
  int m_shownYear = 0;
  QSpinBox* m_pYear = nullptr;
  QTableWidget* m_pTable = nullptr;
  QChart* m_pChart = nullptr;
  QChartView* m_pView = nullptr;
  QSplitter* m_pSplit = nullptr;
  QGraphicsPixmapItem* m_pRaster = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pCsv = nullptr;
  QPushButton* m_pPng = nullptr;
  QPushButton* m_pSvg = nullptr;
  QPushButton* m_pTimetable = nullptr;
  QTimer* m_pProgressTimer = nullptr;
  std::shared_ptr<YearJob> m_job;
  std::function<void()> m_yearPace;
  std::function<QDate()> m_today;
  bool m_yearRunning = false;
};

}  // namespace tarvek
