/*
 * Draws a row of sun discs beside a transfer curve, on one shared scale of apparent elevation, so
 * that a height on the curve lines up with the same height on the discs. SetPicture stores the
 * data and asks for a repaint; paintEvent then hands the whole widget to Paint, which works out
 * its layout afresh from the given area and the painter's font. TextBoxes runs the same Paint over
 * a scratch image and returns where the texts fell. The texts go through Write, which does that
 * recording while a thread-local pointer is set.
 */
#include "ui/dayyear/DiscStripView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "numeric/Angles.h"
#include "ui/dayyear/ChartParts.h"

namespace tarvek {

namespace {

// Where the texts of one drawing went, while a check asks for them.
thread_local std::vector<QRectF>* t_pTexts = nullptr;

// Records the rectangle the text itself takes, not the box offered to it, mapped through the
// painter's transform. Text drawn straight with drawText would be absent from what TextBoxes
// returns.
void Write(QPainter& painter, const QRectF& box, int flags, const QString& text) {
  if (t_pTexts != nullptr) t_pTexts->push_back(painter.transform().mapRect(painter.boundingRect(box, flags, text)));
  painter.drawText(box, flags, text);
}

const QColor kUpright(0xF5, 0xA6, 0x23), kUprightEdge(0xB8, 0x6E, 0x00);
const QColor kInverted(0xE8, 0x57, 0x3F), kInvertedEdge(0x9C, 0x2A, 0x16);
const QColor kCurve(0x1F, 0x4E, 0x99), kCurveOnDark(0x70, 0xA8, 0xF0);

}  // namespace

CDiscStripView::CDiscStripView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 220);
  setAccessibleName(QStringLiteral("The sun's discs"));
}

// Follows the font, so a larger font asks for a larger widget: a line height of 16 gives 960 by
// 384.
QSize CDiscStripView::sizeHint() const {
  const int line = fontMetrics().height();
  return {line * 60, line * 24};
}

// An empty picture is allowed and brings back the hint text. The description is read from the
// member because the parameter has been moved from by then.
void CDiscStripView::SetPicture(std::optional<StripPicture> picture, QString caption) {
  m_picture = std::move(picture);
  m_caption = std::move(caption);
  setAccessibleDescription(m_picture ? Q(m_picture->head) : QStringLiteral("No measured air is set."));
  update();
}

void CDiscStripView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, QRectF(rect()));
}

// The single pixel is enough because only the recorded boxes matter, not the drawing. The font is
// set by hand since a painter on an image does not take the widget's font, and the line height and
// label widths depend on it. The pointer is cleared before returning so that later paints do not
// write to a vector that is gone.
std::vector<QRectF> CDiscStripView::TextBoxes(QSizeF size) const {
  std::vector<QRectF> boxes;
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&scratch);
  painter.setFont(font());
  t_pTexts = &boxes;
  Paint(painter, QRectF(QPointF(0, 0), size));
  t_pTexts = nullptr;
  return boxes;
}

