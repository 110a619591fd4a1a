// The exports of the Day and year window (the year's CSV, the day's PNG and
// SVG) are saved by the rules of every save: a link that another user planted
// in a folder that everyone may write is not followed, nothing but a regular
// file is replaced, the owner and mode of a replaced file are kept, and a
// failure keeps the old file whole and says the system's reason. A picture
// and the default file names say where: the place, the zone and the air.
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "FullDisk.h"
#include "TestSupport.h"
#include "report/Inputs.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/Exports.h"
#include "ui/dayyear/SkyChart.h"
#include "ui/dayyear/SkyPage.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

// Another user, for the links that someone else plants: "nobody".
constexpr uid_t kOther = 65534;
constexpr gid_t kOtherGroup = 65534;

bool IsRoot() { return geteuid() == 0; }

// Helsinki, 19 December 2026, in air of 5 °C and 99.5 kPa at 10 m.
InputFields Helsinki() {
  InputFields f;
  f.year = 2026;
  f.month = 12;
  f.day = 19;
  f.hour = 12;
  f.zoneHoursEast = 2;
  f.daylightSaving = false;
  f.latitudeDegrees = 60;
  f.latitudeMinutes = 10;
  f.longitudeDegrees = 24;
  f.longitudeMinutes = 56;
  f.heightText = "15.00";
  f.referenceHeightText = "10.00";
  f.temperatureText = "5.00";
  f.pressureText = "99.50";
  return f;
}

// Runs the action as the other user in a child process; true when it
// returned true.
bool AsOther(const std::function<bool()>& action) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kOtherGroup) != 0 || setuid(kOther) != 0) _exit(2);
    _exit(action() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct stat Lstat(const QString& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) info.st_mode = 0;
  return info;
}

// The names in a folder.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CWorkingFolder> m_folder;
  std::unique_ptr<CDayYearWindow> m_window;
  QStringList m_warnings;

  // The export of the kind ("csv", "png", "svg") to the path.
  bool Export(const QString& kind, const QString& path) {
    if (kind == QLatin1String("csv")) return m_window->ExportYearCsv(path);
    if (kind == QLatin1String("png")) return m_window->ExportDayPng(path);
    return m_window->ExportDaySvg(path);
  }
  static QString Failure(const QString& kind, const QString& path) {
    return (kind == QLatin1String("csv") ? QStringLiteral("The year's table could not be saved as ")
                                         : QStringLiteral("The chart could not be saved as ")) +
           path + QStringLiteral(": ");
  }
  static void AddKinds(const char* name) {
    for (const char* kind : {"csv", "png", "svg"})
      QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, name))) << kind;
  }
  // The file name that the dialog of a button offers.
  QString OfferedName(QPushButton* button) {
    QString offered;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->reject();
      }
    });
    poll.start();
    QTimer::singleShot(10000, &poll, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    button->click();
    return offered;
  }
  // The button of that text on the page shown: the Day and Sky pages both
  // have "Save as PNG...".
  QPushButton* Button(const QString& text) const {
    for (QPushButton* b : m_window->findChildren<QPushButton*>()) {
      if (b->text() == text && b->isVisibleTo(m_window.get())) return b;
    }
    return nullptr;
  }

 private slots:
  void initTestCase() {
    m_window = std::make_unique<CDayYearWindow>();
    m_window->SetWarning([this](const QString& text) { m_warnings << text; });
    QSignalSpy done(m_window.get(), &CDayYearWindow::yearDone);
    m_window->Follow(Helsinki());
    QVERIFY(done.wait(60000));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void cleanupTestCase() { m_window.reset(); }
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_warnings.clear();
  }
  void cleanup() { m_folder.reset(); }

  void replacesNothingButARegularFile_data();
  void replacesNothingButARegularFile();
  void followsNoLinkThatAnotherUserPlanted_data();
  void followsNoLinkThatAnotherUserPlanted();
  void keepsOwnerAndMode_data();
  void keepsOwnerAndMode();
  void aFullDiskKeepsTheOldFileAndSaysWhy_data();
  void aFullDiskKeepsTheOldFileAndSaysWhy();
  void picturesAndFileNamesSayWhere();
  void picturesTakeTheSizeAskedWithTheirLabelsWhole_data();
  void picturesTakeTheSizeAskedWithTheirLabelsWhole();
  void aShownWindowIsDestroyedCleanlyAfterAZoneWasChosen();
};

