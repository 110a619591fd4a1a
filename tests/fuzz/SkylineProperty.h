// The property the skyline fuzzer checks, shared with the corpus test: any
// bytes, read as a skyline profile in whichever form the text has (the plain
// form, PVGIS's CSV or its JSON), either give a profile or are refused with a
// CSkylineError alone, never another exception. A refusal names the file
// first and is one line of at most 1,000 characters after the name, without
// control characters. A profile has at least one point, azimuths in
// [0, 360) strictly increasing, elevations in [-90, 90], each distance
// unknown or finite and not negative; written out in the plain form it reads
// back to the same points, bit for bit.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "terrain/SkylineProfile.h"

namespace tarvek::fuzz {

inline bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

inline bool SkylineRefusalHolds(const std::string& message, const std::string& name) {
  if (message.rfind(name, 0) != 0 || message.size() > name.size() + 1000) return false;
  for (const char c : message) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

inline bool SkylineProfileHolds(const CSkylineProfile& profile) {
  const std::vector<SkylinePoint>& points = profile.Points();
  if (points.empty()) return false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const SkylinePoint& p = points[i];
    if (!(p.azimuthDeg >= 0.0 && p.azimuthDeg < 360.0)) return false;
    if (i > 0 && !(points[i - 1].azimuthDeg < p.azimuthDeg)) return false;
    if (!(p.elevationDeg >= -90.0 && p.elevationDeg <= 90.0)) return false;
    if (!std::isnan(p.distanceKm) && !(std::isfinite(p.distanceKm) && p.distanceKm >= 0.0)) return false;
  }
  std::ostringstream written;
  WriteSkylineProfile(profile, written);
  const CSkylineProfile back = ParseSkylineProfile(written.str(), "written");
  if (back.Points().size() != points.size()) return false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const SkylinePoint& a = points[i];
    const SkylinePoint& b = back.Points()[i];
    if (!SameBits(a.azimuthDeg, b.azimuthDeg) || !SameBits(a.elevationDeg, b.elevationDeg)) return false;
    if (std::isnan(a.distanceKm) != std::isnan(b.distanceKm)) return false;
    if (!std::isnan(a.distanceKm) && !SameBits(a.distanceKm, b.distanceKm)) return false;
  }
  return true;
}

inline bool SkylineHolds(const std::uint8_t* data, std::size_t size) {
  const std::string name = "fuzzed.txt";
  try {
    return SkylineProfileHolds(ParseSkylineProfile(std::string_view(reinterpret_cast<const char*>(data), size), name));
  } catch (const CSkylineError& error) {
    return SkylineRefusalHolds(error.what(), name);
  } catch (...) {
    return false;
  }
}

}  // namespace tarvek::fuzz
