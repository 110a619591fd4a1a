// The settings file "Tarvek.ini": the inputs of the last accepted calculation,
// twelve lines in the current working folder.
//
//   1  year month day            "%hd %hd %hd"   IsValidDate
//   2  hour minute second        "%hd %hd %hd"   IsValidTime
//   3  time zone, hours east     "%hd"           -12..12
//   4  latitude  d m s           "%hd %hd %hd"   IsValidLatitude
//   5  longitude d m s           "%hd %hd %hd"   IsValidLongitude
//   6  horizon angle d m s       "%hd %hd %hd"   IsValidHorizon
//   7  observer's height, m      "%0.1lf"        0..35000
//   8  twilight limit, degrees   "%hd"           -18..0
//   9  height of T and P, m      "%0.1lf"        0..35000
//  10  temperature, Celsius      "%0.2lf"        -60..60
//  11  pressure, kPa             "%0.3lf"        10..110
//  12  daylight-saving box       "%hd"           0..1
//
// Reading is one sequential scan of numbers separated by any white space: a
// group reads from wherever the previous one stopped, so a short line takes its
// missing numbers from the next, and a character that cannot begin a number is
// never skipped, so once one is met that group and all later ones fail. Each
// group is accepted whole or not at all. Reals are read in single precision.
// The lines, their order and every bound come from the field table
// (report/Fields.h); a latitude line is also refused when its parts add up to
// more than 90 degrees.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "report/SettingsValues.h"

namespace tarvek {

inline constexpr const char* kSettingsFileName = "Tarvek.ini";

bool IsValidDate(long year, long month, long day);
bool IsValidTime(long hour, long minute, long second);
bool IsValidLatitude(long degrees, long minutes, long seconds);
bool IsValidLongitude(long degrees, long minutes, long seconds);
bool IsValidHorizon(long degrees, long minutes, long seconds);

// Where the reading of the first group that was not accepted began.
struct SettingsFailure {
  int group = -1;      // that group (a SettingsGroup); -1 when every group was accepted
  int line = 0;        // the line, counted from 1, that holds its first number
  std::string text;    // that line without its line break
  bool atEnd = false;  // the text ended before the group: line is the one after the last, text empty
};

struct SettingsReadResult {
  bool opened = false;                           // false: the file could not be opened (message 123)
  std::string reason;                            // why it could not be opened, in the system's words
  std::array<bool, kSettingsGroups> accepted{};  // groups read whole and within range
  SettingsValues values;                         // meaningful for the accepted groups only
  SettingsFailure firstFailure;                  // after opening, the first group not accepted
  bool AllAccepted() const;                      // false after opening: message 127
};

// A settings file is a few hundred bytes; a larger one than this is not read.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;

// Reads the text of a settings file.
SettingsReadResult ParseSettings(std::string_view content);
// Opens and reads a settings file by the rules of every file a user names
// (files/UserFile.h); opened is false, with the reason in the system's words,
// when it cannot be read: only a regular file of at most kMaxSettingsBytes is
// read, and opening it never waits (a FIFO of that name is refused, not waited
// on): "No such file or directory", "Is a directory", "Not a regular file",
// "Larger than 1 MiB".
SettingsReadResult ReadSettingsFile(const std::string& path);
// The same from a stream (standard input): at most kMaxSettingsBytes are
// taken, and a longer text is refused as a larger file is.
SettingsReadResult ReadSettingsStream(std::istream& in);

// What a group must hold, in words: "latitude: degrees minutes seconds, ...".
const char* SettingsGroupContent(int group);

// The twelve lines, each ending in "\n". Integers are written as signed 16-bit
// numbers.
std::string FormatSettings(const SettingsValues& values);

// Saves the content by the rules of every save (files/FileSave.h): to a new
// file beside the old one, put in the old one's place only when it is complete
// and on disk, so that a failed save leaves the previous file exactly as it
// was; only a regular file this user may write is replaced; a link planted in
// a sticky folder that everyone may write is not followed; the old file's
// mode, and its owner and group where the process may set them, are kept.
// Where the folder takes no new file but the old file may be written, it is
// written over in place (the whole new text from its start, then cut to the
// new length), and a write that fails leaves the old file whole.
// Returns false when nothing was saved, with the reason in the system's words
// when reason is given.
bool WriteSettingsFile(const std::string& path, const std::string& content, std::string* reason = nullptr);

}  // namespace tarvek
