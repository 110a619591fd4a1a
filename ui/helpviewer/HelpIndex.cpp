/*
 * Turns the HTML pages of a help archive into sets of lower-case words and answers searches from
 * them. Build reduces each page to plain text once, and Find then works on the stored sets alone.
 * Both cut text with Words, so a query is split and lowered just as the pages were.
 */
#include "ui/helpviewer/HelpIndex.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

#include "ui/helpviewer/ChmArchive.h"

namespace tarvek {

QStringList HelpIndex::Words(const QString& text) {
  static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
  QStringList words;
  for (auto it = word.globalMatch(text); it.hasNext();) words << it.next().captured().toLower();
  return words;
}

HelpIndex HelpIndex::Build(const ChmArchive& archive) {
  static const QRegularExpression titlePattern(
      QStringLiteral("<title[^>]*>(.*?)</title>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression headPattern(
      QStringLiteral("<head[^>]*>.*?</head>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  HelpIndex index;
  for (const QString& path : archive.Paths()) {
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".htm")) && !lower.endsWith(QLatin1String(".html"))) continue;
    const std::optional<QByteArray> bytes = archive.File(path);
    if (!bytes) continue;
    QString html = QString::fromUtf8(*bytes);
    Entry entry;
    entry.page.path = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    const QRegularExpressionMatch title = titlePattern.match(html);
    if (title.hasMatch()) {
      entry.page.title = QTextDocumentFragment::fromHtml(title.captured(1)).toPlainText().simplified();
    }
    // The path starts with "/" by now, so mid(1) turns "/report.htm" into "report.htm".
    if (entry.page.title.isEmpty()) entry.page.title = entry.page.path.mid(1);
    // Must come after the title is read, because a title inside the head goes with it. Words that
    // stand only in the head are therefore not found by a search.
    html.remove(headPattern);
    const QStringList words = Words(QTextDocumentFragment::fromHtml(html).toPlainText());
    entry.words = QSet<QString>(words.cbegin(), words.cend());
    index.m_pages.append(std::move(entry));
  }
  return index;
}

QList<HelpPage> HelpIndex::Find(const QString& query) const {
  const QStringList wanted = Words(query);
  QList<HelpPage> found;
  if (wanted.isEmpty()) return found;
  for (const Entry& entry : m_pages) {
    const bool holdsAll = std::all_of(wanted.cbegin(), wanted.cend(), [&entry](const QString& w) {
      // The set lookup settles a whole word at once; only a miss scans the page's words for one
      // that begins with w.
      if (entry.words.contains(w)) return true;
      return std::any_of(entry.words.cbegin(), entry.words.cend(),
                         [&w](const QString& word) { return word.startsWith(w); });
    });
    if (holdsAll) found.append(entry.page);
  }
  std::sort(found.begin(), found.end(), [](const HelpPage& a, const HelpPage& b) {
    return QString::localeAwareCompare(a.title, b.title) < 0 || (a.title == b.title && a.path < b.path);
  });
  return found;
}

}  // namespace tarvek
