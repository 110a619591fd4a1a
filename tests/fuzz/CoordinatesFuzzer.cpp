// libFuzzer target: the place window's coordinate reader with any text, as a
// keystroke or a paste gives it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "places/Coordinates.h"

namespace {

bool InRange(const tarvek::places::DmsFields& f, int degrees) {
  return std::abs(f.degrees) <= degrees && std::abs(f.minutes) < 60 && std::abs(f.seconds) < 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvek::places;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)LooksLikeCoordinates(text);
  const CoordinateParse p = ParseCoordinates(text);
  if (!p.ok) {
    // A refusal always says why.
    if (p.message.empty()) std::abort();
    return 0;
  }
  if (!(std::fabs(p.latitude) <= 90.0) || !(std::fabs(p.longitude) <= 180.0)) std::abort();
  const DmsFields latitude = ToFields(p.latitude);
  const DmsFields longitude = ToFields(p.longitude);
  if (!InRange(latitude, 90) || !InRange(longitude, 180)) std::abort();
  // What the window shows of an accepted text reads back to the same fields.
  const CoordinateParse again = ParseCoordinates(CoordinatesText(p.latitude, p.longitude));
  if (!again.ok || ToFields(again.latitude) != latitude || ToFields(again.longitude) != longitude) std::abort();
  return 0;
}
