// Reading a file the user names (a settings file, the list of places, a
// skyline profile, a sounding, a zone file): whole, from a regular file only,
// within a size limit, never opened in a way that could wait (a FIFO, a
// device), with the system's reason when it cannot be read.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace tarvek {

// What kept a file from being read, for a reader that words its own message.
enum class FileReadFault {
  kNone,
  kNotFound,    // the path leads to no file ("No such file or directory", "Permission denied")
  kFolder,      // a folder
  kNotRegular,  // a FIFO, a device, a socket
  kTooLarge,    // more than the limit
  kNotOpened,   // a regular file that could not be opened ("Permission denied")
  kNotRead,     // opened, but a read failed ("Input/output error")
};

struct FileReadResult {
  bool ok = false;
  std::string content;
  FileReadFault fault = FileReadFault::kNone;
  int error = 0;  // the system's error number where the system refused, else 0
  // Why it could not be read, in the system's words or the reader's: "No
  // such file or directory", "a folder, not a file", "not a regular file",
  // "larger than 1 MiB".
  std::string reason;
};

// A file the user names, opened for reading by the rules of ReadUserFile, for
// a reader that takes it in pieces as it parses (the list of places, some
// 7 MiB, is never held whole).
class CUserFile {
 public:
  CUserFile(const std::string& path, std::size_t maxBytes);
  ~CUserFile();
  CUserFile(const CUserFile&) = delete;
  CUserFile& operator=(const CUserFile&) = delete;

  // Whether it was opened; else Failure() says why.
  bool IsOpen() const { return m_fd >= 0; }
  // Why it was not opened, or why the last Read failed (not ok).
  const FileReadResult& Failure() const { return m_failure; }
  // The size the system gave when it was opened, at most maxBytes.
  std::size_t Size() const { return m_size; }
  // Reads at most n bytes into the buffer: how many, 0 at the end, -1 when a
  // read fails or the file grows past its limit (Failure() says why).
  long Read(char* into, std::size_t n);

 private:
  int m_fd = -1;
  std::size_t m_max = 0, m_size = 0, m_total = 0;
  FileReadResult m_failure;
};

// The file whole. A path that names no regular file (a folder, a FIFO, a
// device, a socket) is refused without being opened; a regular file is opened
// so that the open never waits, and is refused all the same when what was
// opened is none (the name was swapped meanwhile). A file larger than maxBytes
// is refused before any of it is read, and so is one that grows past it
// meanwhile.
FileReadResult ReadUserFile(const std::string& path, std::size_t maxBytes);

// The same from a stream the user gives (standard input): at most maxBytes
// are taken, and a longer text is refused as a larger file is; a stream that
// fails is refused with the system's "Input/output error".
FileReadResult ReadUserStream(std::istream& in, std::size_t maxBytes);

// The reason as a message that names the file gives it, in the words the
// system uses for its own refusals and as a save gives them (files/FileSave.h):
// "No such file or directory", "Is a directory", "Not a regular file",
// "Larger than 1 MiB".
std::string SystemReason(const FileReadResult& read);

// Why a path that names no regular file is neither read nor replaced, in the
// system's words: "Is a directory" for a folder, else "Not a regular file".
std::string NotRegularReason(bool folder);

// A size as the refusal names it: "1 MiB", "200 MB" is "larger than 64 MiB".
std::string SizeText(std::size_t bytes);

}  // namespace tarvek
