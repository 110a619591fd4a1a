/*
 * Turns typed text into a latitude and longitude in degrees, or into a message saying why it
 * can't, and formats such a pair as degrees, minutes and seconds. ISO 6709 text is tried first;
 * text of another shape is cut into tokens, the tokens are gathered into groups, and two groups
 * become two values whose order the letters can swap. Both routes end in one range check. The
 * steps share no state beyond a refusal passed by reference: a message in it means stop, so it
 * must be looked at before a returned list is used.
 */
#include "places/Coordinates.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvek::places {

namespace {

constexpr char32_t kInvalid = 0xFFFD;
// A double holds no number of more digits than this (1e308 is about its
// largest); a longer one is refused rather than read as 0 or infinity.
constexpr std::size_t kMaxDigits = 309;

// One code point of UTF-8 text; invalid bytes read as U+FFFD, one byte at a
// time: a broken sequence, an overlong form (0xC0 0xB2 for "2"), a surrogate
// or a value beyond U+10FFFF.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  // Bytes go through unsigned char because a plain char may be signed, and the shifts and
  // comparisons below need values from 0 to 255. The caller must pass i below text.size().
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  // The leading bits of the first byte give the length: 110 means two bytes, 1110 three, 11110
  // four. A continuation byte in first place, or 0xF8 and above, gives 0 and is refused below.
  const int length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
  // The length is held against the end of the text before a continuation byte is read, so a
  // sequence cut short does not read past the view.
  if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return kInvalid;
  }
  // The mask drops the length bits: for 0xC2 0xB0 the first byte leaves 2, and 2 * 64 + 0x30 is
  // 0xB0, the degree sign.
  char32_t c = length == 1 ? first : first & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    c = (c << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
  }
  // The smallest value that needs each length, indexed by length. 0xC0 0xB2 decodes to 0x32, which
  // is below 0x80 and so is refused as a two-byte form.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++i;
    return kInvalid;
  }
  i += static_cast<std::size_t>(length);
  return c;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) {
  // Beyond ASCII: anything from Latin-1's letters on, except the punctuation,
  // marks and symbols that coordinates use.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0x02DA && !(c >= 0x2000 && c <= 0x2BFF) && c != 0xFFFD);
}
bool IsDegreeMark(char32_t c) { return c == 0x00B0 || c == 0x00BA || c == 0x02DA; }
bool IsMinuteMark(char32_t c) { return c == '\'' || c == 0x2032 || c == 0x2019 || c == 0x2018 || c == 0x00B4; }
bool IsSecondMark(char32_t c) { return c == '"' || c == 0x2033 || c == 0x201D || c == 0x201C; }
bool IsMinus(char32_t c) { return c == '-' || c == 0x2212 || c == 0x2013; }
// Includes the no-break space, which copied text often has between a number and its mark.
bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x00A0 || c == '\n' || c == '\r'; }

// The order and the values count: GroupDegrees compares units as integers and adds one to get the
// next smaller unit, so None must stay 0 and Seconds 3.
enum class Unit { None, Degrees, Minutes, Seconds };

// One number of a coordinate. The unit stays None until a mark follows it; GroupDegrees then works
// out the unit from the position. The fraction flag remembers that decimals were written, even
// when they are zero.
struct Part {
  double value = 0.0;
  bool fraction = false;
  Unit unit = Unit::None;
};

enum class Kind { Number, Mark, Letter, Sign, Separator };

// Tokenize fills this by position, so a change in the order of the fields must be made in its
// initialisers too.
struct Token {
  Kind kind;
  Part number;             // Number
  Unit mark = Unit::None;  // Mark
  char letter = 0;         // Letter: N, S, E or W
  int sign = 0;            // Sign: -1 or +1
};

// One coordinate as written. A sign of 0 means none was given, which differs from a written plus:
// a plus beside S or W is refused later. A letter of 0 likewise means none.
struct Group {
  int sign = 0;
  char letter = 0;
  std::vector<Part> parts;
};

// An empty message means nothing has been refused. Functions that refuse return an empty result as
// well, but an empty list alone is no proof of refusal, so callers test the message.
struct Refusal {
  std::string message;
};

