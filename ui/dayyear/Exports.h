// What every export of the Day and year window shares: the words and the
// file name that say where a picture belongs, the caption under a chart, and
// the one way an export is saved (made whole in memory first, then saved by
// the rules of every save, files/FileSave.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <string_view>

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

// The caption line under an exported chart, in the chart's own colours.
struct Caption {
  QString text;
  QFont font;
  QColor ink;
  QColor paper;
  QRect box;  // under the chart, in the chart's logical pixels
};
// The caption for a chart, in the colour of its title. Under a grabbed
// picture of the view (shown) the strip takes the colour of the picture's
// lower edge, so that it continues the picture; without one (a drawing of
// the chart alone) it has no background.
Caption MakeCaption(const QChartView* view, const QImage& shown, const QChart* chart, const QString& text);
void PaintCaption(QPainter& painter, const Caption& c);

// Saves an export: the reason when it could not be saved, else an empty
// text.
QString SaveExport(const QString& path, std::string_view bytes);

// Asks where to save, offering the suggested name; empty when the user
// cancels.
QString AskSavePath(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);

}  // namespace tarvek
