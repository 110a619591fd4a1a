#include "ui/dialog/DialogTemplate.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "report/Fields.h"
#include "ui/dialog/SunIcon.h"

namespace tarvek {

namespace {

// The application's style with frames as wide as the pixel grid and scroll
// bars as thick as a whole number of grid steps.
class GridFrameStyle : public QProxyStyle {
 public:
  GridFrameStyle(int grid, QObject* owner) : m_nGrid(grid) { setParent(owner); }
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_DefaultFrameWidth) return m_nGrid;
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric == PM_ScrollBarExtent) return (value + m_nGrid - 1) / m_nGrid * m_nGrid;
    return value;
  }

 private:
  int m_nGrid;
};

}  // namespace

const DialogTemplate& MainDialogTemplate() {
  static const DialogTemplate dialog{
      "Tarvek by the Tarvek authors",
      322,
      234,
      {
          // Tab order.
          {IDC_YEAR, ItemKind::DigitsEdit, "", 20, 14, 33, 12},
          {IDC_MONTH, ItemKind::DigitsEdit, "", 53, 14, 24, 12},
          {IDC_DAY, ItemKind::DigitsEdit, "", 77, 14, 24, 12},
          {IDC_HOUR, ItemKind::Edit, "", 118, 14, 24, 12},
          {IDC_MINUTE, ItemKind::Edit, "", 142, 14, 24, 12},
          {IDC_SECOND, ItemKind::Edit, "", 165, 14, 24, 12},
          {IDC_ZONE, ItemKind::Edit, "", 225, 15, 27, 12},
          {IDC_COMPUTER_TIME, ItemKind::PushButton, "Computer time", 252, 14, 49, 13},
          {IDC_LATITUDE_DEGREES, ItemKind::Edit, "", 20, 56, 27, 12},
          {IDC_LATITUDE_MINUTES, ItemKind::Edit, "", 47, 56, 26, 12},
          {IDC_LATITUDE_SECONDS, ItemKind::Edit, "", 73, 56, 26, 12},
          {IDC_LONGITUDE_DEGREES, ItemKind::Edit, "", 107, 56, 30, 12},
          {IDC_LONGITUDE_MINUTES, ItemKind::Edit, "", 137, 56, 26, 12},
          {IDC_LONGITUDE_SECONDS, ItemKind::Edit, "", 163, 56, 26, 12},
          {IDC_SHOW_CITIES, ItemKind::PushButton, "Show them", 241, 56, 60, 13},
          {IDC_HORIZON_DEGREES, ItemKind::Edit, "", 109, 81, 28, 12},
          {IDC_HORIZON_MINUTES, ItemKind::Edit, "", 137, 81, 26, 12},
          {IDC_HORIZON_SECONDS, ItemKind::Edit, "", 163, 81, 26, 12},
          {IDC_HEIGHT, ItemKind::Edit, "", 55, 97, 31, 12},
          {IDC_TWILIGHT, ItemKind::Edit, "", 163, 97, 26, 12},
          {IDC_REFERENCE_HEIGHT, ItemKind::Edit, "", 65, 133, 32, 12},
          {IDC_TEMPERATURE, ItemKind::Edit, "", 157, 126, 32, 12},
          {IDC_PRESSURE, ItemKind::Edit, "", 157, 141, 32, 12},
          {IDC_DAYLIGHT_SAVING, ItemKind::CheckBox, "Daylight savings time", 189, 160, 79, 10},
          {IDC_CALCULATE, ItemKind::DefPushButton, "Calculate", 204, 127, 105, 22},
          {IDCANCEL, ItemKind::PushButton, "Exit", 275, 208, 34, 15},
          {IDC_MINIMAL_HORIZON, ItemKind::PushButton, "Minimal horizon angle", 217, 81, 84, 14},
          // Never focused.
          {IDC_RESULTS, ItemKind::ListBox, "", 13, 171, 255, 52},
          {IDC_STATIC, ItemKind::Static, "Date (yyyy, mm, dd):", 20, 4, 82, 10},
          {IDC_STATIC, ItemKind::Static, "Time (hour,min,sec):", 118, 4, 65, 10},
          {IDC_STATIC, ItemKind::Static, "Time zone (hour):", 204, 5, 58, 10},
          {IDC_STATIC, ItemKind::Static, "GMT+", 204, 17, 21, 10},
          {IDC_STATIC, ItemKind::GroupBox, "Observation parameters:", 13, 36, 295, 76},
          {IDC_STATIC, ItemKind::Static, "Latitude (d°, m', s\"):", 20, 46, 72, 9},
          {IDC_STATIC, ItemKind::Static, "Longitude (d°, m', s\"):", 108, 46, 69, 9},
          {IDC_STATIC, ItemKind::Static, "Location and GMT+ of some major cities", 204, 46, 92, 17},
          {IDC_STATIC, ItemKind::Static, "Horizon's angle (d° ,m' ,s\")", 20, 83, 86, 10},
          {IDC_STATIC, ItemKind::Static, "Height (m)", 20, 99, 32, 10},
          {IDC_STATIC, ItemKind::Static, "Twilight limit (d°)", 109, 99, 53, 8},
          {IDC_STATIC, ItemKind::GroupBox, "Atmospheric parameters:", 13, 117, 182, 42},
          {IDC_STATIC, ItemKind::StaticRight, "temperature is (Celsius)", 106, 122, 46, 16},
          {IDC_STATIC, ItemKind::Static, "At height (m)", 23, 135, 41, 9},
          {IDC_STATIC, ItemKind::StaticRight, "pressure is (kPa)", 108, 138, 44, 16},
          {IDC_STATIC, ItemKind::Static, "Results:", 21, 160, 91, 9},
      },
  };
  return dialog;
}

