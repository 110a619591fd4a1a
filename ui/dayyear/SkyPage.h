// The Day and year window's "Sky" tab: the sun path diagram, the choice of
// its view, the skyline from a profile file or from elevation tiles (read and
// computed on a worker), and the exports.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "astro/Observation.h"
#include "sky/DayTable.h"
#include "sky/SunPath.h"
#include "sky/VisibleDay.h"
#include "terrain/SkylineProfile.h"
#include "ui/dayyear/Exports.h"
#include "ui/dayyear/SkyChart.h"
#include "zones/ClockChoice.h"

class QAction;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarvek {

// The "Sky" tab: the diagram, the choice of view, a button to load a skyline
// file and the exports.
class CSkyPage : public QWidget {
  Q_OBJECT

 public:
  explicit CSkyPage(QWidget* parent = nullptr);

  // The chosen date, its day table (with the visible events where a skyline
  // is set) and the skyline; where names the place under an export, and
  // whereName in its offered file name. The month paths are computed again
  // only when the place, the air, the clock or the year change, and only
  // while the tab is seen (or exported).
  void Show(const Observation& observation, const CClockChoice& clock, const DayTable& day,
            const CSkylineProfile* skyline, const QString& where, const QString& whereName = QString());

  // Reads a skyline file on a worker (a large profile takes a second or
  // two) and hands it on when it is read; a file that cannot be a skyline
  // is said in the status line and changes nothing. A newer file read
  // takes the place of one still being read.
  void StartLoading(const QString& path);
  // The same, waiting until it is read: true where it was loaded.
  bool LoadSkyline(const QString& path);
  bool Loading() const { return m_loading != nullptr || m_computing != nullptr; }

  // Computes the skyline of elevation tiles (SRTM .hgt, GeoTIFF) around the
  // observation on a worker, with a progress bar and Cancel beside it once it
  // takes longer than a third of a second; a tile that cannot be read, one
  // that does not hold the place and an eye below the ground are said in the
  // status line with what to do, and change nothing. A newer computation
  // takes the place of one still running, which stops.
  void StartTiles(const QStringList& paths, const Observation& observation);
  // The same around the place shown; false where none is shown yet (which
  // is said).
  bool StartTiles(const QStringList& paths);
  // The same around the place shown, waiting until it is done: true where
  // the skyline was computed.
  bool LoadTiles(const QStringList& paths);
  // The elevation tiles of a folder (not of its subfolders), by name; none,
  // with why, where it cannot be read or holds none.
  static QStringList TilesInFolder(const QString& folder, QString* why = nullptr);
  // Stops the computation of the tiles' skyline; the skyline shown stays.
  void CancelTiles();
  bool ComputingTiles() const { return m_computing != nullptr; }

  // Called with a loaded or computed skyline (or none, to go back to the
  // horizon angle), its name, and the tiles it was computed from (none for
  // a profile file).
  void OnSkyline(std::function<void(std::optional<VisibleSkyline>, const QString&, const QStringList&)> hook) {
    m_onSkyline = std::move(hook);
  }
  // Called with tiles that do not serve the place shown (none holds it, or
  // the eye stands below their ground) though they could serve another: the
  // next place followed computes their skyline.
  void OnTilesWaiting(std::function<void(const QStringList&)> hook) { m_onTilesWaiting = std::move(hook); }
  // Saves the skyline shown as a profile file (azimuth, apparent elevation
  // and the terrain's distance, the form tarvek-cli --skyline-out writes).
  bool SaveSkyline(const QString& path);
  // Where the status and the failures are said.
  void OnStatus(std::function<void(const QString&, bool)> hook) { m_onStatus = std::move(hook); }

  // A PNG of pixels (by default the diagram as shown at twice the screen's
  // resolution) and an SVG as shown.
  bool ExportPng(const QString& path, QSize pixels = QSize());
  bool ExportSvg(const QString& path);
  QSize DefaultPictureSize() const;
  // How a PNG of pixels lays the diagram out.
  PictureFrame Frame(QSize pixels) const;

  CSkyChart* Chart() { return m_pChart; }
  QComboBox* ViewBox() const { return m_pView; }

 signals:
  // A skyline file has been read or a tiles' skyline computed (ok), or
  // either refused or cancelled.
  void loaded(bool ok);

 protected:
  void showEvent(QShowEvent* event) override;
  // A skyline profile dropped on the tab is read as one opened from its
  // button; elevation tiles (or a folder of them) give the skyline of the
  // terrain.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Read;
  struct Compute;
  void Rebuild();
  // Why nothing may be written at path: it is (by any name) a file the
  // skyline in use comes from; empty where it is none of them.
  QString InUse(const QString& path) const;
  void ChooseTiles(bool folder);
  // Starts a reading or a computation and waits for its loaded signal: its
  // answer.
  bool WaitForLoaded(const std::function<void()>& start);
  // The diagram's size on screen, or the size it asks for before it is
  // shown.
  QSizeF ShownSize() const;
  void Say(const QString& text, bool error);
  void Save(bool svg);
  // Makes the picture's bytes (an empty text) or says why it could not (the
  // reason), saves them at path and says either in the status line.
  bool ExportPicture(const QString& path, const std::function<QString(QByteArray&)>& make);

  struct Inputs {
    Observation observation;
    std::optional<CClockChoice> clock;
    DayTable day;
    std::optional<CSkylineProfile> skyline;
    QString where;
    QString whereName;
  };
  std::shared_ptr<Read> m_loading;
  std::shared_ptr<Compute> m_computing;
  // The profile file or the tiles in use, which no export may be written
  // over.
  QStringList m_inputFiles;
  std::optional<Inputs> m_inputs;
  bool m_dirty = false;
  QString m_monthKey;
  std::vector<SunPathLine> m_months;
  CSkyChart* m_pChart = nullptr;
  QComboBox* m_pView = nullptr;
  QAction* m_pSaveSkyline = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pCancel = nullptr;
  QTimer* m_pProgressTimer = nullptr;
  std::function<void(std::optional<VisibleSkyline>, const QString&, const QStringList&)> m_onSkyline;
  std::function<void(const QString&, bool)> m_onStatus;
  std::function<void(const QStringList&)> m_onTilesWaiting;
};

}  // namespace tarvek
