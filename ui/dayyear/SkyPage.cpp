/*
 * Keeps the page that shows the sun path diagram, fetches a skyline for it from a profile file or
 * from elevation tiles, and saves the picture. Show stores a copy of the inputs and marks them
 * dirty; Rebuild turns them into a picture once the page is visible or an export needs it. Reading
 * and computing run on worker threads, each with a shared state object, and the finished handlers
 * drop a result whose object is no longer the current one. A result leaves through the m_onSkyline
 * hook and the loaded signal; the diagram itself changes only when Show is called with the new
 * skyline. m_inputFiles links loading to saving: both kinds of save refuse to write over a file
 * listed there.
 */
#include "ui/dayyear/SkyPage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "files/FileSave.h"
#include "files/ShownText.h"
#include "sky/SunPath.h"
#include "sky/TileSkyline.h"
#include "terrain/ElevationModel.h"
#include "terrain/Skyline.h"
#include "ui/dayyear/Exports.h"

namespace tarvek {

namespace {

bool IsTileName(const QString& path) { return IsTileFileName(QFile::encodeName(path).toStdString()); }

// The local files of a drop; none where any is not local.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.push_back(url.toLocalFile());
  }
  return files;
}

}  // namespace

void CSkyPage::dragEnterEvent(QDragEnterEvent* event) {
  // The drop is offered only when it holds local files and no others, the same test dropEvent
  // makes again.
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CSkyPage::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // A folder gives its tiles; tiles give their terrain; anything else is
  // read as a profile.
  QStringList tiles;
  // A folder and a tile can be dropped together: a folder of 4 tiles and one single tile give 5
  // paths. A file that is no tile counts only when no tile was found at all, and then just the
  // first file is read. A folder without tiles ends the whole drop, whatever was gathered before
  // it.
  for (const QString& file : files) {
    if (QFileInfo(file).isDir()) {
      QString why;
      const QStringList inFolder = TilesInFolder(file, &why);
      if (inFolder.isEmpty()) {
        Say(QStringLiteral("The skyline could not be computed from the tiles: %1").arg(why), true);
        emit loaded(false);
        return;
      }
      tiles += inFolder;
    } else if (IsTileName(file)) {
      tiles.push_back(file);
    }
  }
  if (tiles.isEmpty()) {
    StartLoading(files.front());
    return;
  }
  StartTiles(tiles);
}

QStringList CSkyPage::TilesInFolder(const QString& folder, QString* why) {
  std::string reason;
  QStringList tiles;
  // The tarvek:: is needed: inside this member the plain name would find the member itself, not
  // the function of the namespace.
  for (const std::string& tile : tarvek::TilesInFolder(QFile::encodeName(folder).toStdString(), reason)) {
    tiles.push_back(QFile::decodeName(QByteArray::fromStdString(tile)));
  }
  // The reason is handed over even when tiles were found, so callers look at it only when the list
  // is empty.
  if (why != nullptr) *why = QString::fromStdString(ShownValue(reason, 400));
  return tiles;
}

// Asks for tiles or a folder of them and starts the computation. The inputs are checked before the
// dialog opens, so nobody picks files that cannot be used yet. A dismissed dialog ends silently,
// while a folder without tiles is reported.
void CSkyPage::ChooseTiles(bool folder) {
  if (!m_inputs) {
    Say(QStringLiteral("Press Calculate in the main dialog first: the skyline is computed around its place."), true);
    return;
  }
  QStringList tiles;
  if (folder) {
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("A folder of elevation tiles"));
    if (chosen.isEmpty()) return;
    QString why;
    tiles = TilesInFolder(chosen, &why);
    if (tiles.isEmpty()) {
      Say(QStringLiteral("The skyline could not be computed from the tiles: %1").arg(why), true);
      return;
    }
  } else {
    tiles = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Elevation tiles"), QString(),
        QStringLiteral("Elevation tiles: SRTM, GeoTIFF (*.hgt *.HGT *.tif *.TIF *.tiff *.TIFF);;All files (*)"));
    if (tiles.isEmpty()) return;
  }
  StartTiles(tiles);
}

