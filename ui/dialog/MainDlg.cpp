#include "ui/dialog/MainDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>
#include <cstdio>

#include "astro/TimeZone.h"
#include "report/AngleText.h"
#include "report/Calculate.h"
#include "report/Inputs.h"
#include "report/SettingsFile.h"
#include "ui/dialog/AboutDlg.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/LicencesDlg.h"
#include "ui/dialog/SunIcon.h"
#include "ui/helpviewer/HelpViewer.h"

namespace tarvek {

namespace {

constexpr double kRadiansToDegrees = 57.29577950560105;

// The pressure field's first text and the text it gets back after a refused
// value: the standard pressure at sea level.
constexpr double kStandardPressureKPa = 101.2928;

constexpr const char* kUsersGuideFile = "TarvekHelp.chm";
constexpr const char* kCitiesFile = "LatLonGMT.chm";

struct IntegerFieldRow {
  int edit, upDown, message, lower, upper;
};

// The integer fields' checks: the bounds are those of their up-downs.
constexpr IntegerFieldRow kIntegerFields[] = {
    {IDC_YEAR, IDC_YEAR_SPIN, IDS_YEAR, 1900, 2100},
    {IDC_MONTH, IDC_MONTH_SPIN, IDS_MONTH, 1, 12},
    {IDC_HOUR, IDC_HOUR_SPIN, IDS_HOUR, 0, 23},
    {IDC_MINUTE, IDC_MINUTE_SPIN, IDS_MINUTE, 0, 59},
    {IDC_SECOND, IDC_SECOND_SPIN, IDS_SECOND, 0, 59},
    {IDC_LATITUDE_DEGREES, IDC_LATITUDE_DEGREES_SPIN, IDS_LATITUDE_DEGREES, -90, 90},
    {IDC_LATITUDE_MINUTES, IDC_LATITUDE_MINUTES_SPIN, IDS_LATITUDE_MINUTES, -59, 59},
    {IDC_LATITUDE_SECONDS, IDC_LATITUDE_SECONDS_SPIN, IDS_LATITUDE_SECONDS, -59, 59},
    {IDC_LONGITUDE_DEGREES, IDC_LONGITUDE_DEGREES_SPIN, IDS_LONGITUDE_DEGREES, -180, 180},
    {IDC_LONGITUDE_MINUTES, IDC_LONGITUDE_MINUTES_SPIN, IDS_LONGITUDE_MINUTES, -59, 59},
    {IDC_LONGITUDE_SECONDS, IDC_LONGITUDE_SECONDS_SPIN, IDS_LONGITUDE_SECONDS, -59, 59},
    {IDC_HORIZON_DEGREES, IDC_HORIZON_DEGREES_SPIN, IDS_HORIZON_DEGREES, -60, 60},
    {IDC_HORIZON_MINUTES, IDC_HORIZON_MINUTES_SPIN, IDS_HORIZON_MINUTES, -59, 59},
    {IDC_HORIZON_SECONDS, IDC_HORIZON_SECONDS_SPIN, IDS_HORIZON_SECONDS, -59, 59},
    {IDC_TWILIGHT, IDC_TWILIGHT_SPIN, IDS_TWILIGHT_LIMIT, -18, 0},
};

struct RealFieldRow {
  int edit, message;
  double lower, upper, reset;
};

// The real fields' checks; a refused value is replaced by a fixed text, not by
// the nearer bound.
constexpr RealFieldRow kRealFields[] = {
    {IDC_REFERENCE_HEIGHT, IDS_HEIGHT, 0.0, 35000.0, 0.0},
    {IDC_HEIGHT, IDS_HEIGHT, 0.0, 35000.0, 0.0},
    {IDC_PRESSURE, IDS_PRESSURE, 10.0, 110.0, kStandardPressureKPa},
    {IDC_TEMPERATURE, IDS_TEMPERATURE, -60.0, 60.0, 0.0},
};

QString RealText(double value) { return QString::asprintf("%0.2lf", value); }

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
      m_clock([] { return QDateTime::currentDateTime(); }),
      m_helpViewer([](const QString& fileName) { ShowHelpWindow(fileName); }),
      m_strSettingsPath(kSettingsFileName) {
  m_pMessages = m_pMessageBox.get();
  m_dHorizonAngle = 0.0;
  setWindowTitle(QString::fromUtf8(MainDialogTemplate().caption));
  setWindowIcon(SunIcon());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  m_units = BaseUnitsOf(font());
  BuildMenu();
  BuildControls();
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::SetMessageSink(IMessageSink* sink) { m_pMessages = sink != nullptr ? sink : m_pMessageBox.get(); }

void CMainDlg::SetClock(Clock clock) { m_clock = std::move(clock); }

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
  connect(m_pUserGuide, &QAction::triggered, this, &CMainDlg::OnUserGuide);
  connect(m_pAbout, &QAction::triggered, this, &CMainDlg::OnAbout);
  connect(licences, &QAction::triggered, this, [] { CLicencesDlg::Show(); });
}

void CMainDlg::BuildControls() {
  const DialogTemplate& dialog = MainDialogTemplate();
  const int menuHeight = m_pMenuBar->sizeHint().height();
  auto* client = new QWidget(this);
  client->setGeometry(0, menuHeight, MapDialogX(m_units, dialog.cx), MapDialogY(m_units, dialog.cy));
  m_pMenuBar->setGeometry(0, 0, client->width(), menuHeight);
  setFixedSize(client->width(), menuHeight + client->height());

  m_items = CreateDialogItems(dialog, client, m_units);
  m_pList = static_cast<QListWidget*>(m_items.value(IDC_RESULTS));
  m_pDaylight = static_cast<QCheckBox*>(m_items.value(IDC_DAYLIGHT_SAVING));
  for (const UpDownTemplate& upDown : MainDialogUpDowns()) {
    auto* control = new CUpDownCtrl(client);
    control->setObjectName(QStringLiteral("item%1").arg(upDown.id));
    control->hide();
    m_upDowns.insert(upDown.id, control);
    m_items.insert(upDown.id, control);
  }

  connect(static_cast<QPushButton*>(m_items.value(IDC_CALCULATE)), &QPushButton::clicked, this,
          &CMainDlg::OnCalculate);
  connect(static_cast<QPushButton*>(m_items.value(IDC_COMPUTER_TIME)), &QPushButton::clicked, this,
          &CMainDlg::OnComputerTime);
  connect(static_cast<QPushButton*>(m_items.value(IDC_SHOW_CITIES)), &QPushButton::clicked, this,
          &CMainDlg::OnShowCities);
  connect(static_cast<QPushButton*>(m_items.value(IDC_MINIMAL_HORIZON)), &QPushButton::clicked, this,
          &CMainDlg::OnMinimalHorizonAngle);
  connect(static_cast<QPushButton*>(m_items.value(IDCANCEL)), &QPushButton::clicked, this, &QDialog::reject);

  // What each field runs when it is left.
  for (const IntegerFieldRow& row : kIntegerFields) {
    m_checks.insert(row.edit, {[this, row] {
                      return CheckIntegerField(row.edit, row.upDown, row.message, row.lower, row.upper);
                    }});
  }
  for (const RealFieldRow& row : kRealFields) {
    m_checks.insert(row.edit,
                    {[this, row] { return CheckRealField(row.edit, row.message, row.lower, row.upper, row.reset); }});
  }
  m_checks.insert(IDC_DAY, {[this] { return OnKillFocusDay(); }});
  m_checks.insert(IDC_ZONE, {[this] {
                    OnKillFocusTimeZone();
                    return true;
                  }});
  for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
    QWidget* edit = m_items.value(it.key());
    m_editIds.insert(edit, it.key());
    edit->installEventFilter(this);
  }
}

QLineEdit* CMainDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(m_items.value(id)); }

