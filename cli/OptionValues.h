// The values of tarvek-cli's options as texts: read by hand, in one pass over
// the text whatever its length, with the decimal grammar of the dialog's
// fields and nothing more (no hexadecimal, no exponent, no "inf", no empty
// text), and refused with the message of the field they stand for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/ShownText.h"
#include "report/Fields.h"

namespace tarvek {

// A whole decimal number: blanks around it, an optional sign, digits. Beyond a
// thousand million in size the value saturates (every bound is far smaller).
std::optional<long> ParseWholeNumber(std::string_view text);

// A decimal number: blanks around it, an optional sign, digits with an
// optional "." and more digits (".5" and "5." too). No exponent.
std::optional<double> ParseDecimalNumber(std::string_view text);

// A date "YYYY-MM-DD" (1 to 4 digits of year, 1 or 2 of month and day) and a
// clock time "HH:MM" or "HH:MM:SS" (1 or 2 digits each), blanks around them.
struct DateParts {
  int year = 0, month = 0, day = 0;
};
struct TimeParts {
  int hour = 0, minute = 0, second = 0;
};
std::optional<DateParts> ParseDateText(std::string_view text);
std::optional<TimeParts> ParseTimeText(std::string_view text);

// The message that refuses a value of the field, with the field's bounds or
// with the given ones. A field without a message of its own (the
// daylight-saving box) is refused with message 140, its name and bounds.
std::string FieldMessage(FieldId id);
std::string FieldMessage(FieldId id, double lower, double upper);

}  // namespace tarvek