const DialogTemplate& AboutDialogTemplate() {
  static const DialogTemplate dialog{
      "About Tarvek",
      229,
      74,
      {
          {IDOK, ItemKind::DefPushButton, "OK", 172, 7, 50, 14},
          {IDC_STATIC, ItemKind::Icon, "", 11, 12, 20, 20},
          {IDC_STATIC, ItemKind::Static, "Tarvek 1.2", 40, 11, 119, 8},
          {IDC_STATIC, ItemKind::Static, "Edition for Linux, 2026", 40, 23, 119, 8},
          {IDC_STATIC, ItemKind::GroupBox, "Authors", 37, 37, 150, 31},
          {IDC_STATIC, ItemKind::Static, "the Tarvek authors", 74, 45, 103, 8},
      },
  };
  return dialog;
}

const std::vector<UpDownTemplate>& MainDialogUpDowns() {
  // Each up-down's range is its field's bounds.
  auto upDown = [](int id, int buddyId, FieldId field) {
    return UpDownTemplate{id, buddyId, static_cast<int>(Field(field).lower), static_cast<int>(Field(field).upper)};
  };
  static const std::vector<UpDownTemplate> upDowns{
      upDown(IDC_YEAR_SPIN, IDC_YEAR, kFieldYear),
      upDown(IDC_MONTH_SPIN, IDC_MONTH, kFieldMonth),
      upDown(IDC_DAY_SPIN, IDC_DAY, kFieldDay),
      upDown(IDC_HOUR_SPIN, IDC_HOUR, kFieldHour),
      upDown(IDC_MINUTE_SPIN, IDC_MINUTE, kFieldMinute),
      upDown(IDC_SECOND_SPIN, IDC_SECOND, kFieldSecond),
      upDown(IDC_ZONE_SPIN, IDC_ZONE, kFieldZone),
      upDown(IDC_LATITUDE_DEGREES_SPIN, IDC_LATITUDE_DEGREES, kFieldLatitudeDegrees),
      upDown(IDC_LATITUDE_MINUTES_SPIN, IDC_LATITUDE_MINUTES, kFieldLatitudeMinutes),
      upDown(IDC_LATITUDE_SECONDS_SPIN, IDC_LATITUDE_SECONDS, kFieldLatitudeSeconds),
      upDown(IDC_LONGITUDE_DEGREES_SPIN, IDC_LONGITUDE_DEGREES, kFieldLongitudeDegrees),
      upDown(IDC_LONGITUDE_MINUTES_SPIN, IDC_LONGITUDE_MINUTES, kFieldLongitudeMinutes),
      upDown(IDC_LONGITUDE_SECONDS_SPIN, IDC_LONGITUDE_SECONDS, kFieldLongitudeSeconds),
      upDown(IDC_HORIZON_DEGREES_SPIN, IDC_HORIZON_DEGREES, kFieldHorizonDegrees),
      upDown(IDC_HORIZON_MINUTES_SPIN, IDC_HORIZON_MINUTES, kFieldHorizonMinutes),
      upDown(IDC_HORIZON_SECONDS_SPIN, IDC_HORIZON_SECONDS, kFieldHorizonSeconds),
      upDown(IDC_TWILIGHT_SPIN, IDC_TWILIGHT, kFieldTwilight),
  };
  return upDowns;
}

