/*
 * Builds the panel for choosing and editing set lists and turns its buttons, keys and chooser into
 * calls on the store and on the model. Lists themselves are made, renamed and deleted directly in
 * the store, followed by Refresh; entries are changed through the model, whose Changed signal
 * comes back to select the affected rows and refresh the counts. The model's list id is the one
 * record of which list is current, and the chooser is brought into line with it. Questions and
 * messages go through function members, so the owner can replace the dialogs set up here.
 */
#include "SetListPane.h"

#include "ToolWindowStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sonvirelle {

SetListPane::SetListPane(LibraryStore& store, QWidget* parent)
    : QWidget(parent), Store(store), Entries(store, this) {
    setObjectName(QStringLiteral("SetListPane"));
    // An empty name confirmed with OK is still a name and is passed on; no value means the dialog
    // was cancelled.
    AskName = [this](const QString& title, const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(window(), title, QStringLiteral("Name:"),
                                                   QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(name) : std::nullopt;
    };
    Confirm = [this](const QString& question) {
        return QMessageBox::question(window(), QStringLiteral("Set list"), question) ==
               QMessageBox::Yes;
    };
    ShowMessage = [this](const QString& text) {
        QMessageBox::warning(window(), QStringLiteral("Set list"), text);
    };
    // Calling the member through this, instead of copying it, lets a ShowMessage replaced later
    // receive the model's errors too.
    Entries.OnError = [this](const QString& text) { ShowMessage(text); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("SET LIST"), this);
    Lists = new QComboBox(this);
    Lists->setObjectName(QStringLiteral("SetListChooser"));
    Lists->setAccessibleName(QStringLiteral("Set list"));
    caption->setBuddy(Lists);
    column->addWidget(caption);
    column->addWidget(Lists);

    QWidget* listKeys = ToolWindowStyle::AddRow(*this);
    // The row is the context of the connection, so the action is disconnected when the row is
    // destroyed. The tip also serves as the accessible name.
    const auto key = [](QWidget& row, const char* name, const QString& caption, const QString& tip,
                        const std::function<void()>& action) {
        QToolButton* button = ToolWindowStyle::AddKey(row, caption, tip);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(tip);
        QObject::connect(button, &QToolButton::clicked, &row, action);
        return button;
    };
    // This key is left out of ListKeys because it must work while there is no list at all.
    key(*listKeys, "NewSetList", QStringLiteral("New..."), QStringLiteral("Make a new set list"),
        [this] { NewList(); });
    ListKeys.push_back(key(*listKeys, "RenameSetList", QStringLiteral("Rename..."),
                           QStringLiteral("Rename the set list"), [this] { RenameList(); }));
    ListKeys.push_back(key(*listKeys, "DeleteSetList", QStringLiteral("Delete"),
                           QStringLiteral("Delete the set list (its performances stay in the "
                                          "library)"),
                           [this] { DeleteList(); }));
    column->addWidget(listKeys);

    EntryList = new QListView(this);
    EntryList->setObjectName(QStringLiteral("SetListEntries"));
    EntryList->setAccessibleName(QStringLiteral("Set list entries"));
    EntryList->setModel(&Entries);
    EntryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EntryList->setDragDropMode(QAbstractItemView::DragDrop);
    EntryList->setDefaultDropAction(Qt::MoveAction);
    EntryList->setDropIndicatorShown(true);
    EntryList->setUniformItemSizes(true);
    EntryList->setFont(ToolWindowStyle::FixedPitchFont());
    // The filter sees the list's key presses before the view does, so Delete and Ctrl with an
    // arrow can be taken from it.
    EntryList->installEventFilter(this);
    column->addWidget(EntryList, 1);

    QWidget* entryKeys = ToolWindowStyle::AddRow(*this);
    ListKeys.push_back(key(*entryKeys, "AddToSetList", QStringLiteral("Add"),
                           QStringLiteral("Add the performances selected in the library (Insert "
                                          "on the library's list)"),
                           [this] { AddSelected(); }));
    ListKeys.push_back(key(*entryKeys, "RemoveFromSetList", QStringLiteral("Remove"),
                           QStringLiteral("Take the selected entries out of the set list (Delete)"),
                           [this] { RemoveSelected(); }));
    QToolButton* play = key(*entryKeys, "PlayOnStage", QStringLiteral("\u25b6 Play on stage"),
                            QStringLiteral("Play the set list in the stage view (F11)"), [this] {
                                if (Current() != 0 && OnPlay) {
                                    OnPlay(Current());
                                }
                            });
    ListKeys.push_back(play);
    column->addWidget(entryKeys);

    // The activated signal comes from the user's choice and not from setCurrentIndex, so Refresh
    // and Choose do not come back through here.
    connect(Lists, &QComboBox::activated, this,
            [this](int index) { Choose(Lists->itemData(index).toLongLong()); });
    // The selection made first survives Refresh, which leaves the model alone while the same list
    // stays current.
    connect(&Entries, &SetListModel::Changed, this, [this](int first, int count) {
        SelectRows(first, count);
        // The chooser shows each list's count.
        Refresh();
    });
    Refresh();
}

// Rebuilding the chooser loses its choice, so the current id is noted first and looked up again
// afterwards. If list 5 is gone and lists 2 and 7 remain, the lookup gives -1, the first item is
// chosen and list 2 is shown.
void SetListPane::Refresh() {
    const qint64 shown = Current();
    const QSignalBlocker quiet(Lists);
    Lists->clear();
    for (const SetListSummary& list : Store.SetLists()) {
        Lists->addItem(QStringLiteral("%1 (%2)").arg(list.Name).arg(list.Count), list.Id);
    }
    const int index = Lists->findData(shown);
    if (index >= 0) {
        Lists->setCurrentIndex(index);
    } else if (Lists->count() > 0) {
        Lists->setCurrentIndex(0);
    }
    const qint64 now = Lists->count() > 0 ? Lists->currentData().toLongLong() : 0;
    // Showing a list resets the model and with it the view's selection, so it is done only when
    // the list differs or there is none.
    if (now != shown || now == 0) {
        Entries.Show(now);
    }
    EnableKeys();
}

// The id is looked up in the chooser and not in the store, so a list made since the last Refresh
// is not found.
bool SetListPane::Choose(qint64 setList) {
    const int index = Lists->findData(setList);
    if (index < 0) {
        return false;
    }
    Lists->setCurrentIndex(index);
    Entries.Show(setList);
    EnableKeys();
    return true;
}

void SetListPane::EnableKeys() {
    for (QToolButton* key : ListKeys) {
        key->setEnabled(Current() != 0);
    }
}

std::vector<int> SetListPane::SelectedPositions() const {
    std::vector<int> positions;
    for (const QModelIndex& index : EntryList->selectionModel()->selectedIndexes()) {
        positions.push_back(index.row());
    }
    // The selection model promises no order, while MoveSelected takes the front and back as the
    // topmost and lowest rows.
    std::ranges::sort(positions);
    return positions;
}

// A count of 0, sent after a removal, still selects one row, so the next Delete has an entry to
// act on. With 4 rows left and first 4, top and bottom both become 3, the last entry.
void SetListPane::SelectRows(int first, int count) {
    const int rows = Entries.rowCount();
    if (rows == 0) {
        return;
    }
    const int top = std::clamp(first, 0, rows - 1);
    const int bottom = std::clamp(first + std::max(count, 1) - 1, top, rows - 1);
    QItemSelectionModel& selection = *EntryList->selectionModel();
    // NoUpdate moves the current entry without touching the selection, which the next call
    // replaces as a whole.
    selection.setCurrentIndex(Entries.index(top), QItemSelectionModel::NoUpdate);
    selection.select(QItemSelection(Entries.index(top), Entries.index(bottom)),
                     QItemSelectionModel::ClearAndSelect);
}

void SetListPane::AddSelected() {
    if (Current() == 0) {
        ShowMessage(QStringLiteral("Make a set list first."));
        return;
    }
    const std::vector<qint64> chosen =
        SelectedInLibrary ? SelectedInLibrary() : std::vector<qint64>{};
    if (chosen.empty()) {
        ShowMessage(QStringLiteral("Select the performances to add in the library's list first."));
        return;
    }
    const QModelIndex current = EntryList->currentIndex();
    // With row 1 current the new entries start at 2; with no current entry they go after the last
    // row.
    Entries.Insert(current.isValid() ? current.row() + 1 : Entries.rowCount(), chosen);
}

void SetListPane::NewList() {
    const std::optional<QString> name = AskName(QStringLiteral("New set list"), QString());
    if (!name) {
        return;
    }
    if (const std::optional<qint64> made = Store.CreateSetList(*name)) {
        // Refresh has to come first, because Choose finds only lists the chooser already holds.
        Refresh();
        Choose(*made);
    } else {
        ShowMessage(Store.Error());
    }
}

void SetListPane::RenameList() {
    // The name offered for editing is read from the store, since the chooser's text also contains
    // the count.
    const std::optional<SetList> list =
        Current() != 0 ? Store.ReadSetList(Current()) : std::nullopt;
    if (!list) {
        return;
    }
    const std::optional<QString> name = AskName(QStringLiteral("Rename the set list"), list->Name);
    if (!name) {
        return;
    }
    if (!Store.RenameSetList(list->Id, *name)) {
        ShowMessage(Store.Error());
    }
    // The id stays the same, so this renews the chooser's text without resetting the entries.
    Refresh();
}

void SetListPane::DeleteList() {
    const std::optional<SetList> list =
        Current() != 0 ? Store.ReadSetList(Current()) : std::nullopt;
    // The question is asked only once the list has been read, as it quotes the name and the number
    // of entries.
    if (!list ||
        !Confirm(QStringLiteral("Delete the set list \"%1\" of %2 entries? Its performances "
                                "stay in the library.")
                     .arg(list->Name)
                     .arg(list->Entries.size()))) {
        return;
    }
    if (!Store.DeleteSetList(list->Id)) {
        ShowMessage(Store.Error());
    }
    // With no list current, Refresh falls back to the first one in the chooser, or to an empty
    // pane when none is left.
    Entries.Show(0);
    Refresh();
}

void SetListPane::RemoveSelected() {
    Entries.Remove(SelectedPositions());
}

void SetListPane::MoveSelected(int step) {
    const std::vector<int> positions = SelectedPositions();
    if (positions.empty()) {
        return;
    }
    // One place up is before the entry above the first; one down, after the one below the last.
    const int before = step < 0 ? positions.front() - 1 : positions.back() + 2;
    if (before < 0 || before > Entries.rowCount()) {
        return;
    }
    Entries.Move(positions, before);
}

bool SetListPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched != EntryList || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows and Delete on the numeric keypad carry an extra modifier, which is masked out so that
    // they work like the others.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && (key->key() == Qt::Key_Delete)) {
        RemoveSelected();
        return true;
    }
    if (modifiers == Qt::ControlModifier &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        MoveSelected(key->key() == Qt::Key_Up ? -1 : 1);
        // The key counts as handled even when the entries cannot move further, so the view does
        // not act on it as well.
        return true;
    }
    return false;
}

} // namespace sonvirelle