// The text in quotation marks, for a message.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted.append(text);
  quoted += '"';
  return quoted;
}

// Begins with a space because the messages append it straight after a word or a comma.
constexpr const char* kExample = " such as 60.1699, 24.9384 or 60\u00B010'12\"N 24\u00B056'18\"E";

// The text as tokens; a refusal for anything that has no place in coordinates.
std::vector<Token> Tokenize(std::string_view text, bool decimalComma, Refusal& refusal) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = NextCodePoint(text, i);
    if (IsDigit(c) || (c == '.' && i < text.size() && IsDigit(static_cast<char32_t>(text[i])))) {
      std::string digits;
      bool fraction = false;
      // NextCodePoint has already moved past the first character, so the scan goes back to take in
      // that digit or full stop as well.
      i = at;
      while (i < text.size()) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
          digits += ch;
        } else if ((ch == '.' || (decimalComma && ch == ',')) && !fraction && i + 1 < text.size() &&
                   text[i + 1] >= '0' && text[i + 1] <= '9') {
          // A decimal comma is stored as a full stop, the one decimal sign from_chars reads: with
          // decimalComma, 60,1699 becomes 60.1699. A stop or comma with no digit after it is left
          // for the next round of the outer loop.
          digits += '.';
          fraction = true;
        } else {
          break;
        }
        ++i;
      }
      Token t{Kind::Number, {}, Unit::None, 0, 0};
      // The full stop is in the string but is no digit, so it is left out of the count compared
      // with the limit and shown in the message.
      const std::size_t count = digits.size() - (fraction ? 1 : 0);
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), t.number.value);
      if (count > kMaxDigits || ec != std::errc() || end != digits.data() + digits.size()) {
        refusal.message = "A number of " + std::to_string(count) + " digits is no coordinate: give at most " +
                          std::to_string(kMaxDigits) + " digits.";
        return {};
      }
      t.number.fraction = fraction;
      tokens.push_back(t);
    } else if (IsDegreeMark(c)) {
      tokens.push_back({Kind::Mark, {}, Unit::Degrees, 0, 0});
    } else if (IsMinuteMark(c)) {
      // Two apostrophes are a seconds mark.
      if (!tokens.empty() && tokens.back().kind == Kind::Mark && tokens.back().mark == Unit::Minutes && at > 0 &&
          IsMinuteMark(static_cast<unsigned char>(text[at - 1]))) {
        // The earlier mark is changed in place, so 18'' leaves one Seconds mark, just as a double
        // quotation mark would. The byte directly before must be a mark too, so marks with a blank
        // between them are not joined.
        tokens.back().mark = Unit::Seconds;
      } else {
        tokens.push_back({Kind::Mark, {}, Unit::Minutes, 0, 0});
      }
    } else if (IsSecondMark(c)) {
      tokens.push_back({Kind::Mark, {}, Unit::Seconds, 0, 0});
    } else if (IsMinus(c) || c == '+') {
      tokens.push_back({Kind::Sign, {}, Unit::None, 0, c == '+' ? 1 : -1});
    } else if (c == ';' || c == '/' || (c == ',' && !decimalComma)) {
      tokens.push_back({Kind::Separator, {}, Unit::None, 0, 0});
    } else if (IsBlank(c)) {
      // Blanks leave no token; they have done their work by ending the number or word before them.
      continue;
    } else if (IsLetter(c)) {
      // Looks ahead over the whole word, so that the N of North is not taken for a compass letter:
      // a word of more than one letter is refused.
      std::size_t end = i;
      while (end < text.size()) {
        std::size_t next = end;
        if (!IsLetter(NextCodePoint(text, next))) break;
        end = next;
      }
      const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      if (end != i || (upper != 'N' && upper != 'S' && upper != 'E' && upper != 'W')) {
        refusal.message = Quoted(text) + " is not a latitude and longitude: give two numbers" + kExample + ".";
        return {};
      }
      tokens.push_back({Kind::Letter, {}, Unit::None, upper, 0});
    } else if (c == kInvalid) {
      refusal.message = "The text holds bytes that are not UTF-8 characters (at byte " + std::to_string(at + 1) +
                        "): give two numbers" + kExample + ".";
      return {};
    } else {
      refusal.message =
          Quoted(text.substr(at, i - at)) + " has no place in coordinates: give two numbers" + kExample + ".";
      return {};
    }
  }
  return tokens;
}

