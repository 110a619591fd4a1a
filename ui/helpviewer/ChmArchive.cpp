/*
 * Loads a CHM help archive through chm_lib wholly into memory, so that pages are later served
 * without the file being open. Load lists the stored paths, retrieves each content file within the
 * size limits, then works out the title, the default topic and the contents tree. Files are stored
 * and looked up under the normalized path that Key makes, while a second map with the same keys
 * keeps the archive's own spelling. An archive without a single usable page is not returned at
 * all.
 */
#include "ui/helpviewer/ChmArchive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <chm_lib.h>

#include <cstdint>
#include <memory>

namespace tarvek {

namespace {

// Limits that keep a damaged or hostile file from exhausting memory.
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;    // one file inside the archive
constexpr std::uint64_t kMaxTotalBytes = 256ull << 20;  // everything kept in memory

// Codes of the records in the archive's "/#SYSTEM" file.
constexpr int kSystemContentsFile = 0;
constexpr int kSystemDefaultTopic = 2;
constexpr int kSystemTitle = 3;

struct ChmCloser {
  void operator()(chmFile* file) const { chm_close(file); }
};
using ChmHandle = std::unique_ptr<chmFile, ChmCloser>;

struct Collected {
  QList<QString> paths;
};

// Callback for chm_enumerate; context must point to a Collected. It only notes the path, and Load
// resolves and reads the files after the enumeration has ended.
int CollectPath(chmFile*, chmUnitInfo* unit, void* context) {
  static_cast<Collected*>(context)->paths.append(QString::fromUtf8(unit->path));
  return CHM_ENUMERATOR_CONTINUE;
}

// The size is checked before the buffer is allocated. An empty file gives an empty array, which
// differs from nullopt: that means too large or not read in full.
std::optional<QByteArray> Retrieve(chmFile* file, chmUnitInfo& unit) {
  if (unit.length > kMaxFileBytes) return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(unit.length), '\0');
  if (unit.length == 0) return bytes;
  const LONGINT64 read = chm_retrieve_object(file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                             static_cast<LONGINT64>(unit.length));
  if (read != static_cast<LONGINT64>(unit.length)) return std::nullopt;
  return bytes;
}

// The records of "/#SYSTEM": a 4-byte version, then (code, length, data) with
// 16-bit little-endian code and length; text data ends in a zero byte.
QHash<int, QString> ReadSystemRecords(const QByteArray& system) {
  // Bytes 03 00 05 00 at offset 4 mean code 3 with 5 data bytes at 8 to 12, so the next record
  // starts at 13. A record running past the end stops the loop and keeps those before it. The
  // first record of a code wins, and empty input gives no records.
  QHash<int, QString> records;
  const auto byte = [&](qsizetype i) { return static_cast<unsigned>(static_cast<unsigned char>(system[i])); };
  qsizetype at = 4;
  while (at + 4 <= system.size()) {
    const int code = static_cast<int>(byte(at) | (byte(at + 1) << 8));
    const qsizetype length = static_cast<qsizetype>(byte(at + 2) | (byte(at + 3) << 8));
    at += 4;
    if (at + length > system.size()) break;
    QByteArray data = system.mid(at, length);
    const qsizetype end = data.indexOf('\0');
    if (end >= 0) data.truncate(end);
    if (!records.contains(code)) records.insert(code, QString::fromLocal8Bit(data));
    at += length;
  }
  return records;
}

// Text without an ampersand skips the HTML parser and stays exactly as it is; "Sun &amp; Moon"
// becomes "Sun & Moon".
QString DecodeEntities(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  return QTextDocumentFragment::fromHtml(text).toPlainText();
}

}  // namespace

// Makes different spellings of one link meet: "..\Topics\Sun.htm#top" becomes "/topics/sun.htm".
// The fragment goes, steps above the root are dropped, and case is ignored.
QString ChmArchive::Key(const QString& path) {
  QString clean = path;
  const qsizetype hash = clean.indexOf(QLatin1Char('#'));
  if (hash >= 0) clean.truncate(hash);
  clean.replace(QLatin1Char('\\'), QLatin1Char('/'));
  clean = QDir::cleanPath(QLatin1Char('/') + clean);
  while (clean.startsWith(QLatin1String("/../"))) clean.remove(0, 3);
  return clean.toLower();
}