// A FIFO at the target is refused, never waited on and never replaced; so is
// a device node (a copy of /dev/full, made where the test may make one).
void ExportTest::replacesNothingButARegularFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("thing");
  for (const char* thing : {"fifo", "device"}) {
    for (const char* kind : {"csv", "png", "svg"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1 onto a %2").arg(kind, thing))) << kind << thing;
    }
  }
}

void ExportTest::replacesNothingButARegularFile() {
  QFETCH(QString, kind);
  QFETCH(QString, thing);
  const QString path = m_folder->File(QStringLiteral("target.") + kind);
  const QByteArray name = QFile::encodeName(path);
  if (thing == QLatin1String("fifo")) {
    QCOMPARE(mkfifo(name.constData(), 0644), 0);
  } else if (mknod(name.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    QSKIP(qPrintable(QStringLiteral("a device node cannot be made here (%1)").arg(std::strerror(errno))));
  }
  const mode_t type = Lstat(path).st_mode & S_IFMT;
  QVERIFY(!Export(kind, path));
  QCOMPARE(m_warnings.size(), 1);
  QCOMPARE(m_warnings[0], Failure(kind, path) + QStringLiteral("Not a regular file"));
  QCOMPARE(Lstat(path).st_mode & S_IFMT, type);
  QCOMPARE(Names(m_folder->Path()), QStringList{QFileInfo(path).fileName()});
}

// Someone else plants the export's name in a folder that everyone may write
// (mode 1777, as /tmp) as a link to a file of the user who exports, or to a
// name where no file is yet: the export neither writes the file nor makes it.
// A link that the user made there is followed.
void ExportTest::followsNoLinkThatAnotherUserPlanted_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("link");
  for (const char* link : {"planted", "planted, dangling", "own"}) {
    for (const char* kind : {"csv", "png", "svg"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1 onto a link: %2").arg(kind, link))) << kind << link;
    }
  }
}

void ExportTest::followsNoLinkThatAnotherUserPlanted() {
  if (!IsRoot()) QSKIP("needs root: the link is planted by another user");
  QFETCH(QString, kind);
  QFETCH(QString, link);
  const bool planted = link.startsWith(QLatin1String("planted"));
  const bool dangling = link.endsWith(QLatin1String("dangling"));
  const QString shared = m_folder->File(QStringLiteral("shared"));
  const QString mine = m_folder->File(QStringLiteral("mine"));
  QVERIFY(QDir().mkpath(shared));
  QVERIFY(QDir().mkpath(mine));
  QCOMPARE(chmod(QFile::encodeName(shared).constData(), 01777), 0);
  QCOMPARE(chmod(QFile::encodeName(m_folder->Path()).constData(), 0755), 0);
  const QString victim = mine + QStringLiteral("/precious.txt");
  const QByteArray old = "the user's own file\n";
  if (!dangling) QVERIFY(WriteText(victim, old));
  const QString path = shared + QStringLiteral("/sun.") + kind;
  const QByteArray victimName = QFile::encodeName(victim);
  const QByteArray linkName = QFile::encodeName(path);
  auto plant = [&] { return symlink(victimName.constData(), linkName.constData()) == 0; };
  QVERIFY(planted ? AsOther(plant) : plant());

  const bool saved = Export(kind, path);
  QCOMPARE(saved, !planted);
  QVERIFY(QFileInfo(path).isSymLink());
  if (planted) {
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings[0].startsWith(Failure(kind, path)), qPrintable(m_warnings[0]));
    QVERIFY2(m_warnings[0].contains(QStringLiteral("is not followed")), qPrintable(m_warnings[0]));
    if (dangling) {
      QVERIFY2(Lstat(victim).st_mode == 0, "the file the link names is not made");
    } else {
      QCOMPARE(ReadText(victim), old);
    }
  } else {
    QVERIFY(ReadText(victim) != old);
    QVERIFY(QFileInfo(victim).size() > 100);
  }
  QCOMPARE(Names(shared), QStringList{QFileInfo(path).fileName()});
}

// Root exports over another user's file: the file keeps its owner, group
// and mode.
void ExportTest::keepsOwnerAndMode_data() {
  QTest::addColumn<QString>("kind");
  AddKinds("another user's file");
}