// The tokens split into the two coordinates.
std::vector<Group> SplitGroups(const std::vector<Token>& tokens, Refusal& refusal) {
  // Two sets of rules follow. With a letter anywhere in the text, the letters divide the
  // coordinates; without one, separators, signs and degree marks do.
  std::vector<Group> groups;
  bool letters = false;
  for (const Token& t : tokens) letters = letters || t.kind == Kind::Letter;
  const auto start = [&] { groups.emplace_back(); };
  const auto numberInto = [&](const Token& t) {
    if (groups.empty()) start();
    groups.back().parts.push_back(t.number);
  };
  const auto markInto = [&](const Token& t) {
    // A mark belongs to the last number and to one without a unit yet, so a leading mark or a
    // second mark after the same number is refused.
    if (groups.empty() || groups.back().parts.empty() || groups.back().parts.back().unit != Unit::None) {
      refusal.message = "A mark of degrees, minutes or seconds stands without its number.";
      return false;
    }
    groups.back().parts.back().unit = t.mark;
    return true;
  };
  const auto signInto = [&](const Token& t) {
    // A sign after a number begins the next coordinate, which is how "60 -24" splits without a
    // comma. After a separator the new, still empty group takes the sign.
    if (groups.empty() || !groups.back().parts.empty()) start();
    if (groups.back().sign != 0) {
      refusal.message = "A coordinate has two signs.";
      return false;
    }
    groups.back().sign = t.sign;
    return true;
  };

  if (letters) {
    // Letters before their numbers ("N 48 51.4 E 2 21.1") or after them.
    std::size_t first = 0;
    while (first < tokens.size() && tokens[first].kind == Kind::Sign) ++first;
    // Leading signs are skipped, so "+48.8 N 2.3 E" is judged by its number and read as letters
    // after. The choice holds for the whole text.
    const bool before = first < tokens.size() && tokens[first].kind == Kind::Letter;
    bool open = false;  // the last group still takes numbers
    for (const Token& t : tokens) {
      switch (t.kind) {
        case Kind::Letter:
          if (before) {
            start();
            groups.back().letter = t.letter;
            open = true;
          } else {
            if (!open || groups.back().parts.empty()) {
              refusal.message = "A letter N, S, E or W stands without a number before it.";
              return {};
            }
            groups.back().letter = t.letter;
            // With letters after the numbers, the letter completes its group, and the next number
            // or sign starts a new one.
            open = false;
          }
          break;
        case Kind::Number:
          if (!open) {
            if (before) {
              refusal.message = "A number stands before the first letter N, S, E or W.";
              return {};
            }
            start();
            open = true;
          }
          numberInto(t);
          break;
        case Kind::Mark:
          if (!markInto(t)) return {};
          break;
        case Kind::Sign:
          if (!open) {
            start();
            open = true;
          }
          if (!groups.back().parts.empty() || groups.back().sign != 0) {
            refusal.message = "A sign stands inside a coordinate.";
            return {};
          }
          groups.back().sign = t.sign;
          break;
        case Kind::Separator:
          // With letters after the numbers, a separator may stand between finished coordinates, as
          // in "48 N, 2 E", but not after numbers that still wait for their letter, as in "48, 2
          // E".
          if (open && !before && !groups.back().parts.empty()) {
            refusal.message = "Each coordinate needs its letter N, S, E or W.";
            return {};
          }
          // Ends the group, so a number straight after the separator can't join the coordinate
          // before it.
          if (before) open = false;
          break;
      }
    }
    // Numbers at the end that never got their letter, as in "48 N 2".
    if (open && !before) {
      refusal.message = "Each coordinate needs its letter N, S, E or W.";
      return {};
    }
    return groups;
  }

  bool separated = false;
  for (const Token& t : tokens) separated = separated || t.kind == Kind::Separator;
  bool marked = false;
  for (const Token& t : tokens) marked = marked || t.kind == Kind::Mark;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    switch (t.kind) {
      case Kind::Separator:
        // Also catches doubled separators: in "60,,24" the second comma finds the empty group that
        // the first one started.
        if (groups.empty() || groups.back().parts.empty()) {
          refusal.message = "A comma or semicolon stands without a number before it.";
          return {};
        }
        start();
        break;
      case Kind::Sign:
        if (!signInto(t)) return {};
        break;
      case Kind::Mark:
        if (!markInto(t)) return {};
        break;
      case Kind::Number: {
        // Without separators a second degrees mark starts the longitude.
        const bool degreesNext =
            k + 1 < tokens.size() && tokens[k + 1].kind == Kind::Mark && tokens[k + 1].mark == Unit::Degrees;
        // In 60°10' 24°56' the number 24 has a degrees mark next and the group already holds 60
        // and 10, so it opens the longitude. With a separator present the split is left to the
        // separator.
        if (!separated && marked && degreesNext && !groups.empty() && !groups.back().parts.empty()) start();
        numberInto(t);
        break;
      }
      case Kind::Letter:
        break;
    }
  }
  // A separator at the very end, as in "60, 24,", has opened a group that got no number; it is
  // dropped so that two remain.
  if (!groups.empty() && groups.back().parts.empty()) groups.pop_back();
  if (!separated && !marked && groups.size() == 1 && groups[0].parts.size() == 2) {
    // "60.1699 24.9384": two plain numbers.
    Group second;
    second.parts.push_back(groups[0].parts[1]);
    // Just the number moves; a sign stays with the first group, so "-33.9 18.4" gives -33.9 and
    // 18.4.
    groups[0].parts.pop_back();
    groups.push_back(second);
  }
  if (!separated && !marked && groups.size() == 1 && groups[0].parts.size() > 2) {
    refusal.message =
        "These numbers could be read in more than one way: put a comma between the latitude and the longitude, "
        "or write them with degree marks or with N, S, E or W.";
    return {};
  }
  return groups;
}

