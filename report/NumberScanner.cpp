/*
 * Reads signed integers and reals one after another from a text, through a single cursor that the
 * reads share. Both real readers cut a token with ScanReal and differ only in the precision of the
 * conversion. A failed read still moves the cursor past what it consumed and leaves its output
 * argument unchanged, so calls must follow the order of the text.
 */
#include "report/NumberScanner.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "report/Text.h"

namespace tarvek {

namespace {

// ASCII digits only, whatever the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CNumberScanner::SkipSpace() {
  while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
}

bool CNumberScanner::AtEnd() {
  SkipSpace();
  return m_pos == m_text.size();
}

bool CNumberScanner::ReadInteger(int& out) {
  SkipSpace();
  std::size_t i = m_pos;
  bool negative = false;
  if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) {
    negative = m_text[i] == '-';
    ++i;
  }
  const std::size_t digitsStart = i;
  long long magnitude = 0;
  while (i < m_text.size() && IsDigit(m_text[i])) {
    // Digits past the cap are consumed but not added, so a long run cannot overflow: magnitude
    // stays below 10^13, and 99999999999999 ends as INT_MAX.
    if (magnitude < 1'000'000'000'000LL) magnitude = magnitude * 10 + (m_text[i] - '0');
    ++i;
  }
  m_pos = i;
  if (i == digitsStart) return false;
  long long v = negative ? -magnitude : magnitude;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  out = static_cast<int>(v);
  return true;
}

bool CNumberScanner::ScanReal(std::string& token) {
  SkipSpace();
  const std::size_t start = m_pos;
  std::size_t i = m_pos;
  if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < m_text.size() && IsDigit(m_text[i])) {
    ++i;
    ++digits;
  }
  if (i < m_text.size() && m_text[i] == '.') {
    ++i;
    while (i < m_text.size() && IsDigit(m_text[i])) {
      ++i;
      ++digits;
    }
  }
  // "5." and ".5" pass with one digit each; "." and "-." have none and are consumed.
  if (digits == 0) {
    m_pos = i;
    return false;
  }
  if (i < m_text.size() && (m_text[i] == 'e' || m_text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < m_text.size() && (m_text[j] == '+' || m_text[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < m_text.size() && IsDigit(m_text[j])) {
      ++j;
      ++expDigits;
    }
    if (expDigits == 0) {
      m_pos = j;  // an exponent that breaks off spoils the number
      return false;
    }
    i = j;
  }
  m_pos = i;
  token.assign(m_text.substr(start, i - start));
  return true;
}

bool CNumberScanner::ReadReal(double& out) {
  std::string token;
  if (!ScanReal(token)) return false;
  const CClassicNumbers classic;
  // The widened float keeps its rounding: 0.1 becomes about 0.10000000149.
  out = static_cast<double>(std::strtof(token.c_str(), nullptr));
  return true;
}

bool CNumberScanner::ReadDouble(double& out) {
  std::string token;
  if (!ScanReal(token)) return false;
  const CClassicNumbers classic;
  out = std::strtod(token.c_str(), nullptr);
  return true;
}

}  // namespace tarvek
