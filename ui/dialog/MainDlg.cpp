#include "ui/dialog/MainDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "astro/Constants.h"
#include "files/UserFile.h"
#include "places/PlaceFill.h"
#include "report/AngleText.h"
#include "report/Calculate.h"
#include "report/Calculation.h"
#include "report/Inputs.h"
#include "report/SettingsFile.h"
#include "report/ZoneClock.h"
#include "ui/WindowRoom.h"
#include "ui/dialog/AboutDlg.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/LicencesDlg.h"
#include "ui/dialog/SunIcon.h"
#include "ui/helpviewer/HelpFolders.h"
#include "ui/helpviewer/HelpViewer.h"
#include "zones/Calendar.h"
#include "zones/ComputerZone.h"
#include "zones/Offsets.h"
#include "zones/ProgramClock.h"
#include "zones/ZoneFacts.h"
#include "zones/Zones.h"

namespace tarvek {

namespace {

constexpr const char* kUsersGuideFile = "TarvekHelp.chm";
// The user's configuration holds one remembered place: a few hundred bytes.
constexpr std::size_t kMaxConfigurationBytes = 1 << 20;
constexpr const char* kCitiesFile = "LatLonGMT.chm";

// The one binding between the dialog's controls and the input fields, in the
// fields' order: the control (an edit, or the daylight-saving box) and the
// up-down of an integer field.
struct FieldControl {
  int control, upDown;
};
constexpr FieldControl kFieldControls[kFieldCount] = {
    {IDC_YEAR, IDC_YEAR_SPIN},
    {IDC_MONTH, IDC_MONTH_SPIN},
    {IDC_DAY, IDC_DAY_SPIN},
    {IDC_HOUR, IDC_HOUR_SPIN},
    {IDC_MINUTE, IDC_MINUTE_SPIN},
    {IDC_SECOND, IDC_SECOND_SPIN},
    {IDC_ZONE, IDC_ZONE_SPIN},
    {IDC_LATITUDE_DEGREES, IDC_LATITUDE_DEGREES_SPIN},
    {IDC_LATITUDE_MINUTES, IDC_LATITUDE_MINUTES_SPIN},
    {IDC_LATITUDE_SECONDS, IDC_LATITUDE_SECONDS_SPIN},
    {IDC_LONGITUDE_DEGREES, IDC_LONGITUDE_DEGREES_SPIN},
    {IDC_LONGITUDE_MINUTES, IDC_LONGITUDE_MINUTES_SPIN},
    {IDC_LONGITUDE_SECONDS, IDC_LONGITUDE_SECONDS_SPIN},
    {IDC_HORIZON_DEGREES, IDC_HORIZON_DEGREES_SPIN},
    {IDC_HORIZON_MINUTES, IDC_HORIZON_MINUTES_SPIN},
    {IDC_HORIZON_SECONDS, IDC_HORIZON_SECONDS_SPIN},
    {IDC_HEIGHT, 0},
    {IDC_TWILIGHT, IDC_TWILIGHT_SPIN},
    {IDC_REFERENCE_HEIGHT, 0},
    {IDC_TEMPERATURE, 0},
    {IDC_PRESSURE, 0},
    {IDC_DAYLIGHT_SAVING, 0},
};

QString RealText(double value) { return QString::asprintf("%0.2lf", value); }

// What a screen reader says of each field, in the fields' order: its name,
// and what it holds with its unit; the bounds are added from the field.
struct FieldWords {
  const char* name;
  const char* holds;
};
constexpr FieldWords kFieldWords[kFieldCount] = {
    {"Year", "Date (yyyy, mm, dd): the year"},
    {"Month", "Date (yyyy, mm, dd): the month, 1 for January"},
    {"Day", "Date (yyyy, mm, dd): the day of the month"},
    {"Hour", "Time (hour, min, sec): the hour on the zone's clock"},
    {"Minute", "Time (hour, min, sec): the minute"},
    {"Second", "Time (hour, min, sec): the second"},
    {"Time zone, GMT+ hours", "Time zone (hour): whole hours east of Greenwich in standard time, negative west"},
    {"Latitude degrees", "Latitude (d\u00B0, m', s\"): degrees, north positive, south negative"},
    {"Latitude minutes", "Latitude: arc minutes, with the latitude's sign"},
    {"Latitude seconds", "Latitude: arc seconds, with the latitude's sign"},
    {"Longitude degrees", "Longitude (d\u00B0, m', s\"): degrees, east positive, west negative"},
    {"Longitude minutes", "Longitude: arc minutes, with the longitude's sign"},
    {"Longitude seconds", "Longitude: arc seconds, with the longitude's sign"},
    {"Horizon's angle degrees", "Horizon's angle (d\u00B0, m', s\"): degrees above the horizontal, negative below"},
    {"Horizon's angle minutes", "Horizon's angle: arc minutes, with the angle's sign"},
    {"Horizon's angle seconds", "Horizon's angle: arc seconds, with the angle's sign"},
    {"Height, metres", "Height (m): the observer's height above sea level in metres"},
    {"Twilight limit, degrees",
     "Twilight limit (d\u00B0): the elevation of the sun's centre at which twilight ends, in whole degrees, "
     "negative below the horizon"},
    {"At height, metres", "At height (m): the height in metres at which the temperature and pressure hold"},
    {"Temperature, degrees Celsius", "temperature is (Celsius): the air's temperature at that height"},
    {"Pressure, kPa", "pressure is (kPa): the air's pressure at that height in kilopascals"},
    {"Daylight savings time", "The zone's clock is on summer time, one hour ahead of GMT+"},
};

// The buttons and the list: what each does.
struct ControlWords {
  int id;
  const char* name;  // nullptr: the button's own text
  const char* does;
};
constexpr ControlWords kControlWords[] = {
    {IDC_COMPUTER_TIME, nullptr, "Fills the date, the time and the time zone from the computer's clock"},
    {IDC_SHOW_CITIES, nullptr, "Location and GMT+ of some major cities: opens their list"},
    {IDC_MINIMAL_HORIZON, nullptr,
     "Fills the horizon's angle with the lowest one the observer sees at this height and in this air"},
    {IDC_CALCULATE, nullptr, "Checks every field and shows the report in the results list"},
    {IDCANCEL, nullptr, "Closes Tarvek; nothing is saved"},
    {IDC_RESULTS, "Results", "The report of the last Calculate. Alt+R moves here; Ctrl+C copies the selected lines"},
};

// Each text of the template and the control it names (its buddy).
struct LabelBuddy {
  const char* text;
  int control;
};
constexpr LabelBuddy kLabelBuddies[] = {
    {"Date (yyyy, mm, dd):", IDC_YEAR},
    {"Time (hour,min,sec):", IDC_HOUR},
    {"Time zone (hour):", IDC_ZONE},
    {"GMT+", IDC_ZONE},
    {"Latitude (d\u00B0, m', s\"):", IDC_LATITUDE_DEGREES},
    {"Longitude (d\u00B0, m', s\"):", IDC_LONGITUDE_DEGREES},
    {"Location and GMT+ of some major cities", IDC_SHOW_CITIES},
    {"Horizon's angle (d\u00B0 ,m' ,s\")", IDC_HORIZON_DEGREES},
    {"Height (m)", IDC_HEIGHT},
    {"Twilight limit (d\u00B0)", IDC_TWILIGHT},
    {"temperature is (Celsius)", IDC_TEMPERATURE},
    {"At height (m)", IDC_REFERENCE_HEIGHT},
    {"pressure is (kPa)", IDC_PRESSURE},
    {"Results:", IDC_RESULTS},
};

QString Bounds(const FieldSpec& field) {
  if (field.kind == FieldKind::kSwitch) return {};
  if (field.kind == FieldKind::kReal) {
    return QStringLiteral("; from %1 to %2").arg(field.lower, 0, 'f', 1).arg(field.upper, 0, 'f', 1);
  }
  return QStringLiteral("; a whole number from %1 to %2").arg(field.lower).arg(field.upper);
}

}  // namespace

// Marks a handler, a check or a message as running: focus changes meanwhile
// start no field check.
class CMainDlg::CBusy {
 public:
  explicit CBusy(CMainDlg& dialog) : m_dialog(dialog) { ++m_dialog.m_nBusy; }
  ~CBusy() { --m_dialog.m_nBusy; }
  CBusy(const CBusy&) = delete;
  CBusy& operator=(const CBusy&) = delete;

