// The control layer under the dialog: the up-down control with its edit, the
// reading of edits, dialog units and the templates.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ui/dialog/AboutDlg.h"
#include "ui/dialog/Controls.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/DialogUnits.h"

using namespace tarvek;

// Exercises the dialog's building blocks one at a time, without opening the main dialog. Qt Test
// runs the private slots, and a slot with a _data twin runs once per row, so the column names and
// types added there must match what the body fetches. Each body builds its own widgets, so no
// state passes from one test to the next. Expected geometry is computed with the mapping functions
// rather than written in pixels, which lets it hold for whatever font is installed; those
// functions are in turn checked against font metrics and against units set by hand.
class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void upDownWritesPlainIntegers();
  void upDownSteps_data();
  void upDownSteps();
  void upDownFollowsValidText_data();
  void upDownFollowsValidText();
  void upDownSetPosKeepsToRange();
  void upDownSitsInsideItsEdit();
  void readFieldsReadNineCharacters_data();
  void readFieldsReadNineCharacters();
  void dialogUnitsFollowTheFont_data();
  void dialogUnitsFollowTheFont();
  void dialogUnitsKeepToThePixelGrid_data();
  void dialogUnitsKeepToThePixelGrid();
  void templateBuildsControls();
  void aboutBox();
};

// The edit belongs to parent, while the up-down is on the stack although parent is its parent too.
// It must be declared after parent: it is then destroyed first and leaves the parent's child list,
// where otherwise parent would delete a stack object.
void ControlsTest::upDownWritesPlainIntegers() {
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  edit->setGeometry(0, 0, 60, 20);
  CUpDownCtrl upDown(&parent);
  upDown.SetBuddy(edit);
  upDown.SetRange(1900, 2100);
  upDown.SetPos(2003);
  // The exact text matters: a group separator, as in "2,003", would fail here.
  QCOMPARE(edit->text(), QStringLiteral("2003"));
  upDown.SetRange(-180, 180);
  upDown.SetPos(-170);
  QCOMPARE(edit->text(), QStringLiteral("-170"));
  QCOMPARE(upDown.GetPos(), std::int16_t(-170));
}

void ControlsTest::upDownSteps_data() {
  QTest::addColumn<int>("lower");
  QTest::addColumn<int>("upper");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("expected");
  QTest::newRow("Up steps up") << 1 << 12 << 6 << int(Qt::Key_Up) << 7;
  QTest::newRow("Down steps down") << -59 << 59 << 0 << int(Qt::Key_Down) << -1;
  QTest::newRow("Up past the top wraps to the bottom") << 1900 << 2100 << 2100 << int(Qt::Key_Up) << 1900;
  QTest::newRow("Down past the bottom wraps to the top") << 1 << 12 << 1 << int(Qt::Key_Down) << 12;
  // Zero is the upper end of this range, so a step up goes to the lower end although no positive
  // number is involved.
  QTest::newRow("twilight 0 up wraps to -18") << -18 << 0 << 0 << int(Qt::Key_Up) << -18;
}

// The key goes to the edit, not to the up-down, because the edit is what holds the keyboard; the
// step must reach the control from there.
void ControlsTest::upDownSteps() {
  QFETCH(int, lower);
  QFETCH(int, upper);
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, expected);
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  edit->setGeometry(0, 0, 60, 20);
  CUpDownCtrl upDown(&parent);
  upDown.SetBuddy(edit);
  upDown.SetRange(lower, upper);
  upDown.SetPos(start);
  QTest::keyClick(edit, Qt::Key(key));
  QCOMPARE(int(upDown.GetPos()), expected);
  QCOMPARE(edit->text(), QString::number(expected));
  // The arrow buttons step the same way and back.
  QToolButton* arrow = upDown.findChildren<QToolButton*>().value(key == Qt::Key_Up ? 1 : 0);
  // Index 1 is clicked after Up and index 0 after Down, so the test relies on the up arrow being
  // the first child button and the down arrow the second. The click must undo the key, also across
  // a wrap: 2100 goes up to 1900, and the down arrow brings back 2100. A missing button gives null
  // here.
  QVERIFY(arrow != nullptr);
  arrow->click();
  QCOMPARE(int(upDown.GetPos()), start);
}

