// The content of a compiled HTML help file (.chm), read into memory with chmlib:
// its pages, pictures and style sheets, its title, its default topic and its
// table of contents. Once Load returns, no file stays open.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tarvek {

// One entry of the table of contents: the text shown, the page it opens
// (a path inside the archive, possibly with a "#anchor"; empty for a heading
// without a page) and the entries below it.
struct ContentsEntry {
  QString name;
  QString local;
  QList<ContentsEntry> children;
};

class ChmArchive {
 public:
  // Reads the file at path. Returns nothing when the file is missing, is not a
  // compiled help file, or holds no page to show.
  static std::optional<ChmArchive> Load(const QString& path);

  // The window title stored in the file; may be empty.
  const QString& Title() const { return m_title; }
  // The page shown first: a path inside the archive without a leading "/".
  const QString& DefaultTopic() const { return m_defaultTopic; }
  // The table of contents, top-level entries first; empty when the file has none.
  const QList<ContentsEntry>& Contents() const { return m_contents; }

  // The bytes of the file at path inside the archive ("africa.htm",
  // "/images/a.png", "Guide.htm#part"; case and a leading "/" do not matter,
  // neither do "./" and "dir/../" parts). Nothing when there is no such file.
  std::optional<QByteArray> File(const QString& path) const;
  // The archive's own spelling of path, or an empty text when there is none.
  QString CanonicalPath(const QString& path) const;
  // Every stored path, in no particular order.
  QList<QString> Paths() const;

  // Reads a sitemap (.hhc) text into entries. Tolerant of the loose HTML of
  // sitemaps: unclosed <LI>, upper or lower case, entities in names.
  static QList<ContentsEntry> ParseSitemap(const QString& html);

 private:
  static QString Key(const QString& path);

  QString m_title;
  QString m_defaultTopic;
  QList<ContentsEntry> m_contents;
  QHash<QString, QString> m_spelling;  // key -> path as stored
  QHash<QString, QByteArray> m_files;  // key -> content
};

}  // namespace tarvek
