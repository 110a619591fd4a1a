/*
 * Gives the main dialog's controls the names and descriptions a screen reader speaks, ties the
 * template's labels to their controls and adds the Alt+R shortcut. The wording sits in three
 * constant tables, and DescribeControls applies them to the widgets it finds in m_items by control
 * id. Field rows are matched by position with the field table and kFieldControls, while the other
 * two tables carry ids of their own. It must run after the controls, the up-downs and the list
 * exist, which is why BuildControls calls it last.
 */
#include <QLabel>
#include <QListWidget>

#include "ui/dialog/FieldControls.h"
#include "ui/dialog/MainDlg.h"

namespace tarvek {

namespace {

// What a screen reader says of each field, in the fields' order: its name,
// and what it holds with its unit; the bounds are added from the field.
struct FieldWords {
  const char* name;
  // Ends without a full stop, because Bounds continues the sentence with "; from ...".
  const char* holds;
};
// Indexed by field.id, so a row out of order compiles but describes the wrong field. The twilight
// row's two adjacent literals join into one string.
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
  // Must be a key of m_items: the lookup's result is used without a null check.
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
  // Compared whole with the label's text, so spacing counts: the horizon's text has its spaces
  // before the commas, the latitude's after them. A text that matches no label is passed over
  // silently.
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

// The default number format drops trailing zeros, so integer bounds of 1.0 and 12.0 read "from 1
// to 12"; real bounds always show one decimal. A switch gets an empty string, leaving its
// description as written.
QString Bounds(const FieldSpec& field) {
  if (field.kind == FieldKind::kSwitch) return {};
  if (field.kind == FieldKind::kReal) {
    return QStringLiteral("; from %1 to %2").arg(field.lower, 0, 'f', 1).arg(field.upper, 0, 'f', 1);
  }
  return QStringLiteral("; a whole number from %1 to %2").arg(field.lower).arg(field.upper);
}

}  // namespace

// Meant to run once per dialog: a second run would add another Alt+R action, and Qt triggers
// neither of two actions whose shortcuts clash.
void CMainDlg::DescribeControls() {
  // Names and descriptions are for screen readers only: no visible text of
  // the template changes.
  for (const FieldSpec& field : FieldTable()) {
    const FieldControl& c = kFieldControls[field.id];
    const FieldWords& words = kFieldWords[field.id];
    QWidget* control = m_items.value(c.control);
    control->setAccessibleName(QString::fromUtf8(words.name));
    control->setAccessibleDescription(QString::fromUtf8(words.holds) + Bounds(field));
    // Zero marks a field without an up-down, such as the height or the daylight-saving box.
    if (c.upDown != 0) UpDown(c.upDown)->SetFieldName(QString::fromUtf8(words.name));
  }
  for (const ControlWords& words : kControlWords) {
    QWidget* control = m_items.value(words.id);
    if (words.name != nullptr) control->setAccessibleName(QString::fromUtf8(words.name));
    control->setAccessibleDescription(QString::fromUtf8(words.does));
  }
  // Only direct children of the client area are searched, so the clock line, a child of the dialog
  // itself, is not visited.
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
  // The shortcut works only once its action belongs to a widget.
  addAction(toResults);
  connect(toResults, &QAction::triggered, this, [this] {
    m_pList->setFocus(Qt::ShortcutFocusReason);
    // Gives the arrow keys a starting row when none is current. NoUpdate leaves the selection
    // alone, so Ctrl+C still copies just the lines the user selected; an empty list keeps no
    // current row.
    if (m_pList->currentRow() < 0 && m_pList->count() > 0) m_pList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  });
}

}  // namespace tarvek