std::optional<ChmArchive> ChmArchive::Load(const QString& path) {
  if (path.isEmpty() || !QFile::exists(path)) return std::nullopt;
  const QByteArray encoded = QFile::encodeName(path);
  ChmHandle file(chm_open(encoded.constData()));
  if (!file) return std::nullopt;

  Collected collected;
  chm_enumerate(file.get(), CHM_ENUMERATE_ALL, &CollectPath, &collected);

  ChmArchive archive;
  std::uint64_t total = 0;
  QByteArray system;
  for (const QString& stored : collected.paths) {
    const QByteArray utf8 = stored.toUtf8();
    chmUnitInfo unit{};
    if (chm_resolve_object(file.get(), utf8.constData(), &unit) != CHM_RESOLVE_SUCCESS) continue;
    if (stored == QLatin1String("/#SYSTEM")) {
      if (auto bytes = Retrieve(file.get(), unit)) system = *bytes;
      continue;
    }
    // Internal files of the format and folders are not content.
    if (stored.endsWith(QLatin1Char('/')) || stored.startsWith(QLatin1String("/#")) ||
        stored.startsWith(QLatin1String("/$")) || stored.startsWith(QLatin1String("::"))) {
      continue;
    }
    // A file that would pass the total is skipped, not the end of loading: with 250 MiB kept, a 10
    // MiB file is left out but a later 5 MiB one still fits.
    if (total + unit.length > kMaxTotalBytes) continue;
    if (auto bytes = Retrieve(file.get(), unit)) {
      total += unit.length;
      const QString key = Key(stored);
      archive.m_files.insert(key, *bytes);
      archive.m_spelling.insert(key, stored.mid(1));
    }
  }
  file.reset();  // every byte needed is in memory now

  const QHash<int, QString> records = ReadSystemRecords(system);
  archive.m_title = records.value(kSystemTitle).trimmed();

  QString topic = records.value(kSystemDefaultTopic).trimmed();
  // The recorded topic counts only if that file was really loaded; otherwise the usual index names
  // are tried, then the contents tree, then any HTML page.
  if (topic.isEmpty() || !archive.File(topic)) {
    topic.clear();
    for (const char* candidate : {"index.htm", "index.html", "default.htm", "default.html"}) {
      if (archive.File(QLatin1String(candidate))) {
        topic = QLatin1String(candidate);
        break;
      }
    }
  }
  QString contentsName = records.value(kSystemContentsFile).trimmed();
  if (contentsName.isEmpty() || !archive.File(contentsName)) {
    contentsName.clear();
    for (const QString& key : archive.m_files.keys()) {
      if (key.endsWith(QLatin1String(".hhc"))) {
        contentsName = key;
        break;
      }
    }
  }
  if (!contentsName.isEmpty()) {
    const QByteArray sitemap = *archive.File(contentsName);
    archive.m_contents = ParseSitemap(QString::fromLocal8Bit(sitemap));
  }
  if (topic.isEmpty()) {
    // The first page of the contents, or else any page at all.
    QList<const QList<ContentsEntry>*> pending{&archive.m_contents};
    // Searches level by level: child lists queue behind the lists already waiting, so a page at an
    // outer level is preferred to one nested deeper.
    while (topic.isEmpty() && !pending.isEmpty()) {
      for (const ContentsEntry& entry : *pending.takeFirst()) {
        if (!entry.local.isEmpty() && archive.File(entry.local)) {
          topic = entry.local;
          break;
        }
        pending.append(&entry.children);
      }
    }
    for (const QString& key : archive.m_files.keys()) {
      if (!topic.isEmpty()) break;
      if (key.endsWith(QLatin1String(".htm")) || key.endsWith(QLatin1String(".html"))) topic = key;
    }
  }
  if (topic.isEmpty()) return std::nullopt;
  // Looking up the stored spelling also drops a fragment that the chosen topic may carry.
  archive.m_defaultTopic = archive.CanonicalPath(topic);
  return archive;
}

