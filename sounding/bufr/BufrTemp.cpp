/*
 * Turns BUFR messages into BufrSounding values through ecCodes. SplitBufrMessages cuts the bytes
 * into messages, and DecodeTempMessages hands each to DecodeOne, which checks the tables, opens a
 * handle, unpacks the data and copies the values out. The small key readers report an absent or
 * unreadable key as an empty result or a missing mark, which leaves it to DecodeOne to decide what
 * a message cannot do without. The first message that fails ends the run.
 */
#include "sounding/bufr/BufrTemp.h"

#include <eccodes.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace tarvek {

namespace {

// ecCodes keeps its context for the process; its messages are not shown.
codes_context* Context() {
  // The default context is shared by the whole process, so its logging is set once, and threads
  // arriving together wait until that is done.
  static std::once_flag once;
  std::call_once(once, [] {
    codes_context_set_logging_proc(codes_context_get_default(), [](const codes_context*, int, const char*) {});
  });
  return codes_context_get_default();
}

// Owns the ecCodes handle, so that each early return in DecodeOne frees it. It must not be copied,
// or the handle would be deleted twice.
struct Handle {
  codes_handle* h = nullptr;
  ~Handle() {
    if (h != nullptr) codes_handle_delete(h);
  }
};

// A value or an array of the message; empty where the key is not there.
std::vector<double> Doubles(codes_handle* h, const char* key) {
  if (codes_is_defined(h, key) == 0) return {};
  std::size_t size = 0;
  if (codes_get_size(h, key, &size) != CODES_SUCCESS || size == 0) return {};
  std::vector<double> values(size);
  if (codes_get_double_array(h, key, values.data(), &size) != CODES_SUCCESS) return {};
  // ecCodes takes size as the room in the array and sets it to the count it wrote.
  values.resize(size);
  for (double& v : values) {
    // The library's own missing value and anything not finite become one mark, so later code has a
    // single value to test for.
    if (v == CODES_MISSING_DOUBLE || !std::isfinite(v)) v = kBufrMissing;
  }
  return values;
}

// Absent, unreadable and missing all give -1, so this suits keys whose real values are not
// negative.
long Whole(codes_handle* h, const char* key) {
  long value = -1;
  if (codes_is_defined(h, key) == 0 || codes_get_long(h, key, &value) != CODES_SUCCESS || value == CODES_MISSING_LONG) {
    return -1;
  }
  return value;
}

// A key that occurs several times in a message gives an array, of which the first value counts.
double First(codes_handle* h, const char* key) {
  const std::vector<double> values = Doubles(h, key);
  return values.empty() ? kBufrMissing : values.front();
}

std::string Text(codes_handle* h, const char* key) {
  if (codes_is_defined(h, key) == 0) return {};
  char text[128] = {};
  std::size_t length = sizeof text;
  if (codes_get_string(h, key, text, &length) != CODES_SUCCESS) return {};
  std::string s(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  // The identifier ends up as printable ASCII, with "?" for each other byte.
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  return s;
}

// Whether this ecCodes knows the WMO tables the message was written with.
// ecCodes takes a message's descriptors from the tables of its master
// table's version; for a version it has no tables of, and a local version
// beside it, it stops the whole process (an assertion in its parser of
// definitions) rather than return an error. Such a message is refused here
// before it is handed over.
bool TablesKnown(std::string_view bytes, std::string& why) {
  // Section 1 begins after section 0's eight bytes; its master table and
  // the master table's version lie at its octets 4 and 14 (edition 4) or
  // 4 and 11 (edition 3).
  const int edition = static_cast<unsigned char>(bytes[7]);
  // Octets count from 1, so octet 14 lies at index 8 + 13 = 21 and octet 11 at 8 + 10 = 18.
  const std::size_t versionAt = 8 + (edition == 4 ? 13 : 10);
  if (bytes.size() <= versionAt) return false;
  const int master = static_cast<unsigned char>(bytes[8 + 3]);
  const int version = static_cast<unsigned char>(bytes[versionAt]);
  const char* definitions = codes_definition_path(Context());
  std::error_code error;
  // The path is built only once definitions is known not to be null. With the error code passed
  // in, a directory that cannot be looked at counts as unknown instead of throwing.
  const bool known =
      master == 0 && definitions != nullptr &&
      std::filesystem::is_directory(
          std::filesystem::path(definitions) / "bufr" / "tables" / "0" / "wmo" / std::to_string(version), error);
  if (!known) {
    why = master != 0 ? "its master table is " + std::to_string(master) + ", not 0 (meteorology)"
                      : "it is written with version " + std::to_string(version) +
                            " of the WMO tables, which this ecCodes does not know";
  }
  return known;
}

bool DecodeOne(std::string_view bytes, BufrSounding& sounding, std::string& why) {
  if (!TablesKnown(bytes, why)) return false;
  Handle message;
  // The handle may go on using the caller's bytes instead of a copy, so they must stay in place
  // until message is destroyed.
  message.h = codes_handle_new_from_message(Context(), bytes.data(), bytes.size());
  if (message.h == nullptr) {
    why = "ecCodes cannot read it as a BUFR message";
    return false;
  }
  codes_handle* h = message.h;
  const long subsets = Whole(h, "numberOfSubsets");
  // A count that cannot be read comes back as -1 and is refused here too.
  if (subsets != 1) {
    why = "it holds " + std::to_string(subsets) + " subsets: a TEMP message must hold one sounding";
    return false;
  }
  // Until the data section is unpacked, its keys, such as pressure, are not there, and Doubles
  // would give empty arrays.
  if (const int error = codes_set_long(h, "unpack", 1); error != CODES_SUCCESS) {
    why = std::string("its data cannot be decoded: ") + codes_get_error_message(error);
    return false;
  }
  const std::vector<double> pressure = Doubles(h, "pressure");
  std::vector<double> height = Doubles(h, "nonCoordinateGeopotentialHeight");
  if (height.empty()) height = Doubles(h, "geopotentialHeight");
  const std::vector<double> temperature = Doubles(h, "airTemperature");
  const std::vector<double> dewPoint = Doubles(h, "dewpointTemperature");
  const std::vector<double> elapsed = Doubles(h, "timePeriod");
  if (pressure.empty() || height.empty() || temperature.empty()) {
    why = "it gives no levels of pressure, geopotential height and temperature: it is no TEMP sounding";
    return false;
  }
  // Values are matched to levels by index alone, so five pressures with four heights could not be
  // paired.
  if (height.size() != pressure.size() || temperature.size() != pressure.size() ||
      (!dewPoint.empty() && dewPoint.size() != pressure.size())) {
    why = "its levels give " + std::to_string(pressure.size()) + " pressures, " + std::to_string(height.size()) +
          " heights and " + std::to_string(temperature.size()) + " temperatures: each level must give one of each";
    return false;
  }
  sounding.levels.resize(pressure.size());
  for (std::size_t i = 0; i < pressure.size(); ++i) {
    BufrLevel& l = sounding.levels[i];
    l.pressurePa = pressure[i];
    l.heightGpm = height[i];
    l.temperatureK = temperature[i];
    if (!dewPoint.empty()) l.dewPointK = dewPoint[i];
    // The times are optional: when their count differs from the levels', they are left out and the
    // message is still taken.
    if (elapsed.size() == pressure.size()) l.elapsedS = elapsed[i];
  }
  const long block = Whole(h, "blockNumber"), station = Whole(h, "stationNumber");
  // Two digits of block and three of station: block 3 and station 5 give "03005". A -1 from Whole
  // fails the ranges and leads to the ship's or mobile station's identifier.
  if (block >= 0 && block < 100 && station >= 0 && station < 1000) {
    char id[16];
    std::snprintf(id, sizeof id, "%02ld%03ld", block, station);
    sounding.station = id;
  } else {
    sounding.station = Text(h, "shipOrMobileLandStationIdentifier");
  }
  // A part of the date or time that is not given is passed on as -1 and does not fail the message.
  sounding.year = static_cast<int>(Whole(h, "year"));
  sounding.month = static_cast<int>(Whole(h, "month"));
  sounding.day = static_cast<int>(Whole(h, "day"));
  sounding.hour = static_cast<int>(Whole(h, "hour"));
  sounding.minute = static_cast<int>(Whole(h, "minute"));
  sounding.second = static_cast<int>(Whole(h, "second"));
  sounding.latitudeDeg = First(h, "latitude");
  sounding.longitudeDeg = First(h, "longitude");
  return true;
}

}  // namespace

std::vector<std::string_view> SplitBufrMessages(std::string_view bytes) {
  std::vector<std::string_view> messages;
  std::size_t at = 0;
  // The search resumes after each whole message, so bytes between messages are skipped and a
  // "BUFR" inside a message's data starts no new one.
  while ((at = bytes.find("BUFR", at)) != std::string_view::npos && at + 8 <= bytes.size()) {
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    // The length is three octets, highest first: 0, 1, 44 give 256 + 44 = 300 bytes, section 0
    // included.
    const std::size_t length = (std::size_t{octet(4)} << 16) | (std::size_t{octet(5)} << 8) | octet(6);
    // TablesKnown reads a message's eighth byte without a check, so none shorter than that may be
    // passed on. Stopping here also keeps at moving forward, as a length of 0 would loop for ever.
    if (length < 8 || at + length > bytes.size()) break;
    messages.push_back(bytes.substr(at, length));
    at += length;
  }
  return messages;
}

// Appends to soundings. On failure, those decoded before the faulty message stay in it, so the
// result counts only when this returns true.
bool DecodeTempMessages(const std::vector<std::string_view>& messages, std::vector<BufrSounding>& soundings,
                        std::string& why) {
  for (std::size_t i = 0; i < messages.size(); ++i) {
    BufrSounding sounding;
    std::string fault;
    if (!DecodeOne(messages[i], sounding, fault)) {
      why = "message " + std::to_string(i + 1) + ": " + fault;
      return false;
    }
    soundings.push_back(std::move(sounding));
  }
  return true;
}

}  // namespace tarvek
