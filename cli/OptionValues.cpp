/*
 * Turns option texts into numbers, dates and times, and makes refused texts fit to print. The
 * parsers trim blanks, then read from the front and give nothing when a character does not fit, so
 * a partly readable value is refused whole. They check form alone: a month 13 passes here, and the
 * caller must hold it against the field's bounds. For the refusal itself, FieldMessage formats the
 * reason and ShownValue prepares the text to quote by way of ValidUtf8.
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
  std::size_t n = 0;
  value = 0;
  while (n < text.size() && IsDigit(text[n])) {
    // A digit beyond the limit refuses the text instead of being left for the next step:
    // "20261-01-01" fails at its year. The limits of 4 and 2 also keep value well within an int.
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

// The length of the valid UTF-8 sequence at the front of the text, 0 when
// its first byte does not begin one.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned char lowest = 0x80, highest = 0xBF;  // the second byte's range
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) lowest = 0xA0;   // no overlong form
    if (first == 0xED) highest = 0x9F;  // no surrogate
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) lowest = 0x90;   // no overlong form
    if (first == 0xF4) highest = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so a sequence cut off by the end of the text is refused before a
  // byte past it is read.
  if (text.size() < length || byte(1) < lowest || byte(1) > highest) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

// One sign may stand directly before the digits: "- 5", "--5" and a sign alone give nothing. The
// loop reads to the end even when the value is already large, so a stray last character still
// refuses it.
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
  // Refuses "." and a sign alone. The character check has to come before from_chars, which would
  // also accept "inf" and "nan".
  if (digits == 0) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  // Catches a number too large for a double, such as a 1 with 400 zeros.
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
  // Without a second colon the seconds stay 0; with one, digits must follow, so "12:00:" is
  // refused.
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

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8Length(text);
    if (length == 0) {
      valid += "\uFFFD";
      // Dropping a single byte keeps a valid character that follows a bad byte. A three-byte
      // sequence cut after two bytes gives two U+FFFD.
      text.remove_prefix(1);
    } else {
      valid.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return valid;
}

std::string ShownName(std::string_view name) {
  constexpr std::size_t kLongestPath = 4096;
  return ShownValue(name, kLongestPath);
}

std::string ShownValue(std::string_view text, std::size_t maxCharacters) {
  // A character takes at most four bytes, so the cut bounds the work on a huge text and still
  // leaves enough to show. For 60 characters it keeps 240 bytes; a character split by the cut lies
  // past the 60th and is not shown.
  const std::string valid = ValidUtf8(text.substr(0, maxCharacters * 4));
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < valid.size(); ++characters) {
    if (characters == maxCharacters) return shown + "...";
    const std::size_t length = Utf8Length(std::string_view(valid).substr(i));
    const unsigned char c = static_cast<unsigned char>(valid[i]);
    if (c < 0x20 || c == 0x7F) {
      shown += '?';
    } else {
      shown.append(valid, i, length);
    }
    i += length;
  }
  // Needed when the cut falls right after the last allowed character: of 61 four-byte characters
  // the 240 bytes hold 60, and the loop ends without meeting another.
  if (text.size() > maxCharacters * 4) shown += "...";
  return shown;
}

}  // namespace tarvek
