// The one grammar of decimal numbers that the settings file and the input
// fields are read with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvek {

// Reads decimal numbers from a text: the one grammar of the settings file and
// of the input fields. White space is skipped before every number. An integer
// is [sign] digits; a real is [sign] digits [. digits] or [sign] . digits, then
// an optional exponent (e or E, [sign] digits). A sign or a number that breaks
// off is consumed up to where it breaks, and the character there stays for the
// next read. Nothing else is a number: no hexadecimal, no "inf" or "nan", no
// decimal comma.
class CNumberScanner {
 public:
  explicit CNumberScanner(std::string_view text) : m_text(text) {}

  // Beyond the range of an int the value saturates.
  bool ReadInteger(int& out);
  // Converted in single precision, as the settings file is read.
  bool ReadReal(double& out);
  // Converted in double precision, to exactly the double that strtod gives.
  bool ReadDouble(double& out);
  // True when only white space is left.
  bool AtEnd();
  // Where the next read begins: the position after any white space.
  std::size_t NextAt() {
    SkipSpace();
    return m_pos;
  }

 private:
  bool ScanReal(std::string& token);
  void SkipSpace();

  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace tarvek