// The group's value in degrees, or a refusal.
std::optional<double> GroupDegrees(const Group& g, Refusal& refusal) {
  if (g.parts.empty() || g.parts.size() > 3) {
    refusal.message =
        g.parts.empty() ? "A coordinate has no number." : "A coordinate has more than degrees, minutes and seconds.";
    return std::nullopt;
  }
  // The sum of the parts without sign: 60°10'12" gives 60 + 10/60 + 12/3600 = 60.17.
  double value = 0.0;
  Unit previous = Unit::None;
  for (std::size_t k = 0; k < g.parts.size(); ++k) {
    const Part& p = g.parts[k];
    Unit unit = p.unit;
    // A number without a mark takes the unit after the previous one, so "48 51.4" is 48 degrees
    // and 51.4 minutes. After seconds this gives 4, which the next test refuses.
    if (unit == Unit::None) unit = static_cast<Unit>(static_cast<int>(previous) + 1);
    // Units must grow strictly finer, which refuses repeats and reversals but lets one be left
    // out: 60°30" is accepted as degrees and seconds.
    if (static_cast<int>(unit) <= static_cast<int>(previous) || static_cast<int>(unit) > 3) {
      refusal.message = "Degrees, minutes and seconds must come in that order.";
      return std::nullopt;
    }
    if (p.fraction && k + 1 != g.parts.size()) {
      refusal.message = "Only the last part of a coordinate may have decimals.";
      return std::nullopt;
    }
    // Degrees have no limit here, because it is not yet known whether this is the latitude or the
    // longitude; Finish checks their range.
    if (unit != Unit::Degrees && p.value >= 60.0) {
      refusal.message = std::string(unit == Unit::Minutes ? "Minutes" : "Seconds") + " must be less than 60.";
      return std::nullopt;
    }
    value += unit == Unit::Degrees ? p.value : unit == Unit::Minutes ? p.value / 60.0 : p.value / 3600.0;
    previous = unit;
  }
  // South and west count as negative. A plus beside N or E agrees with the letter and passes; the
  // other pairings of sign and letter are refused below.
  const bool negativeLetter = g.letter == 'S' || g.letter == 'W';
  if (g.sign < 0 && negativeLetter) {
    refusal.message = "A coordinate has both a minus sign and the letter S or W: give one of them.";
    return std::nullopt;
  }
  // A sign that says the opposite of the letter: which one was meant?
  if ((g.sign < 0 && g.letter != 0) || (g.sign > 0 && negativeLetter)) {
    refusal.message = std::string("A coordinate has both a ") + (g.sign < 0 ? "minus" : "plus") +
                      " sign and the letter " + g.letter + ", which say different things: give the letter alone.";
    return std::nullopt;
  }
  return g.sign < 0 || negativeLetter ? -value : value;
}

