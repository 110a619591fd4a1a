/*
 * Lets the user find a place by part of its name or by coordinates and keeps the chosen one in
 * m_pick. Every change of the search text runs Search, which rebuilds the list and stores under
 * kPickRole what Choose needs later: a place's index, or -1 together with a latitude and
 * longitude. Choose reads the current row, fills m_pick and accepts the dialog. The focus can stay
 * in the search field throughout, because eventFilter passes the arrow and page keys on to the
 * list.
 */
#include "ui/places/PlaceWindow.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "places/Coordinates.h"
#include "places/PlaceIndex.h"
#include "ui/WindowRoom.h"
#include "zones/Offsets.h"
#include "zones/ZoneFacts.h"

namespace tarvek {

namespace {

enum Column { kPlaceColumn, kZoneColumn, kWhereColumn };
constexpr int kPickRole = Qt::UserRole;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// "60.17° N, 24.94° E": enough to tell places of one name apart.
QString RoughWhere(double latitude, double longitude) {
  // The sign becomes a letter, so -33.87 and 151.21 read "33.87° S, 151.21° E". Zero counts as N
  // and E.
  return QStringLiteral("%1\u00B0 %2, %3\u00B0 %4")
      .arg(std::fabs(latitude), 0, 'f', 2)
      .arg(latitude < 0 ? QLatin1Char('S') : QLatin1Char('N'))
      .arg(std::fabs(longitude), 0, 'f', 2)
      .arg(longitude < 0 ? QLatin1Char('W') : QLatin1Char('E'));
}

// "Europe/Helsinki (GMT+2, keeps summer time)": the zone's standard time,
// and whether it goes on summer time for part of the year (not whether it is
// in force now).
QString ZoneText(const std::string& zone, int year) {
  const std::optional<ZoneFacts> facts = FactsOfZone(zone, year);
  // A zone without facts for this year is still shown, by its bare name.
  if (!facts) return Q(zone);
  // The offset is kept in minutes and multiplied by 60 for OffsetText, so 120 is passed as 7200.
  QString text = Q(zone) + QStringLiteral(" (GMT") + Q(OffsetText(facts->standardMinutes * 60));
  if (facts->summerTime) text += QStringLiteral(", keeps summer time");
  return text + QLatin1Char(')');
}

}  // namespace

CPlaceWindow::CPlaceWindow(int year, QWidget* parent) : QDialog(parent), m_nYear(year) {
  // The places are read once, on first use: start while the user types.
  QThreadPool::globalInstance()->start([] { places::PlaceIndex::Default(); });
  setWindowTitle(QStringLiteral("Place"));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QStringLiteral("&City, or coordinates as a map gives them:"), this);
  m_pSearch = new QLineEdit(this);
  m_pSearch->setObjectName(QStringLiteral("placeSearch"));
  m_pSearch->setPlaceholderText(QStringLiteral("hels, s\u00E3o paulo, perth, au, 60.1699, 24.9384"));
  m_pSearch->setClearButtonEnabled(true);
  // The clear button inside the field is a control of its own to a screen
  // reader.
  for (QToolButton* clear : m_pSearch->findChildren<QToolButton*>()) {
    clear->setAccessibleName(QStringLiteral("Clear"));
    clear->setAccessibleDescription(QStringLiteral("Empties the search field"));
  }
  prompt->setBuddy(m_pSearch);
  m_pList = new QTreeWidget(this);
  m_pList->setObjectName(QStringLiteral("placeList"));
  m_pList->setAccessibleName(QStringLiteral("Places found"));
  m_pList->setAccessibleDescription(
      QStringLiteral("The places whose names match, best first: the place, its time zone and where it lies. Enter "
                     "fills the main dialog's fields with the chosen one"));
  m_pList->setColumnCount(3);
  m_pList->setHeaderLabels({QStringLiteral("Place"), QStringLiteral("Time zone"), QStringLiteral("Where")});
  m_pList->setRootIsDecorated(false);
  m_pList->setUniformRowHeights(true);
  m_pList->setAllColumnsShowFocus(true);
  m_pList->header()->setStretchLastSection(false);
  m_pList->header()->setSectionResizeMode(kPlaceColumn, QHeaderView::Stretch);
  m_pList->header()->setSectionResizeMode(kZoneColumn, QHeaderView::ResizeToContents);
  m_pList->header()->setSectionResizeMode(kWhereColumn, QHeaderView::ResizeToContents);
  m_pStatus = new QLabel(this);
  m_pStatus->setObjectName(QStringLiteral("placeStatus"));
  m_pStatus->setWordWrap(true);
  m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_pButtons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Fill the fields"));
  layout->addWidget(prompt);
  layout->addWidget(m_pSearch);
  layout->addWidget(m_pList, 1);
  layout->addWidget(m_pStatus);
  layout->addWidget(m_pButtons);
  ResizeWithinRoom(this, QSize(860, 420));

  m_pSearch->installEventFilter(this);
  connect(m_pSearch, &QLineEdit::textChanged, this, &CPlaceWindow::Search);
  connect(m_pSearch, &QLineEdit::returnPressed, this, &CPlaceWindow::Choose);
  connect(m_pList, &QTreeWidget::itemActivated, this, [this] { Choose(); });
  // The button follows the list's current row, so a search that selects a row enables it without
  // further code.
  connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(current != nullptr);
  });
  connect(m_pButtons, &QDialogButtonBox::accepted, this, &CPlaceWindow::Choose);
  connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // textChanged is sent only on a change, so the empty search is run by hand to set the first hint
  // and disable the button.
  Search(QString());
  m_pSearch->setFocus(Qt::OtherFocusReason);
}

