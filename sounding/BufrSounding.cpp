// BUFR soundings: the structure of every message checked here, the decoding
// by the BUFR reader module, loaded the first time a BUFR file is opened and
// never before (sounding/BufrFile.h).
//
// The module is looked up at one place only, fixed when the program is
// built: beside the running program (/proc/self/exe), at the path from the
// programs' folder to the modules' folder of the installation
// (../lib/<triplet>/tarvek/ under /usr), which the build tree repeats. No
// environment variable or search path takes part.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "sounding/BufrFile.h"
#include "sounding/Sounding.h"
#include "sounding/TextLines.h"

namespace tarvek {

namespace {

// Reads a big-endian 24-bit number, the form of BUFR's lengths: the octets 00 01 2C give 256 + 44
// = 300. The caller makes sure that three bytes are there.
std::size_t Octets3(std::string_view bytes, std::size_t at) {
  const auto octet = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + i])); };
  return (octet(0) << 16) | (octet(1) << 8) | octet(2);
}

// An empty result means that the link could not be read; the error code overload keeps that from
// throwing. The normalising works on the text of the path alone, so /usr/bin with ../lib/x becomes
// /usr/lib/x.
std::string BufrReaderPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  return (program.parent_path() / TARVEK_BUFR_MODULE_FROM_BIN).lexically_normal().string();
}

// The module, loaded once for the process and kept.
struct LoadedReader {
  // Null when loading failed; why then holds the reason.
  BufrReader read = nullptr;
  std::string why;
};

// The static is initialised once, by the first call, even with several threads. A failure is kept
// as well: later calls report the same reason without trying again. The module is not closed after
// success, since read points into it.
const LoadedReader& Reader() {
  static const LoadedReader reader = [] {
    LoadedReader loaded;
    const std::string path = BufrReaderPath();
    if (path.empty()) {
      loaded.why = "cannot find the program's own folder, beside which the BUFR reader lies (/proc is not there)";
      return loaded;
    }
    // RTLD_NOW resolves the module's functions at once, so a missing library or symbol is reported
    // here and not in the middle of decoding. RTLD_LOCAL keeps its symbols from serving libraries
    // loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = dlerror();
      loaded.why = "cannot load the BUFR reader " + path + ": " + (error != nullptr ? error : "unknown error");
      return loaded;
    }
    void* entry = dlsym(module, kBufrReaderName);
    if (entry == nullptr) {
      loaded.why = "the BUFR reader " + path + " is not of this version of Tarvek (it has no " + kBufrReaderName + ")";
      return loaded;
    }
    // Copies the bits because C++ does not promise a cast from an object pointer to a function
    // pointer; POSIX gives both the same representation.
    std::memcpy(&loaded.read, &entry, sizeof loaded.read);
    return loaded;
  }();
  return reader;
}

}  // namespace