std::optional<QByteArray> ChmArchive::File(const QString& path) const {
  const auto found = m_files.constFind(Key(path));
  if (found == m_files.constEnd()) return std::nullopt;
  return *found;
}

// Gives the path without its leading slash, or an empty string when the archive has no such file.
QString ChmArchive::CanonicalPath(const QString& path) const { return m_spelling.value(Key(path)); }

QList<QString> ChmArchive::Paths() const { return m_spelling.values(); }

QList<ContentsEntry> ChmArchive::ParseSitemap(const QString& html) {
  static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*(ul|object|param)\\b([^>]*)>"),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression attribute(QStringLiteral("(\\w+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                            QRegularExpression::CaseInsensitiveOption);

  QList<ContentsEntry> top;
  // The lists being filled, innermost last; each is the list of entries of one
  // <UL>. A <UL> after an entry holds that entry's children.
  QList<QList<ContentsEntry>*> lists{&top};
  QList<ContentsEntry>* lastParentList = nullptr;  // list holding the last entry
  std::optional<ContentsEntry> open;
  bool sitemapObject = false;
  int depth = 0;

  for (auto match = tag.globalMatch(html); match.hasNext();) {
    const auto m = match.next();
    const bool closing = !m.captured(1).isEmpty();
    const QString name = m.captured(2).toLower();
    QHash<QString, QString> attributes;
    for (auto a = attribute.globalMatch(m.captured(3)); a.hasNext();) {
      const auto am = a.next();
      // An unmatched group is null while an empty quoted value is only empty, so value="" is taken
      // as an empty value and does not fall through to the next form.
      const QString value = !am.captured(2).isNull()   ? am.captured(2)
                            : !am.captured(3).isNull() ? am.captured(3)
                                                       : am.captured(4);
      attributes.insert(am.captured(1).toLower(), value);
    }
    if (name == QLatin1String("ul")) {
      if (!closing) {
        ++depth;
        // For A, a nested list with B, then C: the outer <UL> repeats top, A goes into top, the
        // inner <UL> opens A's children for B, and after its </UL> C lands in top beside A.
        if (depth == 1 || !lastParentList || lastParentList->isEmpty()) {
          lists.append(lists.last());  // a list without an entry above it
        } else {
          lists.append(&lastParentList->last().children);
        }
      } else if (depth > 0) {
        --depth;
        lists.removeLast();
        lastParentList = lists.last();  // a <UL> that follows belongs to the outer entry
      }
    } else if (name == QLatin1String("object")) {
      if (!closing) {
        sitemapObject =
            attributes.value(QStringLiteral("type")).compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
        // Only sitemap objects start an entry; a param met while no entry is open is ignored.
        if (sitemapObject) open = ContentsEntry{};
      } else if (sitemapObject && open) {
        // An entry with neither name nor page is dropped. One with only a page shows its path as
        // the name, and one with only a name stays as a heading.
        if (!open->name.isEmpty() || !open->local.isEmpty()) {
          if (open->name.isEmpty()) open->name = open->local;
          lists.last()->append(*open);
          lastParentList = lists.last();
        }
        open.reset();
        sitemapObject = false;
      }
    } else if (name == QLatin1String("param") && open) {
      const QString key = attributes.value(QStringLiteral("name")).toLower();
      const QString value = DecodeEntities(attributes.value(QStringLiteral("value")));
      // The first non-empty value wins, so a repeated Name or Local param in the same object does
      // not replace it.
      if (key == QLatin1String("name") && open->name.isEmpty()) open->name = value;
      if (key == QLatin1String("local") && open->local.isEmpty()) open->local = value;
    }
  }
  return top;
}

}  // namespace tarvek
