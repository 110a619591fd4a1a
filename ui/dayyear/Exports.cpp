#include "ui/dayyear/Exports.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <cstdlib>

#include "files/FileSave.h"
#include "ui/dayyear/ChartParts.h"

namespace tarvek {

namespace {

// An angle of the fields as a place is written: degrees, minutes and seconds
// and the side of the world; the fields put a minus on every part for south
// and west.
QString PlaceAngle(int degrees, int minutes, int seconds, QChar plus, QChar minus) {
  const bool negative = degrees < 0 || minutes < 0 || seconds < 0;
  return QStringLiteral("%1\u00B0%2\u2032%3\u2033 %4")
      .arg(std::abs(degrees))
      .arg(std::abs(minutes), 2, 10, QLatin1Char('0'))
      .arg(std::abs(seconds), 2, 10, QLatin1Char('0'))
      .arg(negative ? minus : plus);
}

// The same angle in decimal degrees, for a file name.
QString PlaceDecimal(int degrees, int minutes, int seconds, QChar plus, QChar minus) {
  const bool negative = degrees < 0 || minutes < 0 || seconds < 0;
  const double value = std::abs(degrees) + std::abs(minutes) / 60.0 + std::abs(seconds) / 3600.0;
  return QString::number(value, 'f', 4) + (negative ? minus : plus);
}

QString FieldText(const std::string& text) { return Q(text).trimmed(); }

constexpr int kCaptionMargin = 8;

}  // namespace

QString WhereText(const InputFields& f, const QString& zone) {
  return QStringLiteral("%1, %2, %3 m above sea level \u00B7 %4 \u00B7 air %5 \u00B0C and %6 kPa at %7 m")
      .arg(PlaceAngle(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds, QLatin1Char('N'), QLatin1Char('S')),
           PlaceAngle(f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds, QLatin1Char('E'), QLatin1Char('W')),
           FieldText(f.heightText), zone, FieldText(f.temperatureText), FieldText(f.pressureText),
           FieldText(f.referenceHeightText));
}

QString WhereName(const InputFields& f, const QString& zone) {
  auto plain = [](QString text) {
    for (QChar& c : text) {
      const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                        c == QLatin1Char('+') || c == QLatin1Char('-');
      if (!kept) c = QLatin1Char('-');
    }
    return text;
  };
  return QStringList{
      PlaceDecimal(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds, QLatin1Char('N'), QLatin1Char('S')),
      PlaceDecimal(f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds, QLatin1Char('E'), QLatin1Char('W')),
      plain(zone), plain(FieldText(f.temperatureText)) + QLatin1Char('C'),
      plain(FieldText(f.pressureText)) + QStringLiteral("kPa")}
      .join(QLatin1Char('_'));
}

Caption MakeCaption(const QChartView* view, const QImage& shown, const QChart* chart, const QString& text) {
  Caption c;
  c.text = text;
  c.font = view->font();
  c.ink = chart->titleBrush().color();
  c.paper = Qt::transparent;
  if (!shown.isNull()) {
    c.paper = shown.pixelColor(0, shown.height() - 1);
    if (std::abs(c.ink.lightness() - c.paper.lightness()) < 100) {
      c.ink = c.paper.lightness() < 128 ? Qt::white : Qt::black;
    }
  }
  const int width = view->width();
  const QRect wrapped = QFontMetrics(c.font).boundingRect(QRect(0, 0, width - 2 * kCaptionMargin, 100000),
                                                          Qt::TextWordWrap | Qt::AlignLeft, text);
  c.box = QRect(0, view->height(), width, wrapped.height() + 2 * kCaptionMargin);
  return c;
}

void PaintCaption(QPainter& painter, const Caption& c) {
  painter.fillRect(c.box, c.paper);
  painter.setPen(c.ink);
  painter.setFont(c.font);
  painter.drawText(c.box.adjusted(kCaptionMargin, kCaptionMargin, -kCaptionMargin, -kCaptionMargin),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, c.text);
}

QString SaveExport(const QString& path, std::string_view bytes) {
  const FileSaveResult result = SaveFile(QFile::encodeName(path).toStdString(), bytes);
  return result.saved ? QString() : QString::fromLocal8Bit(result.reason);
}

QString AskSavePath(QWidget* parent, const QString& title, const QString& suggested, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

}  // namespace tarvek
