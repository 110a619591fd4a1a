// An offset of a clock from universal time: its whole hours, as the
// calculation's whole-hour zones take them, and its texts.
#pragma once

#include <cstdint>
#include <string>

namespace tarvek {

// The whole hour at or west of an offset (seconds east of Greenwich): +5:30
// gives +5, -3:30 gives -4, +0:19:32 gives 0.
std::int64_t WholeHoursAtOrWest(std::int64_t secondsEast);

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
