// The "Day and year" window: the sun through the entered day (a chart of its
// elevation and a table) and through a whole year (a table of every day, its
// CSV export and a chart). It does not block the main dialog and follows it:
// after every accepted Calculate the main dialog hands it the inputs it used.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "report/Calculation.h"
#include "sky/DayTable.h"
#include "sky/VisibleDay.h"
#include "ui/WindowClock.h"
#include "zones/ClockChoice.h"

class QChart;
class QChartView;
class QComboBox;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QValueAxis;

namespace tarvek {

struct CurvePoint;
class CSkyPage;

class CDayYearWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CDayYearWindow(QWidget* parent = nullptr);
  ~CDayYearWindow() override;

  // The inputs of an accepted Calculate, with the main dialog's clock and the
  // instant it calculated: the day and the year are computed again for them,
  // the Entered mark stands at that instant. Inputs that Calculate would
  // refuse leave the window as it was, with a note.
  void Follow(const CalculationInputs& inputs);
  // The same for fields on the program's own clock.
  void Follow(const InputFields& fields);

  // Chooses the window's clock: an empty name or the first entry is the main
  // dialog's clock, anything else a name of the system's zone database, which
  // changes only this window's clock (the status line says so).
  // Returns false, with the reason in the status line, for an unknown name.
  bool ChooseZone(const QString& name);

  // Exports. Each returns false and says why through the warning hook.
  bool ExportDayPng(const QString& path);
  bool ExportDaySvg(const QString& path);
  bool ExportYearCsv(const QString& path);

  // The year's table: started for the year field's year, cancelled.
  void StartYear();
  void CancelYear();
  bool YearRunning() const { return m_yearRunning; }
  // Called on the worker after each day of the year's table; tests slow the
  // work with it so that the progress and Cancel can be seen whatever the
  // machine's speed.
  void SetYearPace(std::function<void()> pace) { m_yearPace = std::move(pace); }

  // The skyline the day and the year are seen over (its name for the status
  // line), or none: the horizon angle. The day and the year are computed
  // again.
  void SetSkyline(std::optional<CSkylineProfile> profile, const QString& name = QString());
  const std::optional<VisibleSkyline>& Skyline() const { return m_skyline; }
  CSkyPage* SkyPage() const { return m_pSky; }

  // Where failures are said; a message box unless a test sets its own.
  void SetWarning(std::function<void(const QString&)> warn) { m_warn = std::move(warn); }

