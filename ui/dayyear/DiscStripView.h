// The strip of the sun's discs around sunrise or sunset as the Air tab draws
// it (and its PNG and SVG): the picture of sky/SunDiscPicture.h, only drawn.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "sky/SunDiscPicture.h"

class QPainter;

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

}  // namespace tarvek
