#include "ToolWindowStyle.h"

#include "SkinPalette.h"

namespace sonvirelle::ToolWindowStyle {

namespace {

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
               "QTableView { background: %10; color: %11; border: 2px solid %3;"
               "  selection-background-color: %12; selection-color: %11; gridline-color: %10; }"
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

QFont ListFont() {
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

} // namespace sonvirelle::ToolWindowStyle
