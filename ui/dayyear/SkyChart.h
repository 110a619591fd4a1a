// The sun path diagram of the Day and year window's "Sky" tab: the sky as the
// observer sees it (azimuth across, apparent elevation up) or the dome seen
// from above (north up, east right, the zenith in the middle), with the
// skyline filled in, the sun's path on the chosen day with the clock's hours,
// the paths on the 21st of every month (the solstices among them), the
// visible sunrise and sunset directions and the lowest visible direction.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "sky/SunPath.h"

class QColor;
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

}  // namespace tarvek
