#include "atlas/AtlasResume.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "atlas/CsvRecord.h"
#include "sky/Columns.h"

namespace tarvek {

namespace {

constexpr std::size_t kChunk = 1u << 20;
constexpr std::string_view kJsonStart = "{\"place\":";

// The file's lines, read in chunks: each with its line end, the last one
// without where the file ends inside it.
class CLines {
 public:
  explicit CLines(const std::function<long(char*, std::size_t)>& read) : m_read(read) {}
  // The next whole line (with its "\n"); false at the end, where Rest() holds
  // what follows the last line end.
  bool Next(std::string_view& line) {
    while (true) {
      const std::size_t end = m_buffer.find('\n', m_at);
      if (end != std::string::npos) {
        line = std::string_view(m_buffer).substr(m_at, end + 1 - m_at);
        m_consumed += end + 1 - m_at;
        m_at = end + 1;
        return true;
      }
      if (m_ended) return false;
      m_buffer.erase(0, m_at);
      m_at = 0;
      const std::size_t had = m_buffer.size();
      m_buffer.resize(had + kChunk);
      const long n = m_read(m_buffer.data() + had, kChunk);
      m_buffer.resize(had + static_cast<std::size_t>(std::max(n, 0L)));
      if (n < 0) m_failed = true;
      if (n <= 0) m_ended = true;
    }
  }
  std::string_view Rest() const { return std::string_view(m_buffer).substr(m_at); }
  std::uint64_t Consumed() const { return m_consumed; }
  bool Failed() const { return m_failed; }

 private:
  const std::function<long(char*, std::size_t)>& m_read;
  std::string m_buffer;
  std::size_t m_at = 0;
  std::uint64_t m_consumed = 0;  // bytes of the lines handed out
  bool m_ended = false, m_failed = false;
};

std::string DateText(const CivilDay& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// The place of a row and whether the row is the date's, or false where the
// line is no row of the atlas.
bool CsvRow(std::string_view line, std::size_t width, const std::string& date, std::string& place) {
  const CsvParse record = ParseCsvRecord(line, true);
  if (record.step != CsvStep::kRecord || !record.crlf || record.length != line.size() ||
      record.fields.size() != width || record.fields[2] != date) {
    return false;
  }
  place = record.fields[0];
  return true;
}

bool JsonRow(std::string_view line, const std::string& date, std::string& place) {
  if (line.substr(0, kJsonStart.size()) != kJsonStart || line.size() < 3 || line.substr(line.size() - 2) != "}\n") {
    return false;
  }
  // The name: a JSON string up to its closing quote.
  std::size_t end = kJsonStart.size();
  if (end >= line.size() || line[end] != '"') return false;
  for (++end; end < line.size() && line[end] != '"'; ++end) {
    if (line[end] == '\\') ++end;
  }
  if (end >= line.size()) return false;
  const std::string_view token = line.substr(kJsonStart.size(), end + 1 - kJsonStart.size());
  const std::string dateKey = ",\"date\":\"" + date + "\"";
  if (line.substr(end + 1, dateKey.size()) != dateKey) return false;
  const nlohmann::json name = nlohmann::json::parse(token, nullptr, false);
  if (!name.is_string()) return false;
  place = name.get<std::string>();
  return true;
}

}  // namespace

AtlasResumePoint FindResumePoint(const std::function<long(char*, std::size_t)>& read, const AtlasDays& days) {
  AtlasResumePoint point;
  CLines lines(read);
  std::string_view line;
  const std::string header = AtlasHeader(days);
  const auto endOfFile = [&] {
    point.size = lines.Consumed() + lines.Rest().size();
    return point;
  };
  if (!days.json) {
    if (!lines.Next(line)) {
      // Nothing, or a header cut short: written anew.
      if (lines.Failed()) {
        point.why = "it cannot be read";
        return endOfFile();
      }
      const std::string_view rest = lines.Rest();
      point.usable = std::string_view(header).substr(0, rest.size()) == rest;
      if (!point.usable) point.why = "it does not begin with the atlas's header row";
      return endOfFile();
    }
    if (line != header) {
      point.why =
          "its first line is not the header row this atlas writes (other columns: another form, or "
          "no atlas at all)";
      return endOfFile();
    }
    point.keep = lines.Consumed();
  }
  const std::size_t width = YearColumns(days.visibleColumns).size() + 2;
  std::vector<std::string> dates;
  dates.reserve(static_cast<std::size_t>(std::max(days.days, 0)));
  for (int i = 0; i < days.days; ++i) dates.push_back(DateText(days.first.Shifted(i)));
  // A file of JSON Lines that does not begin as an atlas's is never cut.
  const auto atlasLike = [&](std::string_view start) {
    const std::size_t n = std::min(start.size(), kJsonStart.size());
    return !days.json || !point.done.empty() || start.substr(0, n) == kJsonStart.substr(0, n);
  };
  std::string name, place;
  std::size_t row = 0;
  bool broken = false;
  while (lines.Next(line)) {
    bool ok = days.json ? JsonRow(line, dates[row], place) : CsvRow(line, width, dates[row], place);
    if (ok && row > 0 && place != name) ok = false;
    if (!ok) {
      broken = true;
      break;
    }
    if (row == 0) name = place;
    if (++row == dates.size()) {
      point.done.push_back(name);
      point.keep = lines.Consumed();
      row = 0;
    }
  }
  if (row == 0 && !atlasLike(broken ? line : lines.Rest())) {
    point.why = "it does not begin as an atlas's JSON Lines do ({\"place\":...)";
    return endOfFile();
  }
  // What follows the last whole table: at most one table's rows, cut short.
  std::size_t breaks = row + (broken ? 1 : 0);
  while (lines.Next(line)) ++breaks;
  if (lines.Failed()) {
    point.why = "it cannot be read to its end";
    return endOfFile();
  }
  if (breaks >= dates.size() && !dates.empty()) {
    point.why = "after its whole tables follow " + std::to_string(breaks) +
                " lines that are not one place's table cut short (another year or range, or other places)";
    return endOfFile();
  }
  point.usable = true;
  return endOfFile();
}

}  // namespace tarvek
