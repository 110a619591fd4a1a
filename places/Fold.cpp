/*
 * Turns UTF-8 text into the form in which names and queries are compared. Pure ASCII is lowercased
 * directly; anything else goes through ICU case folding and then NFKD decomposition. Both paths
 * hand their characters in order to one Folder, which drops, replaces or appends each, or
 * remembers it as a blank due before the next one kept.
 */
#include "places/Fold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace tarvek::places {

namespace {

// Letters that have no decomposition, after case folding.
const char* PlainLetters(UChar32 c) {
  switch (c) {
    case 0x00F8:
      return "o";  // ø
    case 0x00E6:
      return "ae";  // æ
    case 0x0153:
      return "oe";  // œ
    case 0x00F0:
      return "d";  // ð
    case 0x0111:
      return "d";  // đ
    case 0x00FE:
      return "th";  // þ
    case 0x00DF:
      return "ss";  // ß (full case folding already gives ss)
    case 0x0142:
      return "l";  // ł
    case 0x0131:
      return "i";  // ı
    default:
      return nullptr;
  }
}

bool IsDropped(UChar32 c) {
  // Apostrophes of every kind and the full stop of abbreviations.
  return c == '\'' || c == '.' || c == 0x2019 || c == 0x2018 || c == 0x02BC || c == 0x02BB || c == '`' || c == 0x00B4;
}

class Folder {
 public:
  Folder(std::string& out, bool keepLetters) : m_out(out), m_keepLetters(keepLetters) {}

  void Add(UChar32 c) {
    // Tested first because ' and . are punctuation too: below, "john's" would become "john s".
    if (IsDropped(c)) return;
    // u_ispunct leaves out symbols, so these are listed. With '|' and line ends turned into
    // blanks, a folded query cannot match across the separators PlaceIndex puts between names.
    if (u_ispunct(c) || u_isUWhiteSpace(c) || u_iscntrl(c) || c == '+' || c == '=' || c == '|' || c == '<' ||
        c == '>') {
      // Only noted here and written before the next kept character, so "a - b" gets one blank and
      // a trailing separator none.
      m_pendingSpace = !m_out.empty();
      return;
    }
    if (m_pendingSpace) {
      m_out.push_back(' ');
      m_pendingSpace = false;
    }
    if (const char* plain = m_keepLetters ? nullptr : PlainLetters(c)) {
      m_out += plain;
      return;
    }
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, c, error);
    if (!error) m_out.append(buffer, static_cast<size_t>(length));
  }

 private:
  std::string& m_out;
  bool m_keepLetters;
  bool m_pendingSpace = false;
};

std::string Fold(std::string_view text, bool keepMarks) {
  std::string out;
  out.reserve(text.size());
  Folder folder(out, keepMarks);
  bool ascii = true;
  for (char ch : text) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
  if (ascii) {
    for (char ch : text) folder.Add(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  // An ICU failure gives an empty string, for which the search finds nothing.
  if (U_FAILURE(status)) return out;
  // Invalid bytes become U+FFFD here and are dropped below.
  const icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString folded = source;
  // Folding before the table lookup lets PlainLetters list small letters only: Ø arrives there as
  // ø.
  folded.foldCase();
  const icu::UnicodeString decomposed = nfkd->normalize(folded, status);
  if (U_FAILURE(status)) return out;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    // "São" arrives as s, a, U+0303, o; skipping the mark leaves "sao".
    if (c == 0xFFFD || (!keepMarks && u_charType(c) == U_NON_SPACING_MARK)) continue;
    folder.Add(c);
  }
  return out;
}

}  // namespace

std::string FoldName(std::string_view text) { return Fold(text, false); }

std::string FoldNameKeepingAccents(std::string_view text) { return Fold(text, true); }

}  // namespace tarvek::places
