/*
 * Cuts a text into numbered lines and reads numbers and dates from its pieces by a strict grammar.
 * A text that cannot be a sounding throws CSoundingError, while a piece that is no number or no
 * date gives an empty optional, so that the caller can word the fault with At and Quoted. Lines
 * and trimmed pieces are views into the caller's text, which must outlive them.
 */
#include "sounding/TextLines.h"

#include <charconv>
#include <system_error>

#include "sounding/Sounding.h"
#include "zones/Calendar.h"

namespace tarvek::sounding {

namespace {

constexpr std::size_t kLongestLine = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<Line> LinesOf(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    throw CSoundingError("it holds a NUL byte: it is no text");
  }
  std::vector<Line> lines;
  std::size_t start = 0;
  int number = 1;
  // A line feed at the very end begins no further line: "a\n" gives one line, and an empty text
  // none.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // One CR at most is taken off, and before the length is checked, so the limit does not count
    // the line end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kLongestLine) {
      throw CSoundingError("line " + std::to_string(number) +
                           " is longer than 4096 characters: it is no line of a "
                           "sounding");
    }
    lines.push_back({number, line});
    ++number;
    start = end + 1;
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> DecimalNumber(std::string_view text) {
  text = Trimmed(text);
  std::string_view number = text;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  std::size_t digits = 0;
  std::size_t points = 0;
  for (const char c : number) {
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // A sign or a point alone has no digits and is refused. Leading zeros count towards the 15
  // digits, a length that a double still tells apart.
  if (digits == 0 || points > 1 || digits > 15) return std::nullopt;
  // The grammar checked, from_chars gives the nearest double.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  // from_chars takes a minus sign but no plus, hence the plus taken off above.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<long> WholeNumber(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Nine digits give at most 999999999, which fits a long of 32 bits too, so the loop cannot
  // overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string Quoted(std::string_view line) {
  constexpr std::size_t kMost = 60;
  std::string shown;
  for (const char c : line.substr(0, kMost)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7F || byte >= 0x80 ? '?' : c;
  }
  if (line.size() > kMost) shown += "...";
  return "\"" + shown + "\"";
}

std::string At(const Line& line) { return "line " + std::to_string(line.number) + ": "; }

std::optional<long long> Moment(int year, int month, int day, int hour, int minute, int second) {
  // The month is checked before DaysInMonth is asked about it. Second 60 is refused, so a leap
  // second gives nothing.
  if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return static_cast<long long>(DaySeconds(year, month, day)) + hour * 3600LL + minute * 60LL + second;
}

}  // namespace tarvek::sounding