CSkyPage::CSkyPage(QWidget* parent) : QWidget(parent) {
  setAcceptDrops(true);
  auto* load = new QPushButton(QStringLiteral("Sky&line..."));
  load->setToolTip(QStringLiteral("Load a skyline profile: azimuth and elevation in degrees, or a PVGIS horizon file"));
  auto* tiles = new QPushButton(QStringLiteral("T&errain"));
  tiles->setToolTip(QStringLiteral("Compute the skyline around the place from elevation tiles: SRTM .hgt or GeoTIFF"));
  auto* tileMenu = new QMenu(tiles);
  tileMenu->addAction(QStringLiteral("Elevation &tiles..."), this, [this] { ChooseTiles(false); });
  tileMenu->addAction(QStringLiteral("A &folder of tiles..."), this, [this] { ChooseTiles(true); });
  tileMenu->addSeparator();
  m_pSaveSkyline = tileMenu->addAction(QStringLiteral("&Save the skyline as a profile..."));
  // Show enables it as soon as it is given a skyline, and disables it again without one.
  m_pSaveSkyline->setEnabled(false);
  tiles->setMenu(tileMenu);
  auto* clear = new QPushButton(QStringLiteral("&No skyline"));
  m_pProgress = new QProgressBar;
  // The range matches Compute::permille, which is set as the bar's value unchanged: 250 shows as
  // 25%.
  m_pProgress->setRange(0, 1000);
  m_pProgress->setTextVisible(true);
  m_pProgress->setFormat(QStringLiteral("Skyline %p%"));
  m_pProgress->setAccessibleName(QStringLiteral("The skyline's computation"));
  m_pProgress->hide();
  m_pCancel = new QPushButton(QStringLiteral("Cancel"));
  m_pCancel->setAccessibleName(QStringLiteral("Cancel the skyline's computation"));
  m_pCancel->hide();
  // The bar is polled from the GUI thread, because the worker may not touch widgets; it only
  // stores a number.
  m_pProgressTimer = new QTimer(this);
  m_pProgressTimer->setInterval(100);
  m_pView = new QComboBox;
  m_pView->addItem(QStringLiteral("Sky as seen"));
  m_pView->addItem(QStringLiteral("Dome from above"));
  m_pView->setAccessibleName(QStringLiteral("View"));
  m_pView->view()->setAccessibleName(QStringLiteral("Views of the sun path diagram"));
  auto* viewLabel = new QLabel(QStringLiteral("&View:"));
  viewLabel->setBuddy(m_pView);
  auto* png = new QPushButton(QStringLiteral("Save as &PNG..."));
  auto* svg = new QPushButton(QStringLiteral("Save as &SVG..."));
  m_pChart = new CSkyChart;
  connect(load, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load a skyline"), QString(),
                                     QStringLiteral("Skyline profiles (*.csv *.txt *.json);;All files (*)"));
    if (!path.isEmpty()) StartLoading(path);
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    // Cancelling comes first, or a computation still running could bring a skyline back after this
    // one was cleared. It also reports a cancellation, so the message below has to come after it.
    CancelTiles();
    if (m_onSkyline) m_onSkyline(std::nullopt, QString(), {});
    Say(QStringLiteral("No skyline: the horizon angle stands for it."), false);
  });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { CancelTiles(); });
  connect(m_pSaveSkyline, &QAction::triggered, this, [this] {
    if (!m_inputs || !m_inputs->skyline) return;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save the skyline"), QStringLiteral("skyline.csv"),
                                     QStringLiteral("Skyline profiles (*.csv *.txt)"));
    if (!path.isEmpty()) SaveSkyline(path);
  });
  // The index follows the order of the addItem calls above: 1 is the dome, and every other value,
  // -1 for no choice included, gives the sky view.
  connect(m_pView, &QComboBox::currentIndexChanged, this,
          [this](int i) { m_pChart->SetView(i == 1 ? CSkyChart::View::kDome : CSkyChart::View::kSky); });
  connect(png, &QPushButton::clicked, this, [this] { Save(false); });
  connect(svg, &QPushButton::clicked, this, [this] { Save(true); });
  auto* row = new QHBoxLayout;
  row->addWidget(load);
  row->addWidget(tiles);
  row->addWidget(clear);
  row->addWidget(m_pProgress);
  row->addWidget(m_pCancel);
  row->addSpacing(12);
  row->addWidget(viewLabel);
  row->addWidget(m_pView);
  row->addStretch(1);
  row->addWidget(png);
  row->addWidget(svg);
  // Installing the layout on this page makes it the parent of the widgets created above without
  // one, so they are deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(m_pChart, 1);
}