 private:
  CMainDlg& m_dialog;
};

CMainDlg::CMainDlg(QWidget* parent)
    : QDialog(parent),
      m_pMessageBox(std::make_unique<CMessageBoxSink>(this)),
      m_clock(ComputerClock()),
      m_zone(ComputerZone()),
      m_helpViewer([](const QString& fileName) { ShowHelpWindow(fileName); }),
      m_strSettingsPath(kSettingsFileName) {
  m_pMessages = m_pMessageBox.get();
  setWindowTitle(QString::fromUtf8(MainDialogTemplate().caption));
  setWindowIcon(SunIcon());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  m_units = BaseUnitsOf(font(), devicePixelRatioF());
  BuildMenu();
  BuildControls();
  BindFields();
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::SetMessageSink(IMessageSink* sink) { m_pMessages = sink != nullptr ? sink : m_pMessageBox.get(); }

void CMainDlg::SetClock(Clock clock) { m_clock = std::move(clock); }

void CMainDlg::SetZone(Zone zone) { m_zone = std::move(zone); }

void CMainDlg::SetHelpViewer(HelpViewer viewer) { m_helpViewer = std::move(viewer); }

void CMainDlg::BuildMenu() {
  // One pop-up, "Help", at the right end of the bar.
  m_pMenuBar = new QMenuBar(this);
  m_pMenuBar->setNativeMenuBar(false);
  m_pMenuBar->setLayoutDirection(Qt::RightToLeft);
  QMenu* help = m_pMenuBar->addMenu(QStringLiteral("&Help"));
  help->setLayoutDirection(Qt::LeftToRight);
  m_pUserGuide = help->addAction(QStringLiteral("User's guide"));
  QAction* licences = help->addAction(QStringLiteral("Licences"));
  m_pAbout = help->addAction(QStringLiteral("About Tarvek"));
  m_pUserGuide->setData(ID_USERS_GUIDE);
  m_pAbout->setData(ID_ABOUT);
  // F1 opens the guide from the dialog and from the Day and year window.
  m_pUserGuide->setShortcut(QKeySequence(Qt::Key_F1));
  m_pUserGuide->setShortcutContext(Qt::WindowShortcut);
  addAction(m_pUserGuide);
  connect(m_pUserGuide, &QAction::triggered, this, &CMainDlg::OnUserGuide);
  connect(m_pAbout, &QAction::triggered, this, &CMainDlg::OnAbout);
  connect(licences, &QAction::triggered, this, [] { CLicencesDlg::Show(); });
  BuildViewMenu();
}

void CMainDlg::BuildViewMenu() {
  QMenu* view = m_pMenuBar->addMenu(QStringLiteral("&View"));
  view->setLayoutDirection(Qt::LeftToRight);
  m_pPlace = view->addAction(QStringLiteral("Place..."));
  m_pPlace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  m_pPlace->setShortcutContext(Qt::WindowShortcut);
  addAction(m_pPlace);
  connect(m_pPlace, &QAction::triggered, this, &CMainDlg::OnPlace);
  m_pDayYearAction = view->addAction(QStringLiteral("Day and year"));
  m_pDayYearAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  m_pDayYearAction->setShortcutContext(Qt::WindowShortcut);
  addAction(m_pDayYearAction);
  connect(m_pDayYearAction, &QAction::triggered, this, &CMainDlg::OnDayYear);
}

void CMainDlg::BuildControls() {
  const DialogTemplate& dialog = MainDialogTemplate();
  const int menuHeight = SnapUpToGrid(m_units, m_pMenuBar->sizeHint().height());
  auto* client = new QWidget(this);
  m_pClient = client;
  client->setGeometry(0, menuHeight, MapDialogX(m_units, dialog.cx), MapDialogY(m_units, dialog.cy));
  m_pMenuBar->setGeometry(0, 0, client->width(), menuHeight);
  // The template's size is the first and the smallest; a larger window gives
  // the room to the results list.
  // The clock line, under the template's controls: two lines of text across
  // the dialog, on whole steps of the grid.
  m_pClockLine = new QLabel(this);
  m_pClockLine->setObjectName(QStringLiteral("clockLine"));
  m_pClockLine->setWordWrap(true);
  m_pClockLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_pClockLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_pClockLine->setAccessibleName(QStringLiteral("Clock in use"));
  const int clockLineHeight = SnapUpToGrid(m_units, 2 * QFontMetrics(font()).lineSpacing() + 4);
  const QSize templateSize(client->width(), menuHeight + client->height() + clockLineHeight);
  setMinimumSize(templateSize);
  resize(templateSize);

  m_items = CreateDialogItems(dialog, client, m_units);
  m_pList = static_cast<QListWidget*>(m_items.value(IDC_RESULTS));
  AddCopyCommands(m_pList);
  m_listRect = m_pList->geometry();
  m_exitRect = m_items.value(IDCANCEL)->geometry();
  m_templateSize = templateSize;
  // The first size shows the report's usual 15 lines where the screen has the
  // room: the window is as much taller as the list needs; every control keeps
  // the template's place.
  {
    constexpr int kReportLines = 15;
    m_pList->addItem(QStringLiteral("0"));
    const int row = m_pList->sizeHintForRow(0);
    m_pList->clear();
    const int frame = m_pList->frameWidth() * 2;
    const int needed = kReportLines * row + frame + m_pList->horizontalScrollBar()->sizeHint().height();
    // Whole grid steps, so that every edge stays on a whole screen pixel.
    int extra = SnapUpToGrid(m_units, std::max(0, needed - m_listRect.height()));
    const QRect room = WindowRoom(this);
    if (!room.isEmpty() && templateSize.height() + extra > room.height()) {
      extra = std::max(0, room.height() - templateSize.height()) / m_units.grid * m_units.grid;
    }
    resize(templateSize.width(), templateSize.height() + extra);
  }
  m_pDaylight = static_cast<QCheckBox*>(m_items.value(IDC_DAYLIGHT_SAVING));
  for (const UpDownTemplate& upDown : MainDialogUpDowns()) {
    auto* control = new CUpDownCtrl(client);
    control->setObjectName(QStringLiteral("item%1").arg(upDown.id));
    control->hide();
    m_upDowns.insert(upDown.id, control);
    m_items.insert(upDown.id, control);
  }

  connect(static_cast<QPushButton*>(m_items.value(IDC_CALCULATE)), &QPushButton::clicked, this, &CMainDlg::OnCalculate);
  connect(static_cast<QPushButton*>(m_items.value(IDC_COMPUTER_TIME)), &QPushButton::clicked, this,
          &CMainDlg::OnComputerTime);
  connect(static_cast<QPushButton*>(m_items.value(IDC_SHOW_CITIES)), &QPushButton::clicked, this,
          &CMainDlg::OnShowCities);
  connect(static_cast<QPushButton*>(m_items.value(IDC_MINIMAL_HORIZON)), &QPushButton::clicked, this,
          &CMainDlg::OnMinimalHorizonAngle);
  connect(static_cast<QPushButton*>(m_items.value(IDCANCEL)), &QPushButton::clicked, this, &QDialog::reject);
  WatchPlaceFields();
  DescribeControls();
}

void CMainDlg::DescribeControls() {
  // Names and descriptions are for screen readers only: no visible text of
  // the template changes.
  for (const FieldSpec& field : FieldTable()) {
    const FieldControl& c = kFieldControls[field.id];
    const FieldWords& words = kFieldWords[field.id];
    QWidget* control = m_items.value(c.control);
    control->setAccessibleName(QString::fromUtf8(words.name));
    control->setAccessibleDescription(QString::fromUtf8(words.holds) + Bounds(field));
    if (c.upDown != 0) UpDown(c.upDown)->SetFieldName(QString::fromUtf8(words.name));
  }
  for (const ControlWords& words : kControlWords) {
    QWidget* control = m_items.value(words.id);
    if (words.name != nullptr) control->setAccessibleName(QString::fromUtf8(words.name));
    control->setAccessibleDescription(QString::fromUtf8(words.does));
  }
  for (QLabel* label : m_pClient->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    for (const LabelBuddy& buddy : kLabelBuddies) {
      if (label->text() == QString::fromUtf8(buddy.text)) label->setBuddy(m_items.value(buddy.control));
    }
  }
  // The list is no tab stop (the tab order is the template's): Alt+R takes
  // the keyboard there, as the underlined letter of a label would.
  auto* toResults = new QAction(this);
  toResults->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
  toResults->setShortcutContext(Qt::WindowShortcut);
  addAction(toResults);
  connect(toResults, &QAction::triggered, this, [this] {
    m_pList->setFocus(Qt::ShortcutFocusReason);
    if (m_pList->currentRow() < 0 && m_pList->count() > 0) m_pList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  });
}

void CMainDlg::BindFields() {
  // Every edit is checked when it is left; a press on Calculate is watched for
  // a check that its focus change refused.
  for (const FieldSpec& field : FieldTable()) {
    if (field.kind == FieldKind::kSwitch) continue;
    QWidget* edit = m_items.value(kFieldControls[field.id].control);
    m_editFields.insert(edit, field.id);
    edit->installEventFilter(this);
  }
  m_pCalculate = m_items.value(IDC_CALCULATE);
  m_pCalculate->installEventFilter(this);
}

void CMainDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (m_pList == nullptr || m_templateSize.isEmpty()) return;
  // Only the results list grows, to the right and down; "Exit", which sits
  // beside the list's lower right end, keeps its place there. Every other
  // control keeps the place the template gives it.
  const int dx = std::max(0, width() - m_templateSize.width());
  const int dy = std::max(0, height() - m_templateSize.height());
  m_pMenuBar->setGeometry(0, 0, width(), m_pMenuBar->height());
  m_pClient->resize(width(), height() - m_pMenuBar->height());
  m_pList->setGeometry(m_listRect.adjusted(0, 0, dx, dy));
  m_items.value(IDCANCEL)->setGeometry(m_exitRect.translated(dx, dy));
  PlaceClockLine();
}

void CMainDlg::PlaceClockLine() {
  // From the list's left edge to the right end of "Exit", under both.
  const QRect list = m_pList->geometry().translated(m_pClient->pos());
  const QRect exit = m_items.value(IDCANCEL)->geometry().translated(m_pClient->pos());
  const int top = std::max(list.bottom(), exit.bottom()) + 1 + m_units.grid;
  m_pClockLine->setGeometry(list.left(), top, exit.right() - list.left() + 1, std::max(0, height() - top));
}

QLineEdit* CMainDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(m_items.value(id)); }

