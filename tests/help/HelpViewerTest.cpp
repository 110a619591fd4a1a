// The help window: it opens on the file's default topic with its table of
// contents, follows links and contents entries, shows the figure, belongs to no
// other window, can be opened again and again without keeping files open, and
// shows nothing for a file that is not a compiled help file.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include "ui/helpviewer/HelpViewer.h"

namespace {

QString HelpFile(const QString& name) { return QStringLiteral(TARVEK_HELP_DIR "/") + name; }

int OpenDescriptors() { return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

QTextBrowser* PageOf(QWidget* window) {
  return window->findChild<QTextBrowser*>(QLatin1String(tarvek::kHelpPageName));
}
QTreeWidget* ContentsOf(QWidget* window) {
  return window->findChild<QTreeWidget*>(QLatin1String(tarvek::kHelpContentsName));
}

QTreeWidgetItem* FindEntry(QTreeWidget* tree, const QString& text) {
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

void CloseAndDelete(QWidget* window) {
  QPointer<QWidget> guard(window);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(guard.isNull());
}

QList<QWidget*> HelpWindows() {
  QList<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(tarvek::kHelpWindowName)) windows << widget;
  }
  return windows;
}

// Clicks the link whose text is linkText on the page shown.
bool ClickLink(QTextBrowser* browser, const QString& linkText) {
  const QTextCursor found = browser->document()->find(linkText);
  if (found.isNull()) return false;
  QTextCursor inside(browser->document());
  inside.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
  browser->ensureCursorVisible();
  browser->setTextCursor(inside);
  browser->ensureCursorVisible();
  const QPoint point = browser->cursorRect(inside).center();
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  return true;
}

}  // namespace

class HelpViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    for (QWidget* window : HelpWindows()) CloseAndDelete(window);
  }

  void opensOnTheDefaultTopic_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstHeading");
    QTest::addColumn<QString>("entry");
    QTest::newRow("user's guide") << "TarvekHelp.chm" << "Tarvek user's guide" << "Tarvek user's guide"
                                  << "Reading the report";
    QTest::newRow("table of cities") << "LatLonGMT.chm" << "Location and GMT+ of some major cities"
                                     << "Location and GMT+ of some major cities" << "South America";
  }
  void opensOnTheDefaultTopic() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, firstHeading);
    QFETCH(QString, entry);
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(file));
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(window->width() >= 800 && window->height() >= 600);
    QTextBrowser* page = PageOf(window);
    QVERIFY(page != nullptr);
    QCOMPARE(page->source().path(), QStringLiteral("/index.htm"));
    QCOMPARE(page->document()->firstBlock().text().trimmed(), firstHeading);
    QTreeWidget* tree = ContentsOf(window);
    QVERIFY(tree != nullptr && tree->isVisible());
    QVERIFY(tree->topLevelItemCount() >= 5);
    QVERIFY(FindEntry(tree, entry) != nullptr);
  }

  // ShowHelpWindow itself opens the window, with no owner.
  void showHelpWindowOpensAWindow() {
    tarvek::ShowHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    const QList<QWidget*> windows = HelpWindows();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->isVisible());
    QVERIFY(windows.first()->parentWidget() == nullptr);
  }

  // Clicking a link of a page shows the linked page; Back returns.
  void followingALinkShowsTheLinkedPage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("heading");
    QTest::newRow("guide to the report") << "TarvekHelp.chm" << "Reading the report" << "/report.htm"
                                         << "Reading the report";
    QTest::newRow("cities to Africa") << "LatLonGMT.chm" << "Africa" << "/africa.htm" << "Africa";
  }
  void followingALinkShowsTheLinkedPage() {
    QFETCH(QString, file);
    QFETCH(QString, linkText);
    QFETCH(QString, target);
    QFETCH(QString, heading);
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(file));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTextBrowser* page = PageOf(window);
    QVERIFY(ClickLink(page, linkText));
    QTRY_COMPARE(page->source().path(), target);
    QCOMPARE(page->document()->firstBlock().text().trimmed(), heading);
    QVERIFY(page->isBackwardAvailable());
    page->backward();
    QCOMPARE(page->source().path(), QStringLiteral("/index.htm"));
  }

  // Clicking an entry of the table of contents shows its page.
  void contentsEntryShowsItsPage() {
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTreeWidget* tree = ContentsOf(window);
    QTreeWidgetItem* item = FindEntry(tree, QStringLiteral("The settings file Tarvek.ini"));
    QVERIFY(item != nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    QTextBrowser* page = PageOf(window);
    QCOMPARE(page->source().path(), QStringLiteral("/settings.htm"));
    QCOMPARE(page->document()->firstBlock().text().trimmed(), QStringLiteral("The settings file Tarvek.ini"));
  }

  // The refraction page carries the figure, and the viewer serves its picture.
  void figureIsShown() {
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QVERIFY(window != nullptr);
    QTextBrowser* page = PageOf(window);
    page->setSource(QUrl(QStringLiteral("chm:///refraction.htm")));
    QString imageName;
    for (QTextBlock block = page->document()->begin(); block.isValid() && imageName.isEmpty(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat()) {
          imageName = format.toImageFormat().name();
          break;
        }
      }
    }
    QCOMPARE(imageName, QStringLiteral("raytrace.png"));
    const QVariant resource = page->loadResource(QTextDocument::ImageResource, page->source().resolved(QUrl(imageName)));
    const QImage image = QImage::fromData(resource.toByteArray());
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 400);
  }

  // Closing the dialog that asked for help leaves the help window open.
  void helpWindowOutlivesTheDialog() {
    auto* dialog = new QDialog;
    dialog->show();
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(QStringLiteral("LatLonGMT.chm")));
    QVERIFY(window != nullptr);
    QPointer<QWidget> guard(window);
    dialog->close();
    delete dialog;
    QVERIFY(!guard.isNull());
    QVERIFY(window->isVisible());
  }

  // Opening and closing a file many times works every time and leaves no file
  // descriptor behind; windows left open hold no file either.
  void repeatedOpeningKeepsNoFileOpen() {
    const int before = OpenDescriptors();
    for (int round = 0; round < 25; ++round) {
      for (const char* name : {"TarvekHelp.chm", "LatLonGMT.chm"}) {
        QWidget* window = tarvek::OpenHelpWindow(HelpFile(QLatin1String(name)));
        QVERIFY2(window != nullptr, name);
        QCOMPARE(PageOf(window)->source().path(), QStringLiteral("/index.htm"));
        QCOMPARE(OpenDescriptors(), before);
        CloseAndDelete(window);
      }
    }
    QList<QWidget*> open;
    for (int i = 0; i < 5; ++i) open << tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QCOMPARE(HelpWindows().size(), 5);
    QCOMPARE(OpenDescriptors(), before);
  }

  // A file that is missing or is not a compiled help file shows no window.
  void unreadableFileShowsNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("empty path") << "empty path";
    QTest::newRow("folder") << "folder";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("text file") << "text";
    QTest::newRow("first 200 bytes of a help file") << "truncated";
    QTest::newRow("help file header followed by noise") << "noise";
  }
  void unreadableFileShowsNothing() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("bad.chm"));
    QFile file(path);
    if (kind == QLatin1String("missing")) {
      path = dir.filePath(QStringLiteral("absent.chm"));
    } else if (kind == QLatin1String("empty path")) {
      path.clear();
    } else if (kind == QLatin1String("folder")) {
      path = dir.path();
    } else {
      QByteArray content;
      if (kind == QLatin1String("text")) content = "<html><body>not a help file</body></html>\n";
      QFile real(HelpFile(QStringLiteral("TarvekHelp.chm")));
      QVERIFY(real.open(QIODevice::ReadOnly));
      if (kind == QLatin1String("truncated")) content = real.read(200);
      if (kind == QLatin1String("noise")) {
        content = real.read(96);
        for (int i = 0; i < 4000; ++i) content.append(static_cast<char>((i * 7919 + 13) & 0xff));
      }
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
      file.close();
    }
    const int before = OpenDescriptors();
    QCOMPARE(tarvek::OpenHelpWindow(path), nullptr);
    tarvek::ShowHelpWindow(path);
    QVERIFY(HelpWindows().isEmpty());
    QCOMPARE(OpenDescriptors(), before);
  }
};

QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
