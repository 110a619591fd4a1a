// Tarvek's main dialog: the input fields, their checks, the Calculate command
// and its report, the clock it reads the entered moment on, the settings
// file, help and About.
//
// Every value lives in its control; one binding ties each control to its input
// field (report/Fields.h), and reading, loading and saving all go through it.
// Calculate turns the controls into one value, the calculation's inputs
// (report/Calculation.h), checks it and calculates it; the dialog keeps the
// last inputs and results and hands the inputs to the Day and year window.
//
// A field is checked when the keyboard focus leaves it for another control of
// the dialog. Calculate checks every field, in tab order, before it reads the
// inputs; the first refusal stops it. A press on Calculate whose focus change
// ends in a refused check calculates nothing, exactly as Enter in that field.
// A focus change caused by a message box, a menu or another window taking over
// checks nothing: the focus comes back to the same field, which is checked when
// it is really left. No check starts while another check, a calculation or a
// message is running.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "report/Calculate.h"
#include "report/Calculation.h"
#include "report/Fields.h"
#include "report/Messages.h"
#include "ui/WindowClock.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dialog/Controls.h"
#include "ui/dialog/DialogUnits.h"
#include "ui/places/PlaceWindow.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace tarvek {

class CMainDlg : public QDialog {
  Q_OBJECT

 public:
  // The computer's current local date and time; the dialog reads it to whole
  // seconds, and every window it opens reads the same clock.
  using Clock = LocalClock;
  // The computer's time zone: its offset at each universal instant.
  using Zone = ZoneRules;
  // Shows a help file in a window of its own.
  using HelpViewer = std::function<void(const QString& fileName)>;

  explicit CMainDlg(QWidget* parent = nullptr);
  ~CMainDlg() override;

  // What the dialog talks to outside itself; tests put their own in before
  // OnInitDialog.
  void SetMessageSink(IMessageSink* sink);  // nullptr: the message box
  void SetClock(Clock clock);
  void SetZone(Zone zone);
  void SetHelpViewer(HelpViewer viewer);
  void SetSettingsPath(const std::string& path) { m_strSettingsPath = path; }

  // OnInitDialog, then the dialog's own modal loop. Returns how it ended.
  int DoModal();

  // Start-up: first values of every field, the computer's time zone, then the
  // settings file. Returns true: the focus goes to the year field.
  bool OnInitDialog();

  // Handlers.
  void OnCalculate();
  void OnComputerTime();
  void OnShowCities();
  void OnUserGuide();
  void OnAbout();
  // View > Place...: the place window, then its pick into the fields.
  void OnPlace();
  // Latitude and longitude from the pick; for a place also GMT+ (the whole
  // hour at or west of its standard time in the year shown), the summer-time
  // box (ticked where the zone keeps summer time), a note when GMT+ cannot
  // hold the zone exactly, and the title.
  void ApplyPlace(const PlacePick& pick);
  // The zone of the picked place whose clock Calculate reads, or empty: the
  // dialog's own whole-hour zone and summer-time rule. While a place's zone
  // holds, GMT+ shows the whole hour at or west of its standard time in the
  // entered year, the box says whether the zone's summer time is followed
  // (ticked) or its standard time kept all year (clear), and Calculate reads
  // the entered time on that clock, minutes beyond the hour included. Only a
  // GMT+ typed by hand that is not the zone's, or coordinates moved away from
  // the place, leave it; the clock line and the title then say so.
  const std::string& PlaceZone() const { return m_strPlaceZone; }
  // The clock Calculate reads the entered moment on.
  CClockChoice ClockInUse();
  // The inputs the controls describe, on the clock in use: what Calculate
  // checks and calculates.
  CalculationInputs CurrentInputs();
  // The inputs and the calculation of the last accepted Calculate.
  const std::optional<CalculationInputs>& LastInputs() const { return m_lastInputs; }
  const std::optional<Calculation>& LastCalculation() const { return m_lastCalculation; }
  // The line under the dialog that names the clock in use and its offset on
  // the entered date, and says when a place's clock was left or the entered
  // reading does not happen.
  QLabel* ClockLine() const { return m_pClockLine; }
  // The last picked place (its name, zone, latitude and longitude) is kept in
  // the user's configuration folder through QSettings, never in the settings
  // file; at start-up, after the settings file, its name and its zone's clock
  // come back when the file's latitude and longitude are still the place's.
  // The file it is kept in, and forgetting it.
  static QString RememberedPlaceFile();
  static void ForgetRememberedPlace();
  // View > Day and year: the window, made on first use with the fields as
  // they stand, then shown and raised; it follows every accepted Calculate.
  void OnDayYear();
  void OnSysCommand(unsigned command);
  void OnMinimalHorizonAngle();
  bool OnKillFocusTimeZone();
  bool OnKillFocusDay();

  // A field's check, as run when the field is left and by Calculate; true when
  // the field's value may stay. A refused value gets the field's message with
  // its bounds, and the field gets back a value that the calculation will use:
  // the nearer bound for a whole number outside the bounds, the up-down's
  // position for a text that is no whole number, and the first value for a
  // real field. An accepted integer field is rewritten as its position, so that
  // what it shows is what is used ("" becomes 0, "07" 7).
  bool CheckField(FieldId id);

  // What the controls hold, as input fields.
  InputFields CurrentFields();
  void SetCurrentDateTime();
  // The computer's zone corrections on the date the fields hold.
  ZoneCorrections ComputeSystemTimeZone();
  void LoadSettings();
  void SaveSettings();