// Every way out has to pass a restore to match the save, the early return without a picture
// included.
void CDiscStripView::Paint(QPainter& painter, const QRectF& area) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::Text);
  const QColor paper = palette().color(QPalette::Base);
  const bool dark = paper.lightness() < 128;
  painter.fillRect(area, paper);
  painter.setPen(ink);
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height();
  const QRectF inner = area.adjusted(10, 6, -10, -6);
  if (!m_picture) {
    Write(
        painter, inner, Qt::AlignCenter | Qt::TextWordWrap,
        QStringLiteral("Open a sounding, or give the sea's temperature, to see the sun's disc as the air shapes it."));
    painter.restore();
    return;
  }
  const StripPicture& p = *m_picture;
  // The head over it; under the discs two lines of each disc's time and
  // true elevation, the key of the lines across, and the caption.
  Write(painter, QRectF(inner.left(), inner.top(), inner.width(), line * 1.3), Qt::AlignLeft | Qt::AlignVCenter,
        Q(p.head));
  // Measured in line heights, 6.4 in all, and taken off the plot before the scale is chosen, so
  // the discs cannot grow into the texts below them.
  const double under = line * 2.4 + line * 1.4 + line * 2.6;  // times, key, the caption on two lines
  const QRectF plot = inner.adjusted(0, line * 1.6, 0, -under);
  // The curve takes 22 percent of the width within limits: a plot 1000 wide gives it 220, one 400
  // wide gives 120 instead of 88.
  const double curveWidth = std::clamp(plot.width() * 0.22, 120.0, 300.0);
  const QRectF discs(plot.left() + curveWidth + 16.0, plot.top(), plot.width() - curveWidth - 16.0, plot.height());
  const double slotAngle = 2.0 * p.radius * 1.25;  // a disc and a quarter of its width between
  // At least one slot, so that a picture without discs does not divide by zero in the scale.
  const double n = std::max<double>(1.0, static_cast<double>(p.discs.size()));
  // One angular scale across and up, so that each disc shows its true shape.
  const double scale = std::min(discs.width() / (n * slotAngle), plot.height() / (p.high - p.low));
  // Screen y grows downwards, so the highest apparent elevation lands on the plot's top. The
  // picture must have high above low, as the scale divides by their difference.
  const auto y = [&](double apparent) { return plot.top() + (p.high - apparent) * scale; };
  // Where the width limits the scale, this lies above the plot's lower edge; the labels, key and
  // caption hang from it and move up with it.
  const double bottom = y(p.low);
  // The transfer curve: true elevation across, apparent up.
  const QRectF panel(plot.left(), plot.top(), curveWidth, bottom - plot.top());
  painter.setPen(QPen(ink, 0.8));
  painter.setBrush(dark ? QColor(0x24, 0x28, 0x30) : QColor(0xF7, 0xF9, 0xFC));
  painter.drawRect(panel);
  painter.setBrush(Qt::NoBrush);
  // Linear across the panel: with limits of -1 and 3, a true elevation of 0 falls a quarter of the
  // way in. Its scale is separate from the shared one, so the curve's slope on screen is not a
  // true angle.
  const auto xTrue = [&](double t) {
    return panel.left() + (t - p.trueLow) / (p.trueHigh - p.trueLow) * panel.width();
  };
  painter.setPen(QPen(dark ? kCurveOnDark : kCurve, 1.6));
  // Each run is its own polyline, so no stroke joins the end of one to the start of the next.
  for (const auto& run : p.curve) {
    QPolygonF polyline;
    for (const auto& [trueElevation, apparent] : run) polyline << QPointF(xTrue(trueElevation), y(apparent));
    painter.drawPolyline(polyline);
  }
  painter.setPen(ink);
  Write(painter, QRectF(panel.left(), bottom + 2, panel.width(), line * 2.2), Qt::AlignHCenter | Qt::AlignTop,
        QStringLiteral("true elevation %1\u00B0 to %2\u00B0;\napparent up")
            .arg(p.trueLow * kRadToDeg, 0, 'f', 2)
            .arg(p.trueHigh * kRadToDeg, 0, 'f', 2));
  // The lines across, told apart by their strokes and named in a key under
  // the discs, so that no name lies over a disc or another name.
  const auto pen = [&](const StripPicture::Across& across) {
    // A style other than these two falls through to the grey dotted line.
    const bool plane = across.style == "plane";
    return QPen(plane                       ? ink
                : across.style == "horizon" ? QColor(0xB0, 0x74, 0x40)
                                            : QColor(0x99, 0x99, 0x99),
                1.0,
                plane                       ? Qt::SolidLine
                : across.style == "horizon" ? Qt::DashLine
                                            : Qt::DotLine);
  };
  for (const StripPicture::Across& across : p.lines) {
    painter.setPen(pen(across));
    // Runs from the panel across the gap to the discs' right edge, so one line marks the same
    // elevation on both.
    painter.drawLine(QPointF(panel.left(), y(across.apparent)), QPointF(discs.right(), y(across.apparent)));
  }
  // The discs, each polygon of an image upright or upside down.
  const double slot = slotAngle * scale;
  const double labelWidth = std::max(metrics.horizontalAdvance(QStringLiteral("00:00")),
                                     metrics.horizontalAdvance(QStringLiteral("-0.00\u00B0")));
  // Every disc's time where the slots are wide enough, else every other or
  // fewer.
  const int every = std::max(1, static_cast<int>(std::ceil((labelWidth + 6.0) / std::max(slot, 1.0))));
  // With labels 40 wide and slots of 20, the step is 46 / 20 rounded up, 3, so discs 0, 3 and 6
  // are labelled.
  for (std::size_t i = 0; i < p.discs.size(); ++i) {
    const StripPicture::Disc& d = p.discs[i];
    const double cx = discs.left() + (static_cast<double>(i) + 0.5) * slot;
    for (const StripPicture::Polygon& polygon : d.polygons) {
      QPolygonF shape;
      // Points are offsets from the disc's centre across but absolute elevations up, so only the
      // first is shifted by cx.
      for (const auto& [across, apparent] : polygon.points) shape << QPointF(cx + across * scale, y(apparent));
      painter.setPen(QPen(polygon.inverted ? kInvertedEdge : kUprightEdge, 0.6));
      painter.setBrush(polygon.inverted ? kInverted : kUpright);
      painter.drawPolygon(shape);
    }
    painter.setBrush(Qt::NoBrush);
    // Skips the label only; the disc is already drawn.
    if (static_cast<int>(i) % every != 0) continue;
    painter.setPen(ink);
    const QRectF below(cx - labelWidth / 2.0 - 2.0, bottom + 2, labelWidth + 4.0, line * 2.2);
    // This elevation is in degrees already, while the curve's limits are converted from radians.
    Write(painter, below, Qt::AlignHCenter | Qt::AlignTop,
          QStringLiteral("%1\n%2\u00B0").arg(Q(d.time)).arg(d.trueCentreDeg, 0, 'f', 2));
  }
  // The key: each line's stroke and name, then the colours of the images.
  double x = discs.left();
  const double keyY = bottom + line * 2.6;
  // Moves x past the text and a gap, so the entries must be drawn in order, each stroke or dot
  // stepping x before its name.
  const auto keyText = [&](const QString& text) {
    const double width = metrics.horizontalAdvance(text) + 2.0;
    painter.setPen(ink);
    Write(painter, QRectF(x, keyY, width, line * 1.2), Qt::AlignLeft | Qt::AlignVCenter, text);
    x += width + 16.0;
  };
  for (const StripPicture::Across& across : p.lines) {
    painter.setPen(pen(across));
    painter.drawLine(QPointF(x, keyY + line * 0.6), QPointF(x + 24.0, keyY + line * 0.6));
    x += 30.0;
    keyText(Q(across.label));
  }
  for (const bool inverted : {false, true}) {
    painter.setPen(QPen(inverted ? kInvertedEdge : kUprightEdge, 0.6));
    painter.setBrush(inverted ? kInverted : kUpright);
    painter.drawEllipse(QRectF(x, keyY + line * 0.2, line * 0.8, line * 0.8));
    painter.setBrush(Qt::NoBrush);
    x += line * 0.8 + 6.0;
    keyText(inverted ? QStringLiteral("upside down") : QStringLiteral("upright"));
  }
  painter.setPen(ink);
  Write(painter, QRectF(inner.left(), keyY + line * 1.4, inner.width(), line * 2.6),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
  painter.restore();
}

}  // namespace tarvek
