#include "files/FileSave.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>

#include "files/UserFile.h"

namespace tarvek {

namespace {

// The system's words for an error number.
std::string Reason(int error) { return std::strerror(error); }

const char* const kPlantedLink =
    "A symbolic link that another user made in a folder that everyone may write is not followed";
const char* const kOthersFile = "A file of another user in a folder that everyone may write is not replaced";

// A file descriptor that closes itself.
class CFd {
 public:
  CFd() = default;
  explicit CFd(int fd) : m_fd(fd) {}
  CFd(CFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  CFd& operator=(CFd&& other) noexcept {
    if (this != &other) {
      Reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  ~CFd() { Reset(); }

  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  // Closes it, and says whether the close went well (a close can report a
  // write that failed late, as on some network file systems).
  bool Close() {
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || close(fd) == 0;
  }

 private:
  void Reset() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
  int m_fd = -1;
};

// How one look at the file ended.
enum class Outcome {
  kSaved,
  kFailed,
  kChanged,  // another program replaced the file while it was looked at
};

struct Attempt {
  Outcome outcome = Outcome::kFailed;
  std::string reason;
  bool inPlace = false;
};

Attempt Failed(std::string reason) { return {Outcome::kFailed, std::move(reason), false}; }
Attempt Changed() { return {Outcome::kChanged, "The file was replaced by another program during the save", false}; }

// The folder that holds the name to replace, held open so that every later
// step works in that very folder whatever happens to the path, and the name.
struct Target {
  CFd folder;  // opened with O_PATH
  std::string name;
  bool exists = false;
  struct stat info {};  // of the name itself when it exists
};

// Everyone may write the folder, and it is sticky (as /tmp): anyone may have
// put a name there.
bool OpenToAll(const struct stat& folder) { return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0; }

// Whether a name found in such a folder may be trusted: it belongs to this
// user or to the folder's owner.
bool Trusted(const struct stat& entry, const struct stat& folder) {
  return !OpenToAll(folder) || entry.st_uid == geteuid() || entry.st_uid == folder.st_uid;
}

CFd OpenFolder(int at, const char* name) {
  return CFd(openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Splits a path into its names; empty names (from "//") are dropped.
void PushNames(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> parts;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) parts.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

// Walks the path one name at a time, each folder opened from the one before
// without following a link, and each link read and checked before it is
// followed. The result's folder is the real folder of the last name.
bool Resolve(const std::string& path, Target& out, std::string& reason) {
  if (path.empty()) {
    reason = Reason(ENOENT);
    return false;
  }
  if (path.back() == '/') {
    reason = Reason(EISDIR);
    return false;
  }
  CFd folder = OpenFolder(AT_FDCWD, path.front() == '/' ? "/" : ".");
  if (!folder.Valid()) {
    reason = Reason(errno);
    return false;
  }
  std::deque<std::string> names;
  PushNames(path, names);
  constexpr int kMaxLinks = 40;
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (name == "." || name == "..") {
      if (last) {
        reason = Reason(EISDIR);
        return false;
      }
      if (name == "..") folder = OpenFolder(folder.Get(), "..");
      if (!folder.Valid()) {
        reason = Reason(errno);
        return false;
      }
      continue;
    }
    struct stat info {};
    if (fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        out.folder = std::move(folder);
        out.name = name;
        out.exists = false;
        return true;
      }
      reason = Reason(errno);
      return false;
    }
    if (S_ISLNK(info.st_mode)) {
      struct stat here {};
      if (fstat(folder.Get(), &here) != 0) {
        reason = Reason(errno);
        return false;
      }
      if (!Trusted(info, here)) {
        reason = kPlantedLink;
        return false;
      }
      if (++links > kMaxLinks) {
        reason = Reason(ELOOP);
        return false;
      }
      std::string target(PATH_MAX, '\0');
      const ssize_t n = readlinkat(folder.Get(), name.c_str(), target.data(), target.size());
      if (n < 0) {
        reason = Reason(errno);
        return false;
      }
      if (n == 0 || static_cast<std::size_t>(n) >= target.size()) {
        reason = Reason(n == 0 ? ENOENT : ENAMETOOLONG);
        return false;
      }
      target.resize(static_cast<std::size_t>(n));
      if (last && target.back() == '/') {
        reason = Reason(EISDIR);
        return false;
      }
      if (target.front() == '/') folder = OpenFolder(AT_FDCWD, "/");
      if (!folder.Valid()) {
        reason = Reason(errno);
        return false;
      }
      PushNames(target, names);
      continue;
    }
    if (last) {
      out.folder = std::move(folder);
      out.name = name;
      out.exists = true;
      out.info = info;
      return true;
    }
    if (!S_ISDIR(info.st_mode)) {
      reason = Reason(ENOTDIR);
      return false;
    }
    folder = OpenFolder(folder.Get(), name.c_str());
    if (!folder.Valid()) {
      reason = Reason(errno);
      return false;
    }
  }
  reason = Reason(EISDIR);  // the path names only folders, such as "/"
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes all of the content at the offset, continuing after short writes;
// false, with errno set, when a write fails.
bool WriteAllAt(int fd, std::string_view content, off_t at) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = pwrite(fd, content.data() + written, content.size() - written, at + static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;  // a write that makes no progress and says nothing
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAllAt(int fd, std::string& into, std::size_t size) {
  into.assign(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, into.data() + got, size - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  into.resize(got);
  return true;
}

// A name for the new file beside the old one that no file has yet.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without random bytes a count and the process make the name; O_EXCL
    // keeps it safe all the same.
    static std::atomic<unsigned long long> count{0};
    const unsigned long long mix = (static_cast<unsigned long long>(getpid()) << 24) + ++count;
    std::memcpy(bytes, &mix, sizeof bytes);
  }
  std::string suffix = ".";
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

// Makes the new file beside the old one, never through a link and never one
// that is there already.
CFd MakeNewFile(int folder, const std::string& name, std::string& made, mode_t mode) {
  constexpr std::size_t kKeep = 200;  // leaves room for the suffix within a name's 255 bytes
  for (int tries = 0; tries < 100; ++tries) {
    made.assign(1, '.');
    made.append(name, 0, kKeep);
    made += RandomSuffix();
    CFd fd(openat(folder, made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
    if (fd.Valid() || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return CFd();
}

// The whole-or-nothing save into a new file. Sets madeNew false, with errno
// kept, when the new file could not be made at all.
Attempt ReplaceWhole(const Target& target, const struct stat* old, std::string_view content, bool& madeNew) {
  std::string temporary;
  // A file made new has the mode a plain write would give it; one that
  // replaces another starts private and takes the old one's mode below.
  CFd fd = MakeNewFile(target.folder.Get(), target.name, temporary, old != nullptr ? 0600 : 0666);
  madeNew = fd.Valid();
  if (!madeNew) return Failed(Reason(errno));
  const int folder = target.folder.Get();
  auto fail = [&](int error) {
    unlinkat(folder, temporary.c_str(), 0);
    return Failed(Reason(error));
  };
  if (old != nullptr) {
    // Owner and group as before where the process may set them: root both, a
    // member of the file's group the group; otherwise the new file is ours.
    if (fchown(fd.Get(), old->st_uid, old->st_gid) != 0) {
      const int groupKept = fchown(fd.Get(), static_cast<uid_t>(-1), old->st_gid);
      static_cast<void>(groupKept);  // not a member of it: the file takes this user's group
    }
    // After the owner, which may clear the set-id bits.
    if (fchmod(fd.Get(), old->st_mode & 07777) != 0) return fail(errno);
  }
  if (!WriteAllAt(fd.Get(), content, 0)) return fail(errno);
  if (fsync(fd.Get()) != 0) return fail(errno);
  if (!fd.Close()) return fail(errno);
  if (renameat(folder, temporary.c_str(), folder, target.name.c_str()) != 0) return fail(errno);
  // The new name on disk too, so that a crash after the save keeps it. The
  // save itself is done: the folder may not be open for reading to this user.
  CFd listing(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing.Valid()) fsync(listing.Get());
  return {Outcome::kSaved, {}, false};
}

// Writes the content over the old file in place, putting the old content
// back when a write fails.
Attempt WriteInPlace(const Target& target, const struct stat& old, std::string_view content) {
  CFd fd(openat(target.folder.Get(), target.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) return errno == ENOENT || errno == ELOOP || errno == ENXIO ? Changed() : Failed(Reason(errno));
  struct stat opened {};
  if (fstat(fd.Get(), &opened) != 0) return Failed(Reason(errno));
  if (!S_ISREG(opened.st_mode) || !SameFile(opened, old)) return Changed();
  std::string before;
  if (!ReadAllAt(fd.Get(), before, static_cast<std::size_t>(opened.st_size))) return Failed(Reason(errno));

  // Whether the new length fits, before a byte is changed: the file-size
  // limit, then the space on the disk.
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      content.size() > static_cast<std::size_t>(limit.rlim_cur)) {
    return Failed(Reason(EFBIG));
  }
  if (content.size() > before.size() &&
      fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(content.size())) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    return Failed(Reason(errno));
  }
  auto restore = [&](int error) {
    // The old bytes go back where they were, which needs no new space.
    const bool back = WriteAllAt(fd.Get(), before, 0) && ftruncate(fd.Get(), static_cast<off_t>(before.size())) == 0;
    const int restoreError = errno;
    fsync(fd.Get());
    std::string reason = Reason(error);
    if (!back) reason += "; the old content could not be put back either: " + Reason(restoreError);
    return Failed(std::move(reason));
  };
  if (!WriteAllAt(fd.Get(), content, 0)) return restore(errno);
  if (ftruncate(fd.Get(), static_cast<off_t>(content.size())) != 0) return restore(errno);
  if (fsync(fd.Get()) != 0) return Failed(Reason(errno));
  if (!fd.Close()) return Failed(Reason(errno));
  return {Outcome::kSaved, {}, true};
}

Attempt TrySave(const std::string& path, std::string_view content, const FileSaveOptions& options) {
  Target target;
  std::string reason;
  if (!Resolve(path, target, reason)) return Failed(reason);
  if (!target.exists) {
    bool madeNew = false;
    return ReplaceWhole(target, nullptr, content, madeNew);
  }
  if (!S_ISREG(target.info.st_mode)) return Failed(NotRegularReason(S_ISDIR(target.info.st_mode)));
  struct stat folder {};
  if (fstat(target.folder.Get(), &folder) != 0) return Failed(Reason(errno));
  if (!Trusted(target.info, folder)) return Failed(kOthersFile);

  // Only a file this user may write is replaced: the same open as a plain
  // write, without truncating, answers that exactly (root may write any). It
  // never waits and never follows a link, should the name change meanwhile.
  CFd probe(
      openat(target.folder.Get(), target.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!probe.Valid()) {
    // A name that has gone, or is now a link or a FIFO, was changed meanwhile.
    if (errno == ENOENT || errno == ELOOP || errno == ENXIO) return Changed();
    return Failed(Reason(errno));
  }
  struct stat old {};
  if (fstat(probe.Get(), &old) != 0) return Failed(Reason(errno));
  if (!S_ISREG(old.st_mode) || !SameFile(old, target.info)) return Changed();
  probe.Close();

  bool madeNew = false;
  Attempt whole = ReplaceWhole(target, &old, content, madeNew);
  if (madeNew || !options.inPlaceWhereNoNewFile) return whole;
  return WriteInPlace(target, old, content);
}

}  // namespace

FileSaveResult SaveFile(const std::string& path, std::string_view content, const FileSaveOptions& options) {
  Attempt attempt = TrySave(path, content, options);
  if (attempt.outcome == Outcome::kChanged) attempt = TrySave(path, content, options);  // once more
  FileSaveResult result;
  result.saved = attempt.outcome == Outcome::kSaved;
  result.inPlace = attempt.inPlace;
  if (!result.saved) result.reason = std::move(attempt.reason);
  return result;
}

}  // namespace tarvek
