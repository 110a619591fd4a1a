/*
 * Builds a top-level window with two read-only text pages filled from resources compiled into the
 * program. Show is the way in, as the constructor is private: it creates the window when none
 * exists, then shows and raises it. Closing deletes the window, so the next call builds a fresh
 * one.
 */
#include "ui/dialog/LicencesDlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/WindowKeys.h"
#include "ui/WindowRoom.h"
#include "ui/dialog/SunIcon.h"

namespace tarvek {

namespace {

QString ResourceText(const char* path) {
  QFile file(QString::fromLatin1(path));
  // A resource that cannot be opened gives an empty string, so its page is blank and no error is
  // shown.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QPlainTextEdit* TextPage(const QString& text, const char* name) {
  // Has no parent yet; addTab passes ownership to the tab widget.
  auto* page = new QPlainTextEdit(text);
  page->setObjectName(QLatin1String(name));
  page->setReadOnly(true);
  page->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The texts are laid out in columns of a fixed-width face.
  page->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return page;
}

}  // namespace

QString CLicencesDlg::NoticeText() { return ResourceText(":/licences/NOTICE"); }

QString CLicencesDlg::LicenceText() { return ResourceText(":/licences/LICENSE"); }

CLicencesDlg::CLicencesDlg() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("licences"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Tarvek: Licences"));
  setWindowIcon(SunIcon());

  m_pPages = new QTabWidget(this);
  m_pPages->addTab(TextPage(NoticeText(), "notices"), QStringLiteral("Notices"));
  m_pPages->addTab(TextPage(LicenceText(), "licence"), QStringLiteral("GNU General Public License"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QWidget::close);

  AddCloseKeys(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pPages);
  layout->addWidget(buttons);

  // Must be the font TextPage sets, or the column count is off. With an M 8 pixels wide, the width
  // asked for is 84 * 8 + 60 = 732.
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Wide enough for the 80 columns of the texts where the screen has the room.
  ResizeWithinRoom(this, QSize(metrics.horizontalAdvance(QLatin1Char('M')) * 84 + 60, metrics.lineSpacing() * 28 + 90));
}

CLicencesDlg* CLicencesDlg::Show() {
  // QPointer turns null when WA_DeleteOnClose destroys the window; a plain pointer would dangle.
  static QPointer<CLicencesDlg> open;
  if (open.isNull()) open = new CLicencesDlg();
  open->show();
  open->raise();
  open->activateWindow();
  return open.data();
}

}  // namespace tarvek
