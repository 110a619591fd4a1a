/*
 * Compares the sun's day through a measured air with the day through the model air, as two charts,
 * a strip of sun discs and a table of events. Show stores the place and date, while Take stores an
 * air that came from a sounding file or from two temperatures; both lead to Start, which copies
 * them into a Job for a worker thread. Apply then moves the finished results into the page and
 * redraws its parts. The page keeps the newest job in m_job and the newest file reading in
 * m_loading, and a result that no longer matches is thrown away. The PNG and SVG exports call the
 * same Paint as the window.
 */
#include "ui/dayyear/AirPage.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "astro/ObservedSun.h"
#include "atmosphere/MeasuredAir.h"
#include "numeric/Angles.h"
#include "sky/Csv.h"
#include "sky/SunDiscStrip.h"
#include "ui/dayyear/ChartParts.h"

namespace tarvek {

namespace {

// Where the texts of one drawing went, while a check asks for them.
thread_local std::vector<QRectF>* t_pTexts = nullptr;

// Every text of the strip goes through here, so that TextBoxes can learn where it lands. The
// recorded box is what the text really takes up, mapped through the painter's transform; it can be
// larger than the box asked for, which is how an overflow shows.
void Write(QPainter& painter, const QRectF& box, int flags, const QString& text) {
  if (t_pTexts != nullptr) t_pTexts->push_back(painter.transform().mapRect(painter.boundingRect(box, flags, text)));
  painter.drawText(box, flags, text);
}

// The discs keep their colours on any background; the transfer curve and the measured line have a
// lighter variant for dark ones.
const QColor kUpright(0xF5, 0xA6, 0x23), kUprightEdge(0xB8, 0x6E, 0x00);
const QColor kInverted(0xE8, 0x57, 0x3F), kInvertedEdge(0x9C, 0x2A, 0x16);
const QColor kCurve(0x1F, 0x4E, 0x99), kCurveOnDark(0x70, 0xA8, 0xF0);
const QColor kModel(0x80, 0x80, 0x80), kMeasured(0xC0, 0x39, 0x2B), kMeasuredOnDark(0xFF, 0x73, 0x52);

// A missing difference gives an empty cell. The plus sign is added by hand because the number
// brings its own sign only when negative: 1.5 becomes "+1.50 min", -1.5 becomes "-1.50 min" and 0
// becomes "0.00 min".
QString Minutes(const std::optional<double>& m) {
  if (!m) return QString();
  return QStringLiteral("%1%2 min").arg(*m > 0.0 ? QStringLiteral("+") : QString()).arg(*m, 0, 'f', 2);
}

// Takes radians and writes degrees to four places. The no-ray marker has to be tested first, or it
// would be printed as if it were an angle.
QString Angle(double rad) {
  return IsNoRay(rad) ? QStringLiteral("none") : QStringLiteral("%1\u00B0").arg(rad * kRadToDeg, 0, 'f', 4);
}

}  // namespace

// ---------------------------------------------------------------------------
// The strip of discs.

CDiscStripView::CDiscStripView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 220);
  setAccessibleName(QStringLiteral("The sun's discs"));
}

// Measured in text lines so that it grows with the font: a line of 16 gives 960 by 384. The
// exports also use this size while the strip is not visible.
QSize CDiscStripView::sizeHint() const {
  const int line = fontMetrics().height();
  return {line * 60, line * 24};
}

// An empty picture is valid and makes Paint show the invitation to open a sounding. The accessible
// description changes along with it, since a screen reader cannot read the drawing.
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

// Runs the real Paint on an image of one pixel and returns the boxes that Write records. Each box
// is computed apart from the drawing, so the tiny image cuts nothing off, and the results are in
// the units of the size passed in.
std::vector<QRectF> CDiscStripView::TextBoxes(QSizeF size) const {
  std::vector<QRectF> boxes;
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&scratch);
  painter.setFont(font());
  t_pTexts = &boxes;
  Paint(painter, QRectF(QPointF(0, 0), size));
  // The pointer refers to a local vector, so it must be cleared before returning; a later paint on
  // this thread would otherwise write into a vector that is gone.
  t_pTexts = nullptr;
  return boxes;
}

