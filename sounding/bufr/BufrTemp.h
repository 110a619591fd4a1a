// The BUFR reader over ecCodes, the heart of the BUFR reader module (and of
// the BUFR fuzzer, which links it directly).
//
// A message is data, never instructions: each is handed to ecCodes from
// memory (its bytes as the core read them, checked before to be a BUFR
// message whose sections add up), never by a name; ecCodes writes nothing
// to the terminal on its behalf. A message must hold one sounding (one
// subset) whose levels give pressure, geopotential height and temperature
// (nonCoordinateGeopotentialHeight of the high-resolution template
// TM309052, or geopotentialHeight), and may give the dew point and the time
// since the launch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sounding/BufrFile.h"

namespace tarvek {

// Decodes the messages, each a span of the bytes; false with the reason
// (naming the message, from 1) in `why`.
bool DecodeTempMessages(const std::vector<std::string_view>& messages, std::vector<BufrSounding>& soundings,
                        std::string& why);

// The messages of bytes whose structure the core has checked: each from
// "BUFR" over the length its section 0 gives.
std::vector<std::string_view> SplitBufrMessages(std::string_view bytes);

}  // namespace tarvek
