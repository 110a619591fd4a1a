// The two characters outside ASCII that Tarvek's texts use, produced in one
// place. Texts are UTF-8 inside the program; ToWindows1252 gives the bytes of
// the Windows-1252 code page (degree sign 0xB0, "»" 0xBB) for callers that need
// them.
#pragma once

#include <string>
#include <string_view>

namespace tarvek {

inline constexpr std::string_view kDegreeSign = "\u00B0";  // "°"
inline constexpr std::string_view kGuillemet = "\u00BB";   // "»"

// Converts UTF-8 text to Windows-1252. Every character of the Latin-1 range
// (U+0000 to U+00FF, the degree sign and "»" among them) becomes its single
// byte; any other character, and any byte that is not valid UTF-8, becomes "?".
std::string ToWindows1252(std::string_view utf8);

}  // namespace tarvek
