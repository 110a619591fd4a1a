/*
 * Turns a chart with its caption into picture bytes and saves them, and builds the words and file
 * names that tell where the picture belongs. FramePicture settles the scale and divides the pixels
 * between chart and caption; DrawChartPicture then lays the chart out at that size, renders it and
 * paints the caption under it. PngBytes encodes the image in memory, and SaveExport writes
 * finished bytes to disk. Measuring and painting a caption share PlaceKeys, so the height reserved
 * is the height used.
 */
#include "ui/dayyear/Exports.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/FileSave.h"
#include "ui/dayyear/ChartParts.h"

namespace tarvek {

namespace {

// An angle of the fields as a place is written: degrees, minutes and seconds
// and the side of the world; the fields put a minus on every part for south
// and west.
QString PlaceAngle(int degrees, int minutes, int seconds, QChar plus, QChar minus) {
  // Any negative part decides the side, since zero degrees carry no sign: 0, -30, 0 with N and S
  // gives 0 degrees 30 minutes S.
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
  // The parts are added without their signs and the side is appended as a letter, so 60, 30, 0
  // gives 60.5000N and no minus gets into the name.
  const double value = std::abs(degrees) + std::abs(minutes) / 60.0 + std::abs(seconds) / 3600.0;
  return QString::number(value, 'f', 4) + (negative ? minus : plus);
}

QString FieldText(const std::string& text) { return Q(text).trimmed(); }

constexpr int kCaptionMargin = 8;

// Where each key goes: a swatch and its name, one after another, on as many
// lines as the width needs; the caption's words follow on a line of their
// own.
struct KeyPlace {
  // Both rectangles are in the coordinates of the caption's box, so they can be painted or checked
  // without a further shift.
  QRectF swatch;
  QRectF name;
};
// Lays the keys out from the box's left, top and right edges; the box's height is not read, which
// lets MakeCaption call this before the height is final. The height given back counts from inside
// the top margin and is 0 without keys. With a line height of 20, two rows of keys take 52.
std::vector<KeyPlace> PlaceKeys(const Caption& c, double* height) {
  std::vector<KeyPlace> places;
  const QFontMetricsF metrics(c.font);
  const double line = metrics.height();
  double x = c.box.left() + kCaptionMargin;
  double y = c.box.top() + kCaptionMargin;
  for (const auto& [colour, name] : c.keys) {
    // One key takes the swatch's column, its name and a gap of one line height: at a line height
    // of 20, a name 50 wide takes 28 + 50 + 20 = 98.
    const double width = line * 1.4 + metrics.horizontalAdvance(name) + line;
    // The second condition keeps a key that is wider than the box on the row it starts; without it
    // such a key at the left margin would leave an empty row above itself.
    if (x + width > c.box.right() - kCaptionMargin && x > c.box.left() + kCaptionMargin) {
      x = c.box.left() + kCaptionMargin;
      y += line * 1.3;
    }
    places.push_back({QRectF(x, y + line * 0.15, line * 1.1, line * 0.7),
                      QRectF(x + line * 1.4, y, metrics.horizontalAdvance(name) + 1, line)});
    x += width;
  }
  *height = c.keys.empty() ? 0.0 : y + line * 1.3 - (c.box.top() + kCaptionMargin);
  return places;
}

}  // namespace

QString WhereText(const InputFields& f, const QString& zone) {
  return QStringLiteral("%1, %2, %3 m above sea level \u00B7 %4 \u00B7 air %5 \u00B0C and %6 kPa at %7 m")
      .arg(PlaceAngle(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds, QLatin1Char('N'), QLatin1Char('S')),
           PlaceAngle(f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds, QLatin1Char('E'), QLatin1Char('W')),
           FieldText(f.heightText), zone, FieldText(f.temperatureText), FieldText(f.pressureText),
           FieldText(f.referenceHeightText));
}

QString WhereName(const InputFields& f, const QString& zone) {
  // Each other character becomes one minus, so a zone's slash cannot split the name into folders
  // and an underscore stays the mark between parts: Europe/Helsinki gives Europe-Helsinki.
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

Caption MakeCaption(const QChart* chart, const QFont& font, const QString& text, double width, double top,
                    std::vector<std::pair<QColor, QString>> keys) {
  Caption c;
  c.text = text;
  c.keys = std::move(keys);
  c.font = font;
  c.ink = chart->titleBrush().color();
  c.paper = chart->backgroundBrush().color();
  // A chart without a background has a fully transparent brush; the caption needs a real colour,
  // because DrawChartPicture fills the whole image with it.
  if (c.paper.alpha() == 0) c.paper = Qt::white;
  // Lightness runs from 0 to 255. Ink closer than 100 to the paper would be hard to read, so it
  // gives way to white on dark paper and black on light: ink 90 on paper 40 becomes white.
  if (std::abs(c.ink.lightness() - c.paper.lightness()) < 100)
    c.ink = c.paper.lightness() < 128 ? Qt::white : Qt::black;
  const QFontMetricsF metrics(c.font);
  // The height of 100000 stands for no limit, so only the width wraps the words; the width is held
  // at 1 or more for a caption narrower than its margins.
  const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * kCaptionMargin), 100000),
                                              Qt::TextWordWrap | Qt::AlignLeft, text);
  c.box = QRectF(0, top, width, std::ceil(wrapped.height()) + 2 * kCaptionMargin);
  double keysHeight = 0.0;
  // PlaceKeys wraps at the box's right edge, so the box must have its width by now; the rows of
  // keys are then added to its height.
  PlaceKeys(c, &keysHeight);
  c.box.setHeight(c.box.height() + std::ceil(keysHeight));
  return c;
}

