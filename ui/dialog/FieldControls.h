// The one binding between the main dialog's controls and the input fields,
// shared by the dialog's files: for each field, in the fields' order, its
// control (an edit, or the daylight-saving box) and the up-down of an
// integer field.
#pragma once

#include "report/Fields.h"
#include "ui/dialog/DialogTemplate.h"

namespace tarvek {

struct FieldControl {
  int control, upDown;
};
inline constexpr FieldControl kFieldControls[kFieldCount] = {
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

}  // namespace tarvek
