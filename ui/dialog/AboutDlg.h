// The About box: the program's name, version, edition and authors.
#pragma once

#include <QDialog>

namespace tarvek {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  int DoModal();
};

}  // namespace tarvek
