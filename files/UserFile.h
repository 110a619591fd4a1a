// Reading a file the user names (a settings file, a skyline profile, a
// sounding, a zone file): whole, from a regular file only, within a size
// limit, never opened in a way that could wait (a FIFO, a device), with the
// system's reason when it cannot be read.
#pragma once

#include <cstddef>
#include <string>

namespace tarvek {

struct FileReadResult {
  bool ok = false;
  std::string content;
  // Why it could not be read, in the system's words or the reader's: "No
  // such file or directory", "not a regular file", "larger than 1 MiB".
  std::string reason;
};

// The file whole. A path that names no regular file (a folder, a FIFO, a
// device, a socket) is refused without being opened for reading; so is a
// file larger than maxBytes, before any of it is read, and one that grows
// past it meanwhile.
FileReadResult ReadUserFile(const std::string& path, std::size_t maxBytes);

// A size as the refusal names it: "1 MiB", "200 MB" is "larger than 64 MiB".
std::string SizeText(std::size_t bytes);

}  // namespace tarvek