void CSkyPage::Say(const QString& text, bool error) {
  if (m_onStatus) m_onStatus(text, error);
}

// Takes copies of everything, the skyline included, so the caller's objects need not outlive the
// call. A hidden page only stays dirty; showEvent or the next export then does the work.
void CSkyPage::Show(const Observation& observation, const CClockChoice& clock, const DayTable& day,
                    const CSkylineProfile* skyline, const QString& where, const QString& whereName) {
  // Without a skyline no file is in use any more, so saving over the former inputs is allowed
  // again.
  if (skyline == nullptr) m_inputFiles.clear();
  m_pSaveSkyline->setEnabled(skyline != nullptr);
  Inputs in;
  in.observation = observation;
  in.clock = clock;
  in.day = day;
  if (skyline != nullptr) in.skyline = *skyline;
  in.where = where;
  in.whereName = whereName;
  m_inputs = std::move(in);
  m_dirty = true;
  if (isVisible()) Rebuild();
}

void CSkyPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_dirty) Rebuild();
}

void CSkyPage::Rebuild() {
  m_dirty = false;
  if (!m_inputs) return;
  const Inputs& in = *m_inputs;
  const DayTable& t = in.day;
  const Observation& o = in.observation;
  // The key holds what the month paths are computed from. 17 significant digits tell any two
  // different doubles apart, so even the smallest change of latitude gives a new key. The clock
  // enters by its name alone, so clocks of the same name share their month paths.
  const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                          .arg(o.latitudeRad, 0, 'g', 17)
                          .arg(o.longitudeRad, 0, 'g', 17)
                          .arg(o.observerHeightKm, 0, 'g', 17)
                          .arg(o.referenceHeightKm, 0, 'g', 17)
                          .arg(o.temperatureK, 0, 'g', 17)
                          .arg(o.pressureKPa, 0, 'g', 17)
                          .arg(QString::fromStdString(in.clock->Name()))
                          .arg(t.year);
  if (key != m_monthKey) {
    m_months = MonthPaths(o, *in.clock, t.year);
    m_monthKey = key;
  }
  SkyPicture p;
  // The day's diagram is made anew on every rebuild, with the month paths passed in; a change of
  // day within the year or of skyline therefore reuses m_months.
  p.diagram = SunPathOf(o, *in.clock, t, in.skyline ? &*in.skyline : nullptr, m_months);
  p.caption = in.where;
  m_pChart->SetPicture(std::move(p));
}

// The state of one read, shared by the page and the worker. The path is set before the worker
// starts; the worker then fills either profile or failure, and the page looks at them only after
// the finished signal, so no lock is needed.
struct CSkyPage::Read {
  QString path;
  std::optional<CSkylineProfile> profile;
  QString failure;
};

