#include "terrain/TileReader.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "terrain/SkylineProfile.h"

namespace tarvek {

namespace {

// Where the module is looked for: beside the running program, at the path
// fixed when it was built; empty where the program's own path is not known.
std::string TileReaderPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  return (program.parent_path() / TARVEK_TILE_MODULE_FROM_BIN).lexically_normal().string();
}

// The module, loaded once for the process and kept: GDAL is not made to be
// unloaded.
struct LoadedReader {
  TileOpener open = nullptr;
  std::string why;  // where it could not be loaded
};

const LoadedReader& Reader() {
  static const LoadedReader reader = [] {
    LoadedReader loaded;
    const std::string path = TileReaderPath();
    if (path.empty()) {
      loaded.why = "cannot find the program's own folder, beside which the tile reader lies (/proc is not there)";
      return loaded;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = dlerror();
      loaded.why = "cannot load the tile reader " + path + ": " + (error != nullptr ? error : "unknown error");
      return loaded;
    }
    void* entry = dlsym(module, kTileOpenerName);
    if (entry == nullptr) {
      loaded.why = "the tile reader " + path + " is not of this version of Tarvek (it has no " + kTileOpenerName + ")";
      return loaded;
    }
    std::memcpy(&loaded.open, &entry, sizeof loaded.open);
    return loaded;
  }();
  return reader;
}

}  // namespace

std::unique_ptr<CTileFile> OpenTile(const std::string& path) {
  const LoadedReader& reader = Reader();
  if (reader.open == nullptr) throw CSkylineError(reader.why);
  std::string why;
  std::unique_ptr<CTileFile> tile(reader.open(path.c_str(), &why));
  if (!tile) throw CSkylineError(why.empty() ? "cannot read the elevation model " + path : why);
  return tile;
}

}  // namespace tarvek
