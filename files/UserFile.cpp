#include "files/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <istream>
#include <utility>

namespace tarvek {

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * kKiB;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string NotRegularReason(bool folder) { return folder ? std::strerror(EISDIR) : "Not a regular file"; }

std::string SystemReason(const FileReadResult& read) {
  switch (read.fault) {
    case FileReadFault::kFolder:
      return NotRegularReason(true);
    case FileReadFault::kNotRegular:
      return NotRegularReason(false);
    default: {
      std::string reason = read.reason;
      if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
      return reason;
    }
  }
}

namespace {

FileReadResult Failed(FileReadFault fault, int error, std::string reason) {
  FileReadResult result;
  result.fault = fault;
  result.error = error;
  result.reason = std::move(reason);
  return result;
}

FileReadResult SystemFailed(FileReadFault fault, int error) { return Failed(fault, error, std::strerror(error)); }

FileReadResult NotRegular(mode_t mode) {
  return S_ISDIR(mode) ? Failed(FileReadFault::kFolder, 0, "a folder, not a file")
                       : Failed(FileReadFault::kNotRegular, 0, "not a regular file");
}

FileReadResult TooLarge(std::size_t maxBytes) {
  return Failed(FileReadFault::kTooLarge, 0, "larger than " + SizeText(maxBytes));
}

}  // namespace

CUserFile::CUserFile(const std::string& path, std::size_t maxBytes) : m_max(maxBytes) {
  // Only a regular file is opened: opening a FIFO would wait for a writer,
  // and opening a device may do something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    m_failure = SystemFailed(FileReadFault::kNotFound, errno);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    m_failure = NotRegular(st.st_mode);
    return;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    m_failure = TooLarge(maxBytes);
    return;
  }
  // The open itself never waits either, in case the name is swapped between
  // the two looks: a FIFO opens at once this way, and is then refused by what
  // it is, never read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    m_failure = SystemFailed(FileReadFault::kNotOpened, errno);
    return;
  }
  if (::fstat(fd, &st) != 0) {
    m_failure = SystemFailed(FileReadFault::kNotRead, errno);
  } else if (!S_ISREG(st.st_mode)) {
    m_failure = NotRegular(st.st_mode);
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    m_failure = TooLarge(maxBytes);
  } else {
    m_fd = fd;
    m_size = static_cast<std::size_t>(st.st_size);
    return;
  }
  ::close(fd);
}

CUserFile::~CUserFile() {
  if (m_fd >= 0) ::close(m_fd);
}

long CUserFile::Read(char* into, std::size_t n) {
  if (m_fd < 0) return -1;
  for (;;) {
    const ssize_t got = ::read(m_fd, into, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      m_failure = SystemFailed(FileReadFault::kNotRead, errno);
      return -1;
    }
    m_total += static_cast<std::size_t>(got);
    if (m_total > m_max) {
      m_failure = TooLarge(m_max);
      return -1;
    }
    return static_cast<long>(got);
  }
}

FileReadResult ReadUserFile(const std::string& path, std::size_t maxBytes) {
  CUserFile file(path, maxBytes);
  if (!file.IsOpen()) return file.Failure();
  // One byte more than the size tells a file that grew; one more than the
  // limit, one that grew past it.
  std::string content(file.Size() + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == content.size()) content.resize(std::min(content.size() * 2, maxBytes + 1));
    const long n = file.Read(content.data() + got, content.size() - got);
    if (n < 0) return file.Failure();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  content.resize(got);
  FileReadResult result;
  result.ok = true;
  result.content = std::move(content);
  return result;
}

FileReadResult ReadUserStream(std::istream& in, std::size_t maxBytes) {
  // One byte more than the limit tells a text that is longer.
  std::string content(maxBytes + 1, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return SystemFailed(FileReadFault::kNotRead, EIO);
  if (content.size() > maxBytes) return TooLarge(maxBytes);
  FileReadResult result;
  result.ok = true;
  result.content = std::move(content);
  return result;
}

}  // namespace tarvek
