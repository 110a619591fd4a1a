// What the text readers of soundings share: the lines of a text with their
// numbers, and numbers read strictly (a decimal point, an optional sign, no
// exponent, nothing else). Internal to sounding/.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvek::sounding {

struct Line {
  int number;             // from 1
  std::string_view text;  // without its line end (LF or CR LF)
};

// The text's lines; throws CSoundingError where it holds a NUL byte (not a
// text) or a line longer than 4096 characters.
std::vector<Line> LinesOf(std::string_view text);

std::string_view Trimmed(std::string_view text);

// A decimal number: optional sign, digits with an optional point and more
// digits (".5", "5." too). Nothing where the text is anything else.
std::optional<double> DecimalNumber(std::string_view text);

// A whole number: optional sign and 1 to 9 digits, blanks around it.
std::optional<long> WholeNumber(std::string_view text);

// A line as a message quotes it: control characters as "?", at most 60
// characters.
std::string Quoted(std::string_view line);

// "line 7: " for messages.
std::string At(const Line& line);

// Seconds since 1970 UT of a date and time of day, or nothing where the date
// is not one (1900 to 2100).
std::optional<long long> Moment(int year, int month, int day, int hour, int minute, int second);

}  // namespace tarvek::sounding