double CMainDlg::ReadRealField(int editId) const { return tarvek::ReadRealField(Edit(editId)); }

long CMainDlg::ReadIntegerField(int editId) const { return tarvek::ReadIntegerField(Edit(editId)); }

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
  for (int id : {IDC_LATITUDE_DEGREES_SPIN, IDC_LATITUDE_MINUTES_SPIN, IDC_LATITUDE_SECONDS_SPIN,
                 IDC_LONGITUDE_DEGREES_SPIN, IDC_LONGITUDE_MINUTES_SPIN, IDC_LONGITUDE_SECONDS_SPIN,
                 IDC_HORIZON_DEGREES_SPIN, IDC_HORIZON_MINUTES_SPIN, IDC_HORIZON_SECONDS_SPIN}) {
    UpDown(id)->SetPos(0);
  }
  UpDown(IDC_TWILIGHT_SPIN)->SetPos(-10);

  // The box is still clear: the field gets the computer's standard-time zone.
  ComputeSystemTimeZone();
  UpDown(IDC_ZONE_SPIN)->SetPos(-m_nZoneCorrection);

  Edit(IDC_HEIGHT)->setText(RealText(0.0));
  Edit(IDC_REFERENCE_HEIGHT)->setText(RealText(0.0));
  // 0 degrees Celsius: the model atmosphere's own default of 273 K.
  Edit(IDC_TEMPERATURE)->setText(RealText(0.0));
  Edit(IDC_PRESSURE)->setText(RealText(kStandardPressureKPa));
  m_pDaylight->setChecked(true);

  LoadSettings();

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