int CMainDlg::DoModal() {
  OnInitDialog();
  return RunModal(*this);
}

bool CMainDlg::OnInitDialog() {
  m_bEnding = false;
  // A Linux window manager keeps its window menu to itself, so there is no
  // system menu to add the About entry to; About is on the Help menu.
  setWindowIcon(SunIcon());

  for (const UpDownTemplate& upDown : MainDialogUpDowns()) {
    CUpDownCtrl* control = m_upDowns.value(upDown.id);
    control->SetBuddy(Edit(upDown.buddyId));
    control->SetRange(upDown.lower, upDown.upper);
  }

  SetCurrentDateTime();
  // The box is still clear: the field gets the computer's standard-time zone.
  UpDown(IDC_ZONE_SPIN)->SetPos(-ComputeSystemTimeZone().withSummerTime);
  InputFields first;
  for (const FieldSpec& field : FieldTable()) {
    if (field.start != FieldStart::kFixed) continue;
    switch (field.kind) {
      case FieldKind::kInteger:
        first.*field.integer = static_cast<int>(field.first);
        break;
      case FieldKind::kReal:
        first.*field.text = RealText(field.first).toStdString();
        break;
      case FieldKind::kSwitch:
        first.*field.flag = field.first != 0.0;
        break;
    }
    ShowField(field, first);
  }

  LoadSettings();
  RestorePlace();
  ShowClockLine();

  Edit(IDC_YEAR)->setFocus(Qt::OtherFocusReason);
  return true;
}