// Starts a read and returns at once. A second call replaces m_loading; the first read still runs
// to its end, but its handler finds another object there and gives nothing out.
void CSkyPage::StartLoading(const QString& path) {
  auto loading = std::make_shared<Read>();
  loading->path = path;
  m_loading = loading;
  Say(QStringLiteral("Reading the skyline %1...").arg(QFileInfo(path).fileName()), false);
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, loading, watcher] {
    // Done before the check below, so that the watcher of an outdated read is released too.
    watcher->deleteLater();
    if (loading != m_loading) return;  // a newer file is being read
    m_loading.reset();
    if (!loading->profile) {
      Say(QStringLiteral("The skyline could not be loaded: %1").arg(loading->failure), true);
      emit loaded(false);
      return;
    }
    const QString name = QFileInfo(loading->path).fileName();
    // Noted before the hook runs: if the hook calls Show without a skyline, the list is cleared
    // and stays so.
    m_inputFiles = QStringList{loading->path};
    if (m_onSkyline) m_onSkyline(VisibleSkyline{std::move(*loading->profile), std::nullopt}, name, {});
    emit loaded(true);
  });
  // The future is set after the connection is made, so a read that ends at once is not missed. The
  // worker holds only the shared state and not the page, which may be destroyed meanwhile; the
  // watcher is its child and goes with it.
  watcher->setFuture(QtConcurrent::run([loading] {
    try {
      loading->profile = ReadSkylineProfile(QFile::encodeName(loading->path).toStdString());
    } catch (const CSkylineError& e) {
      loading->failure = QString::fromLocal8Bit(e.what());
    }
  }));
}

// Runs start and then a local event loop until loaded is emitted, and returns the signal's value.
// The signal that ends the wait must come after start has returned, because quit() has no effect
// on a loop that is not yet running. A loaded(false) emitted inside start, as when StartTiles
// cancels an older computation, only sets ok, and the later signal overwrites it.
bool CSkyPage::WaitForLoaded(const std::function<void()>& start) {
  bool ok = false;
  QEventLoop wait;
  const QMetaObject::Connection done = connect(this, &CSkyPage::loaded, &wait, [&](bool read) {
    ok = read;
    wait.quit();
  });
  start();
  wait.exec();
  disconnect(done);
  return ok;
}

bool CSkyPage::LoadSkyline(const QString& path) {
  return WaitForLoaded([this, &path] { StartLoading(path); });
}