void ControlsTest::upDownFollowsValidText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("expected");
  QTest::newRow("a position in range is taken") << "2050" << 2050;
  QTest::newRow("spaces around are allowed") << " 1999 " << 1999;
  QTest::newRow("out of range keeps the last valid") << "1850" << 2003;
  QTest::newRow("empty keeps the last valid") << "" << 2003;
  QTest::newRow("letters keep the last valid") << "20x3" << 2003;
  QTest::newRow("a fraction keeps the last valid") << "2004.5" << 2003;
}

// Position and text may disagree: after "1850" the edit still shows 1850 while the position stays
// 2003, the value set before the text changed. setText emits textChanged but not textEdited, so
// text set by the program has to count as well as typing.
void ControlsTest::upDownFollowsValidText() {
  QFETCH(QString, text);
  QFETCH(int, expected);
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  edit->setGeometry(0, 0, 60, 20);
  CUpDownCtrl upDown(&parent);
  upDown.SetBuddy(edit);
  upDown.SetRange(1900, 2100);
  upDown.SetPos(2003);
  edit->setText(text);
  QCOMPARE(int(upDown.GetPos()), expected);
  QCOMPARE(edit->text(), text);  // reading never rewrites the edit
}

void ControlsTest::upDownSetPosKeepsToRange() {
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  CUpDownCtrl upDown(&parent);
  upDown.SetBuddy(edit);
  upDown.SetRange(1, 31);
  upDown.SetPos(45);
  QCOMPARE(edit->text(), QStringLiteral("31"));
  upDown.SetPos(0);
  QCOMPARE(edit->text(), QStringLiteral("1"));
  // A number far below the range is clamped to the lower end like 0 is; it must not wrap to 31 as
  // a key step would.
  upDown.SetPos(-2147483648L);
  QCOMPARE(int(upDown.GetPos()), 1);
}

void ControlsTest::upDownSitsInsideItsEdit() {
  QWidget parent;
  auto* edit = new QLineEdit(&parent);
  const QRect original(10, 20, 50, 20);
  edit->setGeometry(original);
  CUpDownCtrl upDown(&parent);
  upDown.SetBuddy(edit);
  // The up-down is a sibling of the edit, not its child, so both geometries below are in the same
  // coordinates.
  QCOMPARE(upDown.parentWidget(), &parent);
  QCOMPARE(upDown.geometry().right(), original.right());
  QCOMPARE(upDown.geometry().top(), original.top());
  QCOMPARE(upDown.geometry().height(), original.height());
  QCOMPARE(edit->geometry().left(), original.left());
  // QRect::right() is left + width - 1, hence the + 1. The edit gives up exactly the strip the
  // up-down takes: of the original 10 to 59, an up-down 12 wide would cover 48 to 59 and leave the
  // edit 10 to 47, with no gap or overlap.
  QCOMPARE(edit->geometry().right() + 1, upDown.geometry().left());
  QVERIFY(upDown.width() >= 10);
  QCOMPARE(upDown.focusPolicy(), Qt::NoFocus);
  for (QToolButton* arrow : upDown.findChildren<QToolButton*>()) QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
}

void ControlsTest::readFieldsReadNineCharacters_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("real");
  QTest::addColumn<int>("integer");
  QTest::newRow("plain") << "101.29" << 101.29 << 101;
  QTest::newRow("ten digits read as nine") << "1234567890" << 123456789.0 << 123456789;
  // The first nine characters are "35000.000". Reading the tenth would give 35000.0001, a
  // difference large enough for QCOMPARE's tolerance on doubles to notice.
  QTest::newRow("the tenth character is cut") << "35000.0001" << 35000.0 << 35000;
  QTest::newRow("empty") << "" << 0.0 << 0;
  QTest::newRow("digits then letters") << "12abc" << 12.0 << 12;
  QTest::newRow("leading spaces and sign") << "  -7.5" << -7.5 << -7;
  // The real reading takes the exponent, while the integer reading stops at the "e" and keeps 1.
  QTest::newRow("exponent") << "1e3" << 1000.0 << 1;
}