// Lays everything out from the area and the painter's font alone, so that the window, the PNG, the
// SVG and TextBoxes can share it. The caller sets the font beforehand when painting on something
// other than the widget. The painter's state is saved and restored, on the early return as well.
void CDiscStripView::Paint(QPainter& painter, const QRectF& area) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::Text);
  const QColor paper = palette().color(QPalette::Base);
  // Darkness is judged from the palette's own background, so the strip needs no theme passed in: a
  // repaint is enough after a change.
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
  // The height kept free below the discs, 6.4 text lines in all: with a line of 16 that is 102.4.
  // The offsets of the times, the key and the caption further down are counted from the same line
  // height, so a change here has to go with them.
  const double under = line * 2.4 + line * 1.4 + line * 2.6;  // times, key, the caption on two lines
  const QRectF plot = inner.adjusted(0, line * 1.6, 0, -under);
  // The curve's panel takes 22 percent of the width within limits: a plot 940 wide gives it 206.8,
  // one 400 wide gives the minimum of 120 instead of 88.
  const double curveWidth = std::clamp(plot.width() * 0.22, 120.0, 300.0);
  const QRectF discs(plot.left() + curveWidth + 16.0, plot.top(), plot.width() - curveWidth - 16.0, plot.height());
  // The slot is the disc's diameter times 1.25, so a radius of 0.004 rad gives a slot of 0.01 rad.
  const double slotAngle = 2.0 * p.radius * 1.25;  // a disc and a quarter of its width between
  // At least one slot is counted, so that a picture without discs does not divide by zero in the
  // scale.
  const double n = std::max<double>(1.0, static_cast<double>(p.discs.size()));
  // One angular scale across and up, so that each disc shows its true shape.
  const double scale = std::min(discs.width() / (n * slotAngle), plot.height() / (p.high - p.low));
  // Screen y grows downwards, so the highest apparent elevation lies at the plot's top. The curve,
  // the lines across and the discs all use this mapping, which is why a line meets the curve and
  // the discs at the same elevation.
  const auto y = [&](double apparent) { return plot.top() + (p.high - apparent) * scale; };
  // Where the width limits the scale, this lies above the plot's lower edge. The texts below are
  // placed from it and not from the plot, so they stay close under the discs.
  const double bottom = y(p.low);
  // The transfer curve: true elevation across, apparent up.
  const QRectF panel(plot.left(), plot.top(), curveWidth, bottom - plot.top());
  painter.setPen(QPen(ink, 0.8));
  painter.setBrush(dark ? QColor(0x24, 0x28, 0x30) : QColor(0xF7, 0xF9, 0xFC));
  painter.drawRect(panel);
  painter.setBrush(Qt::NoBrush);
  // The panel has a scale of its own across, from trueLow at its left edge to trueHigh at its
  // right, while its height shares the discs' scale. The curve's slope is therefore not drawn true
  // to angle.
  const auto xTrue = [&](double t) {
    return panel.left() + (t - p.trueLow) / (p.trueHigh - p.trueLow) * panel.width();
  };
  painter.setPen(QPen(dark ? kCurveOnDark : kCurve, 1.6));
  // Each run is a polyline of its own; joining the runs would draw a line across the gaps between
  // them.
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
    painter.drawLine(QPointF(panel.left(), y(across.apparent)), QPointF(discs.right(), y(across.apparent)));
  }
  // The discs, each polygon of an image upright or upside down.
  const double slot = slotAngle * scale;
  // The width of the wider of the two label lines, from sample texts. It decides how many discs
  // get a label: a width of 40 with slots of 20 gives ceil(46 / 20) = 3, so discs 0, 3 and 6 are
  // labelled.
  const double labelWidth = std::max(metrics.horizontalAdvance(QStringLiteral("00:00")),
                                     metrics.horizontalAdvance(QStringLiteral("-0.00\u00B0")));
  // Every disc's time where the slots are wide enough, else every other or
  // fewer.
  const int every = std::max(1, static_cast<int>(std::ceil((labelWidth + 6.0) / std::max(slot, 1.0))));
  for (std::size_t i = 0; i < p.discs.size(); ++i) {
    const StripPicture::Disc& d = p.discs[i];
    // The centre of the disc's slot. Slots are filled from the left, so where the height limits
    // the scale the spare width stays at the right.
    const double cx = discs.left() + (static_cast<double>(i) + 0.5) * slot;
    // One disc can consist of several images, some upright and some inverted, each filled in its
    // own colour. Points are offsets from the slot's centre across and apparent elevations up,
    // both multiplied by the same scale.
    for (const StripPicture::Polygon& polygon : d.polygons) {
      QPolygonF shape;
      for (const auto& [across, apparent] : polygon.points) shape << QPointF(cx + across * scale, y(apparent));
      painter.setPen(QPen(polygon.inverted ? kInvertedEdge : kUprightEdge, 0.6));
      painter.setBrush(polygon.inverted ? kInverted : kUpright);
      painter.drawPolygon(shape);
    }
    painter.setBrush(Qt::NoBrush);
    // Skips the label alone; the disc has been drawn by now. The brush is cleared before this test
    // so that no fill is carried into later drawing.
    if (static_cast<int>(i) % every != 0) continue;
    painter.setPen(ink);
    const QRectF below(cx - labelWidth / 2.0 - 2.0, bottom + 2, labelWidth + 4.0, line * 2.2);
    Write(painter, below, Qt::AlignHCenter | Qt::AlignTop,
          QStringLiteral("%1\n%2\u00B0").arg(Q(d.time)).arg(d.trueCentreDeg, 0, 'f', 2));
  }
  // The key: each line's stroke and name, then the colours of the images.
  double x = discs.left();
  // Starts 2.6 lines below the discs, clear of the two-line labels, which end at 2 pixels plus 2.2
  // lines: with a line of 16, 41.6 against 37.2.
  const double keyY = bottom + line * 2.6;
  // Writes a name at x and moves x past it with a gap of 16, so the key's entries follow one
  // another from left to right. Each caller draws its sample first and moves x beyond it before
  // calling this.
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

