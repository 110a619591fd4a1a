/*
 * Turns bytes from outside into text that a message can quote. ShownName passes its text to
 * ShownValue with a larger limit; ShownValue cuts the text, has ValidUtf8 repair it, then walks it
 * character by character. Both ValidUtf8 and that walk step by Utf8Length, so they agree on where
 * a character ends.
 */
#include "files/ShownText.h"

namespace tarvek {

namespace {

// The length of the valid UTF-8 sequence at the front of the text, 0 when
// its first byte does not begin one.
std::size_t Utf8Length(std::string_view text) {
  // The text must not be empty, since byte(0) is read before any size is checked.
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
  // The size is compared first, so byte(1) is never read past the end of a cut sequence.
  if (text.size() < length || byte(1) < lowest || byte(1) > highest) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8Length(text);
    if (length == 0) {
      valid += "\uFFFD";
      // Only one byte is dropped, so a good character right after a broken one survives: E2 82 41
      // gives two U+FFFD and then "A".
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
  // A character takes at most four bytes, so this cut bounds the work yet leaves at least
  // maxCharacters characters of a longer text. A sequence split by the cut lies behind them and is
  // not shown.
  const std::string valid = ValidUtf8(text.substr(0, maxCharacters * 4));
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < valid.size(); ++characters) {
    if (characters == maxCharacters) return shown + "...";
    // Never 0 here, because valid holds whole sequences only; the loop therefore moves on.
    const std::size_t length = Utf8Length(std::string_view(valid).substr(i));
    const unsigned char c = static_cast<unsigned char>(valid[i]);
    if (c < 0x20 || c == 0x7F) {
      shown += '?';
    } else {
      shown.append(valid, i, length);
    }
    i += length;
  }
  // Reached with a cut text when exactly maxCharacters characters were left, for example 60
  // four-byte ones from 240 bytes.
  if (text.size() > maxCharacters * 4) shown += "...";
  return shown;
}

}  // namespace tarvek