// Expects a caption whose box was made for this font and these keys. The words get what the keys
// leave of the box.
void PaintCaption(QPainter& painter, const Caption& c) {
  painter.fillRect(c.box, c.paper);
  painter.setFont(c.font);
  double keysHeight = 0.0;
  const std::vector<KeyPlace> places = PlaceKeys(c, &keysHeight);
  for (std::size_t i = 0; i < places.size(); ++i) {
    painter.fillRect(places[i].swatch, c.keys[i].first);
    painter.setPen(c.ink);
    painter.drawText(places[i].name, Qt::AlignLeft | Qt::AlignVCenter, c.keys[i].second);
  }
  painter.setPen(c.ink);
  painter.drawText(c.box.adjusted(kCaptionMargin, kCaptionMargin + keysHeight, -kCaptionMargin, -kCaptionMargin),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, c.text);
}

std::vector<QRectF> CaptionTextBoxes(const Caption& c) {
  double keysHeight = 0.0;
  std::vector<QRectF> boxes;
  // Swatch and name count as one box, so a check sees a key cut at either end.
  for (const KeyPlace& k : PlaceKeys(c, &keysHeight)) boxes.push_back(k.swatch.united(k.name));
  if (c.text.isEmpty()) return boxes;
  const QRectF words = c.box.adjusted(kCaptionMargin, kCaptionMargin + keysHeight, -kCaptionMargin, -kCaptionMargin);
  boxes.push_back(
      QFontMetricsF(c.font).boundingRect(words, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, c.text));
  return boxes;
}

PictureFrame FramePicture(QSize pixels, double scale, QSizeF readable,
                          const std::function<Caption(double width, double top)>& makeCaption) {
  PictureFrame f;
  f.pixels = pixels;
  f.scale = scale;
  // The caption's height follows its width: twice over is enough, the second
  // time at most narrower.
  for (int pass = 0; pass < 3; ++pass) {
    const double width = pixels.width() / f.scale;
    const Caption probe = makeCaption(width, 0.0);
    const double height = pixels.height() / f.scale - probe.box.height();
    // How many times too small the chart's room is, by the worse of width and height. A caption
    // that eats the whole height gives 1e9, which forces a smaller scale instead of a division by
    // zero or less.
    const double short_ = std::max(readable.width() / width, height > 0.0 ? readable.height() / height : 1e9);
    if (short_ <= 1.0 + 1e-9) break;
    // Dividing the scale gives more logical room from the same pixels: 800 pixels at scale 2 are
    // 400 wide, and where 640 must be readable the shortfall of 1.6 brings the scale to 1.25 and
    // the width to 640. The scale never rises here.
    f.scale /= std::min(short_, 1e6);
  }
  const double width = pixels.width() / f.scale;
  const Caption probe = makeCaption(width, 0.0);
  f.chart = QSizeF(width, std::max(1.0, pixels.height() / f.scale - probe.box.height()));
  // The caption is made again with its real top, directly under the chart; the probe above served
  // for its height alone.
  f.caption = makeCaption(width, f.chart.height());
  return f;
}

