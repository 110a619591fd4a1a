#include "ui/helpviewer/HelpViewer.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <memory>
#include <utility>

#include "ui/helpviewer/ChmArchive.h"

namespace tarvek {

namespace {

// The address of a path inside the help file, e.g. "chm:///guide/intro.htm#top".
QUrl PageUrl(const QString& local) {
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
    if (name.scheme() == QLatin1String(kHelpScheme) || name.isRelative()) {
      if (auto bytes = m_archive->File(name.path())) return *bytes;
      if (type == QTextDocument::HtmlResource) {
        return QStringLiteral("<html><body><h2>Page not found</h2><p>This help file has no page "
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

void AddEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<ContentsEntry>& entries,
                const ChmArchive& archive, QHash<QString, QTreeWidgetItem*>& byPage) {
  for (const ContentsEntry& entry : entries) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, entry.name);
    if (!entry.local.isEmpty()) {
      item->setData(0, Qt::UserRole, PageUrl(entry.local));
      item->setToolTip(0, entry.name);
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
  if (!loaded) return nullptr;
  auto archive = std::make_shared<const ChmArchive>(std::move(*loaded));

  auto* window = new QMainWindow(nullptr);
  window->setObjectName(QLatin1String(kHelpWindowName));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(!archive->Title().isEmpty() ? archive->Title()
                                                     : QFileInfo(chmPath).completeBaseName());

  auto* splitter = new QSplitter(Qt::Horizontal, window);
  auto* tree = new QTreeWidget(splitter);
  tree->setObjectName(QLatin1String(kHelpContentsName));
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  auto* browser = new ChmBrowser(archive, splitter);
  browser->setObjectName(QLatin1String(kHelpPageName));
  browser->setOpenLinks(false);
  splitter->addWidget(tree);
  splitter->addWidget(browser);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({290, 810});
  window->setCentralWidget(splitter);

  auto byPage = std::make_shared<QHash<QString, QTreeWidgetItem*>>();
  AddEntries(nullptr, tree, archive->Contents(), *archive, *byPage);
  tree->expandToDepth(0);
  if (tree->topLevelItemCount() == 0) tree->hide();

  QToolBar* bar = window->addToolBar(QObject::tr("Navigation"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QStyle* style = window->style();
  QAction* back = bar->addAction(style->standardIcon(QStyle::SP_ArrowBack), QObject::tr("Back"));
  QAction* forward = bar->addAction(style->standardIcon(QStyle::SP_ArrowForward), QObject::tr("Forward"));
  QAction* home = bar->addAction(style->standardIcon(QStyle::SP_DirHomeIcon), QObject::tr("Contents page"));
  back->setShortcut(QKeySequence::Back);
  forward->setShortcut(QKeySequence::Forward);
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
    const QUrl url = item->data(0, Qt::UserRole).toUrl();
    if (url.isValid()) browser->setSource(url);
  });
  QObject::connect(tree, &QTreeWidget::itemClicked, browser, [browser](QTreeWidgetItem* item) {
    const QUrl url = item->data(0, Qt::UserRole).toUrl();
    if (url.isValid() && url != browser->source()) browser->setSource(url);
  });
  // Keep the table of contents on the page shown.
  QObject::connect(browser, &QTextBrowser::sourceChanged, tree,
                   [tree, archive, byPage](const QUrl& url) {
                     const QString key = archive->CanonicalPath(url.path()).toLower();
                     QTreeWidgetItem* item = byPage->value(key);
                     if (item && !item->isSelected()) {
                       const QSignalBlocker block(tree);
                       tree->setCurrentItem(item);
                       tree->scrollToItem(item);
                     }
                   });

  browser->setSource(start);
  window->resize(1100, 760);
  window->show();
  return window;
}

void ShowHelpWindow(const QString& chmPath) { OpenHelpWindow(chmPath); }

}  // namespace tarvek
