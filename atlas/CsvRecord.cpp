/*
 * Scans one record from the front of the text, field by field, keeping no state between calls.
 * When the text runs out early, the partial result is dropped, so the caller must parse again from
 * the record's start with more text. On success, length is the offset of the next record.
 */
#include "atlas/CsvRecord.h"

namespace tarvek {

CsvParse ParseCsvRecord(std::string_view text, bool atEnd) {
  CsvParse p;
  std::string field;
  std::size_t i = 0;
  // Drops the fields but keeps breaks, which then counts the line breaks passed before the fault.
  const auto bad = [&p](std::string why) {
    p.step = CsvStep::kBad;
    p.fields.clear();
    p.why = std::move(why);
    return p;
  };
  while (true) {
    // One field, from i.
    field.clear();
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (true) {
        if (i >= text.size()) {
          if (atEnd) return bad("a quoted field is not closed before the end of the file");
          return CsvParse{};
        }
        const char c = text[i++];
        if (c == '"') {
          if (i < text.size() && text[i] == '"') {
            field += '"';
            ++i;
            continue;
          }
          if (i >= text.size() && !atEnd) return CsvParse{};  // a doubled quote may follow
          break;
        }
        if (c == '\n') ++p.breaks;
        field += c;
      }
      if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        return bad("text follows the closing quote of a field");
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return bad("a quote inside a field that does not begin with one");
        field += text[i++];
      }
    }
    p.fields.push_back(field);
    // With atEnd, empty text yields one empty field and length 0, so a loop advancing by length
    // must stop by itself.
    if (i >= text.size()) {
      if (!atEnd) return CsvParse{};
      p.step = CsvStep::kRecord;
      p.length = i;
      return p;
    }
    // A comma promises another field: "a," at the end gives "a" and an empty one.
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (text[i] == '\r') {
      if (i + 1 >= text.size() && !atEnd) return CsvParse{};
      if (i + 1 >= text.size() || text[i + 1] != '\n') return bad("a carriage return without a line feed");
      p.crlf = true;
      i += 2;
    } else {
      ++i;  // a bare LF
    }
    ++p.breaks;
    p.step = CsvStep::kRecord;
    p.length = i;
    return p;
  }
}

}  // namespace tarvek
