#include "BankLists.h"

#include "Controls.h"
#include "EditorState.h"
#include "TPerfBank.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace sonvirelle::BankLists {

namespace {

constexpr int NumberColumnWidth = 25;
constexpr int CategoryColumnWidth = 27;
constexpr int NameColumnSpace = 103;

} // namespace

void PrepareBankList(QTreeWidget& listView) {
    listView.clear();
    listView.setColumnCount(3);
    listView.setColumnWidth(0, NumberColumnWidth);
    listView.setColumnWidth(1, CategoryColumnWidth);
    const int scrollThumb = listView.style()->pixelMetric(QStyle::PM_ScrollBarSliderMin);
    listView.setColumnWidth(2, NameColumnSpace - scrollThumb);
    listView.setUniformRowHeights(true);
    QList<QTreeWidgetItem*> rows;
    for (int slot = 0; slot < BankSize; ++slot) {
        auto* row = new QTreeWidgetItem({QString::fromStdString(ThreeDigits(slot + 1)),
                                         QStringLiteral("--"), QStringLiteral("--")});
        row->setSizeHint(0, QSize(NumberColumnWidth, RowHeight));
        rows.append(row);
    }
    listView.addTopLevelItems(rows);
    SelectListRow(listView, 0);
}

void FillBankList(TPerfBankArray& bank) {
    for (int slot = 0; slot < BankSize; ++slot) {
        RefreshRow(bank, slot);
    }
    if (bank.NameLabel != nullptr) {
        bank.NameLabel->SetText(bank.ShownName());
    }
}

void RefreshRow(TPerfBankArray& bank, int index) {
    SetListRow(*bank.ListView, index, QString::fromStdString(bank.Bank->GetPerfName(index)),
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
    if (listView.window()->isVisible() && listView.isVisible()) {
        listView.setFocus();
    }
    listView.setCurrentItem(row);
    listView.scrollToItem(row);
}

int SelectedIndex(const QTreeWidget& listView) {
    // Of several selected rows, the one clicked last.
    QTreeWidgetItem* current = listView.currentItem();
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
    std::ranges::sort(rows);
    return rows;
}

int DropRow(const QTreeWidget& listView, int y) {
    const QModelIndex top = listView.indexAt(QPoint(0, 0));
    const int rowSpace = std::max(1, listView.viewport()->height() / VisibleRows);
    return (top.isValid() ? top.row() : 0) + y / rowSpace;
}

} // namespace sonvirelle::BankLists
