/*
 * Runs a whole atlas: reads the places, picks this shard's share, opens or resumes the output, and
 * computes tables on a pool of threads while the calling thread writes them in input order.
 * Workers and writer share a ring of slots, guarded by one mutex, in which item i uses slot i
 * modulo the window. That order is what makes resuming possible, since a stopped run leaves whole
 * tables and at most one cut short. Refused places are reported and passed over, whereas a system
 * or write failure stops the run.
 */
#include "atlas/AtlasRun.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "atlas/AtlasResume.h"

namespace tarvek {

namespace {

// Where the rows go: standard output (a stream) or the output file.
class COutput {
 public:
  // Each constructor sets one target and leaves the other at its default, which Write and Sync
  // test. The stream is borrowed; the descriptor is owned and closed by the destructor, hence no
  // copies.
  explicit COutput(std::ostream& out) : m_out(&out) {}
  explicit COutput(int fd) : m_fd(fd) {}
  COutput(const COutput&) = delete;
  COutput& operator=(const COutput&) = delete;
  ~COutput() {
    if (m_fd >= 0) ::close(m_fd);
  }

  // Writes the text whole; false with the system's reason in Why().
  bool Write(std::string_view text) {
    if (m_out != nullptr) {
      // Cleared so that a value left by some earlier call isn't given as the reason.
      errno = 0;
      m_out->write(text.data(), static_cast<std::streamsize>(text.size()));
      // Flushed with each table, so that a full disk or closed pipe shows up at the table it hits.
      m_out->flush();
      if (*m_out) return true;
      m_why = errno != 0 ? std::strerror(errno) : "the stream refused it";
      return false;
    }
    while (!text.empty()) {
      const ssize_t n = ::write(m_fd, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      // Zero bytes count as a failure too, or the loop could go round for ever.
      if (n <= 0) {
        m_why = n < 0 ? std::strerror(errno) : "nothing was written";
        return false;
      }
      // write may take only part: of 10000 bytes with 4096 taken, the next turn offers the other
      // 5904.
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Puts a file on disk.
  bool Sync() {
    // A stream has no descriptor here, so for it there is nothing to do and the call succeeds.
    if (m_fd < 0 || ::fsync(m_fd) == 0) return true;
    m_why = std::strerror(errno);
    return false;
  }
  const std::string& Why() const { return m_why; }

 private:
  std::ostream* m_out = nullptr;
  int m_fd = -1;
  std::string m_why;
};

// One record of the shard as the run handles it.
struct Item {
  enum Kind { kCompute, kRefused, kRefusedBefore } kind = kCompute;
  // Both point into the records of the places read, which must outlive the items and stay
  // unchanged. A kRefused item sets refusal, the other kinds set place.
  const AtlasPlace* place = nullptr;
  const AtlasRefusal* refusal = nullptr;
};

// A refused place is told in rows.refused and the run goes on; failure is for exceptions and ends
// it.
struct Outcome {
  bool ready = false;
  PlaceRows rows;
  std::string failure;  // the system failed: the run stops
};

// A bar of the places done, redrawn when a thousandth more is done.
class CProgress {
 public:
  CProgress(std::ostream& err, bool shown, std::size_t total, std::string prefix)
      : m_err(err), m_shown(shown && total > 0), m_total(total), m_prefix(std::move(prefix)) {}
  void Done(std::size_t done) {
    if (!m_shown) return;
    // Of 5000 places, 5 done gives 1 and draws, 6 to 9 give 1 again and don't, 10 gives 2. A total
    // of zero never gets here, since the constructor then turns the bar off.
    const std::size_t permille = done * 1000 / m_total;
    if (permille == m_drawn && done != m_total) return;
    m_drawn = permille;
    constexpr std::size_t kWidth = 30;
    const std::size_t filled = done * kWidth / m_total;
    m_err << "\r" << m_prefix << "atlas [" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
          << done << "/" << m_total << " places" << std::flush;
    m_line = true;
  }
  // Clears the bar's line for a message, or at the end.
  void Clear() {
    if (!m_line) return;
    m_err << "\r\033[K" << std::flush;
    m_line = false;
    // No real share has this value, so the next Done draws the bar again below the message.
    m_drawn = static_cast<std::size_t>(-1);
  }

 private:
  std::ostream& m_err;
  bool m_shown;
  std::size_t m_total;
  std::string m_prefix;
  std::size_t m_drawn = static_cast<std::size_t>(-1);
  bool m_line = false;
};

// Opens the output file: made new, or with resume the one there (made where
// there is none). -1 after the message.
int OpenOutput(const AtlasRequest& r, std::ostream& err) {
  const std::string& path = *r.output;
  struct stat places {};
  struct stat output {};
  // Device and inode are compared, not the paths, so a link or another spelling of the places file
  // is caught as well.
  if (::stat(r.placesPath.c_str(), &places) == 0 && ::stat(path.c_str(), &output) == 0 &&
      places.st_dev == output.st_dev && places.st_ino == output.st_ino) {
    err << r.prefix << "--output: " << path << " is the places file " << r.placesPath
        << ": an input of this run is not written over\n";
    return -1;
  }
  // O_EXCL makes the open fail on an existing file. Resuming needs reading too, to find the whole
  // tables, and O_NONBLOCK keeps the open from waiting on something that is no regular file.
  const int flags = O_CLOEXEC | O_NOCTTY | (r.resume ? O_RDWR | O_CREAT | O_NONBLOCK : O_WRONLY | O_CREAT | O_EXCL);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    // Kept at once, as writing the message may change errno.
    const int error = errno;
    err << r.prefix << "--output: cannot write " << path << ": " << std::strerror(error);
    if (error == EEXIST) err << " (an atlas never writes over a file: --resume goes on with it, or remove it first)";
    err << '\n';
    return -1;
  }
  struct stat opened {};
  // Asked of the open descriptor, so the answer is about the very file that will be written.
  // Resuming cuts and seeks in it, which needs a regular file.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    err << r.prefix << "--output: " << path << ": "
        << (S_ISDIR(opened.st_mode) ? "Is a directory" : "Not a regular file") << '\n';
    ::close(fd);
    return -1;
  }
  // The flag was wanted for the open alone and is taken off before any reading or writing.
  if (r.resume) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

unsigned AvailableCores() {
  // The affinity mask counts the cores this process may use: bound to 2 of 16, it gets 2. The
  // fallback may report 0 for unknown, hence the minimum of 1.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

AtlasStatus RunAtlas(const AtlasRequest& r, std::ostream& out, std::ostream& err) {
  const AtlasPlaces places = ReadAtlasPlaces(r.placesPath);
  if (!places.read) {
    err << r.prefix << "--atlas: " << r.placesPath << ": " << places.why << '\n';
    return AtlasStatus::kBadInput;
  }
  if (!places.ignored.empty()) {
    err << r.prefix << "--atlas: " << r.placesPath << ": columns ignored:";
    for (const std::string& c : places.ignored) err << " \"" << c << "\"";
    err << '\n';
  }
  AtlasDays days = r.days;
  // Must be set before the resume check and the header, as both derive the expected columns from
  // it.
  days.visibleColumns = places.skylineColumns;

  // The shard's records: a run of consecutive ones.
  const std::size_t total = places.records.size();
  // Shards count from 1, and neighbours share a bound, so no record is lost or taken twice. Ten
  // records in 3 shards give the bounds 0, 3, 6 and 10. The product is formed in unsigned long
  // long before dividing.
  const auto bound = [&](int k) {
    return static_cast<std::size_t>(static_cast<unsigned long long>(total) * static_cast<unsigned>(k) /
                                    static_cast<unsigned>(r.shards));
  };
  const std::size_t begin = bound(r.shard - 1), end = bound(r.shard);

  std::optional<COutput> fileOutput;
  std::vector<std::string> done;
  bool headed = false;
  if (r.output) {
    const int fd = OpenOutput(r, err);
    if (fd < 0) return AtlasStatus::kBadInput;
    // From here the descriptor belongs to fileOutput, so every later return closes it.
    fileOutput.emplace(fd);
    if (r.resume) {
      const AtlasResumePoint point = FindResumePoint(
          [fd](char* into, std::size_t n) {
            while (true) {
              const ssize_t got = ::read(fd, into, n);
              if (got < 0 && errno == EINTR) continue;
              return static_cast<long>(got);
            }
          },
          days);
      if (!point.usable) {
        err << r.prefix << "--resume: " << *r.output << " is left as it is: " << point.why << '\n';
        return AtlasStatus::kBadInput;
      }
      // The whole tables must be of this shard's places, in its order.
      std::size_t matched = 0;
      // The finished names must appear in the shard in the same order, though with gaps: A, C fits
      // A, B, C, but C, A doesn't. Unique names make the match unambiguous.
      for (std::size_t i = begin; i < end && matched < point.done.size(); ++i) {
        const auto* place = std::get_if<AtlasPlace>(&places.records[i]);
        if (place != nullptr && place->name == point.done[matched]) ++matched;
      }
      if (matched < point.done.size()) {
        err << r.prefix << "--resume: " << *r.output << " is left as it is: it holds the table of \""
            << point.done[matched] << "\", which is not among the places of " << r.placesPath
            << (r.shards > 1 ? " in this shard" : "") << " in their order\n";
        return AtlasStatus::kBadInput;
      }
      if (point.keep < point.size) {
        // The file is changed only now, after all checks that could leave it as it is.
        if (::ftruncate(fd, static_cast<off_t>(point.keep)) != 0) {
          err << r.prefix << "--resume: cannot cut " << *r.output << " after its whole tables: " << std::strerror(errno)
              << '\n';
          return AtlasStatus::kWriteFailed;
        }
        err << r.prefix << "--resume: " << *r.output << ": the last " << (point.size - point.keep)
            << " bytes, a table cut short, are cut off and computed again\n";
      }
      // Cutting doesn't move the file position, which the reading left at the old end. Writing
      // there would leave a gap of zero bytes after the kept tables.
      if (::lseek(fd, 0, SEEK_END) < 0) {
        err << r.prefix << "--resume: " << *r.output << ": " << std::strerror(errno) << '\n';
        return AtlasStatus::kWriteFailed;
      }
      done = point.done;
      // Nothing kept means that even the CSV's header was missing or cut short, so it is written
      // anew below.
      headed = point.keep > 0;
    }
  }
  COutput streamOutput(out);
  COutput& output = fileOutput ? *fileOutput : streamOutput;
  const auto writeFailed = [&] {
    err << r.prefix << "the atlas could not be written to " << (r.output ? *r.output : "standard output") << ": "
        << output.Why() << '\n';
    return AtlasStatus::kWriteFailed;
  };
  if (!headed && !output.Write(AtlasHeader(days))) return writeFailed();

  // What is left to do, in order: the places done before are skipped; a place
  // missing among them was refused by the run that wrote them.
  std::vector<Item> items;
  // With A and C done out of A, B, C, D: A and C are skipped, B becomes kRefusedBefore and D is
  // computed. B can't be computed now, as its table would belong before C's. Places after the last
  // finished one are computed even if an earlier run refused them.
  std::size_t skipped = 0, matched = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const AtlasRecord& record = places.records[i];
    if (const auto* refusal = std::get_if<AtlasRefusal>(&record)) {
      items.push_back({Item::kRefused, nullptr, refusal});
      continue;
    }
    const AtlasPlace& place = std::get<AtlasPlace>(record);
    if (matched < done.size() && place.name == done[matched]) {
      ++matched;
      ++skipped;
    } else if (matched < done.size()) {
      items.push_back({Item::kRefusedBefore, &place, nullptr});
    } else {
      items.push_back({Item::kCompute, &place, nullptr});
    }
  }

  // The pool: workers take the next place within the window; this thread
  // writes the outcomes in order.
  const std::size_t threads = std::max(1u, r.threads);
  // Bounds the memory: however slow one place is, no more than this many outcomes are held or
  // under way.
  const std::size_t window = 2 * threads;
  std::vector<Outcome> slots(window);
  std::mutex mutex;
  std::condition_variable workable, ready;
  // Both are guarded by the mutex, as are stop and the slots. next is the first item not yet taken
  // by a worker, written the number of outcomes the writer has collected.
  std::size_t next = 0, written = 0;
  bool stop = false;
  const auto work = [&] {
    std::unique_lock lock(mutex);
    while (true) {
      // With 4 threads the window is 8: item 8 shares slot 0 with item 0, so it can't start until
      // the writer has collected item 0.
      workable.wait(lock, [&] { return stop || next >= items.size() || next < written + window; });
      if (stop || next >= items.size()) return;
      const std::size_t i = next++;
      Outcome outcome;
      // Refused records go through the slots as well, so that their messages come out in line
      // order with the rest. The lock is released only for the long computation, which reads
      // nothing that changes.
      if (items[i].kind == Item::kCompute) {
        lock.unlock();
        // An exception that left a thread's function would end the program, so it is carried to
        // the writer as text.
        try {
          outcome.rows = ComputePlaceRows(*items[i].place, days);
        } catch (const std::bad_alloc&) {
          outcome.failure = "not enough memory";
        } catch (const std::exception& e) {
          outcome.failure = e.what();
        }
        lock.lock();
      }
      outcome.ready = true;
      slots[i % window] = std::move(outcome);
      ready.notify_all();
    }
  };
  std::vector<std::thread> pool;
  try {
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error& e) {
    // One thread is enough to go on with. If some were started, the run continues with those.
    if (pool.empty()) {
      err << r.prefix << "the atlas cannot start a thread: " << e.what() << '\n';
      return AtlasStatus::kFailed;
    }
  }

  // Places finished by earlier runs count in the total, so a resumed bar starts where they end.
  CProgress progress(err, r.progress, items.size() + skipped, r.prefix);
  progress.Done(skipped);
  std::size_t refused = 0;
  AtlasStatus status = AtlasStatus::kComplete;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Outcome outcome;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return slots[i % window].ready; });
      outcome = std::move(slots[i % window]);
      // The ready flag must be reset before written moves on, or the writer would later take this
      // outcome for that of item i + window.
      slots[i % window] = Outcome{};
      written = i + 1;
    }
    // Collecting an outcome lets the next item into the window, so workers waiting for room are
    // woken before this one is written.
    workable.notify_all();
    const Item& item = items[i];
    std::string why;
    std::size_t line = 0;
    std::string name;
    if (item.kind == Item::kRefused) {
      line = item.refusal->line;
      name = item.refusal->name;
      why = item.refusal->why;
    } else {
      line = item.place->line;
      name = item.place->name;
      if (item.kind == Item::kRefusedBefore) {
        why = "not in " + *r.output +
              ", though places after it are: the run that wrote it refused it (run again "
              "without --resume to see why)";
      } else if (!outcome.failure.empty()) {
        progress.Clear();
        err << r.prefix << "stopped by a failure of the system at line " << line << " of " << r.placesPath << ": "
            << outcome.failure << '\n';
        status = AtlasStatus::kFailed;
        // Nothing after the failed place is written, so the output still ends with a whole table
        // and can be resumed.
        break;
      } else {
        why = outcome.rows.refused;
      }
    }
    if (!why.empty()) {
      ++refused;
      progress.Clear();
      err << r.prefix << r.placesPath << " line " << line;
      if (!name.empty()) err << " (" << name << ")";
      err << " refused: " << why << '\n';
    } else if (!output.Write(outcome.rows.text)) {
      progress.Clear();
      status = writeFailed();
      break;
    }
    progress.Done(skipped + i + 1);
  }
  {
    // Set under the lock, as a worker between testing its condition and going to sleep would
    // otherwise miss the wake-up.
    std::lock_guard lock(mutex);
    stop = true;
  }
  workable.notify_all();
  // The workers use this function's locals, so all must have ended before it returns. After a
  // stop, places under way are still computed to their end and then dropped.
  for (std::thread& t : pool) t.join();
  progress.Clear();
  if (status != AtlasStatus::kComplete) return status;
  // Complete or refusals is reported only once the file is on disk, since a late disk error may
  // show up just here.
  if (!output.Sync()) return writeFailed();
  // The other places' tables are written all the same. Places refused by an earlier run are
  // counted here too.
  if (refused > 0) {
    err << r.prefix << r.placesPath << ": " << refused << " of " << (end - begin) << " places refused\n";
    return AtlasStatus::kRefusals;
  }
  return AtlasStatus::kComplete;
}

}  // namespace tarvek
