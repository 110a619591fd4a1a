// The Day and year window's Air tab: a sounding opened (or dropped) gives the
// day's events through it beside the model's, the same as sky/ computes
// them; the profile, the refraction and the strip of discs are drawn from
// it; a file that is no sounding, or an air the eye is not in, is said and
// changes nothing; the two-temperature layer of a sailor; and the strip is
// saved whole at the size asked for.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineSeries>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include "TestSupport.h"
#include "report/Inputs.h"
#include "sky/AirSource.h"
#include "sky/Csv.h"
#include "sky/MeasuredDay.h"
#include "ui/dayyear/AirPage.h"
#include "ui/dayyear/DayYearWindow.h"

using namespace tarvek;
using namespace tarvek::test;

namespace {

const QString kSamples = QStringLiteral(TARVEK_SOURCE_DIR "/tests/air/samples");

// Lindenberg, where the sample soundings were launched, on their day; the
// eye on the station's ground (the soundings begin at 112 m).
InputFields Lindenberg(const char* height = "120.00") {
  InputFields f;
  f.year = 2024;
  f.month = 1;
  f.day = 21;
  f.hour = 12;
  f.zoneHoursEast = 1;
  f.daylightSaving = false;
  f.latitudeDegrees = 52;
  f.latitudeMinutes = 12;
  f.latitudeSeconds = 36;
  f.longitudeDegrees = 14;
  f.longitudeMinutes = 7;
  f.longitudeSeconds = 12;
  f.heightText = height;
  return f;
}

// The table's cell of a row named in its header.
QString Row(QTableWidget* table, const QString& name, int column) {
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->verticalHeaderItem(r)->text() == name) return table->item(r, column)->text();
  }
  return QStringLiteral("<no row %1>").arg(name);
}

}  // namespace

class AirPageTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CWorkingFolder> m_folder;
  QStringList m_said;

  std::unique_ptr<CDayYearWindow> Window(const InputFields& f) {
    auto window = std::make_unique<CDayYearWindow>();
    window->SetWarning([](const QString&) {});
    window->Follow(f);
    window->AirPage()->OnStatus([this](const QString& text, bool) { m_said << text; });
    return window;
  }

 private slots:
  void init() {
    m_folder = std::make_unique<CWorkingFolder>();
    m_said.clear();
  }
  void cleanup() { m_folder.reset(); }

  // Each form of the same sounding gives the events sky/ gives for it, and
  // the tab draws its profile, both refractions and the discs.
  void aSoundingGivesTheDayThroughIt_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("Wyoming") << QStringLiteral("lindenberg.txt");
    QTest::newRow("IGRA 2") << QStringLiteral("lindenberg-igra.txt");
    QTest::newRow("CSV") << QStringLiteral("lindenberg.csv");
  }
  void aSoundingGivesTheDayThroughIt() {
    QFETCH(QString, file);
    auto window = Window(Lindenberg());
    CAirPage* air = window->AirPage();
    QVERIFY2(air->LoadSounding(kSamples + QLatin1Char('/') + file), qPrintable(m_said.join(QLatin1Char('\n'))));
    QVERIFY(air->Source().has_value() && air->Day().has_value());
    QVERIFY2(m_said.last().startsWith(QStringLiteral("Measured air: ") + file), qPrintable(m_said.last()));
    // The same as sky/ computes for the window's observation and clock.
    const CalculationInputs& in = *window->Inputs();
    const AirSource source = SoundingSource(QFile::encodeName(kSamples + QLatin1Char('/') + file).toStdString(),
                                            file.toStdString(), in.moment.universal);
    const AirDay day = ComputeAirDay(in.observation, source.air, in.clock, 2024, 1, 21);
    QCOMPARE(air->Day()->measured.refracted.sunrise->universal, day.measured.refracted.sunrise->universal);
    QCOMPARE(Row(air->Events(), QStringLiteral("Sunrise"), 1),
             QString::fromStdString(MomentText(*day.measured.refracted.sunrise, true)));
    QCOMPARE(Row(air->Events(), QStringLiteral("Sunrise"), 0),
             QString::fromStdString(MomentText(*day.model.refracted.sunrise, true)));
    QVERIFY(Row(air->Events(), QStringLiteral("Sunrise"), 2).endsWith(QStringLiteral(" min")));
    // Drawn: the temperature and refraction of both airs, the discs.
    QCOMPARE(air->ProfileView()->chart()->series().size(), 3);
    for (QAbstractSeries* s : air->RefractionView()->chart()->series()) {
      QVERIFY(static_cast<QLineSeries*>(s)->count() > 10);
    }
    QVERIFY(air->Strip()->Picture().has_value());
    QVERIFY(air->Strip()->Picture()->discs.size() > 5);
    QVERIFY(QString::fromStdString(air->Strip()->Picture()->head).startsWith(QStringLiteral("Sunrise at ")));
    // The strip around sunset when asked.
    QSignalSpy shown(air, &CAirPage::shown);
    air->AroundBox()->setCurrentIndex(1);
    QVERIFY(shown.wait(30000));
    QVERIFY(QString::fromStdString(air->Strip()->Picture()->head).startsWith(QStringLiteral("Sunset at ")));
  }

  // A file that is no sounding, and a sounding the eye stands below, are
  // said; the air shown stays.
  void refusalsAreSaidAndKeepTheAir() {
    QVERIFY(WriteText(m_folder->File("broken.csv"), "height,pressure,temperature\n0,1013,abc\n"));
    auto low = Window(Lindenberg("0.00"));
    QVERIFY(!low->AirPage()->LoadSounding(kSamples + QStringLiteral("/lindenberg.txt")));
    QVERIFY2(m_said.last().startsWith(QStringLiteral("This air cannot be used: ")) &&
                 m_said.last().contains(QStringLiteral("112 m")),
             qPrintable(m_said.last()));
    QVERIFY(!low->AirPage()->Source());
    auto window = Window(Lindenberg());
    QVERIFY(window->AirPage()->LoadSounding(kSamples + QStringLiteral("/lindenberg.txt")));
    for (const QString& name : {QStringLiteral("broken.csv"), QStringLiteral("missing.txt")}) {
      QVERIFY(!window->AirPage()->LoadSounding(m_folder->File(name)));
      QVERIFY2(m_said.last().startsWith(QStringLiteral("The sounding could not be read: ")), qPrintable(m_said.last()));
      QVERIFY(window->AirPage()->Source().has_value());
      QVERIFY(window->AirPage()->Source()->description.rfind("lindenberg.txt", 0) == 0);
    }
    window->AirPage()->Clear();
    QVERIFY(!window->AirPage()->Source() && !window->AirPage()->Day());
    QVERIFY(!window->AirPage()->Strip()->Picture());
  }

  // A sounding dropped on the tab is opened as one opened from its button.
  void aDroppedSoundingIsOpened() {
    auto window = Window(Lindenberg());
    CAirPage* air = window->AirPage();
    window->Tabs()->setCurrentIndex(3);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(kSamples + QStringLiteral("/lindenberg.csv"))});
    QSignalSpy shown(air, &CAirPage::shown);
    // As a drag brings it: it enters the tab, then is let go there.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(air, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(air, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(shown.wait(30000));
    QVERIFY(air->Source().has_value());
    QVERIFY(air->Source()->description.rfind("lindenberg.csv", 0) == 0);
  }

  // A sailor's air from the sea's temperature; an eye above the layer is
  // refused with why.
  void twoTemperaturesOverTheSea() {
    auto window = Window(Lindenberg("30.00"));
    CAirPage* air = window->AirPage();
    QSignalSpy shown(air, &CAirPage::shown);
    QVERIFY(air->UseTwoTemperatures(8.0));
    QVERIFY(shown.wait(30000));
    QVERIFY(air->Source()->description.rfind("the two-temperature layer", 0) == 0);
    QVERIFY(air->Day().has_value());
    auto high = Window(Lindenberg("120.00"));
    QVERIFY(!high->AirPage()->UseTwoTemperatures(8.0));
    QVERIFY2(m_said.last().contains(QStringLiteral("two-temperature")), qPrintable(m_said.last()));
  }

  // The strip saved at the size asked for, and the size offered, its texts
  // whole inside it; the SVG as shown.
  void theStripIsSavedWhole() {
    auto window = Window(Lindenberg());
    CAirPage* air = window->AirPage();
    QVERIFY(air->LoadSounding(kSamples + QStringLiteral("/lindenberg.txt")));
    for (const QSize asked : {QSize(), QSize(3000, 1600), QSize(500, 300)}) {
      const QString path = m_folder->File(QStringLiteral("discs.png"));
      QVERIFY2(air->ExportPng(path, asked), qPrintable(m_said.last()));
      const QSize size = asked.isValid() ? asked : air->DefaultPictureSize();
      QCOMPARE(QImage(path).size(), size);
      const PictureFrame frame = air->Frame(size);
      const QRectF picture(QPointF(0, 0), frame.chart);
      const std::vector<QRectF> texts = air->Strip()->TextBoxes(frame.chart);
      QVERIFY(texts.size() > 10);
      for (const QRectF& box : texts) {
        QVERIFY2(picture.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box),
                 qPrintable(QStringLiteral("%1x%2: a text at %3,%4 %5x%6")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
      }
    }
    QVERIFY(air->ExportSvg(m_folder->File(QStringLiteral("discs.svg"))));
    QVERIFY(ReadText(m_folder->File(QStringLiteral("discs.svg"))).contains("Sunrise at "));
    QVERIFY(!air->ExportSvg(m_folder->File(QStringLiteral("no-such-folder/discs.svg"))));
    QVERIFY(m_said.last().startsWith(QStringLiteral("The sun's discs could not be saved as ")));
  }
};

QTEST_MAIN(AirPageTest)
#include "AirPageTest.moc"
