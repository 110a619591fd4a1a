// What the core and the BUFR reader module share (sounding/bufr/): the
// levels of the TEMP messages a file holds, in the units of BUFR, and the
// module's one entry point.
//
// The reader that understands BUFR (through ecCodes) is a module of its own,
// loaded only when a BUFR sounding is opened: tarvek-cli and the dialog start
// without ecCodes. Nothing crosses between them but these plain types,
// std::string and std::vector, and the entry point, so that neither throws
// through the other.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace tarvek {

inline constexpr double kBufrMissing = std::numeric_limits<double>::quiet_NaN();

struct BufrLevel {
  double pressurePa = kBufrMissing;
  double heightGpm = kBufrMissing;  // geopotential metres
  double temperatureK = kBufrMissing;
  double dewPointK = kBufrMissing;
  double elapsedS = kBufrMissing;  // since the launch
};

struct BufrSounding {
  std::string station;  // block and station number, or the identifier it gives
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;  // of the launch; -1 not given
  double latitudeDeg = kBufrMissing, longitudeDeg = kBufrMissing;
  std::vector<BufrLevel> levels;
};

// The module's one entry point, found by this name: decodes every message of
// the bytes (checked before to be BUFR messages whose sections add up) into
// soundings; false, with the reason (naming the message) in *why, where one
// cannot be read as a TEMP sounding.
using BufrReader = bool (*)(const char* bytes, std::size_t size, std::vector<BufrSounding>* soundings,
                            std::string* why);
inline constexpr const char kBufrReaderName[] = "tarvek_read_temp_bufr_v1";

}  // namespace tarvek