  // What the window shows, for the tests.
  const std::optional<InputFields>& Fields() const { return m_fields; }
  const std::optional<CalculationInputs>& Inputs() const { return m_inputs; }
  const std::optional<DayTable>& Day() const { return m_day; }
  const std::vector<YearRow>& YearRows() const { return m_yearRows; }
  const YearBands& Bands() const { return m_yearBands; }
  QChart* YearChart() const { return m_pYearChart; }
  QString DayNote() const { return m_dayNote; }
  QString StatusText() const;
  QTabWidget* Tabs() const { return m_pTabs; }
  QChartView* DayChartView() const { return m_pDayView; }
  QChartView* YearChartView() const { return m_pYearView; }
  QTableWidget* DayTableWidget() const { return m_pDayTable; }
  QTableWidget* YearTableWidget() const { return m_pYearTable; }
  QSpinBox* YearField() const { return m_pYear; }
  QComboBox* ZoneBox() const { return m_pZone; }
  QProgressBar* Progress() const { return m_pProgress; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // The date the day tab shows: the main dialog's date after each accepted
  // Calculate, then wherever it is stepped to; null before the first.
  // Whenever the shown date moves into another year (the first Calculate,
  // a Calculate of another year's date, Today, a step across New Year), the
  // year tab goes to that year; a year picked in the year tab's own box
  // stays until then.
  QDate ShownDate() const { return m_shownDate; }
  // Shows another date (kept within 1900-01-01 to 2100-12-31): the day's
  // chart and table follow at once, the year's table when the year changes.
  // The main dialog's fields stay as they are.
  void ShowDate(const QDate& date);
  // Steps the shown date by days (-7, -1, +1, +7 on the buttons).
  void StepDays(int days);
  // Shows the computer's date today.
  void ShowToday();
  // The clock "Today" and the year chart's mark of today read: the
  // computer's own unless the main dialog or a test gives another.
  void SetClock(LocalClock clock) { m_clock = std::move(clock); }
  // The stepping buttons: previous week, previous day, today, next day, next
  // week.
  QPushButton* StepButton(int index) const { return m_pStep[index]; }
  QLabel* DateLabel() const { return m_pDateLabel; }

  // How long the year may take before the progress bar and Cancel appear.
  static constexpr int kProgressDelayMs = 330;

 protected:
  void changeEvent(QEvent* event) override;

 signals:
  // The year's table has been shown, or its work cancelled.
  void yearDone();

 private:
  struct YearJob;
  struct Mark {
    double hours;
    QString text;
  };

  void BuildDayTab(QWidget* page);
  // The charts' theme: dark on a dark palette, light on a light one.
  void FollowPalette();
  // The shown date and its stepping buttons and shortcuts.
  QLayout* BuildDateRow();
  // The main dialog's fields on the shown date.
  InputFields ShownFields() const;
  // The golden and blue hour of the refracted sky as shaded bands.
  void AddLightBands(QValueAxis* x, QValueAxis* y, double lo, double hi);
  void BuildYearTab(QWidget* page);
  void ShowDay();
  void FillDayChart(const std::vector<CurvePoint>& curve);
  // Hours from the start of the shown date to a moment.
  double HoursOf(const ClockMoment& moment) const;
  void FillDayTable();
  void PlaceDayMarks();
  // The charts' text alternatives (accessible descriptions).
  void DescribeDayChart();
  void DescribeYearChart();
  void FillYearTable();
  void FillYearChart();
  void PlaceYearRaster();
  void YearFinished(const std::shared_ptr<YearJob>& job);
  void SetStatus(const QString& text, bool error);
  void Warn(const QString& text);
  CClockChoice Clock() const;
  void SaveDayPicture(bool svg);

  std::optional<CalculationInputs> m_inputs;
  std::optional<InputFields> m_fields;
  std::optional<CClockChoice> m_named;  // a real zone, or the main dialog's
  std::optional<DayTable> m_day;
  std::int64_t m_dayStart = 0;  // the shown date's first instant, seconds since 1970 UT
  QString m_dayNote;
  std::vector<YearRow> m_yearRows;
  YearBands m_yearBands;
  QString m_yearZone;
  int m_shownYear = 0;

  QTabWidget* m_pTabs = nullptr;
  QComboBox* m_pZone = nullptr;
  QLabel* m_pStatus = nullptr;
  QChart* m_pDayChart = nullptr;
  QChartView* m_pDayView = nullptr;
  QTableWidget* m_pDayTable = nullptr;
  std::vector<Mark> m_marks;
  std::vector<QGraphicsItem*> m_markItems;
  QGraphicsSimpleTextItem* m_pNoteItem = nullptr;
  QGraphicsRectItem* m_pNoteBack = nullptr;

  QSpinBox* m_pYear = nullptr;
  QTableWidget* m_pYearTable = nullptr;
  QChart* m_pYearChart = nullptr;
  QChartView* m_pYearView = nullptr;
  QGraphicsPixmapItem* m_pYearRaster = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pCsv = nullptr;
  QTimer* m_pProgressTimer = nullptr;
  std::shared_ptr<YearJob> m_job;
  std::function<void()> m_yearPace;
  bool m_yearRunning = false;

  std::function<void(const QString&)> m_warn;

  QDate m_shownDate;
  QLabel* m_pDateLabel = nullptr;
  QPushButton* m_pStep[5] = {};
  LocalClock m_clock = ComputerClock();
  std::optional<VisibleSkyline> m_skyline;
  CSkyPage* m_pSky = nullptr;
};

}  // namespace tarvek
