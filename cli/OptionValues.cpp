/*
 * Turns option texts into numbers, dates and clock times, and words the refusal of a field's
 * value. Each parser trims blanks and then eats its string_view from the front, so the caller's
 * text is left as it was. Dates and times are checked for form alone: "2026-13-45" parses, and the
 * caller must hold the parts against the field bounds. An empty result means that the text could
 * not be read.
 */
#include "cli/OptionValues.h"

#include <charconv>
#include <cstddef>

#include "report/Messages.h"

namespace tarvek {

namespace {

constexpr long kSaturation = 1000000000L;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads 1 to maxDigits digits at the front of the text into value and drops
// them; false when there are none or more.
bool TakeDigits(std::string_view& text, std::size_t maxDigits, int& value) {
  // The limit is tested on the digit beyond it, so with four allowed "2026" passes and "20260"
  // fails at its fifth digit. The short limit also keeps value within an int. On that failure text
  // is unshortened and value is partly filled, so neither may be used.
  std::size_t n = 0;
  value = 0;
  while (n < text.size() && IsDigit(text[n])) {
    if (n == maxDigits) return false;
    value = value * 10 + (text[n] - '0');
    ++n;
  }
  text.remove_prefix(n);
  return n > 0;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<long> ParseWholeNumber(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value < kSaturation ? value * 10 + (c - '0') : kSaturation;
  }
  return negative ? -value : value;
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
  text = Trimmed(text);
  // What from_chars will read: it keeps a minus sign, while text loses its sign so that the loop
  // below meets digits and points alone.
  std::string_view number = text;
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);  // from_chars takes no plus sign
    number = text;
  } else if (!text.empty() && text.front() == '-') {
    text.remove_prefix(1);
  }
  std::size_t digits = 0, points = 0;
  for (const char c : text) {
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.' && points == 0) {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // Refuses a lone sign or "."; ".5" has one digit and passes.
  if (digits == 0) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  // A number too large for a double sets error and is refused too.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

std::optional<DateParts> ParseDateText(std::string_view text) {
  text = Trimmed(text);
  DateParts d;
  if (!TakeDigits(text, 4, d.year) || !TakeChar(text, '-') || !TakeDigits(text, 2, d.month) || !TakeChar(text, '-') ||
      !TakeDigits(text, 2, d.day) || !text.empty()) {
    return std::nullopt;
  }
  return d;
}

std::optional<TimeParts> ParseTimeText(std::string_view text) {
  text = Trimmed(text);
  TimeParts t;
  if (!TakeDigits(text, 2, t.hour) || !TakeChar(text, ':') || !TakeDigits(text, 2, t.minute)) return std::nullopt;
  // A second colon demands seconds: "12:30:" is refused, while "12:30" leaves them at 0.
  if (TakeChar(text, ':') && !TakeDigits(text, 2, t.second)) return std::nullopt;
  if (!text.empty()) return std::nullopt;
  return t;
}

std::string FieldMessage(FieldId id) { return FieldMessage(id, Field(id).lower, Field(id).upper); }

std::string FieldMessage(FieldId id, double lower, double upper) {
  const FieldSpec& field = Field(id);
  if (field.message == 0 || field.kind == FieldKind::kSwitch) {
    return FormatMessageText(IDS_INPUT_NOT_COMPUTABLE, field.name, lower, upper);
  }
  // Integer fields' messages hold "%d", real fields' "%f".
  if (field.kind == FieldKind::kInteger) {
    return FormatMessageText(field.message, static_cast<int>(lower), static_cast<int>(upper));
  }
  return FormatMessageText(field.message, lower, upper);
}

}  // namespace tarvek