void CMainDlg::SetCurrentDateTime() {
  const QDateTime now = m_clock();
  const QDate date = now.date();
  const QTime time = now.time();
  UpDown(IDC_YEAR_SPIN)->SetPos(date.year());
  UpDown(IDC_MONTH_SPIN)->SetPos(date.month());
  UpDown(IDC_DAY_SPIN)->SetPos(date.day());
  UpDown(IDC_HOUR_SPIN)->SetPos(time.hour());
  UpDown(IDC_MINUTE_SPIN)->SetPos(time.minute());
  UpDown(IDC_SECOND_SPIN)->SetPos(time.second());
}

InputFields CMainDlg::CurrentFields() { return Fields(true); }

InputFields CMainDlg::Fields(bool take) {
  InputFields f;
  for (const FieldSpec& field : FieldTable()) {
    const FieldControl& c = kFieldControls[field.id];
    switch (field.kind) {
      case FieldKind::kInteger:
        f.*field.integer = take ? UpDown(c.upDown)->GetPos() : UpDown(c.upDown)->PeekPos();
        break;
      case FieldKind::kReal:
        f.*field.text = Edit(c.control)->text().toStdString();
        break;
      case FieldKind::kSwitch:
        f.*field.flag = m_pDaylight->isChecked();
        break;
    }
  }
  return f;
}

void CMainDlg::ShowField(const FieldSpec& field, const InputFields& fields) {
  const FieldControl& c = kFieldControls[field.id];
  switch (field.kind) {
    case FieldKind::kInteger:
      UpDown(c.upDown)->SetPos(fields.*field.integer);
      break;
    case FieldKind::kReal:
      Edit(c.control)->setText(QString::fromStdString(fields.*field.text));
      break;
    case FieldKind::kSwitch:
      m_pDaylight->setChecked(fields.*field.flag);
      break;
  }
}

ZoneCorrections CMainDlg::ComputeSystemTimeZone() {
  return ComputeSystemZoneCorrection(m_zone, UpDown(IDC_YEAR_SPIN)->GetPos(), UpDown(IDC_MONTH_SPIN)->GetPos(),
                                     UpDown(IDC_DAY_SPIN)->GetPos(), m_pDaylight->isChecked());
}

void CMainDlg::OnComputerTime() {
  // The zone for the date shown now, before the clock replaces it.
  UpDown(IDC_ZONE_SPIN)->SetPos(-ComputeSystemTimeZone().standard);
  SetCurrentDateTime();
}

bool CMainDlg::OnKillFocusTimeZone() { return CheckField(kFieldZone); }

CClockChoice CMainDlg::ClockInUse() { return ClockFor(CurrentFields()); }

CClockChoice CMainDlg::ClockFor(const InputFields& fields) const {
  if (!m_strPlaceZone.empty()) {
    try {
      // A zone that keeps no summer time that year is its own clock either way.
      const std::optional<ZoneFacts> facts = FactsOfZone(m_strPlaceZone, fields.year);
      const bool standardAllYear = !fields.daylightSaving && facts && facts->summerTime;
      return standardAllYear ? CClockChoice::StandardTimeOf(m_strPlaceZone, fields.year)
                             : CClockChoice::Named(m_strPlaceZone);
    } catch (const std::runtime_error&) {
      // The zone's file went away since the pick: the program's own clock.
    }
  }
  return ProgramClockOf(fields);
}

CalculationInputs CMainDlg::CurrentInputs() {
  const InputFields fields = CurrentFields();
  return InputsOf(fields, ClockFor(fields));
}

template <typename... Args>
void CMainDlg::Message(int id, Args... args) {
  CBusy busy(*this);
  m_pMessages->Show(id, FormatMessageText(id, args...));
}