std::string NumberText(double value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // the message shows 95.5 and not a long tail of digits. The buffer has room for any double in
  // that form.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The common last step of the ISO and free text readers. The comparisons are negated so that a
// value that is not a number is refused too.
CoordinateParse Finish(double latitude, double longitude) {
  CoordinateParse result;
  if (!(std::fabs(latitude) <= 90.0)) {
    result.message = "A latitude of " + NumberText(latitude) +
                     " degrees does not exist: latitudes go from -90 (south pole) to 90 (north pole).";
    return result;
  }
  if (!(std::fabs(longitude) <= 180.0)) {
    result.message = "A longitude of " + NumberText(longitude) +
                     " degrees does not exist: longitudes go from -180 (west) to 180 (east).";
    return result;
  }
  result.ok = true;
  result.latitude = latitude;
  result.longitude = longitude;
  return result;
}

// The parts of an ISO 6709 text: +DD.D+DDD.D/, +DDMM.M+DDDMM.M/,
// +DDMMSS.S+DDDMMSS.S/, a height and a reference system may follow ("+12.3",
// "CRSWGS_84"); blanks around it. Read in one pass, left to right.
struct IsoParts {
  bool latitudeNegative = false, longitudeNegative = false;
  std::string_view latitudeWhole, latitudeFraction, longitudeWhole, longitudeFraction;
};

// Works on bytes, not code points, so unlike IsBlank it does not know the no-break space.
bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the shape alone and returns views into the caller's text, which must outlive them. No
// value means the text is not of this form, and the caller may try another reading.
std::optional<IsoParts> ScanIso6709(std::string_view text) {
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && IsAsciiBlank(text[i])) ++i;
  };
  const auto sign = [&](bool& negative) {
    if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
    negative = text[i++] == '-';
    return true;
  };
  const auto digits = [&](std::string_view& out) {
    const std::size_t start = i;
    while (i < text.size() && IsAsciiDigit(text[i])) ++i;
    out = text.substr(start, i - start);
    return i > start;
  };
  // ".ddd" if a full stop follows; the view holds the stop and the digits.
  const auto fraction = [&](std::string_view& out) {
    // A missing fraction is fine and leaves the view empty; a full stop without digits after it is
    // not.
    if (i >= text.size() || text[i] != '.') return true;
    const std::size_t start = i++;
    std::string_view rest;
    if (!digits(rest)) return false;
    out = text.substr(start, i - start);
    return true;
  };
  IsoParts p;
  skipBlanks();
  if (!sign(p.latitudeNegative) || !digits(p.latitudeWhole) || !fraction(p.latitudeFraction)) return std::nullopt;
  if (!sign(p.longitudeNegative) || !digits(p.longitudeWhole) || !fraction(p.longitudeFraction)) return std::nullopt;
  // A height is read past to reach the closing slash, and its value is dropped.
  bool heightNegative = false;
  if (sign(heightNegative)) {
    std::string_view height, heightFraction;
    if (!digits(height) || !fraction(heightFraction)) return std::nullopt;
  }
  // At the very end of the text substr gives an empty view rather than throwing, so no length test
  // is needed first.
  if (text.substr(i, 3) == "CRS") {
    i += 3;
    while (i < text.size() && (IsAsciiDigit(text[i]) || (text[i] >= 'A' && text[i] <= 'Z') ||
                               (text[i] >= 'a' && text[i] <= 'z') || text[i] == '_' || text[i] == ':')) {
      ++i;
    }
  }
  if (i >= text.size() || text[i] != '/') return std::nullopt;
  ++i;
  skipBlanks();
  if (i != text.size()) return std::nullopt;
  return p;
}

