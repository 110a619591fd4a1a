// The two characters outside ASCII that Tarvek's texts use, produced in one
// place. Texts are UTF-8 inside the program; ToWindows1252 gives the bytes of
// the Windows-1252 code page (degree sign 0xB0, "»" 0xBB) for callers that need
// them.
#pragma once

#include <locale.h>

#include <string>
#include <string_view>

namespace tarvek {

inline constexpr std::string_view kDegreeSign = "\u00B0";  // "°"
inline constexpr std::string_view kGuillemet = "\u00BB";   // "»"

// Converts UTF-8 text to Windows-1252. Every character of the Latin-1 range
// (U+0000 to U+00FF, the degree sign and "»" among them) becomes its single
// byte; any other character, and any byte that is not valid UTF-8, becomes "?".
std::string ToWindows1252(std::string_view utf8);

// Numbers in Tarvek's texts, fields and settings file always have "." as the
// decimal point, whatever locale the program runs in (a Qt program takes the
// user's, where the decimal point may be a comma). While an object of this
// class lives, the calling thread reads and writes numbers by the "C" rules.
class CClassicNumbers {
 public:
  CClassicNumbers();
  ~CClassicNumbers();
  CClassicNumbers(const CClassicNumbers&) = delete;
  CClassicNumbers& operator=(const CClassicNumbers&) = delete;

 private:
  locale_t m_previous;
};

}  // namespace tarvek