void ControlsTest::readFieldsReadNineCharacters() {
  QFETCH(QString, text);
  QFETCH(double, real);
  QFETCH(int, integer);
  QLineEdit edit;
  edit.setText(text);
  QCOMPARE(ReadRealField(&edit), real);
  QCOMPARE(ReadIntegerField(&edit), long(integer));
}

void ControlsTest::dialogUnitsFollowTheFont_data() {
  QTest::addColumn<int>("pixelSize");
  QTest::newRow("small") << 9;
  QTest::newRow("dialog") << 11;
  QTest::newRow("large") << 20;
}

void ControlsTest::dialogUnitsFollowTheFont() {
  QFETCH(int, pixelSize);
  QFont font = DialogFont();
  font.setPixelSize(pixelSize);
  const DialogBaseUnits units = BaseUnitsOf(font);
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding 26, half of 52, rounds the average letter width to the nearest pixel: 338 pixels over
  // 52 letters are 6.5, which becomes 7.
  QCOMPARE(units.cx, (letters + 26) / 52);
  QCOMPARE(units.cy, metrics.height());
  // x: a quarter of the average width; y: an eighth of the height.
  QCOMPARE(MapDialogX(units, 4), units.cx);
  QCOMPARE(MapDialogY(units, 8), units.cy);
  QCOMPARE(MapDialogX(units, 322), (322 * units.cx + 2) / 4);
  const QRect rect = MapDialogRect(units, 20, 14, 33, 12);
  QCOMPARE(rect.left(), MapDialogX(units, 20));
  QCOMPARE(rect.left() + rect.width(), MapDialogX(units, 53));  // meets the month field exactly
  // The height has to come from the two mapped edges, not from mapping 12 units alone. With cy 13
  // the edges lie at 22.75 and 42.25, to the nearest pixel 23 and 42, so 19 high; 12 units alone
  // are 19.5 and could round to 20, one pixel past the edge.
  QCOMPARE(rect.top() + rect.height(), MapDialogY(units, 26));
}

// The grid is the smallest count of logical pixels that makes whole device pixels: 4 at 1.25 give
// 5, and 2 at 1.5 give 3. A ratio of 1.1 would need 10, and the expected answer is then 1, no
// snapping.
void ControlsTest::dialogUnitsKeepToThePixelGrid_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<int>("grid");
  QTest::newRow("1") << qreal(1.0) << 1;
  QTest::newRow("1.25") << qreal(1.25) << 4;
  QTest::newRow("1.5") << qreal(1.5) << 2;
  QTest::newRow("1.75") << qreal(1.75) << 4;
  QTest::newRow("2") << qreal(2.0) << 1;
  QTest::newRow("2.5") << qreal(2.5) << 2;
  QTest::newRow("1.1 would need 10") << qreal(1.1) << 1;
}

void ControlsTest::dialogUnitsKeepToThePixelGrid() {
  QFETCH(qreal, ratio);
  QFETCH(int, grid);
  QCOMPARE(PixelGrid(ratio), grid);
  // Units filled in by hand keep this test independent of the installed font and the screen's
  // ratio.
  DialogBaseUnits units;
  units.cx = 7;
  units.cy = 13;
  units.grid = grid;
  for (int du = 0; du <= 322; ++du) {
    const int x = MapDialogX(units, du);
    const int y = MapDialogY(units, du);
    QCOMPARE(x % grid, 0);
    QCOMPARE(y % grid, 0);
    // Never more than half a grid away from the exact place.
    QVERIFY(std::abs(x * 4 - du * 7) <= 2 * grid + 2);
    // Both sides are in eighths of a pixel, which avoids fractions: half a grid is 4 * grid, and
    // the extra 4 allows half a pixel of rounding. With grid 4 and du 3 the exact place is 4.875;
    // y = 4 gives |32 - 39| = 7, within 20, while y = 8 would give 25 and fail.
    QVERIFY(std::abs(y * 8 - du * 13) <= 4 * grid + 4);
  }
  QCOMPARE(SnapUpToGrid(units, 1) % grid, 0);
  // Snapping goes upwards, so a small size cannot vanish to 0; a size already on the grid, such as
  // 16 with grid 4, stays as it is.
  QVERIFY(SnapUpToGrid(units, 1) >= 1);
  QCOMPARE(SnapUpToGrid(units, 4 * grid), 4 * grid);
}