// No value means a different kind of text; a text of the right shape with impossible digits gives
// a result holding a message, so it is not tried again as free text.
std::optional<CoordinateParse> ParseIso6709(std::string_view text) {
  const std::optional<IsoParts> parts = ScanIso6709(text);
  if (!parts) return std::nullopt;
  // The count of whole digits tells the form: for a latitude, 2 is degrees, 4 adds minutes and 6
  // adds seconds; a longitude has one digit more. Leading zeros therefore matter.
  const auto value = [](std::string_view whole, std::string_view fraction, std::size_t degreeDigits, double& out) {
    const std::size_t n = whole.size();
    if (n != degreeDigits && n != degreeDigits + 2 && n != degreeDigits + 4) return false;
    if (fraction.size() > kMaxDigits) return false;
    const std::string digits = std::string(whole) + std::string(fraction);
    double number = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    // Splits the degrees off the front: for 4851.4 the scale is 100, leaving 48 and 51.4, or about
    // 48.8567. For 485124 it is 10000, and the rest 5124 divides into 51 minutes and 24 seconds,
    // the same place.
    const double scale = std::pow(10.0, static_cast<double>(n - degreeDigits));
    const double degrees = std::trunc(number / scale);
    double rest = number - degrees * scale;
    if (n == degreeDigits) {
      out = number;
      return true;
    }
    if (n == degreeDigits + 2) {
      if (rest >= 60.0) return false;
      out = degrees + rest / 60.0;
      return true;
    }
    const double minutes = std::trunc(rest / 100.0);
    const double seconds = rest - minutes * 100.0;
    if (minutes >= 60.0 || seconds >= 60.0) return false;
    out = degrees + minutes / 60.0 + seconds / 3600.0;
    return true;
  };
  double latitude = 0.0, longitude = 0.0;
  if (!value(parts->latitudeWhole, parts->latitudeFraction, 2, latitude) ||
      !value(parts->longitudeWhole, parts->longitudeFraction, 3, longitude)) {
    CoordinateParse refused;
    refused.message =
        Quoted(text) + " is not ISO 6709 coordinates: +DD.DD+DDD.DD/, " + "+DDMM.M+DDDMM.M/ or +DDMMSS+DDDMMSS/.";
    return refused;
  }
  return Finish(parts->latitudeNegative ? -latitude : latitude, parts->longitudeNegative ? -longitude : longitude);
}

}  // namespace

DmsFields ToFields(double degrees) {
  if (!std::isfinite(degrees)) return {};
  // Rounding to whole seconds comes before the split, so carries work out: 59.99999 becomes 216000
  // seconds and gives 60 0 0, not 59 59 60.
  const std::int64_t total = std::llround(std::fabs(degrees) * 3600.0);
  // The sign goes on all three fields, since zero degrees can't carry one: -0.5 gives 0, -30, 0.
  const int sign = degrees < 0.0 ? -1 : 1;
  return {sign * static_cast<int>(total / 3600), sign * static_cast<int>(total / 60 % 60),
          sign * static_cast<int>(total % 60)};
}

