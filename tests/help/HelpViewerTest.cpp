// The help window: it opens on the file's default topic with its table of
// contents, follows links and contents entries, shows the figure, belongs to no
// other window, can be opened again and again without keeping files open, and
// shows nothing for a file that is not a compiled help file.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include "ui/helpviewer/ChmArchive.h"
#include "ui/helpviewer/HelpFolders.h"
#include "ui/helpviewer/HelpIndex.h"
#include "ui/helpviewer/HelpViewer.h"

namespace {

// The folder comes from a macro that has to expand to a string literal, since it is joined with
// the slash at compile time.
QString HelpFile(const QString& name) { return QStringLiteral(TARVEK_HELP_DIR "/") + name; }

int OpenDescriptors() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

QTextBrowser* PageOf(QWidget* window) { return window->findChild<QTextBrowser*>(QLatin1String(tarvek::kHelpPageName)); }
QTreeWidget* ContentsOf(QWidget* window) {
  return window->findChild<QTreeWidget*>(QLatin1String(tarvek::kHelpContentsName));
}

// Searches nested entries too, not just the top level, and compares the whole text of the first
// column. With several equal entries the first one wins; null means the tree has none.
QTreeWidgetItem* FindEntry(QTreeWidget* tree, const QString& text) {
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// Closing a window marked WA_DeleteOnClose only posts its deletion, so the deferred delete is
// delivered here by hand and the QPointer shows that the object is really gone. A failing QVERIFY
// returns from this helper alone: the test is marked failed, but the caller runs on.
void CloseAndDelete(QWidget* window) {
  QPointer<QWidget> guard(window);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(guard.isNull());
}

// Finds the windows by object name among the application's top-level widgets, hidden ones
// included. This also reaches windows to which the test holds no pointer, such as those opened
// through ShowHelpWindow.
QList<QWidget*> HelpWindows() {
  QList<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(tarvek::kHelpWindowName)) windows << widget;
  }
  return windows;
}

