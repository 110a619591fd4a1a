// A full-text index of the pages of a help file, made when the file is
// opened: which page holds which words.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tarvek {

class ChmArchive;

struct HelpPage {
  QString path;   // inside the archive, as stored ("/report.htm")
  QString title;  // the page's <title>, or its path when it has none
};

class HelpIndex {
 public:
  // Reads every HTML page of archive.
  static HelpIndex Build(const ChmArchive& archive);

  // The words of a text as the index keeps them: runs of letters and digits,
  // in lower case.
  static QStringList Words(const QString& text);

  // The pages that hold every word of query, each as a word or as the
  // beginning of one ("refract" finds "refraction"), sorted by title. Nothing
  // for a query without words.
  QList<HelpPage> Find(const QString& query) const;

  qsizetype PageCount() const { return m_pages.size(); }

 private:
  struct Entry {
    HelpPage page;
    QSet<QString> words;
  };
  QList<Entry> m_pages;
};

}  // namespace tarvek
