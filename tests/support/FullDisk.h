// A small tmpfs that is full: for the tests of saves onto a full disk.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace tarvek::test {

// Mounts a tmpfs of 64 KiB on the folder, writes the given files into it and
// then fills it up so that not one byte is free. Only root may mount:
// elsewhere Mounted() is false and Error() says why.
class CFullTmpfs {
 public:
  using Files = std::vector<std::pair<std::string, std::string>>;  // name, content

  CFullTmpfs(std::string folder, const Files& files) : m_folder(std::move(folder)) {
    m_mounted = mount("tarvek-test", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
    if (!m_mounted) {
      m_error = errno;
      return;
    }
    for (const auto& [name, content] : files) Write(m_folder + "/" + name, content);
    const int fd = open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string page(4096, 'f');
    while (fd >= 0 && write(fd, page.data(), page.size()) > 0) {
    }
    std::size_t chunk = page.size();
    while (fd >= 0 && chunk > 0) {  // the last page to its end
      if (write(fd, page.data(), chunk) <= 0) chunk /= 2;
    }
    if (fd >= 0) close(fd);
  }
  ~CFullTmpfs() {
    if (m_mounted) umount(m_folder.c_str());
  }
  CFullTmpfs(const CFullTmpfs&) = delete;
  CFullTmpfs& operator=(const CFullTmpfs&) = delete;

  bool Mounted() const { return m_mounted; }
  int Error() const { return m_error; }

 private:
  static void Write(const std::string& path, const std::string& content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  }

  std::string m_folder;
  bool m_mounted = false;
  int m_error = 0;
};

}  // namespace tarvek::test