// An empty failure means "so far so good": each step runs only while it is empty, and the first
// reason found is the one reported. The picture is complete in memory before anything is written
// to path.
bool CSkyPage::ExportPicture(const QString& path, const std::function<QString(QByteArray&)>& make) {
  // A hidden page may still hold inputs not yet drawn; without this the export would show the
  // previous picture.
  if (m_dirty) Rebuild();
  QByteArray bytes;
  QString failure = m_inputs ? make(bytes) : QStringLiteral("there is no sun path yet");
  // Never over a file the diagram is drawn from, by any name.
  if (failure.isEmpty()) failure = InUse(path);
  if (failure.isEmpty()) {
    const FileSaveResult r =
        SaveFile(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (!r.saved) failure = QString::fromLocal8Bit(r.reason);
  }
  if (!failure.isEmpty()) {
    Say(QStringLiteral("The sun path diagram could not be saved as %1: %2").arg(path, failure), true);
    return false;
  }
  Say(QStringLiteral("The sun path diagram was saved as %1.").arg(path), false);
  return true;
}

// Returns why path may not be written, or an empty text where it may. Files are compared by device
// and inode, not by name: if b.csv is a symbolic link to the profile a.csv in use, stat gives the
// same pair for both and saving as b.csv is refused.
QString CSkyPage::InUse(const QString& path) const {
  struct stat target {};
  if (stat(QFile::encodeName(path).constData(), &target) != 0) return {};  // a file made new is no input
  for (const QString& input : m_inputFiles) {
    struct stat used {};
    // An input that has since been removed fails its stat and is passed over.
    if (stat(QFile::encodeName(input).constData(), &used) == 0 && target.st_dev == used.st_dev &&
        target.st_ino == used.st_ino) {
      return IsTileName(input) ? QStringLiteral("it is an elevation tile in use")
                               : QStringLiteral("it is the skyline profile in use");
    }
  }
  return {};
}

// A computation of the tiles' skyline: its inputs, the share done and the
// stop asked for (both read by the worker), and what it gave.
struct CSkyPage::Compute {
  QStringList paths;
  Observation observation;
  // Only these two are used by both threads while the worker runs, hence the atomics. The paths
  // and the observation are set before it starts, and the results are read after it has finished.
  std::atomic<int> permille{0};
  std::atomic<bool> stop{false};
  std::optional<VisibleSkyline> skyline;
  QString failure;
  bool otherPlace = false;  // the tiles were read, but do not serve this place
};

namespace {

// Whether tiles that cannot give the place's skyline may give another's: none
// holds the place, or the eye stands below their ground there.
bool ForAnotherPlace(const std::string& why) {
  // The decision rests on the wording of the reason: rfind from position 0 matches only at the
  // start, find anywhere in the text. Whoever rewords these phrases where the reason is made must
  // change them here and in TilesAdvice as well.
  return why.rfind("no tile holds", 0) == 0 || why.find("lies below the terrain") != std::string::npos;
}

// What to do where the eye stands below the ground (the message says the rest).
QString TilesAdvice(const std::string& why) {
  if (why.find("lies below the terrain") != std::string::npos) {
    return QStringLiteral("; enter one at or above the ground there and press Calculate");
  }
  return {};
}

}  // namespace

// Starts computing the skyline for the given observation, after cancelling a computation still
// running, for which loaded(false) is emitted. The new Compute object also serves as the
// computation's identity: the timer, the delayed show and the finished handler act only while
// m_computing still points to it.
void CSkyPage::StartTiles(const QStringList& paths, const Observation& observation) {
  CancelTiles();
  auto compute = std::make_shared<Compute>();
  compute->paths = paths;
  compute->observation = observation;
  m_computing = compute;
  Say(paths.size() == 1 ? QStringLiteral("Computing the skyline of the tile %1...").arg(QFileInfo(paths[0]).fileName())
                        : QStringLiteral("Computing the skyline of %1 tiles...").arg(paths.size()),
      false);
  m_pProgress->setValue(0);
  // The timer is used again for each computation. Without this, every start would add another
  // connection, and each would keep its old Compute object alive through the capture.
  disconnect(m_pProgressTimer, nullptr, this, nullptr);
  connect(m_pProgressTimer, &QTimer::timeout, this, [this, compute] {
    if (compute == m_computing) m_pProgress->setValue(compute->permille.load());
  });
  // A computation that takes 200 ms never shows the bar, which avoids a flicker. The check inside
  // keeps the bar hidden if the computation has ended or been replaced by then.
  QTimer::singleShot(300, this, [this, compute] {
    if (compute != m_computing) return;
    m_pProgress->show();
    m_pCancel->show();
    m_pProgressTimer->start();
  });
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, compute, watcher] {
    watcher->deleteLater();
    // The bar is left alone here: CancelTiles has already put it away, and a newer computation may
    // be using it.
    if (compute != m_computing) return;  // cancelled, or a newer one runs
    // Cleared before the hooks and signals below, so that one of them can start a new computation
    // without this finished one being cancelled and reported.
    m_computing.reset();
    m_pProgressTimer->stop();
    m_pProgress->hide();
    m_pCancel->hide();
    if (!compute->skyline) {
      Say(QStringLiteral("The skyline could not be computed from the tiles: %1").arg(compute->failure), true);
      // Tiles that may serve another place are handed on, so that they can be tried again once the
      // place changes.
      if (compute->otherPlace && m_onTilesWaiting) m_onTilesWaiting(compute->paths);
      emit loaded(false);
      return;
    }
    m_inputFiles = compute->paths;
    // One tile gives its file name, four give "of 4 tiles".
    const QString name = compute->paths.size() == 1 ? QFileInfo(compute->paths[0]).fileName()
                                                    : QStringLiteral("of %1 tiles").arg(compute->paths.size());
    if (m_onSkyline) m_onSkyline(std::move(*compute->skyline), name, compute->paths);
    emit loaded(true);
  });
  watcher->setFuture(QtConcurrent::run([compute] {
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(compute->paths.size()));
    for (const QString& p : compute->paths) files.push_back(QFile::encodeName(p).toStdString());
    SkylineSettings settings;
    // A share of 0.25 is stored as 250, which the timer's next tick puts on the bar.
    settings.progress = [compute](double share) { compute->permille = static_cast<int>(share * 1000.0); };
    // The pointer stays valid for the whole run, since the worker's own reference keeps the object
    // alive even after CancelTiles has dropped the page's.
    settings.cancel = &compute->stop;
    TileSkyline computed =
        SkylineFromTileFiles(files, compute->observation, "the main dialog's Height field", settings);
    if (computed.skyline) {
      compute->skyline = std::move(computed.skyline);
    } else {
      // Both phrase tests take the raw reason, not the text that went through ShownValue, and the
      // advice is appended after that call.
      compute->failure = QString::fromStdString(ShownValue(computed.why, 400)) + TilesAdvice(computed.why);
      compute->otherPlace = ForAnotherPlace(computed.why);
    }
  }));
}