// ---------------------------------------------------------------------------
// The tab.

struct CAirPage::Job {
  // The window's thread sets this flag and the worker reads it, hence the atomic. The other fields
  // need no lock: the inputs are filled in before the worker starts, and the results are read
  // after it has finished.
  std::atomic<bool> dropped{false};
  Observation observation;
  CClockChoice clock;
  int year = 0, month = 0, day = 0;
  bool morning = true;
  std::shared_ptr<const CMeasuredAir> air;
  AirDay result;
  std::vector<ProfilePoint> profile;
  std::vector<RefractionPoint> model, measured;
  StripPicture picture;
};

// One reading of a file, shared by the window and the worker. After it, either source is set or
// failure holds the reason; near is passed on only if the page had inputs when the reading began.
struct CAirPage::Read {
  QString path;
  std::int64_t near = 0;
  std::optional<AirSource> source;
  QString failure;
};

CAirPage::CAirPage(QWidget* parent) : QWidget(parent) {
  setAcceptDrops(true);
  auto* open = new QPushButton(QStringLiteral("S&ounding..."));
  open->setToolTip(
      QStringLiteral("Open a sounding: the Wyoming text listing, an IGRA 2 file, WMO TEMP in BUFR or a plain CSV; "
                     "or drop it on this tab"));
  auto* two = new QPushButton(QStringLiteral("T&wo temperatures..."));
  two->setToolTip(QStringLiteral("The air near the sea from its temperature and the air's at the eye"));
  auto* clear = new QPushButton(QStringLiteral("&No measured air"));
  m_pAround = new QComboBox;
  m_pAround->addItem(QStringLiteral("Sunrise"));
  m_pAround->addItem(QStringLiteral("Sunset"));
  m_pAround->setAccessibleName(QStringLiteral("Discs around"));
  m_pAround->view()->setAccessibleName(QStringLiteral("Events the discs stand around"));
  auto* around = new QLabel(QStringLiteral("Discs &around:"));
  around->setBuddy(m_pAround);
  m_pPng = new QPushButton(QStringLiteral("Save as &PNG..."));
  m_pSvg = new QPushButton(QStringLiteral("Save as &SVG..."));
  // There is nothing to save until Apply has given the strip a picture; Start disables both
  // buttons again when the inputs or the air are missing.
  for (QPushButton* b : {m_pPng, m_pSvg}) b->setEnabled(false);
  connect(open, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open a sounding"), QString(),
                                     QStringLiteral("Soundings (*.txt *.csv *.bufr *.bin *.dat);;All files (*)"));
    if (!path.isEmpty()) StartLoading(path);
  });
  connect(two, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const double sea =
        QInputDialog::getDouble(this, QStringLiteral("Two temperatures"),
                                QStringLiteral("The temperature of the sea's (or the ground's) surface, \u00B0C; the "
                                               "air's at the eye is the main dialog's:"),
                                10.0, -60.0, 60.0, 1, &ok);
    // ok stays false when the dialog is cancelled, which the returned number alone cannot tell.
    if (ok) UseTwoTemperatures(sea);
  });
  connect(clear, &QPushButton::clicked, this, [this] { Clear(); });
  // Connected after the two items are in: adding the first one already changes the current index,
  // and Start would then fill charts that do not exist yet.
  connect(m_pAround, &QComboBox::currentIndexChanged, this, [this] { Start(); });
  connect(m_pPng, &QPushButton::clicked, this, [this] { SavePicture(false); });
  connect(m_pSvg, &QPushButton::clicked, this, [this] { SavePicture(true); });

  const auto chartView = [](QChart* chart, const QString& name) {
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view takes ownership of its chart, so the page deletes neither; m_pProfile and
    // m_pRefraction stay valid as long as their views do.
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 260);
    view->setAccessibleName(name);
    return view;
  };
  m_pProfile = new QChart;
  m_pProfileView = chartView(m_pProfile, QStringLiteral("Temperature against height"));
  m_pRefraction = new QChart;
  m_pRefractionView = chartView(m_pRefraction, QStringLiteral("Refraction against apparent elevation"));
  m_pStrip = new CDiscStripView;
  m_pEvents = new QTableWidget(0, 3);
  m_pEvents->setHorizontalHeaderLabels(
      {QStringLiteral("Model air"), QStringLiteral("Measured air"), QStringLiteral("Difference")});
  m_pEvents->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_pEvents->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_pEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pEvents->setAccessibleName(QStringLiteral("Events through both airs"));
  m_pEvents->setAccessibleDescription(
      QStringLiteral("Each event through the model air and the measured air, and the measured less the model"));
  // Leaves room for the header and eight rows; FillEvents uses the first two for angles and the
  // rest for events.
  m_pEvents->setMinimumHeight(m_pEvents->horizontalHeader()->sizeHint().height() +
                              8 * m_pEvents->verticalHeader()->defaultSectionSize());

  auto* row = new QHBoxLayout;
  row->addWidget(open);
  row->addWidget(two);
  row->addWidget(clear);
  row->addSpacing(12);
  row->addWidget(around);
  row->addWidget(m_pAround);
  row->addStretch(1);
  row->addWidget(m_pPng);
  row->addWidget(m_pSvg);
  auto* grid = new QGridLayout;
  grid->addWidget(m_pProfileView, 0, 0);
  grid->addWidget(m_pRefractionView, 0, 1);
  grid->addWidget(m_pStrip, 1, 0, 1, 2);
  grid->addWidget(m_pEvents, 2, 0, 1, 2);
  grid->setRowStretch(0, 2);
  grid->setRowStretch(1, 2);
  grid->setRowStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(grid, 1);
  // With no data yet, these calls set up empty charts with default axes, an empty table and the
  // strip's invitation text.
  FillCharts();
  FillEvents();
  m_pStrip->SetPicture(std::nullopt, QString());
}

