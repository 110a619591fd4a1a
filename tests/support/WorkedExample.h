// The worked example used throughout the tests and benchmarks: 2000-01-01
// 12:00:00 local time at 45 N, 0 E, zone 0 without summer time, horizon 0,
// heights 0, 0 C and 101.2928 kPa.
#pragma once

#include "report/Inputs.h"

namespace tarvek {

inline InputFields WorkedExampleFields() {
  InputFields f;
  f.year = 2000;
  f.month = 1;
  f.day = 1;
  f.hour = 12;
  f.latitudeDegrees = 45;
  f.pressureText = "101.2928";
  f.daylightSaving = false;
  return f;
}

}  // namespace tarvek