void ExportTest::keepsOwnerAndMode() {
  if (!IsRoot()) QSKIP("needs root: the file belongs to another user");
  QFETCH(QString, kind);
  const QString path = m_folder->File(QStringLiteral("theirs.") + kind);
  QVERIFY(WriteText(path, "old\n"));
  const QByteArray name = QFile::encodeName(path);
  QCOMPARE(chown(name.constData(), kOther, kOtherGroup), 0);
  QCOMPARE(chmod(name.constData(), 0640), 0);
  QVERIFY(Export(kind, path));
  QVERIFY(ReadText(path).size() > 100);
  const struct stat after = Lstat(path);
  QCOMPARE(after.st_uid, kOther);
  QCOMPARE(after.st_gid, kOtherGroup);
  QCOMPARE(after.st_mode & 07777, static_cast<mode_t>(0640));
}

// An export that cannot be written whole (a full disk: a small tmpfs, which
// only root may mount; a file-size limit of 4 KiB, which binds root too)
// keeps the old file as it was, leaves nothing beside it, and says the
// system's reason.
void ExportTest::aFullDiskKeepsTheOldFileAndSaysWhy_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("how");
  for (const char* how : {"full disk", "size limit"}) {
    for (const char* kind : {"csv", "png", "svg"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, how))) << kind << how;
    }
  }
}

void ExportTest::aFullDiskKeepsTheOldFileAndSaysWhy() {
  QFETCH(QString, kind);
  QFETCH(QString, how);
  const QString folder = m_folder->File(QStringLiteral("out"));
  QVERIFY(QDir().mkpath(folder));
  const QString name = QStringLiteral("old.") + kind;
  const QString path = folder + QLatin1Char('/') + name;
  const std::string old = "the old export\n";
  bool saved = true;
  QString reason;
  if (how == QLatin1String("full disk")) {
    if (!IsRoot()) QSKIP("needs root to mount a small tmpfs");
    const CFullTmpfs disk(QFile::encodeName(folder).toStdString(), {{name.toStdString(), old}});
    if (!disk.Mounted()) {
      QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here (%1)").arg(std::strerror(disk.Error()))));
    }
    const QStringList before = Names(folder);
    saved = Export(kind, path);
    QCOMPARE(ReadText(path), QByteArray::fromStdString(old));
    QCOMPARE(Names(folder), before);
    reason = QStringLiteral("No space left on device");
  } else {
    QVERIFY(WriteText(path, QByteArray::fromStdString(old)));
    struct rlimit before {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    saved = Export(kind, path);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(ReadText(path), QByteArray::fromStdString(old));
    QCOMPARE(Names(folder), QStringList{name});
    reason = QStringLiteral("File too large");
  }
  QVERIFY(!saved);
  QCOMPARE(m_warnings.size(), 1);
  QCOMPARE(m_warnings[0], Failure(kind, path) + reason);
}

// The picture says where it was made, in a caption under the chart (drawn,
// and as the PNG's description and the SVG's); the default file names of the
// three exports say it too.
void ExportTest::picturesAndFileNamesSayWhere() {
  QVERIFY(m_window->ChooseZone(QStringLiteral("Europe/Helsinki")));
  QSignalSpy done(m_window.get(), &CDayYearWindow::yearDone);
  QVERIFY(done.wait(60000));
  const QString where = QStringLiteral(
      "60\u00B010\u203200\u2033 N, 24\u00B056\u203200\u2033 E, 15.00 m above sea level \u00B7 Europe/Helsinki \u00B7 "
      "air 5.00 \u00B0C and 99.50 kPa at 10.00 m");

  QVERIFY(m_window->ExportDayPng(m_folder->File(QStringLiteral("day.png"))));
  const QImage png(m_folder->File(QStringLiteral("day.png")));
  QCOMPARE(png.text(QStringLiteral("Description")), where);
  QCOMPARE(png.text(QStringLiteral("Title")), QStringLiteral("The sun on 19 December 2026"));
  // The caption's strip under the chart holds writing: pixels of the ink.
  const int chartRows = qRound(m_window->DayChart()->height() * 2.0 * m_window->devicePixelRatio());
  QVERIFY(png.height() > chartRows);
  const QRgb paper = png.pixel(0, png.height() - 1);
  int written = 0;
  for (int y = chartRows; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) written += png.pixel(x, y) != paper ? 1 : 0;
  }
  QVERIFY2(written > 200, qPrintable(QString::number(written)));

  QVERIFY(m_window->ExportDaySvg(m_folder->File(QStringLiteral("day.svg"))));
  const QString svg = QString::fromUtf8(ReadText(m_folder->File(QStringLiteral("day.svg"))));
  QVERIFY(svg.contains(QStringLiteral("<desc>") + where + QStringLiteral("</desc>")));
  // Drawn too (the caption may wrap, so its parts are looked for).
  for (const char* part : {"60\u00B010\u203200\u2033 N", "99.50 kPa"}) {
    QVERIFY2(svg.count(QString::fromUtf8(part)) == 2, part);
  }

  const QString place = QStringLiteral("60.1667N_24.9333E_Europe-Helsinki_5.00C_99.50kPa");
  m_window->Tabs()->setCurrentIndex(0);
  QCOMPARE(OfferedName(Button(QStringLiteral("Save as &PNG..."))), QStringLiteral("day-2026-12-19_") + place + ".png");
  QCOMPARE(OfferedName(Button(QStringLiteral("Save as &SVG..."))), QStringLiteral("day-2026-12-19_") + place + ".svg");
  m_window->Tabs()->setCurrentIndex(1);
  const int year = m_window->YearView()->YearField()->value();
  QCOMPARE(OfferedName(Button(QStringLiteral("Export &CSV..."))),
           QStringLiteral("sun-%1_").arg(year) + place + QStringLiteral(".csv"));
  QVERIFY(m_warnings.isEmpty());
  QVERIFY(m_window->ChooseZone(m_window->ZoneChooser()->Box()->itemText(0)));
  QVERIFY(done.wait(60000));
}

void ExportTest::picturesTakeTheSizeAskedWithTheirLabelsWhole_data() {
  QTest::addColumn<QString>("chart");
  QTest::addColumn<QSize>("pixels");  // invalid: the size offered
  for (const char* chart : {"day", "year", "sky"}) {
    QTest::newRow(qPrintable(QStringLiteral("%1, offered").arg(chart))) << chart << QSize();
    QTest::newRow(qPrintable(QStringLiteral("%1, poster").arg(chart))) << chart << QSize(4000, 2600);
    QTest::newRow(qPrintable(QStringLiteral("%1, tall").arg(chart))) << chart << QSize(1400, 2000);
    QTest::newRow(qPrintable(QStringLiteral("%1, thumbnail").arg(chart))) << chart << QSize(480, 300);
  }
}

namespace {

// Every text a chart draws, as boxes in the chart's own coordinates: its own
// labels and the axes' numbers and titles, the legend's names.
std::vector<QRectF> ChartTexts(QChart* chart) {
  std::vector<QRectF> boxes;
  const QList<QGraphicsItem*> top = chart->childItems();
  std::vector<QGraphicsItem*> items(top.begin(), top.end());
  while (!items.empty()) {
    QGraphicsItem* item = items.back();
    items.pop_back();
    if (!item->isVisible()) continue;
    const auto children = item->childItems();
    items.insert(items.end(), children.begin(), children.end());
    const bool text =
        dynamic_cast<QGraphicsSimpleTextItem*>(item) != nullptr || dynamic_cast<QGraphicsTextItem*>(item) != nullptr;
    if (text && !item->boundingRect().isEmpty()) {
      boxes.push_back(item->sceneBoundingRect().translated(-chart->pos()));
    }
  }
  return boxes;
}

}  // namespace