// Does not wait for the worker. The job is held by shared pointers, so the worker can finish or
// stop at its next check without the page, and the watcher, a child of the page, goes away with it
// and delivers nothing.
CAirPage::~CAirPage() {
  if (m_job) m_job->dropped = true;
}

void CAirPage::Say(const QString& text, bool error) {
  if (m_onStatus) m_onStatus(text, error);
}

// FillCharts must come after the themes are set, as it picks the measured line's colour from the
// profile chart's theme. It builds the series anew, so they do not keep colours from the old
// theme.
void CAirPage::FollowTheme(bool dark) {
  const QChart::ChartTheme theme = dark ? QChart::ChartThemeDark : QChart::ChartThemeLight;
  for (QChart* chart : {m_pProfile, m_pRefraction}) {
    if (chart->theme() == theme) continue;
    chart->setTheme(theme);
    chart->legend()->setAlignment(Qt::AlignBottom);
  }
  FillCharts();
  m_pStrip->update();
}

// Stores the inputs and calculates at once only if the tab is visible; otherwise m_dirty leaves
// the work to showEvent, so a hidden tab costs nothing on a new calculation in the main dialog.
// The argument where goes into the caption and the pictures' descriptions, whereName into the
// proposed file name.
void CAirPage::Show(const Observation& observation, const CClockChoice& clock, int year, int month, int day,
                    std::int64_t enteredUniversal, const QString& where, const QString& whereName) {
  Inputs in;
  in.observation = observation;
  in.clock = clock;
  in.year = year;
  in.month = month;
  in.day = day;
  in.entered = enteredUniversal;
  in.where = where;
  in.whereName = whereName;
  m_inputs = std::move(in);
  m_dirty = true;
  if (isVisible()) Start();
}

void CAirPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_dirty) Start();
}