void CMainDlg::ReadInputs() {
  InputFields f;
  f.year = UpDown(IDC_YEAR_SPIN)->GetPos();
  f.month = UpDown(IDC_MONTH_SPIN)->GetPos();
  f.day = UpDown(IDC_DAY_SPIN)->GetPos();
  f.hour = UpDown(IDC_HOUR_SPIN)->GetPos();
  f.minute = UpDown(IDC_MINUTE_SPIN)->GetPos();
  f.second = UpDown(IDC_SECOND_SPIN)->GetPos();
  f.zoneHoursEast = UpDown(IDC_ZONE_SPIN)->GetPos();
  f.latitudeDegrees = UpDown(IDC_LATITUDE_DEGREES_SPIN)->GetPos();
  f.latitudeMinutes = UpDown(IDC_LATITUDE_MINUTES_SPIN)->GetPos();
  f.latitudeSeconds = UpDown(IDC_LATITUDE_SECONDS_SPIN)->GetPos();
  f.longitudeDegrees = UpDown(IDC_LONGITUDE_DEGREES_SPIN)->GetPos();
  f.longitudeMinutes = UpDown(IDC_LONGITUDE_MINUTES_SPIN)->GetPos();
  f.longitudeSeconds = UpDown(IDC_LONGITUDE_SECONDS_SPIN)->GetPos();
  f.horizonDegrees = UpDown(IDC_HORIZON_DEGREES_SPIN)->GetPos();
  f.horizonMinutes = UpDown(IDC_HORIZON_MINUTES_SPIN)->GetPos();
  f.horizonSeconds = UpDown(IDC_HORIZON_SECONDS_SPIN)->GetPos();
  f.twilightDegrees = UpDown(IDC_TWILIGHT_SPIN)->GetPos();
  f.heightText = Edit(IDC_HEIGHT)->text().toStdString();
  f.referenceHeightText = Edit(IDC_REFERENCE_HEIGHT)->text().toStdString();
  f.temperatureText = Edit(IDC_TEMPERATURE)->text().toStdString();
  f.pressureText = Edit(IDC_PRESSURE)->text().toStdString();
  f.daylightSaving = m_pDaylight->isChecked();
  tarvek::ReadInputs(*this, f);
}

void CMainDlg::ComputeSystemTimeZone() {
  const ZoneCorrections zc =
      ComputeSystemZoneCorrection(UpDown(IDC_YEAR_SPIN)->GetPos(), UpDown(IDC_MONTH_SPIN)->GetPos(),
                                  UpDown(IDC_DAY_SPIN)->GetPos(), m_pDaylight->isChecked());
  m_nZoneCorrection = zc.withSummerTime;
  m_nStdZoneCorrection = zc.standard;
}

void CMainDlg::OnComputerTime() {
  // The zone for the date shown now, before the clock replaces it.
  ComputeSystemTimeZone();
  UpDown(IDC_ZONE_SPIN)->SetPos(-m_nStdZoneCorrection);
  SetCurrentDateTime();
}

void CMainDlg::OnKillFocusTimeZone() { ReadInputs(); }

template <typename... Args>
void CMainDlg::Message(int id, Args... args) {
  CBusy busy(*this);
  m_pMessages->Show(id, FormatMessageText(id, args...));
}

bool CMainDlg::CheckIntegerField(int editId, int upDownId, int messageId, int lower, int upper) {
  // Compared as a real: a huge or unreadable number is simply out of range.
  const double value = std::trunc(ReadRealField(editId));
  if (value >= lower && value <= upper) return true;
  Message(messageId, lower, upper);
  UpDown(upDownId)->SetPos(value < lower ? lower : upper);
  return false;
}

bool CMainDlg::CheckRealField(int editId, int messageId, double lower, double upper, double resetValue) {
  const double value = ReadRealField(editId);
  if (value >= lower && value <= upper) return true;
  Message(messageId, lower, upper);
  Edit(editId)->setText(RealText(resetValue));
  return false;
}

bool CMainDlg::OnKillFocusDay() {
  const int month = UpDown(IDC_MONTH_SPIN)->GetPos();
  const int year = UpDown(IDC_YEAR_SPIN)->GetPos();
  long day = ReadIntegerField(IDC_DAY);
  int limit = 0;
  if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31) {
    limit = 30;
  } else if (month == 2) {
    if (!IsLeapYear(year) && day > 28) limit = 28;
    if (IsLeapYear(year) && day > 29) limit = 29;
  }
  if (limit != 0) {
    Message(IDS_DAY, 1, limit);
    day = limit;
  }
  UpDown(IDC_DAY_SPIN)->SetPos(day);
  return limit == 0;
}