double DefaultPictureScale(double devicePixelRatio) { return 2.0 * std::max(1.0, devicePixelRatio); }

QSize DefaultPictureSize(QSizeF shown, double devicePixelRatio,
                         const std::function<Caption(double width, double top)>& makeCaption) {
  const double scale = DefaultPictureScale(devicePixelRatio);
  // The caption's height is added to the chart's, so the chart keeps its shown proportions: 600 by
  // 400 with a caption of 40 at scale 2 gives 1200 by 880.
  const Caption caption = makeCaption(shown.width(), shown.height());
  return QSize(qRound(shown.width() * scale), qRound((shown.height() + caption.box.height()) * scale));
}

// Resizes the live chart for as long as this object lives; the chart must outlive it, since the
// destructor puts the old geometry back.
CChartAtSize::CChartAtSize(QChart* chart, QSizeF size) : m_pChart(chart), m_before(chart->geometry()) {
  m_pChart->setGeometry(QRectF(m_before.topLeft(), size));
  // A layout normally waits for the event loop; activating it here places the chart's parts before
  // the caller renders them.
  if (m_pChart->layout() != nullptr) m_pChart->layout()->activate();
}

CChartAtSize::~CChartAtSize() {
  m_pChart->setGeometry(m_before);
  if (m_pChart->layout() != nullptr) m_pChart->layout()->activate();
}

QImage DrawChartPicture(QChart* chart, const PictureFrame& frame) {
  QImage image(frame.pixels, QImage::Format_ARGB32_Premultiplied);
  // A size that is not valid or too large to allocate gives a null image, which is handed back
  // before the chart is touched.
  if (image.isNull()) return image;
  // From here the painter works in logical units, so the frame's chart and caption rectangles
  // apply as they are.
  image.setDevicePixelRatio(frame.scale);
  image.fill(frame.caption.paper);
  // Declared before the painter, so the painter is finished before the chart gets its old size
  // back.
  CChartAtSize laidOut(chart, frame.chart);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The source starts at the chart's own position in its scene, which CChartAtSize leaves
  // unchanged. The chart must belong to a scene.
  chart->scene()->render(&painter, QRectF(QPointF(0, 0), frame.chart), QRectF(chart->pos(), frame.chart));
  PaintCaption(painter, frame.caption);
  return image;
}

QByteArray PngBytes(const QImage& image, const QString& title, const QString& description) {
  QImage named = image;
  named.setText(QStringLiteral("Title"), title);
  named.setText(QStringLiteral("Description"), description);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // An empty array stands for any failure: a null image, a buffer that does not open or an encoder
  // that refuses.
  if (named.isNull() || !buffer.open(QIODevice::WriteOnly) || !named.save(&buffer, "PNG")) return {};
  return bytes;
}

std::optional<QSize> AskPictureSize(QWidget* parent, const QString& title, QSize offered) {
  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  auto* width = new QSpinBox;
  auto* height = new QSpinBox;
  for (QSpinBox* box : {width, height}) {
    // The range comes before the value, because a spin box clamps a value to the range it has at
    // that moment; an offered size beyond the limits is thereby drawn to the nearest one.
    box->setRange(kMinPicturePixels, kMaxPicturePixels);
    box->setSuffix(QStringLiteral(" px"));
  }
  width->setValue(offered.width());
  height->setValue(offered.height());
  width->setAccessibleName(QStringLiteral("Width in pixels"));
  height->setAccessibleName(QStringLiteral("Height in pixels"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Width:"), width);
  form->addRow(QStringLiteral("&Height:"), height);
  auto* note =
      new QLabel(QStringLiteral("Offered: the chart as it is shown, at twice the screen's resolution. A "
                                "larger picture gives the chart more room; a smaller one draws it smaller, "
                                "its labels whole."));
  note->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QSize(width->value(), height->value());
}

QString SaveExport(const QString& path, std::string_view bytes) {
  const FileSaveResult result = SaveFile(QFile::encodeName(path).toStdString(), bytes);
  return result.saved ? QString() : QString::fromLocal8Bit(result.reason);
}

QString AskSavePath(QWidget* parent, const QString& title, const QString& suggested, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

}  // namespace tarvek
