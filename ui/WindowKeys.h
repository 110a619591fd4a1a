// The keys that close a window of the program: Escape and Ctrl+W, as in the
// windows of other desktop programs.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace tarvek {

// Gives window an action for each key; both close it while it, or any
// widget inside it, is the active window. Returns the Escape action, so that
// a window can give Escape a first duty of its own.
inline QAction* AddCloseKeys(QWidget* window) {
  QAction* escape = nullptr;
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* action = new QAction(window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, &QWidget::close);
    if (escape == nullptr) escape = action;
  }
  return escape;
}

}  // namespace tarvek
