#pragma once

#include "SetListModel.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QListView;
class QToolButton;

namespace sonvirelle {

// The set lists beside the library's entries: choose one, make, rename or delete one; rows of the
// library dragged onto its list (or added with Add, or Insert on the library's list) join it
// where they fall, its own rows dragged up or down (or moved with Ctrl+Up and Ctrl+Down) move,
// Delete takes them out. "Play on stage" hands the list to the stage view.
class SetListPane : public QWidget {
    Q_OBJECT
public:
    SetListPane(LibraryStore& store, QWidget* parent = nullptr);

    // The library rows Add puts into the list.
    std::function<std::vector<qint64>()> SelectedInLibrary;
    // A name for a new or renamed list (the current name given); none when cancelled.
    std::function<std::optional<QString>(const QString& title, const QString& current)> AskName;
    // Yes or no to a question (deleting a list).
    std::function<bool(const QString& question)> Confirm;
    std::function<void(const QString& text)> ShowMessage;
    // The set list to play on stage.
    std::function<void(qint64 setList)> OnPlay;

    // Lists the store's set lists again, keeping the one shown when it is still there.
    void Refresh();
    // Shows a set list; false when there is none of that id.
    bool Choose(qint64 setList);
    qint64 Current() const { return Entries.SetListId(); }
    // The library's selected rows join the list after its current entry (at the end when none).
    void AddSelected();
    void NewList();
    void RenameList();
    void DeleteList();
    void RemoveSelected();
    // Moves the selected entries one place up (-1) or down (+1).
    void MoveSelected(int step);

    SetListModel& Model() { return Entries; }
    QListView& List() { return *EntryList; }
    QComboBox& Chooser() { return *Lists; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> SelectedPositions() const;
    void SelectRows(int first, int count);
    void EnableKeys();

    LibraryStore& Store;
    SetListModel Entries;
    QComboBox* Lists = nullptr;
    QListView* EntryList = nullptr;
    std::vector<QToolButton*> ListKeys; // what needs a list to act on
};

} // namespace sonvirelle