// The one way to new values, used after a change of inputs, air or event. It first drops the
// running job, then either empties the page and emits shown at once, or starts a new job whose
// Apply emits shown later. A dropped job emits nothing.
void CAirPage::Start() {
  m_dirty = false;
  if (m_job) m_job->dropped = true;
  m_job.reset();
  if (!m_inputs || !m_source) {
    m_day.reset();
    m_profile.clear();
    m_modelRefraction.clear();
    m_measuredRefraction.clear();
    FillCharts();
    FillEvents();
    m_pStrip->SetPicture(std::nullopt, QString());
    for (QPushButton* b : {m_pPng, m_pSvg}) b->setEnabled(false);
    emit shown();
    return;
  }
  auto job = std::make_shared<Job>();
  job->observation = m_inputs->observation;
  job->clock = *m_inputs->clock;
  job->year = m_inputs->year;
  job->month = m_inputs->month;
  job->day = m_inputs->day;
  // Depends on the order in which the constructor fills the box: index 0 is sunrise.
  job->morning = m_pAround->currentIndex() == 0;
  // Shares ownership of the air, so the worker can go on using it after Take or Clear has replaced
  // m_source.
  job->air = m_source->air;
  m_job = job;
  auto* watcher = new QFutureWatcher<void>(this);
  // Connected before the future is set, so that even a very quick job is noticed. Comparing with
  // m_job rejects a job that was replaced while its finished signal was on the way.
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, job, watcher] {
    watcher->deleteLater();
    if (job == m_job && !job->dropped) Apply(job);
  });
  // The strip of discs takes a tenth of a second or so, a sounding of
  // thousands of levels more: never on the window's thread.
  watcher->setFuture(QtConcurrent::run([job] {
    // The flag is checked here and again before the strip. A job dropped in between leaves its
    // results half filled, which does no harm because the finished handler does not apply it.
    if (job->dropped) return;
    const Observation& o = job->observation;
    job->result = ComputeAirDay(o, job->air, job->clock, job->year, job->month, job->day);
    job->profile = TemperatureProfiles(o, *job->air);
    // Both tables come from the same routine and differ in the air alone, so the two curves can be
    // compared directly.
    job->model = RefractionTable(CObservedSun(ThroughModel(o)).Refraction());
    job->measured = RefractionTable(CObservedSun(Through(o, job->air)).Refraction());
    if (job->dropped) return;
    const SunDiscStrip strip =
        ComputeSunDiscStrip(Through(o, job->air), job->clock, job->year, job->month, job->day, job->morning);
    job->picture = StripPictureOf(strip, job->clock.Name());
  }));
}

// Clears m_job first, which tells LoadSounding that nothing is being worked out; the handler's own
// pointer keeps the job alive meanwhile. m_source is still set here, because Take and Clear, which
// change it, both run Start and so drop this job.
void CAirPage::Apply(const std::shared_ptr<Job>& job) {
  m_job.reset();
  m_day = std::move(job->result);
  m_profile = std::move(job->profile);
  m_modelRefraction = std::move(job->model);
  m_measuredRefraction = std::move(job->measured);
  FillCharts();
  FillEvents();
  m_pStrip->SetPicture(std::move(job->picture),
                       m_inputs->where + QStringLiteral(" \u00B7 ") + Q(m_source->description));
  for (QPushButton* b : {m_pPng, m_pSvg}) b->setEnabled(true);
  emit shown();
}

