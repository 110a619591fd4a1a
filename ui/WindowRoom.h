// The room a window may take on its screen, for the windows that open at a
// size of their own: at a scale factor of 2 a small screen has little of it.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tarvek {

// The screen's available area (without panels) less a margin for the frame
// and title bar that the window manager adds; empty without a screen.
inline QRect WindowRoom(const QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  return area.adjusted(area.width() / 50, area.height() / 20, -area.width() / 50, -area.height() / 50);
}

// Resizes a window to the size it asks for where the room allows, and to the
// room where it is smaller.
inline void ResizeWithinRoom(QWidget* window, QSize wanted) {
  const QRect room = WindowRoom(window);
  window->resize(room.isEmpty() ? wanted : wanted.boundedTo(room.size()));
}

// Moves a window so that it lies wholly on the room, as far as it is no
// larger than the room.
inline void MoveIntoRoom(QWidget* window, QPoint topLeft) {
  const QRect room = WindowRoom(window);
  if (room.isEmpty()) {
    window->move(topLeft);
    return;
  }
  const QSize size = window->frameGeometry().size();
  topLeft.setX(std::max(room.left(), std::min(topLeft.x(), room.right() + 1 - size.width())));
  topLeft.setY(std::max(room.top(), std::min(topLeft.y(), room.bottom() + 1 - size.height())));
  window->move(topLeft);
}

// Where a window of a frame size goes beside another: on the side of it with
// more room, its top level with the other's, and then onto the room as far
// as it is no larger than the room.
inline QPoint BesidePlace(const QRect& room, const QRect& other, QSize frame) {
  const int right = room.right() - other.right();
  const int left = other.left() - room.left();
  QPoint at(right >= left ? other.right() + 1 : other.left() - frame.width(), other.top());
  if (room.isEmpty()) return at;
  at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - frame.width())));
  at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frame.height())));
  return at;
}

}  // namespace tarvek
