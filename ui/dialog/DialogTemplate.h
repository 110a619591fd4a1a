// Tarvek's dialog templates as data: every control with its id, kind, text and
// rectangle in dialog units, and a builder that creates the controls on a
// widget at the size that the dialog font gives the units.
#pragma once

#include <QFont>
#include <QMap>
#include <QWidget>

#include <vector>

#include "ui/dialog/DialogUnits.h"

namespace tarvek {

enum class ItemKind {
  Edit,        // right-aligned edit, tab stop
  DigitsEdit,  // the same, digits only
  PushButton,
  DefPushButton,  // the default button: Enter presses it
  CheckBox,       // automatic check box, text to the left of the box
  ListBox,        // unsorted, both scroll bars, not a tab stop
  Static,         // left-aligned text
  StaticRight,    // right-aligned text
  GroupBox,
  Icon,  // the program's icon
};

inline constexpr int IDC_STATIC = -1;

struct DialogItemTemplate {
  int id;
  ItemKind kind;
  const char* text;  // UTF-8
  int x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
  const char* caption;
  int cx, cy;  // dialog units
  // The controls; those that take the focus come in their tab order.
  std::vector<DialogItemTemplate> items;
};

// An up-down control of the main dialog with its edit and range, in the order
// in which the dialog binds them at start.
struct UpDownTemplate {
  int id;
  int buddyId;
  int lower, upper;
};

const DialogTemplate& MainDialogTemplate();   // template 102
const DialogTemplate& AboutDialogTemplate();  // template 100
const std::vector<UpDownTemplate>& MainDialogUpDowns();

// Ids of the main dialog's controls.
enum MainDialogId : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDC_SHOW_CITIES = 3,
  IDC_RESULTS = 1011,
  IDC_LATITUDE_DEGREES = 1014,
  IDC_LONGITUDE_DEGREES = 1015,
  IDC_HORIZON_MINUTES = 1016,
  IDC_HEIGHT = 1017,
  IDC_REFERENCE_HEIGHT = 1018,
  IDC_TEMPERATURE = 1019,
  IDC_PRESSURE = 1020,
  IDC_CALCULATE = 1021,
  IDC_LATITUDE_MINUTES = 1022,
  IDC_LONGITUDE_MINUTES = 1023,
  IDC_YEAR = 1025,
  IDC_ZONE_SPIN = 1026,
  IDC_ZONE = 1027,
  IDC_COMPUTER_TIME = 1028,
  IDC_DAYLIGHT_SAVING = 1029,
  IDC_MONTH = 1030,
  IDC_YEAR_SPIN = 1031,
  IDC_DAY = 1032,
  IDC_MONTH_SPIN = 1033,
  IDC_MINUTE = 1034,
  IDC_HOUR = 1035,
  IDC_DAY_SPIN = 1036,
  IDC_HOUR_SPIN = 1037,
  IDC_MINUTE_SPIN = 1038,
  IDC_LATITUDE_DEGREES_SPIN = 1039,
  IDC_LATITUDE_MINUTES_SPIN = 1040,
  IDC_LONGITUDE_DEGREES_SPIN = 1041,
  IDC_LONGITUDE_MINUTES_SPIN = 1042,
  IDC_HORIZON_DEGREES = 1043,
  IDC_HORIZON_DEGREES_SPIN = 1044,
  IDC_HORIZON_MINUTES_SPIN = 1045,
  IDC_TWILIGHT = 1046,
  IDC_TWILIGHT_SPIN = 1047,
  IDC_SECOND = 1048,
  IDC_MINIMAL_HORIZON = 1049,
  IDC_SECOND_SPIN = 1050,
  IDC_LATITUDE_SECONDS = 1051,
  IDC_LATITUDE_SECONDS_SPIN = 1052,
  IDC_LONGITUDE_SECONDS_SPIN = 1053,
  IDC_LONGITUDE_SECONDS = 1054,
  IDC_HORIZON_SECONDS = 1055,
  IDC_HORIZON_SECONDS_SPIN = 1056,
};

// Menu commands and the About entry of the system menu.
inline constexpr int ID_USERS_GUIDE = 32771;
inline constexpr int ID_ABOUT = 32772;
inline constexpr int IDM_ABOUTBOX = 0x0010;

// Creates the template's controls as children of client, sized for units, and
// sets the tab order of the focusable ones in template order. Returns the
// controls that have an id, by id.
QMap<int, QWidget*> CreateDialogItems(const DialogTemplate& dialogTemplate, QWidget* client,
                                      const DialogBaseUnits& units);

}  // namespace tarvek