bool CMainDlg::CheckDate() {
  // The day check runs only when the day field is left; a month or year
  // changed afterwards can leave a day the month does not have.
  const int year = UpDown(IDC_YEAR_SPIN)->GetPos();
  const int month = UpDown(IDC_MONTH_SPIN)->GetPos();
  const int day = UpDown(IDC_DAY_SPIN)->GetPos();
  const int limit = DaysInMonth(year, month);
  if (limit == 0 || day <= limit) return true;
  Message(IDS_DAY, 1, limit);
  UpDown(IDC_DAY_SPIN)->SetPos(limit);
  return false;
}

CMainDlg::HorizonParts CMainDlg::SplitHorizonAngle(double a) {
  if (a == 0.0 || !std::isfinite(a)) return {0, 0, 0};
  const double sign = a / std::fabs(a);
  const double degrees = a * kRadiansToDegrees;
  return {DegreesOf(degrees), static_cast<int>(std::trunc(ArcMinutesOf(degrees) * sign)),
          static_cast<int>(std::trunc(ArcSecondsOf(degrees) * sign))};
}

void CMainDlg::OnMinimalHorizonAngle() {
  ReadInputs();
  const double a = m_refraction.MinimalApparentElevation();
  if (!std::isfinite(a)) return;
  const HorizonParts parts = SplitHorizonAngle(a);
  UpDown(IDC_HORIZON_DEGREES_SPIN)->SetPos(parts.degrees);
  UpDown(IDC_HORIZON_MINUTES_SPIN)->SetPos(parts.minutes);
  UpDown(IDC_HORIZON_SECONDS_SPIN)->SetPos(parts.seconds);
}

void CMainDlg::OnCalculate() {
  if (m_nBusy != 0) return;
  CBusy busy(*this);
  // Enter leaves the focus where it is: the field in hand is checked first,
  // exactly as if it had been left, and a refused value stops the calculation.
  if (QWidget* focus = focusWidget(); focus != nullptr && m_editIds.contains(focus)) {
    if (!m_checks.value(m_editIds.value(focus)).run()) return;
  }
  if (!CheckDate()) return;

  ReadInputs();
  CListBoxResults list(m_pList);
  if (!CheckAndShowResults(*this, list, *m_pMessages)) return;
  if (isMinimized()) showNormal();
  SaveSettings();
}

void CMainDlg::LoadSettings() {
  const SettingsReadResult file = ReadSettingsFile(m_strSettingsPath);
  if (!file.opened) {
    Message(IDS_SETTINGS_NOT_OPENED);
    return;
  }
  const SettingsValues& v = file.values;
  const auto& ok = file.accepted;
  auto setPositions = [this](std::initializer_list<std::pair<int, int>> positions) {
    for (const auto& [id, value] : positions) UpDown(id)->SetPos(value);
  };
  if (ok[kGroupDate]) setPositions({{IDC_YEAR_SPIN, v.year}, {IDC_MONTH_SPIN, v.month}, {IDC_DAY_SPIN, v.day}});
  if (ok[kGroupTime])
    setPositions({{IDC_HOUR_SPIN, v.hour}, {IDC_MINUTE_SPIN, v.minute}, {IDC_SECOND_SPIN, v.second}});
  if (ok[kGroupZone]) setPositions({{IDC_ZONE_SPIN, v.zoneHoursEast}});
  if (ok[kGroupLatitude])
    setPositions({{IDC_LATITUDE_DEGREES_SPIN, v.latitude[0]},
                  {IDC_LATITUDE_MINUTES_SPIN, v.latitude[1]},
                  {IDC_LATITUDE_SECONDS_SPIN, v.latitude[2]}});
  if (ok[kGroupLongitude])
    setPositions({{IDC_LONGITUDE_DEGREES_SPIN, v.longitude[0]},
                  {IDC_LONGITUDE_MINUTES_SPIN, v.longitude[1]},
                  {IDC_LONGITUDE_SECONDS_SPIN, v.longitude[2]}});
  if (ok[kGroupHorizon])
    setPositions({{IDC_HORIZON_DEGREES_SPIN, v.horizon[0]},
                  {IDC_HORIZON_MINUTES_SPIN, v.horizon[1]},
                  {IDC_HORIZON_SECONDS_SPIN, v.horizon[2]}});
  if (ok[kGroupHeight]) Edit(IDC_HEIGHT)->setText(QString::fromStdString(SettingsRealText(v.heightMetres)));
  if (ok[kGroupTwilight]) setPositions({{IDC_TWILIGHT_SPIN, v.twilightDegrees}});
  if (ok[kGroupReferenceHeight])
    Edit(IDC_REFERENCE_HEIGHT)->setText(QString::fromStdString(SettingsRealText(v.referenceHeightMetres)));
  if (ok[kGroupTemperature])
    Edit(IDC_TEMPERATURE)->setText(QString::fromStdString(SettingsRealText(v.temperatureCelsius)));
  if (ok[kGroupPressure]) Edit(IDC_PRESSURE)->setText(QString::fromStdString(SettingsRealText(v.pressureKPa)));
  if (ok[kGroupDaylightSaving]) m_pDaylight->setChecked(v.daylightSaving != 0);
  if (!file.AllAccepted()) Message(IDS_SETTINGS_NOT_ALL_READ);
}