// Builds both charts anew from the stored tables, so it can be called at any time, with or without
// data. Old series go first, then the axes; removeAxis hands an axis back to the caller, who must
// delete it.
void CAirPage::FillCharts() {
  const bool dark = m_pProfile->theme() == QChart::ChartThemeDark;
  const QColor measuredColour = dark ? kMeasuredOnDark : kMeasured;
  for (QChart* chart : {m_pProfile, m_pRefraction}) {
    chart->removeAllSeries();
    for (QAbstractAxis* a : chart->axes()) {
      chart->removeAxis(a);
      delete a;
    }
  }
  m_pProfile->setTitle(QStringLiteral("Temperature against height"));
  m_pRefraction->setTitle(QStringLiteral("Refraction against apparent elevation"));
  // Rounds the range and its ticks to even numbers, so the axis shown may reach a little beyond lo
  // and hi.
  const auto axis = [](const QString& title, double lo, double hi) {
    auto* a = new QValueAxis;
    a->setRange(lo, hi);
    a->setTitleText(title);
    a->setLabelFormat(QStringLiteral("%g"));
    a->setTruncateLabels(false);
    a->applyNiceNumbers();
    return a;
  };
  // The temperature of both airs up to a little above the sounding's top
  // (at most the top of the air), the sounding's own levels marked.
  const double top = m_source ? std::min(kTopOfAirKm, m_source->air->HighestLevelKm() + 2.0) : 12.0;
  double lo = -60.0, hi = 30.0;
  if (!m_profile.empty()) {
    lo = 1e9;
    hi = -1e9;
    for (const ProfilePoint& p : m_profile) {
      if (p.heightKm > top) continue;
      lo = std::min({lo, p.measuredK - 273.15, p.modelK - 273.15});
      hi = std::max({hi, p.measuredK - 273.15, p.modelK - 273.15});
    }
    lo = std::floor(lo / 5.0) * 5.0 - 5.0;
    hi = std::ceil(hi / 5.0) * 5.0 + 5.0;
  }
  auto* tx = axis(QStringLiteral("Temperature (\u00B0C)"), lo, hi);
  auto* ty = axis(QStringLiteral("Height (km)"), 0.0, top);
  m_pProfile->addAxis(tx, Qt::AlignBottom);
  m_pProfile->addAxis(ty, Qt::AlignLeft);
  auto* model = Line(QStringLiteral("Model air"), kModel, 1.6, Qt::DashLine);
  auto* measured = Line(QStringLiteral("Measured air"), measuredColour, 2.0, Qt::SolidLine);
  auto* levels = new QScatterSeries;
  levels->setName(QStringLiteral("Sounding's levels"));
  levels->setMarkerSize(5.0);
  levels->setColor(measuredColour);
  levels->setBorderColor(measuredColour);
  for (const ProfilePoint& p : m_profile) {
    if (p.heightKm > top) continue;
    model->append(p.modelK - 273.15, p.heightKm);
    measured->append(p.measuredK - 273.15, p.heightKm);
    if (p.level) levels->append(p.measuredK - 273.15, p.heightKm);
  }
  // A series must belong to the chart before an axis can be attached to it, and the axes were
  // added above for the same reason. The casts give the list one common pointer type.
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(model), static_cast<QAbstractSeries*>(measured),
                             static_cast<QAbstractSeries*>(levels)}) {
    m_pProfile->addSeries(s);
    s->attachAxis(tx);
    s->attachAxis(ty);
  }
  // The refraction of both airs up to 10 degrees, in arc minutes.
  double most = 40.0;
  // The upper end is at least 40 arc minutes and rises in steps of 5: a largest refraction of 43.2
  // gives 45.
  for (const auto* table : {&m_modelRefraction, &m_measuredRefraction}) {
    for (const RefractionPoint& p : *table) {
      if (!IsNoRay(p.refraction) && p.apparent <= 10.0 * kDegToRad)
        most = std::max(most, p.refraction * kRadToDeg * 60.0);
    }
  }
  // The first point of each table sets the left end, rounded down to half a degree: -0.73 gives
  // floor(-1.46) / 2 = -1.0. Tables that begin above the horizon leave it at 0.
  double low = 0.0;
  for (const auto* table : {&m_modelRefraction, &m_measuredRefraction}) {
    if (!table->empty()) low = std::min(low, std::floor(table->front().apparent * kRadToDeg * 2.0) / 2.0);
  }
  auto* rx = axis(QStringLiteral("Apparent elevation (\u00B0)"), low, 10.0);
  auto* ry = axis(QStringLiteral("Refraction (\u2032)"), 0.0, std::ceil(most / 5.0) * 5.0);
  m_pRefraction->addAxis(rx, Qt::AlignBottom);
  m_pRefraction->addAxis(ry, Qt::AlignLeft);
  // Radians become arc minutes, so 0.01 rad is drawn at about 34.4. Points without a ray are left
  // out, as their marker value is no refraction.
  const auto refraction = [&](const std::vector<RefractionPoint>& table, QLineSeries* series) {
    for (const RefractionPoint& p : table) {
      if (IsNoRay(p.refraction) || p.apparent > 10.0 * kDegToRad) continue;
      series->append(p.apparent * kRadToDeg, p.refraction * kRadToDeg * 60.0);
    }
    m_pRefraction->addSeries(series);
    series->attachAxis(rx);
    series->attachAxis(ry);
  };
  refraction(m_modelRefraction, Line(QStringLiteral("Model air"), kModel, 1.6, Qt::DashLine));
  refraction(m_measuredRefraction, Line(QStringLiteral("Measured air"), measuredColour, 2.0, Qt::SolidLine));
}

// Refills the table from m_day, or leaves it empty without one. The row names are gathered in the
// order of the rows and set as the vertical header at the end, when all the rows exist.
void CAirPage::FillEvents() {
  m_pEvents->setRowCount(0);
  if (!m_day) return;
  QStringList names;
  const auto row = [&](const QString& name, const QString& model, const QString& measured, const QString& difference) {
    const int r = m_pEvents->rowCount();
    m_pEvents->insertRow(r);
    m_pEvents->setItem(r, 0, new QTableWidgetItem(model));
    m_pEvents->setItem(r, 1, new QTableWidgetItem(measured));
    m_pEvents->setItem(r, 2, new QTableWidgetItem(difference));
    names << name;
  };
  row(QStringLiteral("Lowest visible direction"), Angle(m_day->lowestModel), Angle(m_day->lowestMeasured), QString());
  row(QStringLiteral("True elevation at the horizon"), Angle(m_day->horizonTrueModel),
      Angle(m_day->horizonTrueMeasured), QString());
  // A moment that is missing in one of the airs shows as a dash, so the row stays and the other
  // air's time can still be read.
  const auto time = [](const Moment& m) { return m ? Q(MomentText(*m, true)) : QStringLiteral("\u2014"); };
  for (const AirEvent& e : m_day->events) {
    row(Q(e.name), time(e.model), time(e.measured), Minutes(e.differenceMinutes));
  }
  m_pEvents->setVerticalHeaderLabels(names);
}