void CPlaceWindow::Search(const QString& text) {
  m_pList->clear();
  const std::string query = text.trimmed().toStdString();
  if (query.empty()) {
    m_pStatus->setText(QStringLiteral("Type a few letters of a city, or paste its coordinates."));
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    return;
  }
  // Coordinates are tested before names. Text that looks like coordinates but cannot be parsed
  // shows the parser's message and is not looked up as a name.
  if (places::LooksLikeCoordinates(query)) {
    const places::CoordinateParse parsed = places::ParseCoordinates(query);
    if (!parsed.ok) {
      m_pStatus->setText(Q(parsed.message));
      m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
      return;
    }
    auto* item = new QTreeWidgetItem(m_pList);
    item->setText(kPlaceColumn,
                  QStringLiteral("Coordinates ") + Q(places::CoordinatesText(parsed.latitude, parsed.longitude)));
    item->setText(kZoneColumn, QStringLiteral("unchanged"));
    item->setText(kWhereColumn, RoughWhere(parsed.latitude, parsed.longitude));
    // The -1 marks a row that is no place in the index. The other two columns hold the full
    // values, as the text shown is rounded to two decimals and would lose precision if read back.
    item->setData(kPlaceColumn, kPickRole, -1);
    item->setData(kZoneColumn, kPickRole, parsed.latitude);
    item->setData(kWhereColumn, kPickRole, parsed.longitude);
    m_pList->setCurrentItem(item);
    m_pStatus->setText(QStringLiteral("Enter fills latitude and longitude; GMT+ and summer time stay as they are."));
    return;
  }
  const places::PlaceIndex& index = places::PlaceIndex::Default();
  if (index.Size() == 0) {
    m_pStatus->setText(Q(places::PlaceIndex::LoadError()));
    return;
  }
  std::vector<places::Match> found = index.Search(query, kListed);
  // Nothing has the name: the names a slip of typing away, to pick from.
  const bool suggested = found.empty();
  // At most five suggestions are asked for, and only when the ordinary search found nothing.
  if (suggested) found = index.Suggest(query, 5);
  for (const places::Match& match : found) {
    const places::Place& p = match.place;
    auto* item = new QTreeWidgetItem(m_pList);
    item->setText(kPlaceColumn, Q(p.Title()));
    item->setText(kZoneColumn, ZoneText(p.zone, m_nYear));
    item->setText(kWhereColumn, RoughWhere(p.latitude, p.longitude));
    // Only the index is stored; Choose fetches the place from the same PlaceIndex again.
    item->setData(kPlaceColumn, kPickRole, static_cast<qulonglong>(match.index));
  }
  if (found.empty()) {
    m_pStatus->setText(QStringLiteral("No place matches \u201C%1\u201D.").arg(text.trimmed()));
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    return;
  }
  // The first row is selected at once, so Enter takes the best match without a key press in the
  // list. The return above guarantees that there is a first row.
  m_pList->setCurrentItem(m_pList->topLevelItem(0));
  if (suggested) {
    m_pStatus->setText(Q(places::DidYouMeanText(query, found)) +
                       QStringLiteral(" Up and Down choose; Enter fills latitude, longitude, GMT+ and summer time."));
    return;
  }
  // No place has the name typed: say so before the list's own words.
  const bool named = found[0].kind == places::MatchKind::Exact;
  // A list of exactly kListed rows is taken as one cut off at that limit, hence the advice to type
  // more.
  QString listed = found.size() == kListed
                       ? QStringLiteral("The best %1 matches; type more to narrow them. ").arg(found.size())
                   : found.size() == 1 ? QStringLiteral("1 matching place. ")
                                       : QStringLiteral("%1 matching places. ").arg(found.size());
  // The first letter is lowered because the text now follows another: "The best" becomes "the
  // best", while a text that starts with a digit stays the same. listed is never empty here, so
  // front() is valid.
  if (!named) listed = Q(places::NoPlaceNamedText(query)) + QLatin1Char(' ') + listed.front().toLower() + listed.mid(1);
  m_pStatus->setText(listed +
                     QStringLiteral("Up and Down choose; Enter fills latitude, longitude, GMT+ and summer time."));
}

void CPlaceWindow::Choose() {
  const QTreeWidgetItem* item = m_pList->currentItem();
  // With no row selected, Enter does nothing and the dialog stays open.
  if (item == nullptr) return;
  PlacePick pick;
  const QVariant which = item->data(kPlaceColumn, kPickRole);
  // Reads the mark set by Search. For coordinates only latitude and longitude are filled, and the
  // other fields keep the defaults of PlacePick.
  if (which.toLongLong() < 0) {
    pick.latitude = item->data(kZoneColumn, kPickRole).toDouble();
    pick.longitude = item->data(kWhereColumn, kPickRole).toDouble();
  } else {
    const places::Place p = places::PlaceIndex::Default().At(which.toULongLong());
    pick.isPlace = true;
    pick.title = p.Title();
    pick.name = p.name;
    pick.zone = p.zone;
    pick.latitude = p.latitude;
    pick.longitude = p.longitude;
    pick.groundHeightM = p.groundHeightM;
  }
  // Set before accept(), since whoever is told of the acceptance may read the pick right away.
  m_pick = pick;
  accept();
}

bool CPlaceWindow::eventFilter(QObject* watched, QEvent* event) {
  // The list follows Up, Down, Page Up and Page Down typed in the search field.
  if (watched == m_pSearch && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: {
        // The list gets a copy with the same key and modifiers and moves its current row, although
        // the focus stays in the field. Returning true keeps the field from handling the key as
        // well.
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(m_pList, &copy);
        return true;
      }
      // All other keys go on to the field as usual, so typing is not disturbed.
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarvek
