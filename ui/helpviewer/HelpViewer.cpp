/*
 * Opens a compiled help file in a window of its own, with contents, search, page history and find
 * in page. The archive is read whole first and then shared by the browser, which takes pages and
 * pictures from it, and by the handler that keeps the contents tree on the page shown. The tree,
 * the search results and the home button hand the browser addresses made by PageUrl; the browser's
 * signals then update the tree and the Back and Forward buttons. The handlers capture plain widget
 * pointers, which hold because the window owns those widgets.
 */
#include "ui/helpviewer/HelpViewer.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

#include "ui/WindowKeys.h"
#include "ui/helpviewer/ChmArchive.h"
#include "ui/helpviewer/HelpIndex.h"

namespace tarvek {

namespace {

// The address of a path inside the help file, e.g. "chm:///guide/intro.htm#top".
QUrl PageUrl(const QString& local) {
  // For "guide\intro.htm#top" the fragment "top" is cut off first, then the path becomes
  // "/guide/intro.htm". Setting the two apart matters: a "#" left in the path would be taken as
  // part of the file's name.
  QString path = local;
  QString fragment;
  const qsizetype hash = path.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    fragment = path.mid(hash + 1);
    path.truncate(hash);
  }
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  QUrl url;
  url.setScheme(QLatin1String(kHelpScheme));
  url.setPath(path);
  if (!fragment.isEmpty()) url.setFragment(fragment);
  return url;
}

// A text browser that takes its pages, pictures and style sheets from the
// help file held in memory.
class ChmBrowser : public QTextBrowser {
 public:
  ChmBrowser(std::shared_ptr<const ChmArchive> archive, QWidget* parent)
      : QTextBrowser(parent), m_archive(std::move(archive)) {}

  QVariant loadResource(int type, const QUrl& name) override {
    // Relative names are looked up in the archive too, since pages usually name their pictures and
    // style sheets without a scheme. Only the path part is used, so an anchor plays no role in the
    // lookup.
    if (name.scheme() == QLatin1String(kHelpScheme) || name.isRelative()) {
      if (auto bytes = m_archive->File(name.path())) return *bytes;
      // A missing page gets a short text in its place, with the path escaped so that "<" or "&" in
      // it shows as plain text. A missing picture or style sheet yields an empty value instead.
      if (type == QTextDocument::HtmlResource) {
        return QStringLiteral(
                   "<html><body><h2>Page not found</h2><p>This help file has no page "
                   "&ldquo;%1&rdquo;.</p></body></html>")
            .arg(name.path().toHtmlEscaped());
      }
      return {};
    }
    return {};  // nothing is fetched from outside the help file
  }

 private:
  std::shared_ptr<const ChmArchive> m_archive;
};

// Adds entries and, by recursion, everything below them; a null parent means the top level of
// tree. byPage gathers, for each page, the item to select when that page is shown. It only points
// at items that the tree owns.
void AddEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<ContentsEntry>& entries,
                const ChmArchive& archive, QHash<QString, QTreeWidgetItem*>& byPage) {
  for (const ContentsEntry& entry : entries) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, entry.name);
    if (!entry.local.isEmpty()) {
      item->setData(0, Qt::UserRole, PageUrl(entry.local));
      item->setToolTip(0, entry.name);
      // The archive's own spelling in lower case serves as the key, so differently written paths
      // to one page meet in one entry. Entries with an anchor are left out because they stand for
      // a part of a page, and of several entries for the same page the first one wins.
      const QString key = archive.CanonicalPath(entry.local).toLower();
      if (!key.isEmpty() && !entry.local.contains(QLatin1Char('#')) && !byPage.contains(key)) {
        byPage.insert(key, item);
      }
    }
    AddEntries(item, tree, entry.children, archive, byPage);
  }
}

}  // namespace

QWidget* OpenHelpWindow(const QString& chmPath) {
  std::optional<ChmArchive> loaded = ChmArchive::Load(chmPath);
  // Nothing has been created yet, so a file that cannot be read leaves no widget behind.
  if (!loaded) return nullptr;
  auto archive = std::make_shared<const ChmArchive>(std::move(*loaded));

  auto* window = new QMainWindow(nullptr);
  window->setObjectName(QLatin1String(kHelpWindowName));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(!archive->Title().isEmpty() ? archive->Title() : QFileInfo(chmPath).completeBaseName());

  auto* splitter = new QSplitter(Qt::Horizontal, window);
  auto* tabs = new QTabWidget(splitter);
  auto* tree = new QTreeWidget(tabs);
  tree->setObjectName(QLatin1String(kHelpContentsName));
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  auto* browser = new ChmBrowser(archive, splitter);
  browser->setObjectName(QLatin1String(kHelpPageName));
  // The browser must not follow links by itself: the anchorClicked handler below decides whether a
  // link stays in this window or goes to the desktop.
  browser->setOpenLinks(false);
  // The pages set their own dark text and light tables: they keep a light
  // background of their own whatever the desktop's colours, so that a dark
  // palette never puts dark text on a dark ground.
  QPalette pagePalette = browser->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pagePalette.setColor(group, QPalette::Base, Qt::white);
    pagePalette.setColor(group, QPalette::Text, QColor(0x1a, 0x1a, 0x1a));
    pagePalette.setColor(group, QPalette::Link, QColor(0x00, 0x33, 0xcc));
    pagePalette.setColor(group, QPalette::LinkVisited, QColor(0x66, 0x22, 0x99));
  }
  browser->setPalette(pagePalette);

  // The search: the pages that hold the words typed, from an index of every
  // page made now.
  auto* searchPane = new QWidget(tabs);
  auto* searchLayout = new QVBoxLayout(searchPane);
  searchLayout->setContentsMargins(4, 4, 4, 4);
  auto* searchField = new QLineEdit(searchPane);
  searchField->setObjectName(QLatin1String(kHelpSearchFieldName));
  searchField->setPlaceholderText(QObject::tr("Words to look for"));
  searchField->setClearButtonEnabled(true);
  auto* searchResults = new QListWidget(searchPane);
  searchResults->setObjectName(QLatin1String(kHelpSearchResultsName));
  auto* searchStatus = new QLabel(searchPane);
  searchLayout->addWidget(searchField);
  searchLayout->addWidget(searchStatus);
  searchLayout->addWidget(searchResults, 1);

  tabs->addTab(tree, QObject::tr("Contents"));
  tabs->addTab(searchPane, QObject::tr("Search"));
  splitter->addWidget(tabs);
  splitter->addWidget(browser);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({290, 810});
  window->setCentralWidget(splitter);

  // Shared because the sourceChanged handler reads it long after this function has returned. It is
  // filled here, before the first page is set, so that the first page already finds its entry.
  auto byPage = std::make_shared<QHash<QString, QTreeWidgetItem*>>();
  AddEntries(nullptr, tree, archive->Contents(), *archive, *byPage);
  tree->expandToDepth(0);
  // Removing the tab does not delete the tree, so the handlers that hold its pointer remain valid
  // when the file has no table of contents.
  if (tree->topLevelItemCount() == 0) tabs->removeTab(tabs->indexOf(tree));
  auto index = std::make_shared<const HelpIndex>(HelpIndex::Build(*archive));

  QToolBar* bar = window->addToolBar(QObject::tr("Navigation"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QStyle* style = window->style();
  QAction* back = bar->addAction(style->standardIcon(QStyle::SP_ArrowBack), QObject::tr("Back"));
  QAction* forward = bar->addAction(style->standardIcon(QStyle::SP_ArrowForward), QObject::tr("Forward"));
  QAction* home = bar->addAction(style->standardIcon(QStyle::SP_DirHomeIcon), QObject::tr("Contents page"));
  back->setShortcut(QKeySequence::Back);
  forward->setShortcut(QKeySequence::Forward);
  // Both start disabled because there is no history yet; the browser's availability signals switch
  // them from then on.
  back->setEnabled(false);
  forward->setEnabled(false);

  const QUrl start = PageUrl(archive->DefaultTopic());
  QObject::connect(back, &QAction::triggered, browser, &QTextBrowser::backward);
  QObject::connect(forward, &QAction::triggered, browser, &QTextBrowser::forward);
  QObject::connect(home, &QAction::triggered, browser, [browser, start] { browser->setSource(start); });
  QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

  // Links inside the help file open in the window; other addresses go to the
  // desktop's own handler (a web browser, a mail program).
  QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& link) {
    const QUrl target = browser->source().resolved(link);
    if (target.scheme() == QLatin1String(kHelpScheme)) {
      browser->setSource(target);
    } else {
      QDesktopServices::openUrl(target);
    }
  });
  QObject::connect(tree, &QTreeWidget::itemActivated, browser, [browser](QTreeWidgetItem* item) {
    // A heading without a page has no address stored, which reads back as an invalid URL, so
    // activating it changes nothing.
    const QUrl url = item->data(0, Qt::UserRole).toUrl();
    if (url.isValid()) browser->setSource(url);
  });
  QObject::connect(tree, &QTreeWidget::itemClicked, browser, [browser](QTreeWidgetItem* item) {
    const QUrl url = item->data(0, Qt::UserRole).toUrl();
    // Clicking the entry of the address already shown is ignored, so the reader keeps the place on
    // the page.
    if (url.isValid() && url != browser->source()) browser->setSource(url);
  });
  // Keep the table of contents on the page shown.
  QObject::connect(browser, &QTextBrowser::sourceChanged, tree, [tree, archive, byPage](const QUrl& url) {
    const QString key = archive->CanonicalPath(url.path()).toLower();
    // A path that the archive does not know gives an empty key, which AddEntries never stores. The
    // lookup then returns nullptr and the selection stays where it was, as it does for a page
    // without an entry.
    QTreeWidgetItem* item = byPage->value(key);
    if (item && !item->isSelected()) {
      // The move only follows the page, so the tree's own signals are held back while it happens.
      const QSignalBlocker block(tree);
      tree->setCurrentItem(item);
      tree->scrollToItem(item);
    }
  });

  // Find in the page shown: Ctrl+F opens a bar under the page.
  auto* findBar = new QToolBar(QObject::tr("Find"), window);
  findBar->setMovable(false);
  findBar->addWidget(new QLabel(QObject::tr("Find in page: "), findBar));
  auto* findField = new QLineEdit(findBar);
  findField->setObjectName(QLatin1String(kHelpFindFieldName));
  findField->setClearButtonEnabled(true);
  findField->setMaximumWidth(320);
  findBar->addWidget(findField);
  QAction* findPrevious = findBar->addAction(QObject::tr("Previous"));
  QAction* findNext = findBar->addAction(QObject::tr("Next"));
  auto* findStatus = new QLabel(findBar);
  findBar->addWidget(findStatus);
  QAction* findClose = findBar->addAction(style->standardIcon(QStyle::SP_DialogCloseButton), QObject::tr("Close"));
  window->addToolBar(Qt::BottomToolBarArea, findBar);
  findBar->hide();
  findPrevious->setShortcut(QKeySequence::FindPrevious);
  findNext->setShortcut(QKeySequence::FindNext);
  findPrevious->setShortcutContext(Qt::WindowShortcut);
  findNext->setShortcutContext(Qt::WindowShortcut);

  QAction* find = bar->addAction(QObject::tr("Find in page"));
  find->setShortcut(QKeySequence::Find);
  find->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(find, &QAction::triggered, findBar, [findBar, findField] {
    findBar->show();
    findField->setFocus(Qt::ShortcutFocusReason);
    findField->selectAll();
  });
  QObject::connect(findClose, &QAction::triggered, findBar, [findBar, browser] {
    findBar->hide();
    browser->setFocus(Qt::OtherFocusReason);
  });
  // Looks for the text from the cursor on (or back), and once round from the
  // other end of the page; the match found is selected and shown.
  auto findText = [browser, findField, findStatus](bool backward, bool fromStart) {
    // The lambda works on the page's own cursor, so each search goes on from the last match or
    // from where the reader clicked.
    const QString text = findField->text();
    if (text.isEmpty()) {
      findStatus->clear();
      return;
    }
    QTextDocument::FindFlags flags;
    if (backward) flags |= QTextDocument::FindBackward;
    // While the user types, the search starts again at the beginning of the current match. With
    // "re" selected in "refraction", adding "f" then extends that match to "ref" instead of
    // jumping to the next one.
    if (fromStart) {
      QTextCursor cursor = browser->textCursor();
      cursor.setPosition(cursor.selectionStart());
      browser->setTextCursor(cursor);
    }
    bool found = browser->find(text, flags);
    if (!found) {
      // A failed find leaves the cursor alone, so it is moved by hand: to the start for a forward
      // search, to the end for a backward one. After a second miss it stays there with nothing
      // selected.
      QTextCursor cursor(browser->document());
      cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
      browser->setTextCursor(cursor);
      found = browser->find(text, flags);
    }
    findStatus->setText(found ? QString() : QObject::tr("  Not found"));
  };
  // textEdited is not sent for setText, so the word that showResult puts into this field does not
  // start a search of its own.
  QObject::connect(findField, &QLineEdit::textEdited, findField, [findText] { findText(false, true); });
  QObject::connect(findField, &QLineEdit::returnPressed, findField, [findText] { findText(false, false); });
  QObject::connect(findNext, &QAction::triggered, findField, [findText] { findText(false, false); });
  QObject::connect(findPrevious, &QAction::triggered, findField, [findText] { findText(true, false); });
  // Escape closes the find bar while it is open, and the window otherwise;
  // Ctrl+W closes the window.
  QAction* escape = AddCloseKeys(window);
  // Cuts every connection from this action to the window, so that Escape cannot close the window
  // while it should only close the find bar. It has to come before the connect below, which also
  // names the window as receiver and would be cut as well.
  QObject::disconnect(escape, &QAction::triggered, window, nullptr);
  QObject::connect(escape, &QAction::triggered, window, [window, findBar, findClose] {
    if (findBar->isVisible())
      findClose->trigger();
    else
      window->close();
  });

  // The search field lists the pages holding every word typed; choosing one
  // shows it with the first word found and selected.
  auto runSearch = [index, searchField, searchResults, searchStatus] {
    searchResults->clear();
    const QList<HelpPage> pages = index->Find(searchField->text());
    for (const HelpPage& page : pages) {
      // Giving the list as parent also appends the item to it.
      auto* item = new QListWidgetItem(page.title, searchResults);
      item->setData(Qt::UserRole, page.path);
    }
    // A query such as "--" is not empty but holds no words. It clears the status instead of
    // claiming that no page matches.
    if (HelpIndex::Words(searchField->text()).isEmpty())
      searchStatus->clear();
    else if (pages.isEmpty())
      searchStatus->setText(QObject::tr("No page holds these words."));
    else if (pages.size() == 1)
      searchStatus->setText(QObject::tr("1 page holds these words:"));
    else
      searchStatus->setText(QObject::tr("%1 pages hold these words:").arg(pages.size()));
  };
  // textChanged also reports changes made by code or the clear button, so the results keep in step
  // with the field.
  QObject::connect(searchField, &QLineEdit::textChanged, searchResults, runSearch);
  auto showResult = [browser, searchField, findField, findText](QListWidgetItem* item) {
    if (item == nullptr) return;
    // The order counts: the page is loaded first, so that the cursor and the search below work on
    // its text and not on that of the page before.
    browser->setSource(PageUrl(item->data(Qt::UserRole).toString()));
    const QStringList words = HelpIndex::Words(searchField->text());
    if (words.isEmpty()) return;
    findField->setText(words.first());
    // A new cursor stands at the start of the document, so the first match on the page is the one
    // selected. It also means that a click followed by an activation of the same item ends on the
    // same match.
    QTextCursor cursor(browser->document());
    browser->setTextCursor(cursor);
    findText(false, false);
  };
  QObject::connect(searchResults, &QListWidget::itemActivated, browser, showResult);
  QObject::connect(searchResults, &QListWidget::itemClicked, browser, showResult);
  QObject::connect(searchField, &QLineEdit::returnPressed, searchResults, [searchResults, showResult] {
    // Enter takes the first page of the sorted list, and does nothing when the list is empty.
    if (searchResults->count() > 0) {
      searchResults->setCurrentRow(0);
      showResult(searchResults->item(0));
    }
  });

  // Comes after all connections, so that this first page already selects its entry in the table of
  // contents.
  browser->setSource(start);
  // As large as a help window usually is, but never larger than the room the
  // screen offers (at a scale factor of 2 a small screen has little of it),
  // and placed on that room.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect room = screen->availableGeometry();
    // With a room of 1366 by 728, nine tenths are 1229 and 655, so the window becomes 1100 by 655.
    const QSize size(std::min(1100, room.width() * 9 / 10), std::min(760, room.height() * 9 / 10));
    window->resize(size);
    // Replaces the first guess of 290 and 810 now that the width is known. A width of 1100 gives
    // 297 for the tabs and, by subtraction, 803 for the page, so rounding loses nothing.
    splitter->setSizes({size.width() * 27 / 100, size.width() - size.width() * 27 / 100});
    // The room's own origin is added because it need not be at 0, 0, for instance beside a task
    // bar.
    window->move(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2);
  } else {
    window->resize(1100, 760);
  }
  window->show();
  return window;
}

void ShowHelpWindow(const QString& chmPath) { OpenHelpWindow(chmPath); }

}  // namespace tarvek
