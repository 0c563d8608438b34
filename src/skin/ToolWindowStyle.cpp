#include "ToolWindowStyle.h"

#include "SkinPalette.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace sonvirelle::ToolWindowStyle {

namespace {

constexpr QRgb SelectedRow = qRgb(132, 170, 104);
constexpr QRgb ToggleOff = qRgb(58, 74, 86);
constexpr QRgb LampGreen = qRgb(120, 230, 90);

QString Colour(QRgb rgb) {
    return QColor(rgb).name();
}

} // namespace

QString StyleSheet() {
    using namespace Palette;
    return QStringLiteral(
               "QLabel { color: %1; }"
               "QToolButton { color: %2; border: 1px solid %3; border-radius: 3px;"
               "  padding: 3px 9px 2px 9px; background: %4; font-weight: bold; }"
               "QToolButton:!checkable { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               "  stop:0 %5, stop:1 %6); }"
               "QToolButton:pressed { background: %7; padding-top: 4px; padding-bottom: 1px; }"
               "QToolButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               "  stop:0 %5, stop:1 %6); border-bottom: 3px solid %8; padding-bottom: 0px; }"
               "QToolButton#Pause:checked { color: %9; }"
               "QTableView, QListView { background: %10; color: %11; border: 2px solid %3;"
               "  selection-background-color: %12; selection-color: %11; gridline-color: %10; }"
               "QTableView::indicator { width: 9px; height: 9px; border: 2px solid %11;"
               "  background: %10; }"
               "QTableView::indicator:checked { background: %11; }"
               "QHeaderView::section { background: %13; color: %1; border: none;"
               "  border-bottom: 1px solid %14; padding: 2px 4px; }"
               "QLineEdit, QComboBox { background: %10; color: %11; border: 2px solid %3;"
               "  padding: 2px 4px; selection-background-color: %12; selection-color: %11; }"
               "QComboBox QAbstractItemView { background: %10; color: %11;"
               "  selection-background-color: %12; selection-color: %11; }"
               "QProgressBar { background: %3; color: %1; border: 1px solid %14;"
               "  text-align: center; }"
               "QProgressBar::chunk { background: %8; }")
        .arg(Colour(Caption), Colour(KeyCaption), Colour(PanelDeep), Colour(ToggleOff),
             Colour(KeyBlueTop), Colour(KeyBlueBottom), Colour(KeyPressedBottom), Colour(LampGreen),
             Colour(KeyCaptionExit))
        .arg(Colour(LcdGreenBacklight), Colour(LcdGreenDot), Colour(SelectedRow), Colour(Panel),
             Colour(Rule));
}

QWidget& ApplyLook(QWidget& window) {
    QPalette slate = window.palette();
    slate.setColor(QPalette::Window, QColor(Palette::Panel));
    window.setPalette(slate);
    window.setAutoFillBackground(true);
    auto* panel = new QWidget(&window);
    panel->setObjectName(QStringLiteral("ToolWindowPanel"));
    panel->setStyleSheet(StyleSheet());
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(panel);
    return *panel;
}

void PrepareList(QTableView& list) {
    list.setShowGrid(false);
    list.setWordWrap(false);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    list.setFont(font);
    QHeaderView* rows = list.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(RowHeight);
    QHeaderView* columns = list.horizontalHeader();
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QToolButton* AddKey(QWidget& row, const QString& caption, const QString& tip) {
    auto* key = new QToolButton(&row);
    key->setText(caption);
    key->setToolTip(tip);
    key->setFocusPolicy(Qt::TabFocus);
    row.layout()->addWidget(key);
    return key;
}

QWidget* AddRow(QWidget& parent) {
    auto* row = new QWidget(&parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return row;
}

} // namespace sonvirelle::ToolWindowStyle
