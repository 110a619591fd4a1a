// Bit-exact comparison of doubles whose failure message tells two values apart
// that differ in the last bit: both are printed with 17 significant digits and
// as hexadecimal floating point.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace tarvek::test {

inline std::string FullDouble(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g (%a)", v, v);
  return buffer;
}

// Equal to the bit (a NaN equals a NaN of the same bits; +0 differs from -0).
inline ::testing::AssertionResult SameBits(const char* expectedText, const char* actualText, double expected,
                                           double actual) {
  if (std::memcmp(&expected, &actual, sizeof expected) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actualText << " is " << FullDouble(actual) << ", but " << expectedText
                                       << " is " << FullDouble(expected);
}

}  // namespace tarvek::test

// EXPECT_SAME_BITS(expected, actual): the two doubles have the same bits.
#define EXPECT_SAME_BITS(expected, actual) EXPECT_PRED_FORMAT2(::tarvek::test::SameBits, expected, actual)
#define ASSERT_SAME_BITS(expected, actual) ASSERT_PRED_FORMAT2(::tarvek::test::SameBits, expected, actual)