  // The controls, by id.
  QWidget* GetDlgItem(int id) const { return m_items.value(id); }
  QLineEdit* Edit(int id) const;
  CUpDownCtrl* UpDown(int id) const { return m_upDowns.value(id); }
  QListWidget* ListBox() const { return m_pList; }
  QCheckBox* DaylightBox() const { return m_pDaylight; }
  QAction* UserGuideAction() const { return m_pUserGuide; }
  QAction* AboutAction() const { return m_pAbout; }
  QAction* PlaceAction() const { return m_pPlace; }
  QAction* DayYearAction() const { return m_pDayYearAction; }
  CDayYearWindow* DayYearWindow() const { return m_pDayYear; }
  QMenuBar* MenuBar() const { return m_pMenuBar; }

  // The horizon fields' positions for the lowest visible horizon a (radians):
  // the degrees keep the sign, and the minutes and seconds carry it too, so
  // that the three parts add up to the angle again (-0.5 degree: 0, -30, 0).
  // They never make an angle below a: a negative angle is cut toward zero, a
  // positive one rounded up to the next arc second.
  using HorizonParts = tarvek::HorizonParts;
  static HorizonParts SplitHorizonAngle(double a) { return SplitLowestHorizon(a); }

 public slots:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Marks a handler, a check or a message as running: focus changes
  // meanwhile start no field check.
  class CBusy {
   public:
    explicit CBusy(CMainDlg& dialog) : m_dialog(dialog) { ++m_dialog.m_nBusy; }
    ~CBusy() { --m_dialog.m_nBusy; }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;

   private:
    CMainDlg& m_dialog;
  };

  void BuildControls();
  void BuildMenu();
  void BindFields();
  // Accessible names and descriptions, label buddies, the key to the list.
  void DescribeControls();
  void ShowField(const FieldSpec& field, const InputFields& fields);
  bool CheckIntegerField(const FieldSpec& field);
  bool CheckRealField(const FieldSpec& field);
  bool LeaveField(FieldId id);
  // Shows the help file found first in the working folder, then in the
  // installed data folder; names both folders when it is in neither.
  void OpenHelpFile(const char* fileName, int missingMessage);
  void BuildViewMenu();
  void WatchPlaceFields();
  // "Tarvek - Adelaide, Australia (Australia/Adelaide)": the place until its
  // latitude or longitude is edited, the zone while it holds.
  void ShowPlaceTitle();
  // GMT+ for the entered year on the place's zone.
  void FollowZoneDate();
  // The whole hours GMT+ holds for the place's zone in the entered year.
  std::optional<int> ZoneFieldHours();
  // The fields, each integer taken from its edit (take) or only looked at.
  InputFields Fields(bool take);
  // The clock of fields: the place's zone while it holds, else the program's.
  CClockChoice ClockFor(const InputFields& fields) const;
  // Back to the dialog's own zone and rule, saying why.
  void DropPlaceZone(const QString& why);
  // The clock line for the fields as they stand.
  void ShowClockLine();
  // Where the dialog's own line is, under the template's controls.
  void PlaceClockLine();
  // Moves a window of the program beside the dialog, on the screen's room.
  void PlaceBeside(QWidget* window) const;
  // The place just picked into the user's configuration, or none for bare
  // coordinates; and back from there at start-up.
  void RememberPlace();
  void RestorePlace();
  template <typename... Args>
  void Message(int id, Args... args);

  QMap<int, QWidget*> m_items;
  QMap<int, CUpDownCtrl*> m_upDowns;
  QMap<QObject*, FieldId> m_editFields;
  QWidget* m_pCalculate = nullptr;
  // The control that a mouse press gave the focus to when that focus change
  // ended in a refused check; cleared once that press has been delivered.
  QObject* m_pRefusedPressTarget = nullptr;
  QListWidget* m_pList = nullptr;
  QWidget* m_pClient = nullptr;
  QRect m_listRect;  // the list and "Exit" at the template's size
  QRect m_exitRect;
  QSize m_templateSize;
  QCheckBox* m_pDaylight = nullptr;
  QMenuBar* m_pMenuBar = nullptr;
  QAction* m_pUserGuide = nullptr;
  QAction* m_pAbout = nullptr;
  QAction* m_pPlace = nullptr;
  QAction* m_pDayYearAction = nullptr;
  CDayYearWindow* m_pDayYear = nullptr;
  bool m_bFillingPlace = false;   // the place's own values are going in
  QString m_strPlaceName;         // "Adelaide, Australia", while the coordinates are the place's
  std::string m_strPlaceZone;     // "Australia/Adelaide", while its clock is used
  double m_dPlaceLatitude = 0.0;  // the picked place, degrees
  double m_dPlaceLongitude = 0.0;
  QString m_strLeftZone;  // why the last place's clock was left, for the line and the title
  QLabel* m_pClockLine = nullptr;
  std::optional<CalculationInputs> m_lastInputs;
  std::optional<Calculation> m_lastCalculation;
  DialogBaseUnits m_units;

  std::unique_ptr<CMessageBoxSink> m_pMessageBox;
  IMessageSink* m_pMessages = nullptr;
  Clock m_clock;
  Zone m_zone;
  HelpViewer m_helpViewer;
  std::string m_strSettingsPath;
  int m_nBusy = 0;
  bool m_bEnding = false;
};

}  // namespace tarvek