// Walks through all messages and throws at the first whose lengths do not fit. Bytes before,
// between and after the messages are passed over. The smallest edition 4 message accepted without
// a section 2 is 8 + 22 + 9 + 4 + 4 = 47 bytes long.
void CheckBufrStructure(std::string_view bytes) {
  std::size_t at = bytes.find("BUFR");
  if (at == std::string_view::npos) throw CSoundingError("it holds no BUFR message (none begins with \"BUFR\")");
  int number = 0;
  while (at != std::string_view::npos) {
    ++number;
    const std::string where = "BUFR message " + std::to_string(number) + " (at byte " + std::to_string(at) + ")";
    const std::string_view rest = bytes.substr(at);
    if (rest.size() < 8) throw CSoundingError(where + " is cut short: its section 0 is incomplete");
    const std::size_t length = Octets3(rest, 4);
    const int edition = static_cast<unsigned char>(rest[7]);
    if (edition != 3 && edition != 4) {
      throw CSoundingError(where + " is of edition " + std::to_string(edition) + ": Tarvek reads editions 3 and 4");
    }
    // From here on length is at most rest.size(), so a section that ends within length can be read
    // without leaving the bytes.
    if (length > rest.size()) {
      throw CSoundingError(where + " is cut short: it says it is " + std::to_string(length) +
                           " bytes long, and the file holds " + std::to_string(rest.size()) + " from its start");
    }
    // The sections' lengths must add up to the message's.
    const std::string damaged = where + " is damaged: ";
    // Section 0 takes 8 bytes; sum is the offset of the next section.
    std::size_t sum = 8;
    // Checks the section at sum, moves sum past it and returns its start. The calls must therefore
    // follow the order of the sections in the message. The least length also covers the fixed
    // octets read below, such as the flag at offset 9 of a section 1 of at least 22 bytes.
    const auto section = [&](const char* name, std::size_t least) {
      if (sum + 3 > length) throw CSoundingError(damaged + "its " + name + " lies beyond its end");
      const std::size_t n = Octets3(rest, sum);
      if (n < least || sum + n > length) {
        throw CSoundingError(damaged + "its " + name + " says it is " + std::to_string(n) + " bytes long");
      }
      const std::size_t start = sum;
      sum += n;
      return start;
    };
    const std::size_t identification = section("section 1", edition == 4 ? 22 : 17);
    const std::size_t flagAt = identification + (edition == 4 ? 9 : 7);
    // The top bit of the flag octet says whether the optional section 2 is there. Without this
    // step its bytes would be taken for section 3.
    if ((static_cast<unsigned char>(rest[flagAt]) & 0x80) != 0) section("section 2", 4);
    const std::size_t description = section("section 3", 9);
    const std::size_t subsets = (static_cast<std::size_t>(static_cast<unsigned char>(rest[description + 4])) << 8) |
                                static_cast<unsigned char>(rest[description + 5]);
    if (subsets == 0) throw CSoundingError(damaged + "its section 3 describes no subset");
    section("section 4", 4);
    if (sum + 4 != length || rest.substr(sum, 4) != "7777") {
      throw CSoundingError(damaged + "its sections do not add up to its length, " + std::to_string(length) +
                           " bytes, ending in \"7777\"");
    }
    // The search goes on behind the whole message, so the letters BUFR inside its data do not
    // start another one.
    at = bytes.find("BUFR", at + length);
  }
}

// The structure is checked before the module is loaded: the reader expects checked bytes, and a
// damaged file is reported even where the module cannot be loaded.
std::vector<Sounding> ParseBufrSoundings(std::string_view bytes) {
  CheckBufrStructure(bytes);
  const LoadedReader& reader = Reader();
  if (reader.read == nullptr) throw CSoundingError(reader.why);
  std::vector<BufrSounding> decoded;
  std::string why;
  if (!reader.read(bytes.data(), bytes.size(), &decoded, &why)) throw CSoundingError(why);
  return SoundingsOfBufr(decoded);
}

std::vector<Sounding> SoundingsOfBufr(const std::vector<BufrSounding>& decoded) {
  std::vector<Sounding> soundings;
  for (const BufrSounding& b : decoded) {
    Sounding s;
    s.form = SoundingForm::kBufr;
    s.placeWord = "level";
    s.station = b.station;
    s.latitudeDeg = b.latitudeDeg;
    s.longitudeDeg = b.longitudeDeg;
    // A missing second counts as 0, since a launch is often given to the minute. The other fields
    // go in as they are, and launch stays unset where they make no moment.
    if (const std::optional<long long> launch =
            sounding::Moment(b.year, b.month, b.day, b.hour, b.minute, b.second < 0 ? 0 : b.second)) {
      s.launch = *launch;
    }
    for (std::size_t i = 0; i < b.levels.size(); ++i) {
      const BufrLevel& l = b.levels[i];
      SoundingLevel level;
      // Counted from 1, for messages that name a level by placeWord and number.
      level.place = static_cast<int>(i + 1);
      // 85000 Pa become 850 hPa, and below 288.15 K become 15 degrees C. A missing value is NaN
      // and stays NaN through this arithmetic, so it needs no test.
      level.pressureHPa = l.pressurePa * 0.01;
      level.heightM = l.heightGpm;
      level.temperatureC = l.temperatureK - 273.15;
      level.dewPointC = l.dewPointK - 273.15;
      level.elapsedS = l.elapsedS;
      s.levels.push_back(level);
    }
    soundings.push_back(std::move(s));
  }
  return soundings;
}

}  // namespace tarvek
