// The "Air" tab of the Day and year window: the sun through a measured air
// beside the model's. A sounding opened from a button or dropped on the tab
// (the Wyoming listing, IGRA 2, TEMP in BUFR, a plain CSV), or the
// two-temperature layer of a sailor without one; then the sounding's
// temperature against height beside the model's, the refraction against
// apparent elevation through both, the strip of the sun's discs every minute
// around sunrise or sunset as the air shapes them with the transfer curve
// beside it, and the day's events through both airs with their difference.
// Everything is computed in sky/ (sky/MeasuredDay.h, sky/AirSource.h,
// sky/SunDiscPicture.h) on a worker and only drawn here.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "astro/Observation.h"
#include "sky/AirSource.h"
#include "sky/MeasuredDay.h"
#include "sky/SunDiscPicture.h"
#include "ui/dayyear/Exports.h"
#include "zones/ClockChoice.h"

class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace tarvek {

// The strip of discs as drawn: the transfer curve on the left, the discs
// every minute beside it on the same angular scale across and up.
class CDiscStripView : public QWidget {
 public:
  explicit CDiscStripView(QWidget* parent = nullptr);
  void SetPicture(std::optional<StripPicture> picture, QString caption);
  const std::optional<StripPicture>& Picture() const { return m_picture; }
  // Draws the strip into the rectangle: the tab, a PNG and an SVG alike.
  void Paint(QPainter& painter, const QRectF& area) const;
  // Where the texts go in a drawing of a size, for a check that none is cut.
  std::vector<QRectF> TextBoxes(QSizeF size) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<StripPicture> m_picture;
  QString m_caption;
};

class CAirPage : public QWidget {
  Q_OBJECT

 public:
  explicit CAirPage(QWidget* parent = nullptr);
  ~CAirPage() override;

  // The observation, the clock and the date the tab shows the air for;
  // where names the place under an export and whereName in its file name.
  // The work is done while the tab is seen, and again as these change.
  void Show(const Observation& observation, const CClockChoice& clock, int year, int month, int day,
            std::int64_t enteredUniversal, const QString& where, const QString& whereName);

  // Reads a sounding's file on a worker: the one launched nearest the
  // entered moment where the file holds several. A file that holds none, or
  // an air the observer cannot see through, is said in the status line and
  // changes nothing. LoadSounding waits until it is read.
  void StartLoading(const QString& path);
  bool LoadSounding(const QString& path);
  // The two-temperature layer over a sea (or ground) of that temperature.
  bool UseTwoTemperatures(double seaCelsius);
  // Back to the model air alone.
  void Clear();

  // What it shows.
  const std::optional<AirSource>& Source() const { return m_source; }
  const std::optional<AirDay>& Day() const { return m_day; }
  bool Running() const { return m_job != nullptr || m_loading != nullptr; }
  CDiscStripView* Strip() const { return m_pStrip; }
  QTableWidget* Events() const { return m_pEvents; }
  QChartView* ProfileView() const { return m_pProfileView; }
  QChartView* RefractionView() const { return m_pRefractionView; }
  QComboBox* AroundBox() const { return m_pAround; }

  // The strip of discs as PNG of pixels (by default as shown at twice the
  // screen's resolution) and SVG as shown; false after saying why.
  bool ExportPng(const QString& path, QSize pixels = QSize());
  bool ExportSvg(const QString& path);
  QSize DefaultPictureSize() const;
  PictureFrame Frame(QSize pixels) const;

  // Where the status and the failures are said.
  void OnStatus(std::function<void(const QString&, bool)> hook) { m_onStatus = std::move(hook); }
  // The charts' theme: dark on a dark palette, light on a light one.
  void FollowTheme(bool dark);

 signals:
  // The air's values have been shown (or cleared), or a file refused.
  void shown();

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Job;
  struct Read;
  void Say(const QString& text, bool error);
  // Takes an air as the tab's, or says why it cannot be seen through.
  bool Take(AirSource source);
  void Start();
  void Apply(const std::shared_ptr<Job>& job);
  void FillCharts();
  void FillEvents();
  void SavePicture(bool svg);
  bool SaveBytes(const QString& path, const QByteArray& bytes, const QString& failure);

  struct Inputs {
    Observation observation;
    std::optional<CClockChoice> clock;
    int year = 0, month = 0, day = 0;
    std::int64_t entered = 0;
    QString where, whereName;
  };
  std::optional<Inputs> m_inputs;
  std::optional<AirSource> m_source;
  QString m_soundingPath;
  std::optional<AirDay> m_day;
  std::vector<ProfilePoint> m_profile;
  std::vector<RefractionPoint> m_modelRefraction, m_measuredRefraction;
  bool m_dirty = false;
  std::shared_ptr<Job> m_job;
  std::shared_ptr<Read> m_loading;
  std::function<void(const QString&, bool)> m_onStatus;

  QComboBox* m_pAround = nullptr;
  QPushButton* m_pPng = nullptr;
  QPushButton* m_pSvg = nullptr;
  QChart* m_pProfile = nullptr;
  QChartView* m_pProfileView = nullptr;
  QChart* m_pRefraction = nullptr;
  QChartView* m_pRefractionView = nullptr;
  CDiscStripView* m_pStrip = nullptr;
  QTableWidget* m_pEvents = nullptr;
};

}  // namespace tarvek