bool CMainDlg::CheckField(FieldId id) {
  const FieldSpec& field = Field(id);
  switch (field.kind) {
    case FieldKind::kInteger:
      return id == kFieldDay ? OnKillFocusDay() : CheckIntegerField(field);
    case FieldKind::kReal:
      return CheckRealField(field);
    case FieldKind::kSwitch:
      break;
  }
  return true;
}

bool CMainDlg::CheckIntegerField(const FieldSpec& field) {
  QLineEdit* edit = Edit(kFieldControls[field.id].control);
  CUpDownCtrl* upDown = UpDown(kFieldControls[field.id].upDown);
  const std::optional<long> value = ParseIntegerText(edit->text().toStdString());
  if (value && InFieldBounds(field, static_cast<double>(*value))) {
    if (edit->text() != QString::number(*value)) upDown->SetPos(*value);
    return true;
  }
  const int lower = static_cast<int>(field.lower);
  const int upper = static_cast<int>(field.upper);
  const long back = !value ? upDown->GetPos() : (*value < lower ? lower : upper);
  Message(field.message, lower, upper);
  upDown->SetPos(back);
  return false;
}

bool CMainDlg::CheckRealField(const FieldSpec& field) {
  QLineEdit* edit = Edit(kFieldControls[field.id].control);
  const std::optional<double> value = ParseRealText(edit->text().toStdString());
  if (value && InFieldBounds(field, *value)) return true;
  Message(field.message, field.lower, field.upper);
  edit->setText(RealText(field.first));
  return false;
}

bool CMainDlg::OnKillFocusDay() {
  // The bounds are 1 and the length of the month shown.
  const int limit = DaysInMonth(UpDown(IDC_YEAR_SPIN)->GetPos(), UpDown(IDC_MONTH_SPIN)->GetPos());
  QLineEdit* edit = Edit(IDC_DAY);
  CUpDownCtrl* upDown = UpDown(IDC_DAY_SPIN);
  const std::optional<long> value = ParseIntegerText(edit->text().toStdString());
  if (value && *value >= 1 && *value <= limit) {
    if (edit->text() != QString::number(*value)) upDown->SetPos(*value);
    return true;
  }
  const long back = !value ? std::min<long>(upDown->GetPos(), limit) : (*value < 1 ? 1 : limit);
  Message(IDS_DAY, 1, limit);
  upDown->SetPos(back);
  return false;
}

void CMainDlg::OnMinimalHorizonAngle() {
  // The angle depends on the air and the observer's height: their fields are
  // checked first, in tab order, as Calculate checks them.
  {
    CBusy busy(*this);
    for (const FieldSpec& field : FieldTable()) {
      if (field.kind == FieldKind::kReal && !CheckField(field.id)) return;
    }
  }
  // What is written passes Calculate's own check of the horizon. No elevation
  // has a ray only for values the field checks refuse; the marker is never
  // written into the fields as an angle.
  const std::optional<HorizonParts> lowest = LowestAcceptedHorizon(ObservationOf(CurrentFields()));
  if (!lowest) return;
  const HorizonParts& parts = *lowest;
  UpDown(IDC_HORIZON_DEGREES_SPIN)->SetPos(parts.degrees);
  UpDown(IDC_HORIZON_MINUTES_SPIN)->SetPos(parts.minutes);
  UpDown(IDC_HORIZON_SECONDS_SPIN)->SetPos(parts.seconds);
}

void CMainDlg::OnCalculate() {
  if (m_nBusy != 0) return;
  CBusy busy(*this);
  // Every field is checked in tab order, exactly as if it had been left (a
  // value may have come in without the focus ever leaving its field: Enter,
  // text dropped onto it); the first refusal stops the calculation.
  for (const FieldSpec& field : FieldTable()) {
    if (!CheckField(field.id)) return;
  }
  if (!IsLatitudeWithinPoles(UpDown(IDC_LATITUDE_DEGREES_SPIN)->GetPos(), UpDown(IDC_LATITUDE_MINUTES_SPIN)->GetPos(),
                             UpDown(IDC_LATITUDE_SECONDS_SPIN)->GetPos())) {
    Message(IDS_LATITUDE_BEYOND_POLES, -90, 90);
    return;
  }

  // The controls as one value, on the clock in use; its checks, then the
  // calculation and its report.
  const CalculationInputs inputs = CurrentInputs();
  if (const std::optional<Refusal> refusal = CheckInputs(inputs)) {
    CBusy shown(*this);
    m_pMessages->Show(refusal->message, refusal->text);
    return;
  }
  CListBoxResults list(m_pList);
  m_lastCalculation = Calculate(inputs, list);
  m_lastInputs = inputs;
  ShowClockLine();
  if (m_pDayYear != nullptr) m_pDayYear->Follow(inputs);
  if (isMinimized()) showNormal();
  SaveSettings();
}

void CMainDlg::LoadSettings() {
  const SettingsReadResult file = ReadSettingsFile(m_strSettingsPath);
  if (!file.opened) {
    Message(IDS_SETTINGS_NOT_OPENED);
    return;
  }
  const InputFields fields = FieldsFromSettings(file.values);
  for (const FieldSpec& field : FieldTable()) {
    if (file.accepted[field.group]) ShowField(field, fields);
  }
  if (!file.AllAccepted()) Message(IDS_SETTINGS_NOT_ALL_READ);
}

void CMainDlg::SaveSettings() {
  const SettingsValues values = SettingsFromFields(CurrentFields());
  if (!WriteSettingsFile(m_strSettingsPath, FormatSettings(values))) Message(IDS_SETTINGS_NOT_WRITTEN);
}

void CMainDlg::OnAbout() {
  CBusy busy(*this);
  CAboutDlg about(this);
  about.DoModal();
}

void CMainDlg::OnSysCommand(unsigned command) {
  // The window manager carries out its own commands (move, minimise, close).
  if ((command & 0xFFF0u) == static_cast<unsigned>(IDM_ABOUTBOX)) OnAbout();
}

