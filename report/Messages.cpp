/*
 * Looks up a message's text by its number in a table fixed at compile time. MessageText walks the
 * pairs from the top and hands back a view of a string literal; FormatMessageText in the header
 * copies that view and gives it to snprintf as the format. The placeholders of a text and the
 * arguments of its callers must therefore agree in number, order and type, since the format
 * warnings are switched off there. A new text needs its pair here, the array size raised by one
 * and, if code refers to it by name, an entry in MessageId.
 */
#include "report/Messages.h"

#include <array>
#include <utility>

namespace tarvek {

namespace {

// The texts stand as written, misspellings included: a text is never corrected,
// only added. "\n" is a line break,
// while the "/n" of message 128 is two ordinary characters.
constexpr std::array<std::pair<int, std::string_view>, 32> kMessages{{
    {101, "&About Tarvek..."},
    {102, "Wrong value for degrees of latitude. Please insert an integer between %d and %d."},
    {103, "Wrong value for minutes of latitude. Please insert an integer between %d and %d."},
    {104, "Wrong value for degrees of longitude. Please insert an integer between %d and %d."},
    {105, "Wrong value for minutes of longitude. Please insert an integer between %d and %d."},
    {106, "According to the actual parmeters, the angle of horizon has to be greater then %.4lf  (%d\u00B0%d'%d'')"},
    {107, "Twilight end altitude has to be smaller then horizon altitude."},
    {108, "Can't find \"LatLonGMT.chm\" in the working folder (%s) or in the installed data folder (%s)"},
    {109, "Wrong value for year. Please insert an integer between %d and %d."},
    {110, "Wrong value for month. Please insert an integer between %d and %d."},
    {111,
     "Wrong value for day. According to the given values of year and month, \n the days must be integers between %d "
     "and %d."},
    {112, "Wrong value for hour. Please insert an integer between %d and %d."},
    {113, "Wrong value for minute. Please insert an integer between %d and %d."},
    {114, "Observation horizon altitude degrees out of range. \n Please insert an integer between %d and %d. "},
    {115, "Wrong value for observation horizon altitude minutes. \n Please insert an integer between %d and %d. "},
    {116,
     "Twilight altitude lower limit value (degrees) out of range. \n Please insert an integer between %d and %d. "},
    {118, "Can't find \"TarvekHelp.chm\" in the working folder (%s) or in the installed data folder (%s)"},
    {119, "Seconds of latitude out of range. \n Please insert an integer between %d and %d."},
    {120, "Seconds of longitude out of range. \n Please insert an integer between %d and %d."},
    {121, "Wrong value for the seconds field of the time input. \n Please insert an integer between %d and %d."},
    {122, "Wrong value for observation horizon altitude seconds. \n Please insert an integer between %d and %d. "},
    {123, "\"Tarvek.ini\" could not be open, thus all initial values will be set to defaults."},
    {124,
     "The height value exceeds the limits of the program. \n Please insert a real number between %0.1f and %0.1f."},
    {125,
     "The temperature value exceeds the limits of the Earth's evironment. \n Please insert a real number between %0.1f "
     "and %0.1f."},
    {126,
     "The pressure value exceeds the limits of the Earth's environment. \n Please insert a real number between %0.1f "
     "and %0.1f."},
    {127,
     "Not all of the fields could be red from Tarvek.ini, or some of them were out of range. \n These fields and their "
     "relative fields have been substituted with defaults."},
    {128, "\"Tarvek.ini\" could not be open for writing. /n Initial data can't be saved!"},
    {129, "The value of GMT+ field is not consistent with the longitude value. Please change one of them."},
    {130, "Wrong value for GMT+ field. Please insert an integer between %d and %d."},
    {131,
     "Latitude out of range: its degrees, minutes and seconds add up to more than 90 degrees. \n Please insert a "
     "latitude between %d and %d degrees."},
    {140, "The %s must be a number between %g and %g: nothing was calculated."},
    {141,
     "%04d-%02d-%02d does not happen on the clock of %s: the clock skips that whole date. Enter a date that the "
     "clock shows: nothing was calculated."},
}};

}  // namespace

// The view points at a literal in static storage, so it stays valid for the whole run.
std::string_view MessageText(int id) {
  // The numbers are compared, not used as an index, because they have gaps: 117 and 132 to 139
  // have no entry, so 118 sits at index 16 and 140 at index 30. The first match wins, so a number
  // entered twice would hide its second text.
  for (const auto& [number, text] : kMessages) {
    if (number == id) {
      return text;
    }
  }
  // A number without an entry, such as 117, ends here. FormatMessageText turns the empty view into
  // an empty string, with or without arguments, so a wrong number gives a message without words
  // and no error.
  return {};
}

}  // namespace tarvek
