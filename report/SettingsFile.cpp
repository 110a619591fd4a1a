#include "report/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "astro/TimeZone.h"
#include "astro/Truncate.h"
#include "report/Fields.h"
#include "report/Text.h"

namespace tarvek {

bool IsValidDate(long year, long month, long day) {
  if (!InFieldBounds(Field(kFieldYear), year) || !InFieldBounds(Field(kFieldMonth), month)) return false;
  return InFieldBounds(Field(kFieldDay), day) && day <= DaysInMonth(static_cast<int>(year), static_cast<int>(month));
}

bool IsValidTime(long hour, long minute, long second) {
  return InFieldBounds(Field(kFieldHour), hour) && InFieldBounds(Field(kFieldMinute), minute) &&
         InFieldBounds(Field(kFieldSecond), second);
}

namespace {

bool IsValidAngle(FieldId degreesField, long degrees, long minutes, long seconds) {
  return InFieldBounds(Field(degreesField), degrees) &&
         InFieldBounds(Field(static_cast<FieldId>(degreesField + 1)), minutes) &&
         InFieldBounds(Field(static_cast<FieldId>(degreesField + 2)), seconds);
}

}  // namespace

bool IsValidLatitude(long d, long m, long s) {
  return IsValidAngle(kFieldLatitudeDegrees, d, m, s) && IsLatitudeWithinPoles(d, m, s);
}
bool IsValidLongitude(long d, long m, long s) { return IsValidAngle(kFieldLongitudeDegrees, d, m, s); }
bool IsValidHorizon(long d, long m, long s) { return IsValidAngle(kFieldHorizonDegrees, d, m, s); }

bool SettingsReadResult::AllAccepted() const {
  for (bool ok : accepted) {
    if (!ok) return false;
  }
  return true;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CNumberScanner::SkipSpace() {
  while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
}

bool CNumberScanner::AtEnd() {
  SkipSpace();
  return m_pos == m_text.size();
}

bool CNumberScanner::ReadInteger(int& out) {
  SkipSpace();
  std::size_t i = m_pos;
  bool negative = false;
  if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) {
    negative = m_text[i] == '-';
    ++i;
  }
  const std::size_t digitsStart = i;
  long long magnitude = 0;
  while (i < m_text.size() && IsDigit(m_text[i])) {
    if (magnitude < 1'000'000'000'000LL) magnitude = magnitude * 10 + (m_text[i] - '0');
    ++i;
  }
  m_pos = i;
  if (i == digitsStart) return false;
  long long v = negative ? -magnitude : magnitude;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  out = static_cast<int>(v);
  return true;
}

bool CNumberScanner::ScanReal(std::string& token) {
  SkipSpace();
  const std::size_t start = m_pos;
  std::size_t i = m_pos;
  if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < m_text.size() && IsDigit(m_text[i])) { ++i; ++digits; }
  if (i < m_text.size() && m_text[i] == '.') {
    ++i;
    while (i < m_text.size() && IsDigit(m_text[i])) { ++i; ++digits; }
  }
  if (digits == 0) {
    m_pos = i;
    return false;
  }
  if (i < m_text.size() && (m_text[i] == 'e' || m_text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < m_text.size() && (m_text[j] == '+' || m_text[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < m_text.size() && IsDigit(m_text[j])) { ++j; ++expDigits; }
    if (expDigits == 0) {
      m_pos = j;  // an exponent that breaks off spoils the number
      return false;
    }
    i = j;
  }
  m_pos = i;
  token.assign(m_text.substr(start, i - start));
  return true;
}

bool CNumberScanner::ReadReal(double& out) {
  std::string token;
  if (!ScanReal(token)) return false;
  const CClassicNumbers classic;
  out = static_cast<double>(std::strtof(token.c_str(), nullptr));
  return true;
}

bool CNumberScanner::ReadDouble(double& out) {
  std::string token;
  if (!ScanReal(token)) return false;
  const CClassicNumbers classic;
  out = std::strtod(token.c_str(), nullptr);
  return true;
}

namespace {

// Reads one line's fields, each in its own form; false when one of them could
// not be read (the scan stops there).
bool ReadGroup(CNumberScanner& scan, SettingsGroup group, SettingsValues& into) {
  for (const FieldSpec& field : FieldTable()) {
    if (field.group != group) continue;
    const SettingsSlot slot = SlotOf(into, field.id);
    if (field.kind == FieldKind::kReal ? !scan.ReadReal(*slot.real) : !scan.ReadInteger(*slot.integer)) {
      return false;
    }
  }
  return true;
}

bool GroupInBounds(SettingsGroup group, SettingsValues& v) {
  for (const FieldSpec& field : FieldTable()) {
    if (field.group != group) continue;
    const SettingsSlot slot = SlotOf(v, field.id);
    if (!InFieldBounds(field, slot.real != nullptr ? *slot.real : *slot.integer)) return false;
  }
  switch (group) {
    case kGroupDate: return IsValidDate(v.year, v.month, v.day);
    case kGroupLatitude: return IsValidLatitude(v.latitude[0], v.latitude[1], v.latitude[2]);
    default: return true;
  }
}

}  // namespace

SettingsReadResult ParseSettings(std::string_view content) {
  SettingsReadResult result;
  result.opened = true;
  CNumberScanner scan(content);
  for (int g = 0; g < kSettingsGroups; ++g) {
    const auto group = static_cast<SettingsGroup>(g);
    SettingsValues read = result.values;
    if (ReadGroup(scan, group, read) && GroupInBounds(group, read)) {
      result.values = read;
      result.accepted[g] = true;
    }
  }
  return result;
}

SettingsReadResult ReadSettingsFile(const std::string& path) {
  // A settings file is a few hundred bytes; more than a mebibyte is not read.
  constexpr std::size_t kMaxBytes = 1 << 20;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return {};
  }
  std::string content(kMaxBytes, '\0');
  const std::size_t n = std::fread(content.data(), 1, content.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    return {};  // a folder, or a file that cannot be read
  }
  content.resize(n);
  return ParseSettings(content);
}

std::string FormatSettings(const SettingsValues& values) {
  SettingsValues v = values;
  std::string text;
  const CClassicNumbers classic;
  for (const FieldSpec& field : FieldTable()) {
    const SettingsSlot slot = SlotOf(v, field.id);
    char number[64];
    if (field.kind == FieldKind::kReal) {
      std::snprintf(number, sizeof number, "%0.*f", field.decimals, *slot.real);
    } else {
      std::snprintf(number, sizeof number, "%hd", Low16(*slot.integer));
    }
    text += number;
    const bool lastOfLine = field.id + 1 == kFieldCount || FieldTable()[field.id + 1].group != field.group;
    text += lastOfLine ? '\n' : ' ';
  }
  return text;
}

namespace {

bool WriteAll(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The plain way: truncate the file and write it. Used only where the folder
// allows no new file beside it.
bool WriteInPlace(const std::string& path, const std::string& content) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content);
  ok = (close(fd) == 0) && ok;
  return ok;
}

}  // namespace

bool WriteSettingsFile(const std::string& path, const std::string& content) {
  // Through a symbolic link the file it names is replaced, and the link stays.
  std::string target = path;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  const bool exists = stat(target.c_str(), &info) == 0;

  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    // A folder that takes no new file may still hold a writable settings file.
    return (errno == EACCES || errno == EPERM) && exists && WriteInPlace(target, content);
  }
  // The new file keeps the old one's permissions, or gets those of a plain create.
  mode_t mode;
  if (exists) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);

  bool ok = WriteAll(fd, content);
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
  }
  return ok;
}

std::string SettingsRealText(double value) {
  char buffer[64];
  const CClassicNumbers classic;
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

}  // namespace tarvek