QMap<int, QWidget*> CreateDialogItems(const DialogTemplate& dialogTemplate, QWidget* client,
                                      const DialogBaseUnits& units) {
  QMap<int, QWidget*> byId;
  std::vector<QWidget*> tabStops;
  std::vector<QWidget*> groupBoxes;
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    const QString text = QString::fromUtf8(item.text);
    QWidget* widget = nullptr;
    switch (item.kind) {
      case ItemKind::Edit:
      case ItemKind::DigitsEdit: {
        auto* edit = new QLineEdit(client);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setTextMargins(0, 0, 0, 0);
        if (item.kind == ItemKind::DigitsEdit) {
          edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        widget = edit;
        break;
      }
      case ItemKind::PushButton:
      case ItemKind::DefPushButton: {
        auto* button = new QPushButton(text, client);
        button->setDefault(item.kind == ItemKind::DefPushButton);
        widget = button;
        break;
      }
      case ItemKind::CheckBox: {
        auto* box = new QCheckBox(text, client);
        box->setLayoutDirection(Qt::RightToLeft);
        widget = box;
        break;
      }
      case ItemKind::ListBox: {
        auto* list = new QListWidget(client);
        list->setSortingEnabled(false);
        // Not a tab stop, but a click gives it the focus, so that the keys
        // of its commands reach it.
        list->setFocusPolicy(Qt::ClickFocus);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setUniformItemSizes(true);
        if (units.grid > 1) {
          // At a fractional scale factor a frame one pixel wide ends between
          // two screen pixels, and the scroll bars inside it cover its last
          // line. A frame as wide as the pixel grid keeps them on whole
          // pixels; the room inside the line takes the list's own ground.
          // Owned by the client, which deletes it after the list.
          auto* style = new GridFrameStyle(units.grid, client);
          list->setStyle(style);
          list->horizontalScrollBar()->setStyle(style);
          list->verticalScrollBar()->setStyle(style);
          list->setAutoFillBackground(true);
          list->setBackgroundRole(QPalette::Base);
        }
        widget = list;
        break;
      }
      case ItemKind::Static:
      case ItemKind::StaticRight: {
        auto* label = new QLabel(text, client);
        label->setWordWrap(true);
        label->setAlignment((item.kind == ItemKind::StaticRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
      }
      case ItemKind::GroupBox: {
        auto* group = new QGroupBox(text, client);
        // The title sits on the frame's top line, half a line below the
        // rectangle's top, so the controls placed inside keep clear of it.
        group->setStyleSheet(
            QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
                           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                           " left: 6px; padding: 0px 2px; }"));
        groupBoxes.push_back(group);
        widget = group;
        break;
      }
      case ItemKind::Icon: {
        auto* label = new QLabel(client);
        const QRect rect = MapDialogRect(units, item.x, item.y, item.cx, item.cy);
        label->setPixmap(SunIcon().pixmap(std::min(rect.width(), rect.height())));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
    }
    QRect rect = MapDialogRect(units, item.x, item.y, item.cx, item.cy);
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !text.isEmpty()) {
      // A text of one line keeps to one line: where the font draws it a little
      // wider than the template allows, the label grows on its open side
      // instead of wrapping a word out of sight.
      const QFontMetrics metrics = label->fontMetrics();
      // A text has no frame to lose: its height is the template's, rounded
      // up to the pixel grid, so that a second line is never cut.
      DialogBaseUnits exact = units;
      exact.grid = 1;
      const QRect exactRect = MapDialogRect(exact, item.x, item.y, item.cx, item.cy);
      rect.setHeight(std::max(rect.height(), SnapUpToGrid(units, exactRect.height())));
      if (exactRect.height() < 2 * metrics.lineSpacing()) {
        label->setWordWrap(false);
        const int needed = SnapUpToGrid(units, metrics.horizontalAdvance(text) + 1);
        if (needed > rect.width()) {
          if (item.kind == ItemKind::StaticRight)
            rect.setLeft(rect.right() + 1 - needed);
          else
            rect.setWidth(needed);
        }
      }
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget); box != nullptr) {
      // Its text lies to the left of the box: where the grid leaves the text
      // too little room, the box grows to the left.
      const int needed = SnapUpToGrid(units, box->sizeHint().width());
      if (needed > rect.width()) rect.setLeft(rect.right() + 1 - needed);
    }
    widget->setGeometry(rect);
    if (item.id != IDC_STATIC) {
      widget->setObjectName(QStringLiteral("item%1").arg(item.id));
      byId.insert(item.id, widget);
    }
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && item.kind != ItemKind::Static &&
        item.kind != ItemKind::StaticRight && item.kind != ItemKind::GroupBox && item.kind != ItemKind::Icon) {
      tabStops.push_back(widget);
    }
  }
  // Texts lie behind the controls, so that a text drawn over a button (the
  // two-line label beside "Show them") never takes the button's clicks; group
  // boxes are frames behind everything they surround.
  for (QLabel* label : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) label->lower();
  for (QWidget* group : groupBoxes) group->lower();
  for (std::size_t i = 1; i < tabStops.size(); ++i) QWidget::setTabOrder(tabStops[i - 1], tabStops[i]);
  return byId;
}

}  // namespace tarvek