void CMainDlg::OpenHelpFile(const char* fileName, int missingMessage) {
  const QStringList folders = HelpFolders();
  const QString path = FindHelpFile(QString::fromLatin1(fileName), folders);
  if (path.isEmpty()) {
    Message(missingMessage, folders.value(0).toUtf8().constData(), folders.value(1).toUtf8().constData());
    return;
  }
  m_helpViewer(path);
}

void CMainDlg::OnUserGuide() { OpenHelpFile(kUsersGuideFile, IDS_GUIDE_MISSING); }

void CMainDlg::OnShowCities() { OpenHelpFile(kCitiesFile, IDS_CITIES_MISSING); }

void CMainDlg::OnPlace() {
  if (m_nBusy != 0) return;
  CBusy busy(*this);
  CPlaceWindow window(UpDown(IDC_YEAR_SPIN)->GetPos(), this);
  if (RunModal(window) != QDialog::Accepted || !window.Pick()) return;
  ApplyPlace(*window.Pick());
}

void CMainDlg::OnDayYear() {
  if (m_pDayYear == nullptr) {
    m_pDayYear = new CDayYearWindow(this);
    // The window's "Today" is the dialog's clock, whichever it is then.
    m_pDayYear->SetClock([this] { return m_clock(); });
    m_pDayYear->addAction(m_pUserGuide);
    // The inputs of the last Calculate, else the fields as they stand where
    // Calculate would take them.
    if (m_lastInputs) {
      m_pDayYear->Follow(*m_lastInputs);
    } else {
      const CalculationInputs inputs = CurrentInputs();
      if (!CheckInputs(inputs)) m_pDayYear->Follow(inputs);
    }
    PlaceBeside(m_pDayYear);
  }
  m_pDayYear->show();
  m_pDayYear->raise();
  m_pDayYear->activateWindow();
}

void CMainDlg::PlaceBeside(QWidget* window) const {
  // On the side of the dialog with more room, its top level with the
  // dialog's; narrowed to that room where its layout allows. Where even that
  // is too little, as much of the dialog as possible stays in sight.
  const QRect room = WindowRoom(window);
  const QRect dialog = frameGeometry();
  if (room.isEmpty()) {
    window->move(dialog.topRight() + QPoint(1, 0));
    return;
  }
  const int frame = window->frameGeometry().width() - window->width();
  const int right = room.right() - dialog.right();
  const int left = dialog.left() - room.left();
  const int beside = std::max(right, left) - frame;
  if (window->width() > beside && window->minimumSizeHint().width() <= beside) {
    window->resize(beside, window->height());
  }
  const int width = window->frameGeometry().width();
  const int x = right >= left ? dialog.right() + 1 : dialog.left() - width;
  MoveIntoRoom(window, QPoint(x, dialog.top()));
}

namespace {

// How far (degrees of latitude or of longitude) coordinates may move from a
// picked place while its clock stays the one in use: some 50 km.
constexpr double kPlaceReach = 0.5;

// Whether coordinates (degrees) lie within that reach of a place, across the
// date line too.
bool NearPlace(double latitude, double longitude, double placeLatitude, double placeLongitude) {
  return std::fabs(latitude - placeLatitude) <= kPlaceReach &&
         std::fabs(std::remainder(longitude - placeLongitude, 360.0)) <= kPlaceReach;
}

}  // namespace

void CMainDlg::ApplyPlace(const PlacePick& pick) {
  const places::PlaceFill fill = places::FillFor(pick.latitude, pick.longitude, pick.isPlace ? pick.zone : "",
                                                 pick.name, UpDown(IDC_YEAR_SPIN)->GetPos());
  m_bFillingPlace = true;
  UpDown(IDC_LATITUDE_DEGREES_SPIN)->SetPos(fill.latitude.degrees);
  UpDown(IDC_LATITUDE_MINUTES_SPIN)->SetPos(fill.latitude.minutes);
  UpDown(IDC_LATITUDE_SECONDS_SPIN)->SetPos(fill.latitude.seconds);
  UpDown(IDC_LONGITUDE_DEGREES_SPIN)->SetPos(fill.longitude.degrees);
  UpDown(IDC_LONGITUDE_MINUTES_SPIN)->SetPos(fill.longitude.minutes);
  UpDown(IDC_LONGITUDE_SECONDS_SPIN)->SetPos(fill.longitude.seconds);
  m_bFillingPlace = false;
  if (pick.isPlace) {
    m_strPlaceName = QString::fromStdString(pick.title);
    m_strLeftZone.clear();
    m_strPlaceZone.clear();
    if (fill.fillsZone && FindZone(pick.zone).rules) {
      m_bFillingPlace = true;
      UpDown(IDC_ZONE_SPIN)->SetPos(fill.gmtHours);
      m_pDaylight->setChecked(fill.summerTime);
      m_bFillingPlace = false;
      m_strPlaceZone = pick.zone;
      m_dPlaceLatitude = pick.latitude;
      m_dPlaceLongitude = pick.longitude;
      FollowZoneDate();
    }
  } else {
    // Bare coordinates: a place's clock stays only where they lie near it.
    m_strPlaceName.clear();
    if (!NearPlace(pick.latitude, pick.longitude, m_dPlaceLatitude, m_dPlaceLongitude)) {
      DropPlaceZone(
          QStringLiteral("the coordinates lie away from the place of %1").arg(QString::fromStdString(m_strPlaceZone)));
    }
  }
  ShowPlaceTitle();
  ShowClockLine();
  RememberPlace();
  // The old place's results do not belong to the new one.
  m_pList->clear();
  m_lastInputs.reset();
  m_lastCalculation.reset();
  // A place's zone is now used as its clock: the note on minutes beyond the
  // hour is needed only for bare coordinates, where it does not arise.
  const std::string& note =
      fill.zoneError.empty() ? (m_strPlaceZone.empty() ? fill.note : std::string()) : fill.zoneError;
  if (!note.empty()) {
    CBusy busy(*this);
    m_pMessages->Show(kPlaceNoteMessage, note);
  }
  // The Day and year window follows the pick where Calculate would take it;
  // a refusal is said here, where the pick was made.
  if (m_pDayYear != nullptr) {
    const CalculationInputs inputs = CurrentInputs();
    if (const std::optional<Refusal> refusal = CheckInputs(inputs)) {
      CBusy busy(*this);
      m_pMessages->Show(refusal->message, refusal->text);
    } else {
      m_pDayYear->Follow(inputs);
    }
  }
}

