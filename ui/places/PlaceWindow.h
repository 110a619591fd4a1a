// The "Place" window: type a few letters of a city or paste coordinates, pick
// from the list with the keyboard or the mouse, and the main dialog fills its
// fields from the pick.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <string>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace tarvek {

// The id under which the main dialog's message sink gets the note on a zone
// that GMT+ cannot hold exactly.
inline constexpr int kPlaceNoteMessage = 901;

struct PlacePick {
  bool isPlace = false;  // a place of the list; false: pasted coordinates
  std::string title;     // "Helsinki, Finland"
  std::string name;      // "Helsinki"
  std::string zone;      // IANA name; empty for coordinates
  double latitude = 0.0, longitude = 0.0;
  std::optional<double> groundHeightM;  // the place's ground above sea level, where the data gives it
};

class CPlaceWindow : public QDialog {
  Q_OBJECT

 public:
  // The year decides the offsets shown beside the zones.
  explicit CPlaceWindow(int year, QWidget* parent = nullptr);

  // What was picked, once the window was accepted.
  std::optional<PlacePick> Pick() const { return m_pick; }

  QLineEdit* SearchField() const { return m_pSearch; }
  QTreeWidget* List() const { return m_pList; }
  QLabel* Status() const { return m_pStatus; }

  // How many matches the list shows at most.
  static constexpr std::size_t kListed = 50;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search(const QString& text);
  void Choose();

  int m_nYear;
  QLineEdit* m_pSearch = nullptr;
  QTreeWidget* m_pList = nullptr;
  QLabel* m_pStatus = nullptr;
  QDialogButtonBox* m_pButtons = nullptr;
  std::optional<PlacePick> m_pick;
};

}  // namespace tarvek
