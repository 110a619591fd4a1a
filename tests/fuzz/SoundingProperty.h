// The property the sounding fuzzer checks, shared with the corpus test: any
// bytes, as a sounding's file, are either refused with a message or read as
// a sounding whose levels either make an air or are refused with a message
// that names a line or a level; an air's rays leave with a true elevation
// between the nadir and the zenith, or do not leave at all.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "atmosphere/Refraction.h"
#include "sounding/Sounding.h"

namespace tarvek::fuzz {

inline bool SoundingHolds(const std::uint8_t* data, std::size_t size, BufrDecoder decode) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Sounding sounding;
  try {
    sounding = ParseSoundingWith(bytes, std::nullopt, decode);
  } catch (const CSoundingError& e) {
    return *e.what() != '\0';
  }
  std::shared_ptr<const CMeasuredAir> air;
  try {
    air = std::make_shared<const CMeasuredAir>(AirOf(sounding));
  } catch (const CSoundingError& e) {
    const std::string what = e.what();
    return what.find(sounding.placeWord + " ") != std::string::npos || what.find("the sounding holds") == 0;
  }
  if (air->Levels().size() < 2 || !(air->GroundKm() < air->HighestLevelKm())) return false;
  CRefraction refraction;
  refraction.SetObserverHeight(air->GroundKm());
  refraction.UseAir(air);
  for (const double deg : {0.5, 10.0, 90.0}) {
    const double t = refraction.TrueElevation(deg * kDegToRad);
    if (IsNoRay(t)) continue;
    if (!(std::fabs(t) <= kRightAngle + 1e-9)) return false;
  }
  return true;
}

}  // namespace tarvek::fuzz
