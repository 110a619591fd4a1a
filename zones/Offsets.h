// An offset of a clock from universal time: its whole hours, as the
// calculation's whole-hour zones take them, and its texts.
#pragma once

#include <cstdint>
#include <string>

namespace tarvek {

// The whole hour at or west of an offset (seconds east of Greenwich): +5:30
// gives +5, -3:30 gives -4, +0:19:32 gives 0.
std::int64_t WholeHoursAtOrWest(std::int64_t secondsEast);

// The calculation computes a day in a frame: a date in a whole-hour zone,
// whose zone correction is the whole hours to add to the frame's readings to
// get universal time (-5 for five hours east). Readings and instants are
// seconds since 1970-01-01 00:00, of the clock's own reading and of
// universal time.

// The offset of a whole-hour zone correction (-5 gives +5:00, in seconds).
constexpr std::int32_t OffsetOfCorrection(std::int32_t zoneCorrection) { return -zoneCorrection * 3600; }
// The instant a clock at an offset reads `reading`, and the other way round.
constexpr std::int64_t InstantOfReading(std::int64_t reading, std::int32_t secondsEast) {
  return reading - secondsEast;
}
constexpr std::int64_t ReadingOf(std::int64_t universal, std::int32_t secondsEast) { return universal + secondsEast; }
// How far a clock at an offset reads ahead of a frame's whole-hour zone.
constexpr std::int64_t AheadOfFrame(std::int32_t secondsEast, std::int32_t zoneCorrection) {
  return static_cast<std::int64_t>(secondsEast) - OffsetOfCorrection(zoneCorrection);
}

// An offset as people read it: "+2", "+5:30", "-3:30", "+0:19:32" (minutes
// and seconds only where they are not zero). The texts "UTC+5:30" and
// "GMT+5:30" put their name before it.
std::string OffsetText(std::int32_t secondsEast);

// The same with the name of universal time: "UTC+2", "UTC+5:45".
std::string OffsetName(std::int32_t secondsEast);

// An offset as ISO 8601 writes it after a time: "+05:30", "-03:30", "+00:00",
// and with its seconds where it has them, "+00:19:32", so that the time and
// the offset name one instant to the second.
std::string IsoOffset(std::int32_t secondsEast);

}  // namespace tarvek
