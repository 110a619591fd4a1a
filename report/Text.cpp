/*
 * Switches the calling thread's number format for the life of an object, and converts UTF-8 to
 * single bytes in one forward pass.
 */
#include "report/Text.h"

namespace tarvek {

namespace {

locale_t ClassicNumbers() {
  static const locale_t classic = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return classic;
}

}  // namespace

CClassicNumbers::CClassicNumbers() : m_previous(uselocale(ClassicNumbers())) {}

// Restoring what uselocale returned lets these objects nest, provided they end in reverse order on
// the same thread.
CClassicNumbers::~CClassicNumbers() { uselocale(m_previous); }

std::string ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      i += 1;
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // The degree sign, C2 B0, gives (2 << 6) | 0x30 = 0xB0.
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      // U+0080..U+009F are control characters that Windows-1252 puts elsewhere.
      out.push_back(code >= 0xA0 ? static_cast<char>(code) : '?');
      i += 2;
    } else {
      // Skip the whole sequence of a character outside Latin-1.
      std::size_t len = 1;
      if ((c & 0xE0) == 0xC0)
        len = 2;
      else if ((c & 0xF0) == 0xE0)
        len = 3;
      else if ((c & 0xF8) == 0xF0)
        len = 4;
      std::size_t j = 1;
      // Stops at the first byte that does not continue the sequence, so a broken character costs
      // one "?" and the next character is kept.
      while (j < len && i + j < utf8.size() && (static_cast<unsigned char>(utf8[i + j]) & 0xC0) == 0x80) {
        ++j;
      }
      out.push_back('?');
      i += j;
    }
  }
  return out;
}

}  // namespace tarvek
