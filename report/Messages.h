// Tarvek's string table: every message the program shows, by number (101 to
// 131, and 140 for values the calculation cannot use), word for word, and a
// sink through which the
// computing code hands a message to whoever shows it (a message box in the
// dialog, standard error on the command line, a recorder in the tests).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "report/Text.h"

namespace tarvek {

// Message numbers used by name in the code.
enum MessageId : int {
  IDS_ABOUTBOX = 101,
  IDS_LATITUDE_DEGREES = 102,
  IDS_LATITUDE_MINUTES = 103,
  IDS_LONGITUDE_DEGREES = 104,
  IDS_LONGITUDE_MINUTES = 105,
  IDS_HORIZON_TOO_LOW = 106,
  IDS_TWILIGHT_ABOVE_HORIZON = 107,
  IDS_CITIES_MISSING = 108,
  IDS_YEAR = 109,
  IDS_MONTH = 110,
  IDS_DAY = 111,
  IDS_HOUR = 112,
  IDS_MINUTE = 113,
  IDS_HORIZON_DEGREES = 114,
  IDS_HORIZON_MINUTES = 115,
  IDS_TWILIGHT_LIMIT = 116,
  IDS_GUIDE_MISSING = 118,
  IDS_LATITUDE_SECONDS = 119,
  IDS_LONGITUDE_SECONDS = 120,
  IDS_SECOND = 121,
  IDS_HORIZON_SECONDS = 122,
  IDS_SETTINGS_NOT_OPENED = 123,
  IDS_HEIGHT = 124,
  IDS_TEMPERATURE = 125,
  IDS_PRESSURE = 126,
  IDS_SETTINGS_NOT_ALL_READ = 127,
  IDS_SETTINGS_NOT_WRITTEN = 128,
  IDS_ZONE_INCONSISTENT = 129,
  IDS_ZONE = 130,
  IDS_LATITUDE_BEYOND_POLES = 131,
  IDS_INPUT_NOT_COMPUTABLE = 140,
  IDS_DATE_SKIPPED = 141,
};

// The text of a message, UTF-8, with its printf-style placeholders; empty for a
// number the table does not hold.
std::string_view MessageText(int id);

// The text of a message with its placeholders filled. The formats are the
// table's own; what is filled in is numbers, the program's own names of
// quantities (message 140) and the folders it looked in (108, 118).
template <typename... Args>
std::string FormatMessageText(int id, Args... args) {
  std::string format(MessageText(id));
  if constexpr (sizeof...(Args) == 0) {
    return format;
  } else {
    char buffer[512];
    const CClassicNumbers classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(buffer, sizeof buffer, format.c_str(), args...);
#pragma GCC diagnostic pop
    return buffer;
  }
}

// Receives the messages that an operation shows; the operation stops or goes on
// as it says after Show returns (the user has closed the box).
class IMessageSink {
 public:
  virtual ~IMessageSink() = default;
  virtual void Show(int id, const std::string& text) = 0;
};

}  // namespace tarvek