// Clicks the link whose text is linkText on the page shown.
bool ClickLink(QTextBrowser* browser, const QString& linkText) {
  // The search starts at the top of the page and ignores case, so the first occurrence is the one
  // clicked. The link's words must therefore not stand earlier on the page as plain text.
  const QTextCursor found = browser->document()->find(linkText);
  if (found.isNull()) return false;
  QTextCursor inside(browser->document());
  // The middle of the match lies well inside the link, where an edge position could miss it: a
  // match from 10 to 28 gives position 19.
  inside.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
  browser->ensureCursorVisible();
  browser->setTextCursor(inside);
  // The scrolling has to come before cursorRect(), which answers in viewport coordinates for the
  // current scroll position. The click below goes to the viewport for the same reason.
  browser->ensureCursorVisible();
  const QPoint point = browser->cursorRect(inside).center();
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  return true;
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table whose rows its
// namesake fetches by column name, and cleanup() runs after each row. The tests talk to the viewer
// through its public functions and find the widgets inside by object name.
class HelpViewerTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after failed tests as well, where a QVERIFY has returned before the window was closed.
  // The tests that count windows rely on it, because a window left over from an earlier row would
  // be counted too. HelpWindows() returns its own list, so deleting during the loop does not
  // disturb it.
  void cleanup() {
    for (QWidget* window : HelpWindows()) CloseAndDelete(window);
  }

  void opensOnTheDefaultTopic_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstHeading");
    QTest::addColumn<QString>("entry");
    QTest::newRow("user's guide") << "TarvekHelp.chm"
                                  << "Tarvek user's guide"
                                  << "Tarvek user's guide"
                                  << "Reading the report";
    QTest::newRow("table of cities") << "LatLonGMT.chm"
                                     << "Location and GMT+ of some major cities"
                                     << "Location and GMT+ of some major cities"
                                     << "South America";
  }
  void opensOnTheDefaultTopic() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, firstHeading);
    QFETCH(QString, entry);
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(file));
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    // With no parent, nothing else would delete the window, hence the demand in the next check
    // that closing it frees it.
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->windowTitle(), title);
    QVERIFY(window->width() >= 400 && window->height() >= 300);
    QTextBrowser* page = PageOf(window);
    QVERIFY(page != nullptr);
    // Just the path of the URL is compared, so the scheme plays no part here.
    QCOMPARE(page->source().path(), QStringLiteral("/index.htm"));
    // The heading has to be the very first text block of the page; blanks around it are dropped
    // before comparing.
    QCOMPARE(page->document()->firstBlock().text().trimmed(), firstHeading);
    QTreeWidget* tree = ContentsOf(window);
    QVERIFY(tree != nullptr && tree->isVisible());
    QVERIFY(tree->topLevelItemCount() >= 5);
    QVERIFY(FindEntry(tree, entry) != nullptr);
  }

  // ShowHelpWindow itself opens the window, with no owner.
  void showHelpWindowOpensAWindow() {
    tarvek::ShowHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    // The call above hands back no pointer, so the window is looked up by name. The count of one
    // holds because cleanup() has removed the windows of earlier tests.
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
    QTest::newRow("guide to the report") << "TarvekHelp.chm"
                                         << "Reading the report"
                                         << "/report.htm"
                                         << "Reading the report";
    QTest::newRow("cities to Africa") << "LatLonGMT.chm"
                                      << "Africa"
                                      << "/africa.htm"
                                      << "Africa";
  }
  void followingALinkShowsTheLinkedPage() {
    QFETCH(QString, file);
    QFETCH(QString, linkText);
    QFETCH(QString, target);
    QFETCH(QString, heading);
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(file));
    QVERIFY(window != nullptr);
    // The click is aimed by on-screen geometry, so the window has to be shown and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTextBrowser* page = PageOf(window);
    QVERIFY(ClickLink(page, linkText));
    // Polls until the page has changed, so the test also passes if the link is followed only after
    // control returns to the event loop. Once the path matches, the heading can be compared
    // directly.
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
    // Brings the entry into view, opening collapsed parents on the way. An entry under a collapsed
    // parent has an empty rectangle, and one scrolled out of view lies outside the viewport, so
    // the click would miss.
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
    // Three slashes leave the host empty, so that the file name lands in the path:
    // /refraction.htm.
    page->setSource(QUrl(QStringLiteral("chm:///refraction.htm")));
    QString imageName;
    // A picture sits in the document as a text fragment with an image format. The break leaves
    // just the inner loop; the outer one stops because imageName is no longer empty.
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
    const QVariant resource =
        page->loadResource(QTextDocument::ImageResource, page->source().resolved(QUrl(imageName)));
    // The picture format is recognised from the bytes. An empty answer or bytes that do not decode
    // give a null image, which the next check catches.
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
    // Were the help window a child of the dialog, deleting the dialog would delete it too and
    // leave the raw pointer dangling. The guard is therefore checked before the window is used
    // again.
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
      // Both files in each of 25 rounds make 50 windows, each closed and deleted before the next
      // is opened.
      for (const char* name : {"TarvekHelp.chm", "LatLonGMT.chm"}) {
        QWidget* window = tarvek::OpenHelpWindow(HelpFile(QLatin1String(name)));
        QVERIFY2(window != nullptr, name);
        QCOMPARE(PageOf(window)->source().path(), QStringLiteral("/index.htm"));
        QCOMPARE(OpenDescriptors(), before);
        CloseAndDelete(window);
      }
    }
    QList<QWidget*> open;
    // The same file five times must give five separate windows, not one window brought to the
    // front again. They are left open for cleanup() to close.
    for (int i = 0; i < 5; ++i) open << tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QCOMPARE(HelpWindows().size(), 5);
    QCOMPARE(OpenDescriptors(), before);
  }

  // A file that is missing or is not a compiled help file shows no window.
  void unreadableFileShowsNothing_data() {
    // The value is a tag that the test turns into a path or into file content. "empty" matches
    // none of the content cases, so its file is written with no bytes.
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
    // Bound to bad.chm now, so changing path below does not affect it. The file itself is created
    // only in the last branch.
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
      // At most one of the two reads happens in a row, so each starts at the beginning of the real
      // file.
      if (kind == QLatin1String("truncated")) content = real.read(200);
      if (kind == QLatin1String("noise")) {
        content = real.read(96);
        // The noise comes from a formula, so it is the same in every run: the first bytes are 13,
        // 252 and 235. With the 96 real bytes before it the file is 4096 bytes long.
        for (int i = 0; i < 4000; ++i) content.append(static_cast<char>((i * 7919 + 13) & 0xff));
      }
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
      // Writes out what is still buffered; the viewer opens the file by its path and would
      // otherwise find it incomplete.
      file.close();
    }
    const int before = OpenDescriptors();
    // Both entry points get the same path: the first must return null, and the second, which
    // reports nothing back, must leave no window to be found.
    QCOMPARE(tarvek::OpenHelpWindow(path), nullptr);
    tarvek::ShowHelpWindow(path);
    QVERIFY(HelpWindows().isEmpty());
    QCOMPARE(OpenDescriptors(), before);
  }

  // The window fits the room the screen offers, also at a scale factor of 2
  // (the suite runs this test once more with QT_SCALE_FACTOR=2).
  void windowFitsTheScreen() {
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect room = window->screen()->availableGeometry();
    // The frame is measured, title bar and borders included, and it has to lie wholly within the
    // part of the screen that panels leave free.
    QVERIFY2(room.contains(window->frameGeometry()), qPrintable(QStringLiteral("window %1x%2 at %3,%4, room %5x%6")
                                                                    .arg(window->frameGeometry().width())
                                                                    .arg(window->frameGeometry().height())
                                                                    .arg(window->frameGeometry().x())
                                                                    .arg(window->frameGeometry().y())
                                                                    .arg(room.width())
                                                                    .arg(room.height())));
    // Guards against a window that fits merely by being tiny. Half the room is enough, or 1100 on
    // a wide screen: a room of 1920 asks for 960, one of 3840 for 1100.
    QVERIFY(window->width() >= room.width() / 2 || window->width() >= 1100);
  }

  // Under a dark palette the page keeps a light ground under its dark text.
  void pageReadableUnderDarkPalette() {
    // The palette belongs to the whole application, so later tests would inherit a dark one. It is
    // put back before the first QVERIFY, since a failing check returns from the test at once.
    const QPalette original = QApplication::palette();
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    QApplication::setPalette(dark);
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    // A window that is missing or not exposed becomes a null image instead of a failed check here,
    // so that the palette is restored in every case.
    const QImage image = window != nullptr && QTest::qWaitForWindowExposed(window)
                             ? PageOf(window)->viewport()->grab().toImage()
                             : QImage();
    QApplication::setPalette(original);
    QVERIFY(!image.isNull());
    // Three pixels in from the bottom right corner, where the page's ground is expected, not text.
    // The dark palette's base colour has a lightness of about 0.13, far below the limit.
    const QColor ground = image.pixelColor(image.width() - 3, image.height() - 3);
    QVERIFY2(ground.lightnessF() > 0.9, qPrintable(ground.name()));
    int darkPixels = 0;
    for (int y = 0; y < image.height(); y += 2) {
      // Looks at every second pixel in both directions, a quarter of the picture. The palette's
      // light text colour has a lightness of about 0.88, so text drawn with it would not be
      // counted.
      for (int x = 0; x < image.width(); x += 2) darkPixels += image.pixelColor(x, y).lightnessF() < 0.35 ? 1 : 0;
    }
    QVERIFY2(darkPixels > 50, "no text drawn on the page");
  }

  // Ctrl+F opens the find field; typing finds the text in the page shown,
  // F3 goes on to the next place, and a text the page lacks is not found.
  void findInPage() {
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QVERIFY(window != nullptr);
    // Shortcuts and keyboard focus work only in the active window.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTextBrowser* page = PageOf(window);
    page->setSource(QUrl(QStringLiteral("chm:///refraction.htm")));
    auto* field = window->findChild<QLineEdit*>(QLatin1String(tarvek::kHelpFindFieldName));
    QVERIFY(field != nullptr);
    QVERIFY(!field->isVisible());
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(field->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // Capitals on purpose: the match must not depend on case. No key follows the typing, so the
    // search has to run as the text changes.
    QTest::keyClicks(field, QStringLiteral("REFRACTION"));
    const QTextCursor first = page->textCursor();
    QCOMPARE(first.selectedText().toLower(), QStringLiteral("refraction"));
    QTest::keyClick(field, Qt::Key_F3);
    const QTextCursor second = page->textCursor();
    QCOMPARE(second.selectedText().toLower(), QStringLiteral("refraction"));
    // The next match must lie further down, so the page needs the word at least twice.
    QVERIFY(second.selectionStart() > first.selectionStart());
    field->clear();
    QTest::keyClicks(field, QStringLiteral("qzxqzx"));
    // A search without a result must not leave the previous match selected.
    QVERIFY(!page->textCursor().hasSelection());
    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_VERIFY(!field->isVisible());
  }

  // The search field lists the pages that hold the words typed; choosing one
  // shows it with the word selected.
  void searchFieldFindsPages() {
    QWidget* window = tarvek::OpenHelpWindow(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* field = window->findChild<QLineEdit*>(QLatin1String(tarvek::kHelpSearchFieldName));
    auto* results = window->findChild<QListWidget*>(QLatin1String(tarvek::kHelpSearchResultsName));
    QVERIFY(field != nullptr && results != nullptr);
    QTest::keyClicks(field, QStringLiteral("tarvek.ini"));
    QStringList titles;
    // Read straight after the last key, so the list has to be up to date by the time the typing
    // returns.
    for (int row = 0; row < results->count(); ++row) titles << results->item(row)->text();
    QVERIFY2(titles.contains(QStringLiteral("The settings file Tarvek.ini")), qPrintable(titles.join(", ")));
    const int row = titles.indexOf(QStringLiteral("The settings file Tarvek.ini"));
    results->scrollToItem(results->item(row));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, Qt::NoModifier,
                      results->visualItemRect(results->item(row)).center());
    QTextBrowser* page = PageOf(window);
    QCOMPARE(page->source().path(), QStringLiteral("/settings.htm"));
    // The query splits into the words "tarvek" and "ini", and the selection covers just the first
    // of them.
    QCOMPARE(page->textCursor().selectedText().toLower(), QStringLiteral("tarvek"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("qzxqzx"));
    QCOMPARE(results->count(), 0);
  }

  void indexWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("file name") << "Tarvek.ini" << QStringList{"tarvek", "ini"};
    // The degree and minute signs separate words as a blank does, and a single letter still counts
    // as a word.
    QTest::newRow("angle") << "45°30' N" << QStringList{"45", "30", "n"};
    QTest::newRow("letters beyond ASCII") << "Über Ångström" << QStringList{"über", "ångström"};
    // Signs alone give an empty list, not a list of empty words.
    QTest::newRow("nothing but signs") << " -- . , " << QStringList{};
  }
  void indexWords() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(tarvek::HelpIndex::Words(text), words);
  }

  // The index holds every page; several words find the pages that hold all
  // of them; the beginning of a word finds the word.
  void indexFindsPages() {
    const std::optional<tarvek::ChmArchive> archive =
        tarvek::ChmArchive::Load(HelpFile(QStringLiteral("TarvekHelp.chm")));
    QVERIFY(archive.has_value());
    const tarvek::HelpIndex index = tarvek::HelpIndex::Build(*archive);
    QVERIFY(index.PageCount() >= 10);
    auto titles = [&index](const QString& query) {
      QStringList found;
      for (const tarvek::HelpPage& page : index.Find(query)) found << page.title;
      return found;
    };
    QVERIFY(titles(QStringLiteral("Tarvek.ini")).contains(QStringLiteral("The settings file Tarvek.ini")));
    // The title holds no word beginning with "refract", so this page can be found only through its
    // text.
    QVERIFY(titles(QStringLiteral("refract")).contains(QStringLiteral("The model atmosphere and the ray trace")));
    QCOMPARE(titles(QStringLiteral("qzxqzx")), QStringList{});
    // A query without words finds nothing, as opposed to every page.
    QCOMPARE(titles(QStringLiteral("  ")), QStringList{});
    const QStringList polar = titles(QStringLiteral("polar"));
    const QStringList pressure = titles(QStringLiteral("pressure"));
    const QStringList both = titles(QStringLiteral("polar pressure"));
    QVERIFY(!polar.isEmpty() && !pressure.isEmpty());
    // The pages common to both words, in the order in which "polar" finds them. The lists are
    // compared element by element, so Find() has to keep the same order of pages from one query to
    // another.
    QStringList expected;
    for (const QString& title : polar) {
      if (pressure.contains(title)) expected << title;
    }
    QCOMPARE(both, expected);
    // If both words were on exactly the same pages, the comparison above would prove nothing; at
    // least one word must have pages that the other lacks.
    QVERIFY(both.size() < polar.size() || both.size() < pressure.size());
  }

  // A help file is taken from the working folder first, then from the
  // installed data folder; a folder or a missing file is passed over.
  void findHelpFile_data() {
    QTest::addColumn<QString>("inWorking");  // "file", "folder" or ""
    QTest::addColumn<QString>("inData");
    QTest::addColumn<int>("expected");  // index of the folder found, -1 for none
    QTest::newRow("working folder only") << "file"
                                         << "" << 0;
    QTest::newRow("data folder only") << ""
                                      << "file" << 1;
    QTest::newRow("both: the working folder wins") << "file"
                                                   << "file" << 0;
    QTest::newRow("neither") << ""
                             << "" << -1;
    QTest::newRow("a folder of that name is passed over") << "folder"
                                                          << "file" << 1;
    QTest::newRow("only a folder of that name") << ""
                                                << "folder" << -1;
  }
  void findHelpFile() {
    QFETCH(QString, inWorking);
    QFETCH(QString, inData);
    QFETCH(int, expected);
    QTemporaryDir working;
    QTemporaryDir prefix;
    // Builds the layout of an installed program, with bin beside share/tarvek, from which
    // InstalledDataFolder() has to derive the data folder when given bin.
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/tarvek")));
    const QString data = tarvek::InstalledDataFolder(prefix.filePath(QStringLiteral("bin")));
    QCOMPARE(data, QDir::cleanPath(prefix.filePath(QStringLiteral("share/tarvek"))));
    const QStringList folders{working.path(), data};
    const QString name = QStringLiteral("TarvekHelp.chm");
    // Puts a file or a folder of the help file's name into the given folder; an empty string puts
    // nothing there. Four bytes are enough for the file, as the search is expected to find it
    // without a complete help file inside.
    auto place = [&name](const QString& folder, const QString& what) {
      if (what == QLatin1String("file")) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ITSF");
      } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir(folder).mkdir(name));
      }
    };
    place(folders[0], inWorking);
    place(folders[1], inData);
    const int before = OpenDescriptors();
    const QString found = tarvek::FindHelpFile(name, folders);
    // No match is reported as an empty path, which the rows ask for with -1; otherwise the
    // expected number picks the folder whose file must be found.
    QCOMPARE(found, expected < 0 ? QString() : QDir(folders[expected]).filePath(name));
    QCOMPARE(OpenDescriptors(), before);
  }

  // The folders looked in are the working folder, then share/tarvek beside
  // the folder of the program.
  void helpFoldersAreWorkingThenInstalled() {
    const QStringList folders = tarvek::HelpFolders();
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders[0], QDir::currentPath());
    // cleanPath() resolves the step upwards, so a program in /opt/x/bin gives /opt/x/share/tarvek.
    // The paths are compared as text, so HelpFolders() must return the cleaned form.
    QCOMPARE(folders[1], QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tarvek")));
  }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