std::optional<int> CMainDlg::ZoneFieldHours() {
  if (m_strPlaceZone.empty()) return std::nullopt;
  const int year = UpDown(IDC_YEAR_SPIN)->PeekPos();
  if (year < 1900 || year > 2100) return std::nullopt;
  const std::optional<ZoneFacts> facts = FactsOfZone(m_strPlaceZone, year);
  if (!facts) return std::nullopt;
  // Across the date line as the longitude asks, as a pick fills them.
  const double longitude =
      DmsToRadians(UpDown(IDC_LONGITUDE_DEGREES_SPIN)->PeekPos(), UpDown(IDC_LONGITUDE_MINUTES_SPIN)->PeekPos(),
                   UpDown(IDC_LONGITUDE_SECONDS_SPIN)->PeekPos()) *
      kRadToDeg;
  return FieldHoursFor(facts->standardMinutes, longitude);
}

void CMainDlg::FollowZoneDate() {
  // The whole hours of the zone's standard time in the entered year, so that
  // the settings file keeps a GMT+ and a box that give the zone's clock back.
  const std::optional<int> hours = ZoneFieldHours();
  if (!hours) return;
  const bool filling = m_bFillingPlace;
  m_bFillingPlace = true;
  UpDown(IDC_ZONE_SPIN)->SetPos(*hours);
  m_bFillingPlace = filling;
}

void CMainDlg::DropPlaceZone(const QString& why) {
  if (m_bFillingPlace || m_strPlaceZone.empty()) return;
  m_strLeftZone = why;
  m_strPlaceZone.clear();
  ShowPlaceTitle();
}

void CMainDlg::ShowPlaceTitle() {
  // "Tarvek - Helsinki, Finland (Europe/Helsinki)"; a place's clock left by
  // hand says so; without a place, the template's caption.
  QString title = m_strPlaceName;
  if (!m_strPlaceZone.empty()) {
    const QString zone = QString::fromStdString(m_strPlaceZone);
    title = title.isEmpty() ? zone : title + QStringLiteral(" (") + zone + QLatin1Char(')');
  } else if (!m_strLeftZone.isEmpty() && !title.isEmpty()) {
    title += QStringLiteral(" (not its clock)");
  }
  setWindowTitle(title.isEmpty() ? QString::fromUtf8(MainDialogTemplate().caption)
                                 : QStringLiteral("Tarvek - ") + title);
}

void CMainDlg::ShowClockLine() {
  if (m_pClockLine == nullptr) return;
  // The fields as they stand, each field's own check and fallback left to
  // when it is left.
  const InputFields fields = Fields(false);
  const CalculationInputs inputs = InputsOf(fields, ClockFor(fields));
  QString text = QStringLiteral("Clock: ") + QString::fromStdString(inputs.clock.Describe(inputs.moment.universal));
  if (!m_strLeftZone.isEmpty()) text += QStringLiteral(" (") + m_strLeftZone + QLatin1Char(')');
  const std::string gap = ClockReadingNote(inputs);
  if (!gap.empty()) text += QStringLiteral(". ") + QString::fromStdString(gap);
  if (inputs.moment.reading == ClockReading::kDateSkipped) {
    text += QStringLiteral(". The clock skips this date.");
  }
  m_pClockLine->setText(text);
  m_pClockLine->setAccessibleDescription(text);
}

void CMainDlg::WatchPlaceFields() {
  // The place's name stays in the title until its latitude or longitude is
  // changed by hand (typed, or stepped with the arrows); its clock stays while
  // they lie near the place.
  for (int id : {IDC_LATITUDE_DEGREES, IDC_LATITUDE_MINUTES, IDC_LATITUDE_SECONDS, IDC_LONGITUDE_DEGREES,
                 IDC_LONGITUDE_MINUTES, IDC_LONGITUDE_SECONDS}) {
    connect(Edit(id), &QLineEdit::textChanged, this, [this] {
      if (m_bFillingPlace) return;
      if (!m_strPlaceName.isEmpty()) {
        m_strPlaceName.clear();
        ShowPlaceTitle();
      }
      if (!m_strPlaceZone.empty()) {
        const double latitude =
            DmsToRadians(UpDown(IDC_LATITUDE_DEGREES_SPIN)->PeekPos(), UpDown(IDC_LATITUDE_MINUTES_SPIN)->PeekPos(),
                         UpDown(IDC_LATITUDE_SECONDS_SPIN)->PeekPos()) *
            kRadToDeg;
        const double longitude =
            DmsToRadians(UpDown(IDC_LONGITUDE_DEGREES_SPIN)->PeekPos(), UpDown(IDC_LONGITUDE_MINUTES_SPIN)->PeekPos(),
                         UpDown(IDC_LONGITUDE_SECONDS_SPIN)->PeekPos()) *
            kRadToDeg;
        if (!NearPlace(latitude, longitude, m_dPlaceLatitude, m_dPlaceLongitude)) {
          DropPlaceZone(QStringLiteral("the coordinates lie away from the place of %1")
                            .arg(QString::fromStdString(m_strPlaceZone)));
        }
      }
      ShowClockLine();
    });
  }
  // A GMT+ typed by hand that is not the zone's standard time leaves the
  // zone; the box only says whether the zone's summer time is followed.
  connect(Edit(IDC_ZONE), &QLineEdit::textChanged, this, [this] {
    if (!m_bFillingPlace && !m_strPlaceZone.empty()) {
      const std::optional<int> hours = ZoneFieldHours();
      if (hours && UpDown(IDC_ZONE_SPIN)->PeekPos() != *hours) {
        DropPlaceZone(
            QStringLiteral("GMT+ typed by hand: not the clock of %1").arg(QString::fromStdString(m_strPlaceZone)));
      }
    }
    ShowClockLine();
  });
  connect(m_pDaylight, &QCheckBox::toggled, this, [this] { ShowClockLine(); });
  for (int id : {IDC_YEAR, IDC_MONTH, IDC_DAY, IDC_HOUR, IDC_MINUTE, IDC_SECOND}) {
    connect(Edit(id), &QLineEdit::textChanged, this, [this, id] {
      if (!m_bFillingPlace && id == IDC_YEAR) FollowZoneDate();
      ShowClockLine();
    });
  }
}