void ControlsTest::templateBuildsControls() {
  QWidget client;
  // The font is set before the units are taken from it, so that the rectangles and the text inside
  // them are measured with the same font.
  client.setFont(DialogFont());
  const DialogBaseUnits units = BaseUnitsOf(client.font());
  const QMap<int, QWidget*> items = CreateDialogItems(MainDialogTemplate(), &client, units);
  // 21 edits, 5 buttons, the box, the list box.
  QCOMPARE(client.findChildren<QLineEdit*>().size(), 21);
  QCOMPARE(client.findChildren<QPushButton*>().size(), 5);
  QCOMPARE(client.findChildren<QGroupBox*>().size(), 2);
  QCOMPARE(items.value(IDC_YEAR)->geometry(), MapDialogRect(units, 20, 14, 33, 12));
  QCOMPARE(items.value(IDC_RESULTS)->geometry(), MapDialogRect(units, 13, 171, 255, 52));
  QCOMPARE(items.value(IDC_CALCULATE)->geometry(), MapDialogRect(units, 204, 127, 105, 22));
  auto* calculate = qobject_cast<QPushButton*>(items.value(IDC_CALCULATE));
  QVERIFY(calculate->isDefault());
  QCOMPARE(calculate->text(), QStringLiteral("Calculate"));
  auto* year = qobject_cast<QLineEdit*>(items.value(IDC_YEAR));
  QVERIFY(year->alignment() & Qt::AlignRight);
  // The date fields take digits only; the others take a sign too.
  QTest::keyClicks(year, QStringLiteral("-2a0x03"));
  // The keys arrive one by one, so each refused character is dropped by itself: without "-", "a"
  // and "x", 2003 remains. setText would not do for this, as it bypasses a line edit's validator.
  QCOMPARE(year->text(), QStringLiteral("2003"));
  auto* latitude = qobject_cast<QLineEdit*>(items.value(IDC_LATITUDE_DEGREES));
  QTest::keyClicks(latitude, QStringLiteral("-45"));
  QCOMPARE(latitude->text(), QStringLiteral("-45"));
  auto* list = qobject_cast<QListWidget*>(items.value(IDC_RESULTS));
  QVERIFY(!list->isSortingEnabled());
  QCOMPARE(list->focusPolicy(), Qt::ClickFocus);  // not a tab stop
  QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  auto* box = qobject_cast<QCheckBox*>(items.value(IDC_DAYLIGHT_SAVING));
  QCOMPARE(box->text(), QStringLiteral("Daylight savings time"));
  QCOMPARE(box->layoutDirection(), Qt::RightToLeft);  // text to the left of the box
  // Every label shows its whole text.
  for (QLabel* label : client.findChildren<QLabel*>()) {
    const QFontMetrics metrics = label->fontMetrics();
    // A wrapping label may spread its text over several lines, so the width of the text on one
    // line says nothing about it.
    if (!label->wordWrap()) {
      QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    }
  }
}

void ControlsTest::aboutBox() {
  CAboutDlg about;
  QCOMPARE(about.windowTitle(), QStringLiteral("About Tarvek"));
  const DialogBaseUnits units = BaseUnitsOf(about.font());
  QCOMPARE(about.size(), QSize(MapDialogX(units, 229), MapDialogY(units, 74)));
  QStringList texts;
  for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
  QVERIFY(texts.contains(QStringLiteral("Tarvek 1.2")));
  QVERIFY(texts.contains(QStringLiteral("the Tarvek authors")));
  // filter matches part of a text, while contains on the list above needs the whole label text.
  QVERIFY(texts.filter(QStringLiteral("Edition for Linux")).size() == 1);
  auto* ok = about.findChild<QPushButton*>(QStringLiteral("item1"));
  QVERIFY(ok != nullptr);
  QVERIFY(ok->isDefault());
  QCOMPARE(ok->geometry(), MapDialogRect(units, 172, 7, 50, 14));
  QCOMPARE(about.findChild<QGroupBox*>()->title(), QStringLiteral("Authors"));
  // Without show() the dialog would be invisible from the start, and the last check would prove
  // nothing about the click closing it.
  about.show();
  ok->click();
  QCOMPARE(about.result(), int(QDialog::Accepted));
  QVERIFY(!about.isVisible());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
