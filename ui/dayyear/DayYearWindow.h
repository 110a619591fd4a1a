// The "Day and year" window: the sun through the entered day (a chart of its
// elevation and a table), through a whole year (a table of every day, its
// CSV export and a chart), across the sky (the sun path diagram) and through
// a measured air (the Air tab). It does not block the main dialog and
// follows it: after every accepted Calculate the main dialog hands it the
// inputs it used. The window puts its pieces together
// (ui/dayyear/DateStepper.h, ZoneChooser.h, DayChart.h, DayTableView.h,
// YearView.h, SkyChart.h, AirPage.h) and feeds them the values of sky/.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "report/Calculation.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/VisibleDay.h"
#include "ui/WindowClock.h"
#include "zones/ClockChoice.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace tarvek {

class CAirPage;
class CDateStepper;
class CDayChart;
class CDayTableView;
class CSkyPage;
class CYearView;
class CZoneChooser;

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
  bool ChooseZone(const QString& name);

  // Exports. Each returns false and says why through the warning hook.
  // A PNG of pixels, by default the chart as shown at twice the screen's
  // resolution.
  bool ExportDayPng(const QString& path, QSize pixels = QSize());
  bool ExportDaySvg(const QString& path);
  bool ExportYearCsv(const QString& path);

  // The year's table: started for the year field's year.
  void StartYear();

  // The skyline the day and the year are seen over (its name for the status
  // line), or none: the horizon angle. The day and the year are computed
  // again.
  void SetSkyline(std::optional<CSkylineProfile> profile, const QString& name = QString());
  const std::optional<VisibleSkyline>& Skyline() const { return m_skyline; }

  // Where failures are said; a message box unless a test sets its own.
  void SetWarning(std::function<void(const QString&)> warn) { m_warn = std::move(warn); }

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
  // Whether the day over a skyline is being computed, and its Cancel: the
  // chart and the table keep the day they showed.
  bool DayRunning() const { return m_dayJob != nullptr; }
  void CancelDay();
  // The clock "Today" and the year chart's mark of today read: the
  // computer's own unless the main dialog or a test gives another.
  void SetClock(LocalClock clock) { m_clock = std::move(clock); }

  // The size and place the window opens at, before it is first shown: beside
  // the other window (the main dialog) on the side with more room, at the
  // size and with the layout it had when it was last closed where the
  // user's configuration keeps them. Else at the size its chart and table
  // ask for, the table beside the chart or under it: the first that shows
  // both whole on the screen's free area beside the other window as it
  // stands; else beside it moved sideways as little as makes the room; else
  // covering as little of it as may be; where neither shows whole, the table
  // beside the chart where the screen is wide enough and under it where not,
  // the page scrolling. A window shown without it takes its first size as it
  // shows.
  void OpenBeside(QWidget* other);
  // Forgets the kept size and layout: the next window opens at its own.
  static void ForgetLayout();
  QSplitter* DaySplitter() const { return m_pDaySplit; }

  // What the window shows, and its pieces.
  const std::optional<CalculationInputs>& Inputs() const { return m_inputs; }
  const std::optional<InputFields>& Fields() const { return m_fields; }
  const std::optional<DayTable>& Day() const { return m_day; }
  QString StatusText() const;
  QTabWidget* Tabs() const { return m_pTabs; }
  CZoneChooser* ZoneChooser() const { return m_pZone; }
  CDateStepper* Stepper() const { return m_pStepper; }
  CDayChart* DayChart() const { return m_pDayChart; }
  CDayTableView* DayTableView() const { return m_pDayTable; }
  CYearView* YearView() const { return m_pYearView; }
  CSkyPage* SkyPage() const { return m_pSky; }
  CAirPage* AirPage() const { return m_pAir; }

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 signals:
  // The year's table has been shown, or its work cancelled.
  void yearDone();
  // The day's chart and table have been shown, or the day over a skyline
  // cancelled.
  void dayShown();

 private:
  void BuildDayTab(QWidget* page);
  // The charts' theme: dark on a dark palette, light on a light one.
  void FollowPalette();
  // The main dialog's fields on the shown date.
  InputFields ShownFields() const;
  // The shown date's day: at once without a skyline, on a worker over one.
  void ShowDay();
  void ApplyDay(DayTable day, std::vector<CurvePoint> curve);
  void SetStatus(const QString& text, bool error);
  void Warn(const QString& text);
  // The window's clock: a zone chosen here, else the main dialog's.
  CClockChoice Clock() const;
  void SaveDayPicture(bool svg);
  // The window's size and splitters into the user's configuration.
  void KeepLayout() const;
  // The size the window asks for with the day's table beside its chart or
  // under it.
  QSize WantedSize(bool beside);

  std::optional<CalculationInputs> m_inputs;
  std::optional<InputFields> m_fields;
  std::optional<DayTable> m_day;
  std::optional<VisibleSkyline> m_skyline;
  QString m_skylineName;
  struct DayJob;
  std::shared_ptr<DayJob> m_dayJob;
  QDate m_shownDate;
  LocalClock m_clock = ComputerClock();
  std::function<void(const QString&)> m_warn;

  bool m_bSized = false;
  QTabWidget* m_pTabs = nullptr;
  QSplitter* m_pDaySplit = nullptr;
  QLabel* m_pStatus = nullptr;
  QPushButton* m_pDayCancel = nullptr;
  CZoneChooser* m_pZone = nullptr;
  CDateStepper* m_pStepper = nullptr;
  CDayChart* m_pDayChart = nullptr;
  CDayTableView* m_pDayTable = nullptr;
  CYearView* m_pYearView = nullptr;
  CSkyPage* m_pSky = nullptr;
  CAirPage* m_pAir = nullptr;
};

}  // namespace tarvek
