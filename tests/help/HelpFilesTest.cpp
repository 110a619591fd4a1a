// The compiled help files that the build puts beside the programs: chmlib opens
// them, they hold the pages of the user's guide with its figure, every link and
// every entry of the contents leads to a stored file, and the table of cities
// covers every continent with rows that the dialog's fields and checks accept.
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <chm_lib.h>

#include <cmath>

#include "ui/helpviewer/ChmArchive.h"

using tarvek::ChmArchive;
using tarvek::ContentsEntry;

namespace {

// The folder and the slash are joined as adjacent literals when compiling, so TARVEK_HELP_DIR must
// be defined as a quoted string, without a slash at its end.
QString HelpFile(const char* name) { return QStringLiteral(TARVEK_HELP_DIR "/") + QLatin1String(name); }

// Ends the whole run through qFatal when a file cannot be read, since QVERIFY returns from its
// function without a value and so does not compile in one that returns an archive. Callers may use
// the result without a check.
ChmArchive LoadOrFail(const char* name) {
  auto archive = ChmArchive::Load(HelpFile(name));
  if (!archive) qFatal("cannot read %s", qPrintable(HelpFile(name)));
  return *archive;
}

// A page that is not stored comes back as an empty string, not as an error. The callers notice it
// by a test for emptiness, by a text that is not found, or by a count of rows that stays at zero.
QString Page(const ChmArchive& archive, const QString& path) {
  return QString::fromUtf8(archive.File(path).value_or(QByteArray()));
}

// Walks the tree depth first, a parent before its children. An entry without a target, such as a
// plain heading, adds nothing itself, but its children are still visited. Repeated targets are
// kept, so the size of the list counts entries and not distinct pages.
void CollectLocals(const QList<ContentsEntry>& entries, QStringList& out) {
  for (const ContentsEntry& entry : entries) {
    if (!entry.local.isEmpty()) out << entry.local;
    CollectLocals(entry.children, out);
  }
}

}  // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data. The column names and types declared there must match the QFETCH lines, or the test stops
// when it runs.
class HelpFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // chmlib itself opens each file and finds its default page and contents.
  void chmlibOpensTheFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("contents");
    // Paths given to chmlib begin with a slash; those given to ChmArchive in the other tests do
    // not.
    QTest::newRow("user's guide") << "TarvekHelp.chm"
                                  << "/index.htm"
                                  << "/TarvekHelp.hhc";
    QTest::newRow("table of cities") << "LatLonGMT.chm"
                                     << "/index.htm"
                                     << "/LatLonGMT.hhc";
  }
  // Goes through chmlib directly instead of ChmArchive, so that the files are also judged by a
  // reader other than the program's own.
  void chmlibOpensTheFile() {
    QFETCH(QString, file);
    QFETCH(QString, page);
    QFETCH(QString, contents);
    const QByteArray path = QFile::encodeName(QStringLiteral(TARVEK_HELP_DIR "/") + file);
    chmFile* handle = chm_open(path.constData());
    QVERIFY2(handle != nullptr, path.constData());
    for (const QString& object : {page, contents}) {
      chmUnitInfo unit{};
      const QByteArray name = object.toUtf8();
      // Resolving fills unit with the object's place and length, which the retrieval below needs;
      // the order cannot be changed.
      QCOMPARE(chm_resolve_object(handle, name.constData(), &unit), CHM_RESOLVE_SUCCESS);
      // A length above 100 bytes rules out an empty or stub object, which would resolve just as
      // well.
      QVERIFY(unit.length > 100);
      QByteArray bytes(static_cast<qsizetype>(unit.length), '\0');
      // chmlib returns the number of bytes it unpacked, so a result short of the full length shows
      // damaged or truncated data. The casts give QCOMPARE the same type on both sides.
      QCOMPARE(chm_retrieve_object(handle, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                   static_cast<LONGINT64>(unit.length)),
               static_cast<LONGINT64>(unit.length));
      QVERIFY(bytes.contains("<"));
    }
    chm_close(handle);
  }

  // The title and the default topic stored in each file.
  void titleAndDefaultTopic_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("topic");
    QTest::newRow("user's guide") << "TarvekHelp.chm"
                                  << "Tarvek user's guide"
                                  << "index.htm";
    QTest::newRow("table of cities") << "LatLonGMT.chm"
                                     << "Location and GMT+ of some major cities"
                                     << "index.htm";
  }
  void titleAndDefaultTopic() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, topic);
    // The temporary behind qPrintable lives until the end of this statement, long enough for the
    // call.
    const ChmArchive archive = LoadOrFail(qPrintable(file));
    QCOMPARE(archive.Title(), title);
    QCOMPARE(archive.DefaultTopic(), topic);
  }

  // Every chapter of the user's guide is stored with its heading and is
  // reachable from the table of contents.
  void guideHasItsChapters_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::newRow("welcome") << "index.htm"
                             << "Tarvek user's guide";
    QTest::newRow("first calculation") << "start.htm"
                                       << "Your first calculation";
    QTest::newRow("input fields") << "inputs.htm"
                                  << "The input fields";
    QTest::newRow("time zone") << "timezone.htm"
                               << "Time zone and daylight saving";
    QTest::newRow("places") << "places.htm"
                            << "Places and time zones";
    QTest::newRow("day and year") << "dayyear.htm"
                                  << "The Day and year window";
    QTest::newRow("skyline") << "skyline.htm"
                             << "The skyline and the Sky tab";
    QTest::newRow("measured air") << "air.htm"
                                  << "Measured air and the apparent sun";
    QTest::newRow("report") << "report.htm"
                            << "Reading the report";
    QTest::newRow("refraction") << "refraction.htm"
                                << "The model atmosphere and the ray trace";
    QTest::newRow("horizon") << "horizon.htm"
                             << "The observation horizon";
    QTest::newRow("polar") << "polar.htm"
                           << "Polar days, polar nights and white nights";
    QTest::newRow("messages") << "messages.htm"
                              << "Checks and messages";
    QTest::newRow("settings file") << "settings.htm"
                                   << "The settings file Tarvek.ini";
    QTest::newRow("accuracy") << "accuracy.htm"
                              << "Accuracy and limits";
    QTest::newRow("command line") << "cli.htm"
                                  << "The command-line companion";
  }
  void guideHasItsChapters() {
    QFETCH(QString, page);
    QFETCH(QString, heading);
    // Static, so the guide is read once and shared by all the rows of this test.
    static const ChmArchive archive = LoadOrFail("TarvekHelp.chm");
    const QString html = Page(archive, page);
    QVERIFY2(!html.isEmpty(), qPrintable(page));
    // The heading must stand in the page exactly so: an h1 tag with an attribute, or a heading
    // reworded in the guide alone, fails here.
    QVERIFY2(html.contains(QStringLiteral("<h1>") + heading + QStringLiteral("</h1>")), qPrintable(page));
    QStringList locals;
    CollectLocals(archive.Contents(), locals);
    // The comparison is with the whole target, so a contents entry that leads only to an anchor
    // inside the page does not count.
    QVERIFY2(locals.contains(page), qPrintable(page + " is not in the contents"));
  }

  // The figure of the ray trace is a real picture, shown by the refraction page.
  void guideFigureIsStoredAndShown() {
    const ChmArchive archive = LoadOrFail("TarvekHelp.chm");
    const auto png = archive.File(QStringLiteral("raytrace.png"));
    QVERIFY(png.has_value());
    const QImage image = QImage::fromData(*png, "PNG");
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 400 && image.height() >= 250);
    QVERIFY(Page(archive, QStringLiteral("refraction.htm")).contains(QStringLiteral("src=\"raytrace.png\"")));
  }

  // No link, picture or contents entry of either file points to a missing file.
  void everyReferenceLeadsToAStoredFile_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("user's guide") << "TarvekHelp.chm";
    QTest::newRow("table of cities") << "LatLonGMT.chm";
  }
  void everyReferenceLeadsToAStoredFile() {
    QFETCH(QString, file);
    const ChmArchive archive = LoadOrFail(qPrintable(file));
    // Captures the value between double quotes. References written with single quotes or without
    // quotes are not seen, so the pages have to keep to double ones.
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]+)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    int checked = 0;
    for (const QString& path : archive.Paths()) {
      // Only pages are scanned for references; the contents tree is checked separately at the end.
      if (!path.endsWith(QLatin1String(".htm"))) continue;
      const QString html = Page(archive, path);
      for (auto it = reference.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        // A colon marks a target with a scheme, such as a web or mail address, which is not stored
        // in the file. A target that starts with # stays on its own page.
        if (target.contains(QLatin1Char(':')) || target.startsWith(QLatin1Char('#'))) continue;
        // The target is passed with its anchor still attached, so this relies on File finding a
        // page from a path such as page.htm#part.
        QVERIFY2(archive.File(target).has_value(), qPrintable(path + " -> " + target));
        const qsizetype hash = target.indexOf(QLatin1Char('#'));
        // For page.htm#part the page before the # must hold name="part". An anchor given by an id
        // attribute alone would not satisfy this.
        if (hash > 0) {
          const QString anchor = target.mid(hash + 1);
          QVERIFY2(Page(archive, target.left(hash)).contains(QStringLiteral("name=\"%1\"").arg(anchor)),
                   qPrintable(path + " -> " + target));
        }
        ++checked;
      }
    }
    // Without a least count the test would pass on a file where the pattern matched nothing; the
    // same holds for the contents below.
    QVERIFY(checked >= 6);
    QStringList locals;
    CollectLocals(archive.Contents(), locals);
    QVERIFY(locals.size() >= 6);
    for (const QString& local : locals) QVERIFY2(archive.File(local).has_value(), qPrintable(local));
  }

  // The table of cities: at least 150 rows over the six continents, each row
  // written in the fields' convention (south and west negative, the minutes
  // carrying the degrees' sign), with a GMT+ value that the check of Calculate
  // accepts for that longitude.
  void cityTableRowsAreUsable() {
    const ChmArchive archive = LoadOrFail("LatLonGMT.chm");
    // The dot does not match a line break here, so a city's row must stand on one line of the
    // page, with exactly this class attribute. Header rows lack the class and are passed over.
    static const QRegularExpression row(QStringLiteral("<tr class=\"city\">(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    // The least number of rows for each page. They add up to 118, so the total of 150 checked at
    // the end asks for more than these minimums together.
    const QList<std::pair<QString, int>> continents = {
        {QStringLiteral("africa.htm"), 20},        {QStringLiteral("asia.htm"), 30},
        {QStringLiteral("europe.htm"), 25},        {QStringLiteral("north-america.htm"), 20},
        {QStringLiteral("south-america.htm"), 15}, {QStringLiteral("oceania.htm"), 8}};
    int total = 0;
    QSet<QString> halfHourZones;
    for (const auto& [page, least] : continents) {
      const QString html = Page(archive, page);
      int rows = 0;
      for (auto it = row.globalMatch(html); it.hasNext(); ++rows) {
        const QString text = it.next().captured(1);
        QStringList cells;
        for (auto c = cell.globalMatch(text); c.hasNext();) cells << c.next().captured(1);
        // By their use below the cells are: the city's label, latitude as text, latitude for the
        // fields, longitude as text, longitude for the fields, the zone as text, the GMT+ value,
        // and a yes or no.
        QCOMPARE(cells.size(), 8);
        // Reads the whole numbers of a cell in order, so -33, -52 and -8 in one cell give three
        // values. A minus counts only as the plain hyphen character, not as an HTML entity.
        const auto parts = [&](int column) {
          QList<int> values;
          for (auto n = number.globalMatch(cells[column]); n.hasNext();) values << n.next().captured().toInt();
          return values;
        };
        const QList<int> lat = parts(2), lon = parts(4);
        QCOMPARE(lat.size(), 3);
        QCOMPARE(lon.size(), 3);
        const QString where = page + ": " + cells[0];
        QVERIFY2(std::abs(lat[0]) <= 90 && std::abs(lat[1]) <= 59, qPrintable(where));
        QVERIFY2(std::abs(lon[0]) <= 180 && std::abs(lon[1]) <= 59, qPrintable(where));
        // South and west: every part that is not zero is negative.
        const bool south = cells[1].endsWith(QLatin1Char('S'));
        const bool west = cells[3].endsWith(QLatin1Char('W'));
        QVERIFY2(south || cells[1].endsWith(QLatin1Char('N')), qPrintable(where));
        QVERIFY2(west || cells[3].endsWith(QLatin1Char('E')), qPrintable(where));
        // Multiplying by -1 turns a southern value positive, and zero passes on either side. For 0
        // degrees 13 minutes south, the 0 cannot carry a sign, so the -13 has to.
        QVERIFY2(lat[0] * (south ? -1 : 1) >= 0 && lat[1] * (south ? -1 : 1) >= 0, qPrintable(where));
        QVERIFY2(lon[0] * (west ? -1 : 1) >= 0 && lon[1] * (west ? -1 : 1) >= 0, qPrintable(where));
        const QList<int> gmt = parts(6);
        QVERIFY2(!gmt.isEmpty() && gmt[0] >= -12 && gmt[0] <= 12, qPrintable(where));
        // A second number in the GMT+ cell is taken as the sign that the zone is not a whole hour;
        // its text is kept for the check after the loop.
        if (gmt.size() > 1) halfHourZones << cells[5];
        // The check of Calculate: GMT+ at most 4 hours from the longitude's hours.
        const double lonDegrees = lon[0] + lon[1] / 60.0;
        const int hint = static_cast<int>(std::trunc(lonDegrees / 15.0));
        QVERIFY2(std::abs(gmt[0] - hint) <= 4, qPrintable(where));
        QVERIFY2(cells[7].startsWith(QLatin1String("yes")) || cells[7].startsWith(QLatin1String("no")),
                 qPrintable(where));
      }
      QVERIFY2(rows >= least, qPrintable(QStringLiteral("%1: %2 rows").arg(page).arg(rows)));
      total += rows;
    }
    QVERIFY2(total >= 150, qPrintable(QString::number(total)));
    // Zones of half and three-quarter hours are shown with the whole hour to enter.
    for (const char* zone : {"+5:30", "+5:45", "+9:30", "&minus;3:30", "+3:30", "+4:30", "+6:30"}) {
      // The zones are compared with the cell's raw HTML, which is why the negative one is spelt
      // with its entity.
      QVERIFY2(halfHourZones.contains(QLatin1String(zone)), zone);
    }
  }

  // The sitemap reader builds the tree of a typical contents file.
  void sitemapParsesNestedEntries() {
    // The sample mixes what such files contain: an entity in a name, list items left unclosed,
    // tags in either case, and attributes with double, single or no quotes.
    const QString hhc = QStringLiteral(
        "<HTML><BODY><UL>"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"One &amp; two\">"
        "<param name=\"Local\" value=\"one.htm\"></OBJECT>"
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Inner\">"
        "<param name=\"Local\" value=\"one.htm#inner\"></OBJECT></UL>"
        "<li><object type='text/sitemap'><param name=Name value=Three></object>"
        "</UL></BODY></HTML>");
    const QList<ContentsEntry> entries = ChmArchive::ParseSitemap(hhc);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].name, QStringLiteral("One & two"));
    QCOMPARE(entries[0].local, QStringLiteral("one.htm"));
    // The inner list follows the first entry's object, so it becomes that entry's children; the
    // item after it belongs to the outer list again.
    QCOMPARE(entries[0].children.size(), 1);
    QCOMPARE(entries[0].children[0].local, QStringLiteral("one.htm#inner"));
    QCOMPARE(entries[1].name, QStringLiteral("Three"));
    QVERIFY(entries[1].local.isEmpty());
  }
};

// Runs with a QCoreApplication, so no display is needed; decoding a QImage works without one.
QTEST_GUILESS_MAIN(HelpFilesTest)
#include "HelpFilesTest.moc"