void CMainDlg::done(int result) {
  // Closing checks no field and saves nothing.
  m_bEnding = true;
  QDialog::done(result);
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && m_editFields.contains(watched)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool leftForAnotherControl =
        reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
    if (leftForAnotherControl && m_nBusy == 0 && !m_bEnding && isVisible()) {
      // The focus has already passed to the control the user turned to.
      QWidget* taker = QApplication::focusWidget();
      if (!LeaveField(m_editFields.value(watched)) && reason == Qt::MouseFocusReason) {
        // The press that moved the focus is delivered right after this
        // returns; it must not act on the value the user never chose.
        m_pRefusedPressTarget = taker;
        QTimer::singleShot(0, this, [this] { m_pRefusedPressTarget = nullptr; });
      }
    }
  }
  if (watched == m_pCalculate &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const bool refused = m_pRefusedPressTarget == watched;
    m_pRefusedPressTarget = nullptr;
    if (refused) return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool CMainDlg::LeaveField(FieldId id) {
  CBusy busy(*this);
  return id == kFieldZone ? OnKillFocusTimeZone() : CheckField(id);
}

namespace {

// The user's configuration: $XDG_CONFIG_HOME/tarvek/tarvek.conf (most often
// ~/.config/tarvek/tarvek.conf), the group "place".
QSettings PlaceSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tarvek"), QStringLiteral("tarvek"));
}

const QString kPlaceGroup = QStringLiteral("place");

// Latitude and longitude as the fields hold them: "60 10 10 24 56 7".
QString PlaceFieldsText(CMainDlg& dialog) {
  QStringList parts;
  for (int id : {IDC_LATITUDE_DEGREES_SPIN, IDC_LATITUDE_MINUTES_SPIN, IDC_LATITUDE_SECONDS_SPIN,
                 IDC_LONGITUDE_DEGREES_SPIN, IDC_LONGITUDE_MINUTES_SPIN, IDC_LONGITUDE_SECONDS_SPIN}) {
    parts << QString::number(dialog.UpDown(id)->GetPos());
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace

QString CMainDlg::RememberedPlaceFile() { return PlaceSettings().fileName(); }

void CMainDlg::ForgetRememberedPlace() {
  QSettings settings = PlaceSettings();
  settings.remove(kPlaceGroup);
}

void CMainDlg::RememberPlace() {
  QSettings settings = PlaceSettings();
  if (m_strPlaceName.isEmpty()) {
    settings.remove(kPlaceGroup);
    return;
  }
  settings.beginGroup(kPlaceGroup);
  settings.setValue(QStringLiteral("name"), m_strPlaceName);
  settings.setValue(QStringLiteral("zone"), QString::fromStdString(m_strPlaceZone));
  settings.setValue(QStringLiteral("coordinates"), PlaceFieldsText(*this));
  settings.endGroup();
}

void CMainDlg::RestorePlace() {
  // The configuration file is the user's: read only where it is a regular
  // file of a plausible size, never waited on.
  const QString file = RememberedPlaceFile();
  if (QFileInfo::exists(file)) {
    const FileReadResult read = ReadUserFile(QFile::encodeName(file).toStdString(), kMaxConfigurationBytes);
    if (!read.ok) {
      CBusy busy(*this);
      m_pMessages->Show(kPlaceNoteMessage, "The remembered place is not read from " +
                                               QFile::encodeName(file).toStdString() + ": " + read.reason + ".");
      return;
    }
  }
  QSettings settings = PlaceSettings();
  settings.beginGroup(kPlaceGroup);
  const QString name = settings.value(QStringLiteral("name")).toString();
  const std::string zone = settings.value(QStringLiteral("zone")).toString().toStdString();
  const QString coordinates = settings.value(QStringLiteral("coordinates")).toString();
  // Only for the place the fields still hold.
  if (name.isEmpty() || coordinates != PlaceFieldsText(*this)) return;
  m_strPlaceName = name;
  m_strLeftZone.clear();
  const double latitude =
      DmsToRadians(UpDown(IDC_LATITUDE_DEGREES_SPIN)->GetPos(), UpDown(IDC_LATITUDE_MINUTES_SPIN)->GetPos(),
                   UpDown(IDC_LATITUDE_SECONDS_SPIN)->GetPos()) *
      kRadToDeg;
  const double longitude =
      DmsToRadians(UpDown(IDC_LONGITUDE_DEGREES_SPIN)->GetPos(), UpDown(IDC_LONGITUDE_MINUTES_SPIN)->GetPos(),
                   UpDown(IDC_LONGITUDE_SECONDS_SPIN)->GetPos()) *
      kRadToDeg;
  if (!zone.empty() && FindZone(zone).rules) {
    // The zone is used only where it fits the coordinates: its standard time
    // within the hours Calculate accepts for the longitude. Else the
    // settings file's clock stays, and that is said.
    m_strPlaceZone = zone;
    const std::optional<int> hours = ZoneFieldHours();
    m_strPlaceZone.clear();
    const int suggested = static_cast<int>(std::trunc(longitude / 15.0));
    if (hours && std::abs(*hours - suggested) <= 4) {
      m_strPlaceZone = zone;
      m_dPlaceLatitude = latitude;
      m_dPlaceLongitude = longitude;
      FollowZoneDate();
    } else {
      CBusy busy(*this);
      m_pMessages->Show(kPlaceNoteMessage, "The remembered zone " + zone + " of " + name.toStdString() +
                                               " does not fit its coordinates: the settings file's GMT+ and "
                                               "summer-time box stay the clock.");
    }
  }
  ShowPlaceTitle();
}

}  // namespace tarvek
