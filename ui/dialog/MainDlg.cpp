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
#include "ui/dialog/FieldControls.h"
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
constexpr const char* kCitiesFile = "LatLonGMT.chm";

QString RealText(double value) { return QString::asprintf("%0.2lf", value); }

}  // namespace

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

}  // namespace tarvek
