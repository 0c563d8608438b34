#pragma once

#include <vector>

class QString;
class QTreeWidget;

namespace sonvirelle {

struct TPerfBankArray;

// The bank lists: 128 rows of slot number, category abbreviation and name.
namespace BankLists {

// Three fixed columns and the rows "001".."128" with "--" for what is not known yet; row 0
// selected.
void PrepareBankList(QTreeWidget& listView);
// Column widths and row heights at a zoom of the window (1 at 100 %): the list shows the same
// rows at any size.
void ZoomBankList(QTreeWidget& listView, double zoom);
// Every row from the bank, then the bank's name label from its file name.
void FillBankList(TPerfBankArray& bank);
void SetListRow(QTreeWidget& listView, int index, const QString& name, const QString& abbreviation);
// Row index from what the bank holds in that slot now.
void RefreshRow(TPerfBankArray& bank, int index);
// Selects row index, makes it the current row and scrolls it into view.
void SelectListRow(QTreeWidget& listView, int index);
// The selected row, or -1.
int SelectedIndex(const QTreeWidget& listView);
// Every selected row, in slot order.
std::vector<int> SelectedIndexes(const QTreeWidget& listView);
// The slot a drop at height y of the list lands on: the topmost visible row plus y over the
// height of one of the VisibleRows rows.
int DropRow(const QTreeWidget& listView, int y);

// Rows are RowHeight pixels high, so VisibleRows of them fill the list's 192 pixels.
inline constexpr int RowHeight = 12;
inline constexpr int VisibleRows = 16;

} // namespace BankLists

} // namespace sonvirelle