// Computes for the place last given to Show. True means only that the computation was started; how
// it ends is told by loaded.
bool CSkyPage::StartTiles(const QStringList& paths) {
  if (!m_inputs) {
    Say(QStringLiteral("Press Calculate in the main dialog first: the skyline is computed around its place."), true);
    emit loaded(false);
    return false;
  }
  StartTiles(paths, m_inputs->observation);
  return true;
}

bool CSkyPage::LoadTiles(const QStringList& paths) {
  // Checked here, with the two-argument StartTiles called below, because the other one refuses by
  // emitting loaded(false) at once. Inside WaitForLoaded that would come before the loop runs, and
  // the wait would not end.
  if (!m_inputs) return false;
  return WaitForLoaded([this, &paths] { StartTiles(paths, m_inputs->observation); });
}

// Does nothing when no computation runs. Otherwise it asks the worker to stop but does not wait
// for it: with m_computing cleared, whatever the worker still delivers is ignored. The
// loaded(false) at the end also releases a caller held in WaitForLoaded.
void CSkyPage::CancelTiles() {
  if (!m_computing) return;
  m_computing->stop = true;
  m_computing.reset();
  m_pProgressTimer->stop();
  m_pProgress->hide();
  m_pCancel->hide();
  Say(QStringLiteral("The skyline's computation was cancelled; the skyline shown stays."), false);
  emit loaded(false);
}

bool CSkyPage::SaveSkyline(const QString& path) {
  // InUse covers the tiles too, so a skyline computed from them cannot be saved over one of them.
  QString failure = m_inputs && m_inputs->skyline ? InUse(path) : QStringLiteral("there is no skyline in use");
  if (failure.isEmpty()) {
    // The profile is written to memory first, and SaveFile gets the complete text in one piece.
    std::ostringstream profile;
    WriteSkylineProfile(*m_inputs->skyline, profile);
    const FileSaveResult r = SaveFile(QFile::encodeName(path).toStdString(), profile.str());
    if (!r.saved) failure = QString::fromLocal8Bit(r.reason);
  }
  if (!failure.isEmpty()) {
    Say(QStringLiteral("The skyline could not be saved as %1: %2").arg(path, failure), true);
    return false;
  }
  Say(QStringLiteral("The skyline was saved as %1.").arg(path), false);
  return true;
}

// A chart not on screen may not have been laid out yet, so its size hint of 900 by 520 stands in
// for its size.
QSizeF CSkyPage::ShownSize() const { return QSizeF(m_pChart->isVisible() ? m_pChart->size() : m_pChart->sizeHint()); }

QSize CSkyPage::DefaultPictureSize() const {
  const double scale = DefaultPictureScale(m_pChart->devicePixelRatioF());
  // With a scale of 2, a chart not yet shown gives 1800 by 1040 pixels.
  return (ShownSize() * scale).toSize();
}

