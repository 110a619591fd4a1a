// What every export of the Day and year window shares: the words and the
// file name that say where a picture belongs, the caption under a chart, and
// the one way an export is saved (made whole in memory first, then saved by
// the rules of every save, files/FileSave.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "report/Inputs.h"

class QChart;
class QChartView;
class QPainter;
class QWidget;

namespace tarvek {

// Where a picture was made, in words: the place, the observer's height, the
// zone of its clock and the air.
QString WhereText(const InputFields& f, const QString& zone);
// The same for a file name: only letters, digits and ". + -", the parts
// joined by "_" ("60.0000N_25.0000E_Europe-Helsinki_0.00C_101.29kPa").
QString WhereName(const InputFields& f, const QString& zone);

// The caption under an exported chart, in the chart's own colours: a row of
// colour keys where the chart has some outside its legend, then the words
// that say where the picture belongs.
struct Caption {
  QString text;
  std::vector<std::pair<QColor, QString>> keys;
  QFont font;
  QColor ink;
  QColor paper;
  QRectF box;  // under the chart, in logical pixels
};
// The caption for a chart, in the colour of its title on the colour of its
// ground, wrapped to a width, under a chart of a height.
Caption MakeCaption(const QChart* chart, const QFont& font, const QString& text, double width, double top,
                    std::vector<std::pair<QColor, QString>> keys = {});
void PaintCaption(QPainter& painter, const Caption& c);
// The boxes the caption's texts take, for a check that they lie whole in
// the picture.
std::vector<QRectF> CaptionTextBoxes(const Caption& c);

// How a chart goes into a picture of a chosen size in pixels: laid out at a
// size in logical pixels, as it would be on a screen of that size (its
// labels placed and its axes numbered for that size), and drawn at a scale
// of pixels to logical pixels, the caption under it.
struct PictureFrame {
  QSize pixels;      // the whole picture, the caption included
  double scale = 1;  // pixels to a logical pixel
  QSizeF chart;      // the chart's size, logical pixels
  Caption caption;
};
// The frame for a picture of pixels: at the scale asked for where the chart
// then has at least its readable size, else at the smaller scale that gives
// it that size, so that its texts keep their size to the chart's and none
// is cut or left out for want of room. makeCaption gives the caption for a
// width and the top it lies at.
PictureFrame FramePicture(QSize pixels, double scale, QSizeF readable,
                          const std::function<Caption(double width, double top)>& makeCaption);
// The picture's size by default: the chart as it is shown, the caption
// under it, at twice the screen's resolution.
QSize DefaultPictureSize(QSizeF shown, double devicePixelRatio,
                         const std::function<Caption(double width, double top)>& makeCaption);
// The scale of a picture by default: twice the screen's resolution.
double DefaultPictureScale(double devicePixelRatio);

// A chart laid out at another size for as long as the object lives (the
// export draws it, a check reads where its texts went), then at its own.
class CChartAtSize {
 public:
  CChartAtSize(QChart* chart, QSizeF size);
  ~CChartAtSize();
  CChartAtSize(const CChartAtSize&) = delete;
  CChartAtSize& operator=(const CChartAtSize&) = delete;

 private:
  QChart* m_pChart;
  QRectF m_before;
};
// A chart drawn into a frame: on the ground of its own colour, the caption
// under it.
QImage DrawChartPicture(QChart* chart, const PictureFrame& frame);
// A picture as PNG bytes, titled and described; empty where it cannot be
// made.
QByteArray PngBytes(const QImage& image, const QString& title, const QString& description);

// The sizes a picture may be given, in pixels a side.
inline constexpr int kMinPicturePixels = 200;
inline constexpr int kMaxPicturePixels = 8000;

// Asks for a picture's size in pixels, offering one; none when the user
// cancels.
std::optional<QSize> AskPictureSize(QWidget* parent, const QString& title, QSize offered);

// Saves an export: the reason when it could not be saved, else an empty
// text.
QString SaveExport(const QString& path, std::string_view bytes);

// Asks where to save, offering the suggested name; empty when the user
// cancels.
QString AskSavePath(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);

}  // namespace tarvek
