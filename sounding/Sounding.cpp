/*
 * Recognises the form of a sounding from its bytes alone, not from a file name, hands them to the
 * parser of that form and returns a single sounding. Binary BUFR is tried first, then IGRA, CSV
 * and the Wyoming listing, from the narrower signs to the looser ones. Where a file can hold
 * several soundings, the one launched nearest the wanted time is taken. Parsing errors and levels
 * that make no usable air both reach the caller as CSoundingError, for files with the path in
 * front.
 */
#include "sounding/Sounding.h"

#include <cstdlib>

#include "files/UserFile.h"
#include "sounding/TextLines.h"

namespace tarvek {

namespace {

// Where the first bytes show binary BUFR: "BUFR" near the start (a bulletin's
// few lines of heading may come before it) and a byte no text holds.
bool LooksLikeBufr(std::string_view bytes) {
  const std::size_t at = bytes.find("BUFR");  // npos where there is none
  // npos is the largest value, so this also turns away bytes without the word.
  if (at > 256) return false;
  for (const char c : bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096))) {
    const auto b = static_cast<unsigned char>(c);
    // Tab to carriage return (0x09 to 0x0D) occur in text; other control bytes mean binary data.
    if (b < 0x09 || (b > 0x0D && b < 0x20)) return true;
  }
  // With no such byte, the word still counts at the very start, so a badly cut message gets BUFR's
  // own error rather than that of an unknown form.
  return at == 0;
}

// The first line that is neither empty nor a CSV comment.
std::string_view FirstLine(std::string_view text) {
  // Lines beginning with "#" are returned like others, because an IGRA header begins so.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = sounding::Trimmed(text.substr(start, end - start));
    if (!line.empty()) return line;
    start = end + 1;
  }
  return {};
}

bool LooksLikeIgra(std::string_view line) {
  // 36 characters reach the end of the header's level count. The blank at 12 and the four digits
  // of the year after it tell a header from a CSV comment.
  if (line.size() < 36 || line[0] != '#') return false;
  for (std::size_t i = 13; i < 17; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  return line[12] == ' ';
}

// The sounding launched nearest `near`; without it the last.
Sounding Nearest(std::vector<Sounding> soundings, std::optional<std::int64_t> near) {
  // The list must not be empty, or this index would wrap around; both callers see to that. The
  // last sounding also stays chosen when none has a launch time.
  std::size_t best = soundings.size() - 1;
  if (near) {
    long long bestDistance = -1;
    for (std::size_t i = 0; i < soundings.size(); ++i) {
      if (!soundings[i].launch) continue;
      const long long distance = std::llabs(*soundings[i].launch - *near);
      // The strict comparison keeps the earlier of two equally near: for 12:00, launches at 06:00
      // and 18:00 give the one at 06:00.
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
  }
  return std::move(soundings[best]);
}

void CheckTimeOrder(const std::vector<Sounding>& soundings) {
  for (std::size_t i = 1; i < soundings.size(); ++i) {
    // Equal times are allowed, and a pair in which either launch is unknown is not compared.
    if (soundings[i].launch && soundings[i - 1].launch && *soundings[i].launch < *soundings[i - 1].launch) {
      throw CSoundingError("message " + std::to_string(i + 1) +
                           " was launched before the message before it: the soundings must follow each other in "
                           "time");
    }
  }
}

}  // namespace

const char* SoundingFormName(SoundingForm form) {
  switch (form) {
    case SoundingForm::kWyoming:
      return "University of Wyoming text listing";
    case SoundingForm::kIgra:
      return "IGRA 2 data file";
    case SoundingForm::kBufr:
      return "WMO TEMP in BUFR";
    case SoundingForm::kCsv:
      break;
  }
  return "CSV";
}

Sounding ParseSounding(std::string_view bytes, std::optional<std::int64_t> near) {
  return ParseSoundingWith(bytes, near, &ParseBufrSoundings);
}

// The decoder is a parameter, so the choice of form and sounding works with any source of decoded
// BUFR; ParseSounding passes the one that loads the module.
Sounding ParseSoundingWith(std::string_view bytes, std::optional<std::int64_t> near, BufrDecoder decode) {
  if (LooksLikeBufr(bytes)) {
    std::vector<Sounding> soundings = decode(bytes);
    if (soundings.empty()) throw CSoundingError("it holds no BUFR message");
    CheckTimeOrder(soundings);
    return Nearest(std::move(soundings), near);
  }
  const std::string_view first = FirstLine(bytes);
  if (LooksLikeIgra(first)) return Nearest(ParseIgraText(bytes), near);
  // This must come after the IGRA test, since a "#" line that is no IGRA header is taken for a CSV
  // comment. A CSV or a Wyoming listing holds one sounding, so near plays no part.
  if (first.find("height_m") != std::string_view::npos || first.find("HEIGHT_M") != std::string_view::npos ||
      (!first.empty() && first.front() == '#')) {
    return ParseCsvSounding(bytes);
  }
  const std::size_t pres = bytes.find("PRES");
  if (pres != std::string_view::npos && bytes.find("HGHT") != std::string_view::npos) return ParseWyomingText(bytes);
  throw CSoundingError(
      "it is none of the soundings Tarvek reads: a University of Wyoming text listing (columns PRES HGHT TEMP ...), "
      "an IGRA 2 data file (header lines beginning with \"#\" and the station), WMO TEMP in BUFR, or a CSV whose "
      "first line names its columns (height_m,pressure_hpa,temperature_c ...)");
}

Sounding ReadSoundingFile(const std::string& path, std::optional<std::int64_t> near) {
  const FileReadResult file = ReadUserFile(path, kMostSoundingBytes);
  if (!file.ok) throw CSoundingError("cannot read the sounding " + path + ": " + file.reason);
  try {
    return ParseSounding(file.content, near);
  } catch (const CSoundingError& e) {
    // Adds the path, which the parsers do not know; exceptions of other types pass unchanged.
    throw CSoundingError(path + ": " + e.what());
  }
}

CMeasuredAir AirOf(const Sounding& sounding) {
  try {
    // placeWord goes along so that an error can name the level in the terms of its source.
    return CMeasuredAir::FromLevels(sounding.levels, sounding.placeWord);
  } catch (const CAirError& e) {
    throw CSoundingError(e.what());
  }
}

}  // namespace tarvek
