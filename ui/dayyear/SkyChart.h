// The sun path diagram of the Day and year window's "Sky" tab: the sky as the
// observer sees it (azimuth across, apparent elevation up) or the dome seen
// from above (north up, east right, the zenith in the middle), with the
// skyline filled in, the sun's path on the chosen day with the clock's hours,
// the paths on the 21st of every month (the solstices among them), the
// visible sunrise and sunset directions and the lowest visible direction.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "astro/Observation.h"
#include "sky/DayTable.h"
#include "sky/SunPath.h"
#include "terrain/SkylineProfile.h"
#include "ui/dayyear/Exports.h"
#include "zones/ClockChoice.h"

class QColor;
class QComboBox;
class QLabel;
class QPainter;

namespace tarvek {

// What the diagram draws: the sun path diagram of sky/ (computed there, only
// drawn here) and the caption that says where it belongs.
struct SkyPicture {
  SunPathDiagram diagram;
  QString caption;
};

class CSkyChart : public QWidget {
 public:
  enum class View { kSky, kDome };
  explicit CSkyChart(QWidget* parent = nullptr);

  void SetPicture(SkyPicture picture);
  const SkyPicture& Picture() const { return m_picture; }
  void SetView(View view);
  View GetView() const { return m_view; }
  // Draws the diagram into the rectangle: the widget, a PNG and an SVG alike.
  void Paint(QPainter& painter, const QRectF& area) const;
  // Where the texts go in a drawing of a size, for a check that none is cut.
  std::vector<QRectF> TextBoxes(QSizeF size) const;

  QSize sizeHint() const override { return {900, 520}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintSky(QPainter& painter, const QRectF& area, const QColor& ink) const;
  void PaintDome(QPainter& painter, const QRectF& area, const QColor& ink) const;

  SkyPicture m_picture;
  View m_view = View::kSky;
};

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
  bool Loading() const { return m_loading != nullptr; }
  // Called with a loaded skyline (or none, to go back to the horizon angle).
  void OnSkyline(std::function<void(std::optional<CSkylineProfile>, const QString&)> hook) {
    m_onSkyline = std::move(hook);
  }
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
  // A skyline file has been read (ok) or refused.
  void loaded(bool ok);

 protected:
  void showEvent(QShowEvent* event) override;
  // A skyline profile dropped on the tab is read as one opened from its
  // button.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Read;
  void Rebuild();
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
  // The profile file in use, which no export may be written over.
  QString m_skylinePath;
  std::optional<Inputs> m_inputs;
  bool m_dirty = false;
  QString m_monthKey;
  std::vector<SunPathLine> m_months;
  CSkyChart* m_pChart = nullptr;
  QComboBox* m_pView = nullptr;
  std::function<void(std::optional<CSkylineProfile>, const QString&)> m_onSkyline;
  std::function<void(const QString&, bool)> m_onStatus;
};

}  // namespace tarvek