namespace {

// The coordinates with commas as separators, or with commas as decimal commas.
CoordinateParse ParseWith(std::string_view text, bool decimalComma) {
  CoordinateParse result;
  Refusal refusal;
  const std::vector<Token> tokens = Tokenize(text, decimalComma, refusal);
  // The numbers are counted before grouping so that a text with none or one gets a message about
  // that, not about a stray mark or letter.
  int numbers = 0;
  for (const Token& t : tokens) numbers += t.kind == Kind::Number ? 1 : 0;
  if (refusal.message.empty() && numbers == 0) {
    refusal.message = Quoted(text) + " is not a latitude and longitude: give two numbers" + kExample + ".";
  } else if (refusal.message.empty() && numbers == 1) {
    refusal.message = "Only one number: give the latitude and then the longitude," + std::string(kExample) + ".";
  }
  if (!refusal.message.empty()) {
    result.message = refusal.message;
    return result;
  }
  const std::vector<Group> groups = SplitGroups(tokens, refusal);
  if (refusal.message.empty() && groups.size() != 2) {
    refusal.message =
        groups.size() < 2
            ? "Only one coordinate: give the latitude and then the longitude," + std::string(kExample) + "."
            : "More than two coordinates: give the latitude and then the longitude," + std::string(kExample) + ".";
  }
  if (!refusal.message.empty()) {
    result.message = refusal.message;
    return result;
  }
  const std::optional<double> a = GroupDegrees(groups[0], refusal);
  // The second group is not converted once the first has failed, so the message is about the first
  // problem.
  const std::optional<double> b = a ? GroupDegrees(groups[1], refusal) : std::nullopt;
  if (!a || !b) {
    result.message = refusal.message;
    return result;
  }
  const auto isLatitude = [](const Group& g) { return g.letter == 'N' || g.letter == 'S'; };
  const auto isLongitude = [](const Group& g) { return g.letter == 'E' || g.letter == 'W'; };
  // Without letters the first coordinate is the latitude. With one of each kind the letters
  // decide, so "24.9 E 60.2 N" is swapped; a letter on just one of them is refused.
  if (groups[0].letter == 0 && groups[1].letter == 0) return Finish(*a, *b);
  if (isLatitude(groups[0]) && isLongitude(groups[1])) return Finish(*a, *b);
  if (isLongitude(groups[0]) && isLatitude(groups[1])) return Finish(*b, *a);
  result.message = isLatitude(groups[0]) && isLatitude(groups[1]) ? "Both coordinates are latitudes (N or S)."
                   : isLongitude(groups[0]) && isLongitude(groups[1])
                       ? "Both coordinates are longitudes (E or W)."
                       : "Each coordinate needs its letter N, S, E or W.";
  return result;
}

bool HasCommaBetweenDigits(std::string_view text) {
  for (std::size_t k = 1; k + 1 < text.size(); ++k) {
    if (text[k] == ',' && IsAsciiDigit(text[k - 1]) && IsAsciiDigit(text[k + 1])) return true;
  }
  return false;
}

}  // namespace

CoordinateParse ParseCoordinates(std::string_view text) {
  // ISO text must go first: the free reader would take +4851.4 as 4851.4 degrees, not as 48
  // degrees 51.4 minutes.
  if (auto iso = ParseIso6709(text)) return *iso;
  // A semicolon settles what commas mean: with one anywhere in the text they are decimal commas,
  // otherwise separators.
  const bool semicolon = text.find(';') != std::string_view::npos;
  CoordinateParse result = ParseWith(text, semicolon);
  // "45,5 10": 45 and 5 10, or 45.5 and 10? When a comma between digits can be
  // read both as a separator and as a decimal comma, neither is guessed.
  if (result.ok && !semicolon && HasCommaBetweenDigits(text) && ParseWith(text, true).ok) {
    result = CoordinateParse{};
    result.message =
        Quoted(text) +
        " could be read in more than one way: is the comma a decimal comma? Write decimals with a full stop, "
        "or put a semicolon between the latitude and the longitude (60,1699; 24,9384).";
  }
  return result;
}

// A quick test of shape, not a promise that parsing succeeds: "48" passes though it is one number.
// Two letters in a row mean a word, so "Paris 15" fails. The ISO form is tested first because its
// reference system may hold such letters.
bool LooksLikeCoordinates(std::string_view text) {
  if (ScanIso6709(text)) return true;
  bool digit = false;
  bool previousLetter = false;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    digit = digit || IsDigit(c);
    const bool letter = IsLetter(c);
    if (letter && previousLetter) return false;
    previousLetter = letter;
  }
  return digit;
}

std::string CoordinatesText(double latitude, double longitude) {
  const auto one = [](double value, char positive, char negative) {
    const DmsFields f = ToFields(value);
    // Looks at all three fields because the degrees may be 0 south of the equator or west of
    // Greenwich. The letter follows the rounded fields, so -0.0001, which rounds to 0 seconds, is
    // written with N or E.
    const bool south = f.degrees < 0 || f.minutes < 0 || f.seconds < 0;
    return std::to_string(std::abs(f.degrees)) + "\u00B0" + std::to_string(std::abs(f.minutes)) + "\u2032" +
           std::to_string(std::abs(f.seconds)) + "\u2033 " + (south ? negative : positive);
  };
  return one(latitude, 'N', 'S') + ", " + one(longitude, 'E', 'W');
}

}  // namespace tarvek::places