// Checks everything before it touches m_source, so a refused air leaves the page as it was. True
// means that the air was accepted and Start has run; the values may still be on their way and are
// announced by shown.
bool CAirPage::Take(AirSource source) {
  if (!m_inputs) {
    Say(QStringLiteral("Press Calculate in the main dialog first: the air is seen from its place."), true);
    return false;
  }
  if (const std::optional<std::string> refusal = AirRefusal(m_inputs->observation, source.air)) {
    Say(QStringLiteral("This air cannot be used: %1; the air shown stays.").arg(Q(*refusal)), true);
    return false;
  }
  m_source = std::move(source);
  Say(QStringLiteral("Measured air: %1.").arg(Q(m_source->description)), false);
  Start();
  return true;
}

void CAirPage::StartLoading(const QString& path) {
  auto read = std::make_shared<Read>();
  read->path = path;
  read->near = m_inputs ? m_inputs->entered : 0;
  // Makes this the current reading. An earlier one still running is not stopped, but its handler
  // finds another pointer here and gives up without a message.
  m_loading = read;
  Say(QStringLiteral("Reading the sounding %1...").arg(QFileInfo(path).fileName()), false);
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [this, read, watcher] {
    watcher->deleteLater();
    if (read != m_loading) return;
    m_loading.reset();
    if (!read->source) {
      Say(QStringLiteral("The sounding could not be read: %1").arg(read->failure), true);
      emit shown();
      return;
    }
    m_soundingPath = read->path;
    // An accepted air leads to shown through Start and Apply; a refused one has no job, so the
    // signal is sent here and a waiting LoadSounding can go on.
    if (!Take(std::move(*read->source))) emit shown();
  });
  // Read on the window's thread and copied, so that the worker does not touch the page. It tells a
  // real time of 0 from having no inputs at all.
  const bool near = m_inputs.has_value();
  watcher->setFuture(QtConcurrent::run([read, near] {
    try {
      const std::string file = QFile::encodeName(read->path).toStdString();
      read->source = SoundingSource(file, QFileInfo(read->path).fileName().toStdString(),
                                    near ? std::optional<std::int64_t>(read->near) : std::nullopt);
    } catch (const std::exception& e) {
      // CSoundingError, CAirError, and what a library may throw.
      read->failure = QString::fromLocal8Bit(e.what());
    }
  }));
}

// Runs a local event loop, because the finished signals of the reading and of the job arrive
// through events and a plain wait would block them. The loop is connected before the reading
// starts, and shown ends it after success and failure alike.
bool CAirPage::LoadSounding(const QString& path) {
  QEventLoop wait;
  const QMetaObject::Connection done = connect(this, &CAirPage::shown, &wait, &QEventLoop::quit);
  StartLoading(path);
  wait.exec();
  // Taken, and its values being worked out or shown.
  const bool taken = m_source && m_soundingPath == path;
  // If a job is still running when the first shown arrives, one more round waits for its values.
  if (taken && m_job) wait.exec();
  disconnect(done);
  return taken;
}

// Works on the window's thread, unlike a sounding. If the layer cannot be made, the exception
// becomes a status message and the air in m_source stays.
bool CAirPage::UseTwoTemperatures(double seaCelsius) {
  if (!m_inputs) {
    Say(QStringLiteral("Press Calculate in the main dialog first: the air is seen from its place."), true);
    return false;
  }
  try {
    m_soundingPath.clear();
    return Take(TwoTemperatureSource(m_inputs->observation, seaCelsius));
  } catch (const std::exception& e) {
    Say(QStringLiteral("The two-temperature layer cannot be made: %1").arg(QString::fromLocal8Bit(e.what())), true);
    return false;
  }
}

// Start finds no source and so drops a running job, empties the charts, the table and the strip,
// and disables saving.
void CAirPage::Clear() {
  m_source.reset();
  m_soundingPath.clear();
  Say(QStringLiteral("No measured air: the model air alone."), false);
  Start();
}

void CAirPage::dragEnterEvent(QDragEnterEvent* event) {
  // value(0) gives an empty address for an empty list instead of failing. Only the first item is
  // looked at, just as dropEvent loads only the first.
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().value(0).isLocalFile()) event->acceptProposedAction();
}

void CAirPage::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  StartLoading(urls.front().toLocalFile());
}

