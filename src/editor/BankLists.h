#pragma once

#include <QObject>

#include <array>
#include <vector>

class QString;
class QTreeWidget;

namespace sonvirelle {

class EditorModel;
class TVurxLabel;
struct TPerfBankArray;

// The bank lists: 128 rows of slot number, category abbreviation and name.
namespace BankLists {

// Three fixed columns and the rows "001".."128" with "--" for what is not known yet; row 0
// selected.
void PrepareBankList(QTreeWidget& listView);
// Column widths and row heights at a zoom of the window (1 at 100 %): the list shows the same
// rows at any size.
void ZoomBankList(QTreeWidget& listView, double zoom);
void SetListRow(QTreeWidget& listView, int index, const QString& name, const QString& abbreviation);
// Row index from what the bank holds in that slot now.
void RefreshRow(QTreeWidget& listView, TPerfBankArray& bank, int index);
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

// The two bank lists and their name labels, following the model: a changed slot's row, a
// replaced bank's every row, the selected performance's row and the unsaved marks.
class BankListViews : public QObject {
public:
    struct View {
        QTreeWidget* List = nullptr;
        TVurxLabel* Name = nullptr;
    };

    BankListViews(EditorModel& model, View bank1, View bank2);

    QTreeWidget& List(int bankNo) const { return *Views[bankNo == 2 ? 1 : 0].List; }
    QTreeWidget& ActiveList() const;
    // Every row of bank 1 or 2 from the model, and its name label.
    void Fill(int bankNo);
    void RefreshRow(int bankNo, int index);

private:
    void SlotsChanged(int bankNo, int slot);
    void RefreshNames();

    EditorModel& Model;
    std::array<View, 2> Views;
};

} // namespace sonvirelle
