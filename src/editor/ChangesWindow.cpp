/*
 * Compares two performance records and fills a four-column list with the result. ShowDifferences
 * gets the entries from PerformanceDifferences, keeps them in Shown and builds one row per entry
 * in the same order; WidenToColumns then fits the window to the texts. The click handler relies on
 * that shared order: the row number is the index into Shown, so the rows and Shown have to change
 * together. The free functions turn an entry into text, preferring the panel's wording and falling
 * back on the strings the entry carries.
 */
#include "ChangesWindow.h"

#include "ParameterPanelText.h"
#include "SkinPalette.h"
#include "ToolWindowStyle.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sonvirelle {

namespace {

constexpr QSize WindowSize(520, 360);

// QColor::name() gives the #rrggbb form that style sheets read; the alpha of the QRgb is dropped.
QString Colour(QRgb rgb) {
    return QColor(rgb).name();
}

// The slate panel with a list on the LCDs' backlit green and the captions' light ink.
QString StyleSheet() {
    using namespace Palette;
    // The colours go in by position, %1 to %7 in the order of the arguments: %1 is Caption, %6 is
    // Panel, %7 is Rule. A new colour belongs at the end, or the numbers after it no longer fit.
    return QStringLiteral("#WhatChanged { background: %6; }"
                          "QLabel { color: %1; font-weight: bold; }"
                          "QTreeWidget { background: %2; color: %3; border: 2px solid %4;"
                          "  selection-background-color: %5; selection-color: %3; }"
                          "QHeaderView::section { background: %6; color: %1; border: none;"
                          "  border-bottom: 1px solid %7; padding: 2px 4px; }")
        .arg(Colour(Caption), Colour(LcdGreenBacklight), Colour(LcdGreenDot), Colour(PanelDeep),
             Colour(LcdGreenBacklightOff), Colour(Panel), Colour(Rule));
}

std::string ShownName(const ParameterDifference& difference) {
    if (difference.Parameter) {
        return PanelName(*difference.Parameter, difference.Index);
    }
    // Without a Parameter there is no panel name to look up, so the entry's own name is shown,
    // PerfName alone being reworded.
    return difference.Name == "PerfName" ? "Performance name" : difference.Name;
}

// A knob's text, then the stored number; otherwise the display value of the difference.
std::string ShownValue(const ParameterDifference& difference, int value, const std::string& shown,
                       const PerformanceRecord& record) {
    // Two things can be lacking: the entry may have no Parameter, and ShownOnKnob may have no text
    // for it. Either way the comparison's own text is returned, with no number in brackets.
    if (difference.Parameter) {
        if (const auto onKnob =
                ShownOnKnob(*difference.Parameter, difference.Index, value, record)) {
            return *onKnob + " (" + std::to_string(value) + ")";
        }
    }
    return shown;
}

} // namespace

ChangesWindow::ChangesWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), Heading(new QLabel(this)), Lines(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("What changed"));
    setObjectName(QStringLiteral("WhatChanged"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(StyleSheet());
    resize(WindowSize);
    ToolWindowStyle::FollowProgramFont(*this, *this);
    Lines->setColumnCount(4);
    Lines->setRootIsDecorated(false);
    Lines->setUniformRowHeights(true);
    Lines->setAllColumnsShowFocus(true);
    Lines->header()->setStretchLastSection(false);
    Lines->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would set column 0 back to ResizeToContents.
    Lines->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(Lines);
    connect(Lines, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // An item that is not found gives -1, which the cast turns into a huge number, so the size
        // check catches it. The check also covers the "No differences" row: it is row 0 while
        // Shown is empty, and 0 < 0 fails.
        const auto line = static_cast<std::size_t>(Lines->indexOfTopLevelItem(item));
        if (line < Shown.size() && OnLineClicked) {
            OnLineClicked(Shown[line]);
        }
    });
}

void ChangesWindow::ShowDifferences(const QString& heading, const QString& beforeTitle,
                                    const QString& afterTitle, const PerformanceRecord& before,
                                    const PerformanceRecord& after) {
    std::vector<ParameterDifference> differences = PerformanceDifferences(before, after);
    // The titles count too, since another pair of performances can differ in just the same way and
    // still needs new column headings.
    if (differences == Shown && Lines->headerItem()->text(2) == beforeTitle &&
        Lines->headerItem()->text(3) == afterTitle) {
        Heading->setText(heading);
        return; // the selection stays where the user left it
    }
    Shown = std::move(differences);
    Heading->setText(heading);
    Lines->setHeaderLabels(
        {QStringLiteral("Parameter"), QStringLiteral("Where"), beforeTitle, afterTitle});
    // Deletes the old rows but leaves the header labels just set.
    Lines->clear();
    for (const ParameterDifference& difference : Shown) {
        Lines->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(ShownName(difference)),
             QString::fromStdString(difference.Where),
             QString::fromStdString(
                 ShownValue(difference, difference.BeforeValue, difference.Before, before)),
             QString::fromStdString(
                 ShownValue(difference, difference.AfterValue, difference.After, after))}));
    }
    if (Shown.empty()) {
        Lines->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("No differences")}));
    }
    WidenToColumns();
}

// Wide enough that no name or value is cut, at whatever size the editor's zoom gives the font;
// never narrower than the user made it.
void ChangesWindow::WidenToColumns() {
    // Starts with what lies beside the columns: the frame on both sides and room for the vertical
    // scroll bar, counted even while the bar is hidden.
    int wanted = Lines->frameWidth() * 2 + Lines->verticalScrollBar()->sizeHint().width();
    const QFontMetrics metrics(Lines->font());
    const int padding = metrics.height(); // the cell's margins on both sides
    for (int column = 0; column < Lines->columnCount(); ++column) {
        int widest = Lines->header()->sectionSizeHint(column);
        for (int row = 0; row < Lines->topLevelItemCount(); ++row) {
            // The larger of the header's hint and the padded text counts. With a hint of 70, a
            // text of 90 pixels and a font height of 16, the column adds 106.
            widest =
                std::max(widest, metrics.horizontalAdvance(Lines->topLevelItem(row)->text(column)) +
                                     padding);
        }
        wanted += widest;
    }
    const QMargins margins = layout()->contentsMargins();
    wanted += margins.left() + margins.right();
    if (wanted > width()) {
        resize(wanted, height());
    }
}

} // namespace sonvirelle
