// The BUFR reader module's one entry point (sounding/BufrFile.h): the core
// loads this module, and ecCodes with it, only when it opens a BUFR sounding.
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "sounding/BufrFile.h"
#include "sounding/bufr/BufrTemp.h"

extern "C" __attribute__((visibility("default"))) bool tarvek_read_temp_bufr_v1(
    const char* bytes, std::size_t size, std::vector<tarvek::BufrSounding>* soundings, std::string* why) {
  try {
    return tarvek::DecodeTempMessages(tarvek::SplitBufrMessages(std::string_view(bytes, size)), *soundings, *why);
  } catch (const std::exception& e) {
    *why = std::string("the BUFR reader failed: ") + e.what();
  } catch (...) {
    *why = "the BUFR reader failed";
  }
  return false;
}

static_assert(std::is_same_v<decltype(&tarvek_read_temp_bufr_v1), tarvek::BufrReader>,
              "the entry point is of the type the core looks it up as");