void CMainDlg::SaveSettings() {
  SettingsValues v;
  v.year = UpDown(IDC_YEAR_SPIN)->GetPos();
  v.month = UpDown(IDC_MONTH_SPIN)->GetPos();
  v.day = UpDown(IDC_DAY_SPIN)->GetPos();
  v.hour = UpDown(IDC_HOUR_SPIN)->GetPos();
  v.minute = UpDown(IDC_MINUTE_SPIN)->GetPos();
  v.second = UpDown(IDC_SECOND_SPIN)->GetPos();
  v.zoneHoursEast = UpDown(IDC_ZONE_SPIN)->GetPos();
  v.latitude[0] = UpDown(IDC_LATITUDE_DEGREES_SPIN)->GetPos();
  v.latitude[1] = UpDown(IDC_LATITUDE_MINUTES_SPIN)->GetPos();
  v.latitude[2] = UpDown(IDC_LATITUDE_SECONDS_SPIN)->GetPos();
  v.longitude[0] = UpDown(IDC_LONGITUDE_DEGREES_SPIN)->GetPos();
  v.longitude[1] = UpDown(IDC_LONGITUDE_MINUTES_SPIN)->GetPos();
  v.longitude[2] = UpDown(IDC_LONGITUDE_SECONDS_SPIN)->GetPos();
  v.horizon[0] = UpDown(IDC_HORIZON_DEGREES_SPIN)->GetPos();
  v.horizon[1] = UpDown(IDC_HORIZON_MINUTES_SPIN)->GetPos();
  v.horizon[2] = UpDown(IDC_HORIZON_SECONDS_SPIN)->GetPos();
  v.heightMetres = ReadRealField(IDC_HEIGHT);
  v.twilightDegrees = UpDown(IDC_TWILIGHT_SPIN)->GetPos();
  v.referenceHeightMetres = ReadRealField(IDC_REFERENCE_HEIGHT);
  v.temperatureCelsius = ReadRealField(IDC_TEMPERATURE);
  v.pressureKPa = ReadRealField(IDC_PRESSURE);
  v.daylightSaving = m_pDaylight->isChecked() ? 1 : 0;
  if (!WriteSettingsFile(m_strSettingsPath, FormatSettings(v))) Message(IDS_SETTINGS_NOT_WRITTEN);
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

namespace {

// A help file is looked up by its bare name in the working folder; the test
// keeps no file open.
bool CanOpenForReading(const char* fileName) {
  std::FILE* file = std::fopen(fileName, "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

void CMainDlg::OnUserGuide() {
  if (!CanOpenForReading(kUsersGuideFile)) {
    Message(IDS_GUIDE_MISSING);
    return;
  }
  m_helpViewer(QString::fromLatin1(kUsersGuideFile));
}

void CMainDlg::OnShowCities() {
  if (!CanOpenForReading(kCitiesFile)) {
    Message(IDS_CITIES_MISSING);
    return;
  }
  m_helpViewer(QString::fromLatin1(kCitiesFile));
}

void CMainDlg::done(int result) {
  // Closing checks no field and saves nothing.
  m_bEnding = true;
  QDialog::done(result);
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && m_editIds.contains(watched)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool leftForAnotherControl = reason != Qt::ActiveWindowFocusReason &&
                                       reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
    if (leftForAnotherControl && m_nBusy == 0 && !m_bEnding && isVisible()) RunFieldCheck(m_editIds.value(watched));
  }
  return QDialog::eventFilter(watched, event);
}

bool CMainDlg::RunFieldCheck(int editId) {
  if (!m_checks.contains(editId)) return true;
  CBusy busy(*this);
  return m_checks.value(editId).run();
}

}  // namespace tarvek
