// One record of CSV text as RFC 4180 writes it: fields separated by commas, a
// field in double quotes where it holds a comma, a quote or a line break,
// a quote inside such a field doubled, each record ended by CRLF (a bare LF
// is taken too, as spreadsheets on Linux write it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvek {

enum class CsvStep {
  kRecord,  // a whole record lies at the front of the text
  kMore,    // the text ends inside the record: more is needed
  kBad,     // not CSV: a quote inside an unquoted field, or text after a closing quote
};

struct CsvParse {
  CsvStep step = CsvStep::kMore;
  std::vector<std::string> fields;
  std::size_t length = 0;  // bytes of the record with its line end
  std::size_t breaks = 0;  // line breaks in it, its own end included
  bool crlf = false;       // it ends with CRLF (not a bare LF, nor the end of the text)
  std::string why;         // for kBad
};

// The record at the front of the text. Where the text ends inside the last
// record without its line end, atEnd says that no more follows: the record
// ends there (a quoted field still open is bad then).
CsvParse ParseCsvRecord(std::string_view text, bool atEnd);

}  // namespace tarvek
