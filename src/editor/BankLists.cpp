/*
 * Builds and sizes the trees that show the banks and keeps them in step with the editor model. A
 * row's position in the tree is its slot index, so PrepareBankList has to make the rows first:
 * SetListRow and SelectListRow silently pass over a row that does not exist. BankListViews turns
 * the model's signals into row, selection and label updates; text runs from model to list, and
 * nothing here writes back.
 */
#include "BankLists.h"

#include "Controls.h"
#include "EditorModel.h"
#include "TPerfBank.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace sonvirelle::BankLists {

namespace {

// Column widths in pixels at 100 %, before ZoomBankList scales them and takes the scroll thumb
// from the last one.
constexpr int NumberColumnWidth = 25;
constexpr int CategoryColumnWidth = 27;
constexpr int NameColumnSpace = 103;

} // namespace

void PrepareBankList(QTreeWidget& listView) {
    listView.clear();
    listView.setColumnCount(3);
    listView.setUniformRowHeights(true);
    QList<QTreeWidgetItem*> rows;
    for (int slot = 0; slot < BankSize; ++slot) {
        rows.append(new QTreeWidgetItem({QString::fromStdString(ThreeDigits(slot + 1)),
                                         QStringLiteral("--"), QStringLiteral("--")}));
    }
    // The tree takes ownership of the rows here. Zooming and selecting come after, because both
    // act on rows already in the tree.
    listView.addTopLevelItems(rows);
    ZoomBankList(listView, 1.0);
    SelectListRow(listView, 0);
}

void ZoomBankList(QTreeWidget& listView, double zoom) {
    // Rounds to the nearest pixel: at a zoom of 1.5 a row of 12 becomes 18 and the number column
    // of 25 becomes 38.
    const auto zoomed = [zoom](int length) { return static_cast<int>(std::lround(length * zoom)); };
    // The style's cell margins do not shrink with the font: below 100 % the slot number takes
    // what it needs from the name column rather than being cut to "0...".
    const int margins = 2 * (listView.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const int numberWidth =
        std::max(zoomed(NumberColumnWidth),
                 listView.fontMetrics().horizontalAdvance(QStringLiteral("000")) + margins);
    listView.setColumnWidth(0, numberWidth);
    // A column a pixel short at a small zoom clips its text rather than showing "0...".
    listView.setTextElideMode(Qt::ElideNone);
    listView.setColumnWidth(1, zoomed(CategoryColumnWidth));
    const int scrollThumb = listView.style()->pixelMetric(QStyle::PM_ScrollBarSliderMin);
    // What the number column gained is taken off here, so the three widths together stay the same.
    // If the digits need 28 pixels at 100 %, the name column gives up 3.
    listView.setColumnWidth(2, zoomed(NameColumnSpace) - scrollThumb -
                                   (numberWidth - zoomed(NumberColumnWidth)));
    const QSize rowSize(numberWidth, zoomed(RowHeight));
    for (int slot = 0; slot < listView.topLevelItemCount(); ++slot) {
        listView.topLevelItem(slot)->setSizeHint(0, rowSize);
    }
}

void RefreshRow(QTreeWidget& listView, TPerfBankArray& bank, int index) {
    SetListRow(listView, index, QString::fromStdString(bank.Bank->GetPerfName(index)),
               QString::fromStdString(CategoryCode(bank.Bank->GetCategory(index))));
}

void SetListRow(QTreeWidget& listView, int index, const QString& name,
                const QString& abbreviation) {
    QTreeWidgetItem* row = listView.topLevelItem(index);
    if (row != nullptr) {
        row->setText(1, abbreviation);
        row->setText(2, name);
    }
}

void SelectListRow(QTreeWidget& listView, int index) {
    QTreeWidgetItem* row = listView.topLevelItem(index);
    if (row == nullptr) {
        return;
    }
    // Only a list that is on screen takes the keyboard; one that is hidden still gets its row
    // selected.
    if (listView.window()->isVisible() && listView.isVisible()) {
        listView.setFocus();
    }
    listView.setCurrentItem(row);
    listView.scrollToItem(row);
}

int SelectedIndex(const QTreeWidget& listView) {
    // Of several selected rows, the one clicked last.
    QTreeWidgetItem* current = listView.currentItem();
    // The current row can be unselected, for instance after a Ctrl+click on it, and then does not
    // count.
    if (current != nullptr && current->isSelected()) {
        return listView.indexOfTopLevelItem(current);
    }
    const QList<QTreeWidgetItem*> selected = listView.selectedItems();
    return selected.isEmpty() ? -1 : listView.indexOfTopLevelItem(selected.first());
}

std::vector<int> SelectedIndexes(const QTreeWidget& listView) {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : listView.selectedItems()) {
        rows.push_back(listView.indexOfTopLevelItem(item));
    }
    // selectedItems promises no slot order, so the rows are sorted here.
    std::ranges::sort(rows);
    return rows;
}

// With a viewport 192 pixels high a row takes 12, so y = 30 with row 10 on top gives 10 + 2 = 12.
// The lower limit of 1 prevents a division by zero when the viewport is under 16 pixels high.
int DropRow(const QTreeWidget& listView, int y) {
    const QModelIndex top = listView.indexAt(QPoint(0, 0));
    const int rowSpace = std::max(1, listView.viewport()->height() / VisibleRows);
    return (top.isValid() ? top.row() : 0) + y / rowSpace;
}

} // namespace sonvirelle::BankLists

namespace sonvirelle {

// Both views need a list that already has its rows, as the constructor fills them at once; a name
// label may be null. The model is held by reference and has to outlive this object.
BankListViews::BankListViews(EditorModel& model, View bank1, View bank2)
    : Model(model), Views{bank1, bank2} {
    connect(&Model, &EditorModel::SlotsChanged, this,
            [this](int bankNo, int slot) { SlotsChanged(bankNo, slot); });
    connect(&Model, &EditorModel::PerformanceSelected, this,
            [this](int bankNo, int slot) { BankLists::SelectListRow(List(bankNo), slot); });
    connect(&Model, &EditorModel::MarksChanged, this, [this] { RefreshNames(); });
    Fill(1);
    Fill(2);
}

// Looked up afresh on each call, so a reference kept from before a change of the active bank
// points to the other list.
QTreeWidget& BankListViews::ActiveList() const {
    return List(Model.State().ActBank);
}

void BankListViews::Fill(int bankNo) {
    for (int slot = 0; slot < BankSize; ++slot) {
        RefreshRow(bankNo, slot);
    }
    // Refreshes the labels of both banks, whichever one was filled.
    RefreshNames();
}

void BankListViews::RefreshRow(int bankNo, int index) {
    BankLists::RefreshRow(List(bankNo), Model.State().BankEntry(bankNo), index);
}

// AllSlots stands for a replaced bank and also renews the labels; a single slot touches only its
// own row, and the labels then wait for MarksChanged.
void BankListViews::SlotsChanged(int bankNo, int slot) {
    if (slot == TPerfBank::AllSlots) {
        Fill(bankNo);
    } else {
        RefreshRow(bankNo, slot);
    }
}

void BankListViews::RefreshNames() {
    for (int bankNo : {1, 2}) {
        if (TVurxLabel* label = Views[static_cast<std::size_t>(bankNo - 1)].Name) {
            label->SetText(Model.ShownName(bankNo));
        }
    }
}

} // namespace sonvirelle
