// The inputs of one calculation as the dialog holds them, and their reading
// into the calculation state: the same path for the dialog's fields, the
// settings file on the command line, and the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "astro/SunCalculation.h"
#include "zones/ClockChoice.h"

namespace tarvek {

// What the input fields hold. Integer fields are the positions of their
// up-down controls (only the low 16 bits count, read as signed); real fields
// are the texts of their edits, read as at most 9 characters.
struct InputFields {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int zoneHoursEast = 0;  // "GMT+"
  int latitudeDegrees = 0, latitudeMinutes = 0, latitudeSeconds = 0;
  int longitudeDegrees = 0, longitudeMinutes = 0, longitudeSeconds = 0;
  int horizonDegrees = 0, horizonMinutes = 0, horizonSeconds = 0;
  int twilightDegrees = -10;
  std::string heightText = "0.00";           // observer, metres
  std::string referenceHeightText = "0.00";  // where temperature and pressure hold, metres
  std::string temperatureText = "0.00";      // degrees Celsius
  std::string pressureText = "101.29";       // kPa
  bool daylightSaving = true;
};

// An edit's text read leniently, as far as a number reaches: its first 9
// characters parsed like strtod (leading white space, optional sign, digits
// with "." as the decimal point, optional exponent; a text without a number
// gives 0). The field checks and the calculation read with ParseRealText.
double ReadRealText(std::string_view text);
// The same 9 characters parsed like strtol in base 10.
long ReadIntegerText(std::string_view text);

// An input field's text as the calculation reads it: its first 9 characters
// must be wholly one decimal number (white space around it allowed), read with
// the settings file's grammar (CNumberScanner) but in double precision, to the
// very double that strtod gives. An empty or blank text is 0. Anything else
// ("abc", "1,5", "0x7D0", "inf", "12x", and "1e999", too large for a double)
// is no number: nullopt.
std::optional<double> ParseRealText(std::string_view text);
// The same for an integer field: a whole decimal number ("12.0" and "1e3" are
// not one).
std::optional<long> ParseIntegerText(std::string_view text);

// The observation the input fields describe: latitude, longitude, horizon
// angle and twilight limit from their degrees, minutes and seconds (only the
// low 16 bits of each count), the heights in kilometres from metres, the
// temperature in kelvin (Celsius + 273.0) and the pressure. Real texts are
// read by ParseRealText; one that is no number counts as 0. Nothing is
// checked here.
Observation ObservationOf(const InputFields& fields);

// The program's own clock of the fields: their GMT+, box and latitude.
CClockChoice ProgramClockOf(const InputFields& fields);

// Reads every input into the calculation state and its refraction model, in
// this order: day number, day fraction, latitude, longitude, reference height
// and observer height (metres to km), horizon angle, pressure, temperature
// (Celsius to kelvin), twilight limit, and last the zone corrections (their
// summer-time rule reads the latitude). Real texts are read by ParseRealText;
// one that is no number counts as 0. Nothing is checked here.
void ReadInputs(CSunCalculation& calc, const InputFields& fields);

}  // namespace tarvek
