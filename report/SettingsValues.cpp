/*
 * Formats a real setting with two decimals and a point in any locale.
 */
#include "report/SettingsValues.h"

#include <cstdio>

#include "report/Text.h"

namespace tarvek {

std::string SettingsRealText(double value) {
  char buffer[64];
  const CClassicNumbers classic;
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

}  // namespace tarvek