// While the strip is not visible its size may not have been laid out yet, so the size hint stands
// in. The result is in pixels, after multiplying by the picture scale.
QSize CAirPage::DefaultPictureSize() const {
  const QSizeF shown = m_pStrip->isVisible() ? QSizeF(m_pStrip->size()) : QSizeF(m_pStrip->sizeHint());
  return (shown * DefaultPictureScale(m_pStrip->devicePixelRatioF())).toSize();
}

PictureFrame CAirPage::Frame(QSize pixels) const {
  // The strip writes its head and caption itself.
  return FramePicture(pixels, DefaultPictureScale(m_pStrip->devicePixelRatioF()), QSizeF(m_pStrip->sizeHint()),
                      [](double width, double top) {
                        Caption c;
                        c.box = QRectF(0, top, width, 0);
                        return c;
                      });
}

// The common end of both exports, which reports success or failure in the status line. A failure
// that is already known is passed in and nothing is written; otherwise SaveExport's text decides,
// empty meaning success.
bool CAirPage::SaveBytes(const QString& path, const QByteArray& bytes, const QString& failure) {
  QString why = failure;
  if (why.isEmpty()) why = SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
  if (!why.isEmpty()) {
    Say(QStringLiteral("The sun's discs could not be saved as %1: %2").arg(path, why), true);
    return false;
  }
  Say(QStringLiteral("The sun's discs were saved as %1.").arg(path), false);
  return true;
}

bool CAirPage::ExportPng(const QString& path, QSize pixels) {
  if (!m_pStrip->Picture()) return SaveBytes(path, {}, QStringLiteral("there is no measured air yet"));
  const PictureFrame frame = Frame(pixels.isValid() ? pixels : DefaultPictureSize());
  QImage image(frame.pixels, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return SaveBytes(path, {}, QStringLiteral("the PNG picture could not be made"));
  // From here the painter works in the strip's own units: at a scale of 2, an image of 1920 by 768
  // pixels is painted as 960 by 384, with text and lines twice as fine.
  image.setDevicePixelRatio(frame.scale);
  {
    QPainter painter(&image);
    painter.setFont(m_pStrip->font());
    m_pStrip->Paint(painter, QRectF(QPointF(0, 0), frame.chart));
  }
  const QByteArray bytes = PngBytes(image, Q(m_pStrip->Picture()->head), m_inputs ? m_inputs->where : QString());
  return SaveBytes(path, bytes, bytes.isEmpty() ? QStringLiteral("the PNG picture could not be made") : QString());
}

bool CAirPage::ExportSvg(const QString& path) {
  if (!m_pStrip->Picture()) return SaveBytes(path, {}, QStringLiteral("there is no measured air yet"));
  // Uses the strip's size without the picture scale, since a vector drawing needs no extra pixels.
  // The view box has the same size, so one unit of Paint is one unit of the file.
  const QSize size = (m_pStrip->isVisible() ? QSizeF(m_pStrip->size()) : QSizeF(m_pStrip->sizeHint())).toSize();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  bool ok = buffer.open(QIODevice::WriteOnly);
  if (ok) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(Q(m_pStrip->Picture()->head));
    svg.setDescription(m_inputs ? m_inputs->where : QString());
    QPainter painter;
    ok = painter.begin(&svg);
    if (ok) {
      painter.setFont(m_pStrip->font());
      m_pStrip->Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
      // The generator completes its document when the painter ends, so this has to happen before
      // the bytes are saved, and a failure here counts as a failed export.
      ok = painter.end();
    }
  }
  return SaveBytes(path, bytes, ok ? QString() : QStringLiteral("the SVG picture could not be made"));
}

// The proposed name pads the month and day to two digits, as in discs-2024-03-07_ followed by the
// place's name. Cancelling either dialog saves nothing; the size is asked for PNG alone, after the
// path.
void CAirPage::SavePicture(bool svg) {
  if (!m_inputs || !m_pStrip->Picture()) return;
  const QString name = QStringLiteral("discs-%1-%2-%3_%4.%5")
                           .arg(m_inputs->year)
                           .arg(m_inputs->month, 2, 10, QLatin1Char('0'))
                           .arg(m_inputs->day, 2, 10, QLatin1Char('0'))
                           .arg(m_inputs->whereName)
                           .arg(svg ? QStringLiteral("svg") : QStringLiteral("png"));
  const QString path = AskSavePath(this, QStringLiteral("Save the sun's discs"), name,
                                   svg ? QStringLiteral("SVG image (*.svg)") : QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  if (svg) {
    ExportSvg(path);
    return;
  }
  const std::optional<QSize> pixels =
      AskPictureSize(this, QStringLiteral("Size of the sun's discs"), DefaultPictureSize());
  if (pixels) ExportPng(path, *pixels);
}

}  // namespace tarvek
