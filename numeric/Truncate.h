// Truncation toward zero through a 64-bit integer, the way the processor's
// truncating conversion works, and the low bits of integers.
#pragma once

#include <cmath>
#include <cstdint>

namespace tarvek {

// Converts x toward zero to a 64-bit integer the way the processor's truncating
// conversion does: a value that is not a number or lies outside the 64-bit range
// gives the "integer indefinite" 0x8000000000000000. Never undefined behaviour.
inline std::int64_t TruncToInt64(double x) {
  // 2^63 is exactly representable; every double below it in magnitude converts.
  constexpr double kTwo63 = 9223372036854775808.0;
  if (!(x > -kTwo63 && x < kTwo63)) {
    return INT64_MIN;
  }
  return static_cast<std::int64_t>(x);
}

// Truncation toward zero through a 64-bit integer, keeping its low 32 bits as a
// signed number.
inline std::int32_t Trunc(double x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(TruncToInt64(x))); }

// The low 16 bits of a value, read as two's complement.
inline std::int16_t Low16(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu));
}

}  // namespace tarvek
