// The property the tile fuzzer checks, shared with the corpus test: any bytes,
// written as a tile's file, either open as a tile or are refused with a
// reason that names the file; an opened tile has a grid of at least two posts
// a side along finite steps, and its first and last windows of posts read,
// or say why naming the file, each post read a finite height or NaN (no
// data), never an infinity.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "terrain/TileFile.h"

namespace tarvek::fuzz {

// Opens a tile: the tile reader's own function, or the module's through the core.
using TileOpen = std::unique_ptr<CTileFile> (*)(const std::string& path, std::string& why);

// The file the bytes are written to, in a folder of this process's own,
// removed at its end.
inline const std::string& TileFuzzPath() {
  struct Folder {
    std::string path;
    Folder() {
      char name[] = "/tmp/tarvek-tile-fuzz-XXXXXX";
      if (mkdtemp(name) == nullptr) std::abort();
      path = name;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
  };
  static const Folder folder;
  static const std::string path = folder.path + "/tile.tif";
  return path;
}

// The most posts a side of a window read.
inline constexpr std::size_t kTileFuzzWindow = 32;

inline bool TileHolds(const std::uint8_t* data, std::size_t size, TileOpen open) {
  const std::string& path = TileFuzzPath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string why;
  const std::unique_ptr<CTileFile> tile = open(path, why);
  if (!tile) return why.find(path) != std::string::npos;
  const TileGrid& grid = tile->Grid();
  if (grid.rows < 2 || grid.columns < 2 || !std::isfinite(grid.latitude0) || !std::isfinite(grid.longitude0) ||
      !std::isfinite(grid.latitudeStep) || !std::isfinite(grid.longitudeStep) || grid.latitudeStep == 0.0 ||
      grid.longitudeStep == 0.0) {
    return false;
  }
  const std::size_t rows = std::min(grid.rows, kTileFuzzWindow);
  const std::size_t columns = std::min(grid.columns, kTileFuzzWindow);
  std::vector<float> heights(rows * columns);
  for (const bool last : {false, true}) {
    const std::size_t row0 = last ? grid.rows - rows : 0;
    const std::size_t column0 = last ? grid.columns - columns : 0;
    if (!tile->Read(row0, rows, column0, columns, heights.data(), columns, why)) {
      if (why.find(path) == std::string::npos) return false;
      continue;
    }
    for (const float h : heights) {
      if (std::isinf(h)) return false;
    }
  }
  return true;
}

}  // namespace tarvek::fuzz
