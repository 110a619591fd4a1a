// The Licences window: Tarvek's own licence notice, the third-party notices
// and the full text of the GNU General Public License, as built into the
// program. It is a window of its own that stays usable beside the dialog;
// asking for it again brings the open one to the front.
#pragma once

#include <QWidget>

class QTabWidget;

namespace tarvek {

class CLicencesDlg : public QWidget {
  Q_OBJECT

 public:
  // Shows the one Licences window, opening it if none is open, and returns it.
  static CLicencesDlg* Show();

  // The texts shown: the notices (NOTICE) and the licence (LICENSE).
  static QString NoticeText();
  static QString LicenceText();

  QTabWidget* Pages() const { return m_pPages; }

 private:
  CLicencesDlg();
  QTabWidget* m_pPages = nullptr;
};

}  // namespace tarvek
