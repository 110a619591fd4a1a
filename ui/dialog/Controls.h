// The small control layer under Tarvek's dialog: an up-down control bound to
// an edit, the reading of an edit's text, the results list box and the
// warning message box.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <cstdint>

#include "report/Messages.h"
#include "report/Report.h"

class QToolButton;

namespace tarvek {

// An up-down control bound to its edit (its "buddy").
//  - Its position is a signed integer within its range; GetPos gives it as a
//    signed 16-bit value.
//  - Every change of the position is written into the edit as a plain decimal
//    integer (no thousands separator).
//  - The position follows the edit's text whenever that text is a valid
//    position (a decimal integer within the range) and is read, or the edit
//    is left; otherwise it stays at its last valid value.
//  - Stepping past one end of the range wraps to the other end. The arrow
//    buttons and the Up and Down keys in the edit step by one.
//  - It sits at the right end inside the edit's rectangle (the edit narrows to
//    make room) and never takes the keyboard focus.
class CUpDownCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CUpDownCtrl(QWidget* parent = nullptr);

  void SetBuddy(QLineEdit* edit);
  QLineEdit* GetBuddy() const { return m_pBuddy; }
  void SetRange(int lower, int upper);
  // Names the arrow buttons for screen readers after the field ("Year": "Year
  // up", "Year down").
  void SetFieldName(const QString& name);
  int Lower() const { return m_nLower; }
  int Upper() const { return m_nUpper; }

  // Sets the position, brought into the range (a value outside it becomes the
  // nearer bound), and writes it into the edit.
  void SetPos(long pos);
  // The position, taken from the edit's text when that is a valid position.
  std::int16_t GetPos();
  // The position the edit's text would give, without taking it: for what
  // follows the fields as they are typed (the clock line), which must leave
  // each field's own check and fallback as they are.
  std::int16_t PeekPos() const;
  // Steps by delta, wrapping around the ends of the range.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  void WritePos();

  QLineEdit* m_pBuddy = nullptr;
  QToolButton* m_pUp = nullptr;
  QToolButton* m_pDown = nullptr;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
};

// An edit's text as the program reads it: at most its first 9 characters.
double ReadRealField(const QLineEdit* edit);
long ReadIntegerField(const QLineEdit* edit);

// The results list box as the report's destination.
class CListBoxResults : public IResultList {
 public:
  explicit CListBoxResults(QListWidget* list) : m_pList(list) {}
  void ResetContent() override;
  void AddString(const std::string& line) override;

 private:
  QListWidget* m_pList;
};

// The text that Copy puts on the clipboard from a list: the selected lines
// in the list's order, or every line when none is selected, each followed by
// a line break.
QString ListLinesText(const QListWidget* list);

// Lets the user copy from a list: several lines can be selected, and a context
// menu offers Copy (Ctrl+C) and Select all (Ctrl+A); the keys work while the
// list has the focus, which a click gives it.
void AddCopyCommands(QListWidget* list);

// Shows a message in a modal box: one OK button, the warning icon and the
// title "Tarvek".
// Runs a dialog box until it ends, the way the platform's dialog boxes run:
// it blocks only the window that owns it (its parent), so a dialog without
// an owner blocks nothing, and help windows stay usable beside it.
int RunModal(QDialog& dialog);

class CMessageBoxSink : public IMessageSink {
 public:
  explicit CMessageBoxSink(QWidget* parent) : m_pParent(parent) {}
  void Show(int id, const std::string& text) override;

 private:
  QWidget* m_pParent;
};

}  // namespace tarvek