// A picture has the size asked for, or offered: the chart as shown at twice
// the screen's resolution. Every text in it lies whole inside the picture
// (the charts' labels, the axes' numbers, the legend, the caption under it),
// none is cut short, and the events' labels keep apart: a large picture
// gives the chart more room at the same scale, a small one draws it at a
// smaller scale so that it keeps the room its labels need.
void ExportTest::picturesTakeTheSizeAskedWithTheirLabelsWhole() {
  QFETCH(QString, chart);
  QFETCH(QSize, pixels);
  const QString path = m_folder->File(QStringLiteral("picture.png"));
  QSize asked = pixels;
  PictureFrame frame;
  const double offeredScale = 2.0 * m_window->devicePixelRatio();
  if (chart == QLatin1String("day")) {
    m_window->Tabs()->setCurrentIndex(0);
    if (!asked.isValid()) {
      // The chart as shown, twice over, the caption under it.
      asked = m_window->DayChart()->DefaultPictureSize();
      QCOMPARE(asked.width(), qRound(m_window->DayChart()->width() * offeredScale));
      QVERIFY(asked.height() > qRound(m_window->DayChart()->height() * offeredScale));
    }
    QVERIFY(m_window->ExportDayPng(path, pixels));
    frame = m_window->DayChart()->Frame(asked);
  } else if (chart == QLatin1String("year")) {
    m_window->Tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    if (!asked.isValid()) asked = m_window->YearView()->DefaultPictureSize();
    QCOMPARE(m_window->YearView()->ExportPng(path, pixels), QString());
    frame = m_window->YearView()->Frame(asked);
  } else {
    m_window->Tabs()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    if (!asked.isValid()) asked = m_window->SkyPage()->DefaultPictureSize();
    QVERIFY(m_window->SkyPage()->ExportPng(path, pixels));
    frame = m_window->SkyPage()->Frame(asked);
  }
  const QImage png(path);
  QCOMPARE(png.size(), asked);
  // The scale offered where the chart then has its room, a smaller one where
  // not.
  QVERIFY(frame.scale <= offeredScale);
  if (asked.width() >= 4000) QCOMPARE(frame.scale, offeredScale);
  if (asked.width() < 600) QVERIFY(frame.scale < offeredScale);
  const QRectF picture(QPointF(0, 0), QSizeF(asked) / frame.scale);
  const QRectF drawn(QPointF(0, 0), frame.chart);
  QVERIFY(picture.contains(drawn.adjusted(0.5, 0.5, -0.5, -0.5)));
  std::vector<QRectF> texts;
  std::vector<QRectF> marks;
  if (chart == QLatin1String("sky")) {
    texts = m_window->SkyPage()->Chart()->TextBoxes(frame.chart);
  } else {
    QChart* c = chart == QLatin1String("day") ? m_window->DayChart()->chart() : m_window->YearView()->Chart();
    CChartAtSize laidOut(c, frame.chart);
    texts = ChartTexts(c);
    for (QAbstractAxis* axis : c->axes()) QVERIFY2(!axis->labelsTruncated(), qPrintable(axis->titleText()));
    if (chart == QLatin1String("day")) {
      for (QGraphicsItem* item : c->childItems()) {
        auto* label = dynamic_cast<QGraphicsSimpleTextItem*>(item);
        if (label != nullptr && label->isVisible()) marks.push_back(label->sceneBoundingRect());
      }
      QVERIFY(marks.size() >= 4);
    }
  }
  for (const QRectF& box : CaptionTextBoxes(frame.caption)) texts.push_back(box);
  QVERIFY(texts.size() >= 10);
  for (const QRectF& box : texts) {
    QVERIFY2(picture.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box),
             qPrintable(QStringLiteral("a text at %1,%2 %3x%4 leaves a picture of %5x%6")
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(picture.width())
                            .arg(picture.height())));
  }
  for (std::size_t i = 0; i < marks.size(); ++i) {
    for (std::size_t j = i + 1; j < marks.size(); ++j) QVERIFY(!marks[i].intersects(marks[j]));
  }
  // Drawn where the chart is on screen again.
  QCOMPARE(m_window->DayChart()->chart()->size(), QSizeF(m_window->DayChart()->size()));
}

// Destroying a shown window after a zone was chosen. QWidget's destructor,
// which runs after the window's own, hides the window: the zone box's edit
// loses the focus and reports its text as chosen once more. Nothing may
// reach the half-destroyed window: the sanitizer build reports the call
// ("member call ... not an object of type CDayYearWindow"), and a zone
// chosen then would start a year's work that nothing waits for.
void ExportTest::aShownWindowIsDestroyedCleanlyAfterAZoneWasChosen() {
  auto window = std::make_unique<CDayYearWindow>();
  QSignalSpy done(window.get(), &CDayYearWindow::yearDone);
  window->Follow(Helsinki());
  QVERIFY(done.wait(60000));
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QVERIFY(window->ChooseZone(QStringLiteral("Asia/Kolkata")));
  QVERIFY(done.wait(60000));
  window.reset();
  QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

QTEST_MAIN(ExportTest)
#include "ExportTest.moc"