PictureFrame CSkyPage::Frame(QSize pixels) const {
  // The diagram writes its caption itself, on its own bottom line.
  return FramePicture(pixels, DefaultPictureScale(m_pChart->devicePixelRatioF()), QSizeF(m_pChart->sizeHint()),
                      [](double width, double top) {
                        Caption c;
                        // The box has the full width but no height, so no strip is set aside for a
                        // caption below the diagram.
                        c.box = QRectF(0, top, width, 0);
                        return c;
                      });
}

bool CSkyPage::ExportPng(const QString& path, QSize pixels) {
  return ExportPicture(path, [this, pixels](QByteArray& bytes) {
    // The default QSize() is invalid (-1 by -1) and selects the default size.
    const PictureFrame frame = Frame(pixels.isValid() ? pixels : DefaultPictureSize());
    QImage image(frame.pixels, QImage::Format_ARGB32_Premultiplied);
    // QImage is null for a size without area or when its memory cannot be had; painting on it
    // would draw nothing.
    if (image.isNull()) return QStringLiteral("the PNG picture could not be made");
    // With this ratio the painter works in the diagram's own units: at a scale of 2, an image 1800
    // pixels wide is painted as 900 units, so texts and lines grow with the picture.
    image.setDevicePixelRatio(frame.scale);
    {
      // The inner block ends the painter before the image is encoded.
      QPainter painter(&image);
      painter.setFont(m_pChart->font());
      m_pChart->Paint(painter, QRectF(QPointF(0, 0), frame.chart));
    }
    bytes = PngBytes(image, QString::fromStdString(m_pChart->Picture().diagram.title), m_pChart->Picture().caption);
    return bytes.isEmpty() ? QStringLiteral("the PNG picture could not be made") : QString();
  });
}

bool CSkyPage::ExportSvg(const QString& path) {
  return ExportPicture(path, [this](QByteArray& bytes) {
    QBuffer buffer(&bytes);
    bool ok = buffer.open(QIODevice::WriteOnly);
    if (ok) {
      // As the diagram is shown.
      const QSize size = ShownSize().toSize();
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(QString::fromStdString(m_pChart->Picture().diagram.title));
      svg.setDescription(m_pChart->Picture().caption);
      // Declared after the generator and the buffer, so it is destroyed before the devices it
      // paints on.
      QPainter painter;
      ok = painter.begin(&svg);
      if (ok) {
        painter.setFont(m_pChart->font());
        m_pChart->Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        // Ending the painter makes the generator write out the document, so bytes is complete only
        // after this, and its result decides success.
        ok = painter.end();
      }
    }
    return ok ? QString() : QStringLiteral("the SVG picture could not be made");
  });
}

void CSkyPage::Save(bool svg) {
  if (!m_inputs) return;
  const DayTable& t = m_inputs->day;
  // Month and day are padded to two digits so that names sort by date: day 5 of month 3 in 2024
  // with the place name Oslo gives sky-2024-03-05_Oslo.png. Without a place name the underscore is
  // left out as well.
  const QString name = QStringLiteral("sky-%1-%2-%3%4.%5")
                           .arg(t.year)
                           .arg(t.month, 2, 10, QLatin1Char('0'))
                           .arg(t.day, 2, 10, QLatin1Char('0'))
                           .arg(m_inputs->whereName.isEmpty() ? QString() : QLatin1Char('_') + m_inputs->whereName)
                           .arg(svg ? QStringLiteral("svg") : QStringLiteral("png"));
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save the sun path diagram"), name,
                                   svg ? QStringLiteral("SVG image (*.svg)") : QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  if (svg) {
    ExportSvg(path);
    return;
  }
  // An SVG scales freely and needs no size, so only the PNG asks for one. No value means no
  // picture is written, although a path was already chosen.
  const std::optional<QSize> pixels =
      AskPictureSize(this, QStringLiteral("Size of the sun path diagram"), DefaultPictureSize());
  if (pixels) ExportPng(path, *pixels);
}

}  // namespace tarvek
