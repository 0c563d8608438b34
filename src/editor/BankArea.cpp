/*
 * Runs the two bank lists and the buttons and menu entries that load, save, copy, initialise and
 * transfer performances. Wire attaches the handlers and installs this object as event filter on
 * both lists, so mouse, key and drag events pass through eventFilter first. A drag and a copy by
 * keyboard both leave their source in DragSrcBank and DragSrcPerf, and DropPerformance finishes
 * either of them. Actions that change the edited slot end in Reload, which selects and shows it
 * again. Before another bank or slot becomes the edited one, RestoreLayerSwitches must write the
 * saved layer switches back to the old one.
 */
#include "BankArea.h"

#include "AreaContext.h"
#include "BankFileFormat.h"
#include "BankLists.h"
#include "FileFilters.h"
#include "LibraryModel.h"
#include "TPerfBank.h"
#include "UserBankTransfers.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

namespace sonvirelle {

namespace {

// The bank as its key on the page names it.
QChar BankLetter(int bankNo) {
    return bankNo == 1 ? u'A' : u'B';
}

QString Abbreviation(TPerfBank& bank, int index) {
    return QString::fromStdString(CategoryCode(bank.GetCategory(index)));
}

// The directory of a bank's file, none for a name without one ("Unnamed", "User-1").
// The file a bank wrote or read: it gives a name without the extension one.
QString ActualFile(const QString& fileName, std::string_view extension) {
    return QString::fromStdString(TPerfBank::ForceExtension(fileName.toStdString(), extension));
}

QString DirectoryOf(const QString& fileName) {
    // The slash is tested first because QFileInfo gives "." as the path of a bare name, which
    // would pass for a real folder.
    return fileName.contains(QLatin1Char('/')) ? QFileInfo(fileName).path() : QString();
}

QString WithoutExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    // Cuts only the last suffix and its dot, so "a.b.c" becomes "a.b". A name without a suffix is
    // returned as it is, and a leading path is kept.
    return suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
}

} // namespace

BankArea::BankArea(AreaContext& editor) : Editor(editor), Buttons(FindControls(editor.Controls)) {}

BankArea::Controls BankArea::FindControls(const PageControls& pages) {
    // Gives pointers because some fields hold arrays of buttons; the single ones are dereferenced
    // below.
    const auto button = [&pages](const char* name) { return &pages.Get<TVurxBtn>(name); };
    return {{button("BtnBank1Active"), button("BtnBank2Active")},
            *button("BtnBEBankFileLoad"),
            *button("BtnBEBankFileSave"),
            *button("BtnBEBankDataInit"),
            pages.GetNumbered<TVurxBtn, 2>("BtnBEBankSendUsr"),
            pages.GetNumbered<TVurxBtn, 2>("BtnBEBankRecvUsr"),
            *button("BtnBEPerfPerfEdit"),
            *button("BtnBEPerfMove"),
            {button("BtnBEPerfFileLoad"), button("BtnPerfLoad")},
            {button("BtnBEPerfFileSave"), button("BtnPerfSave")},
            {button("BtnBEPerfDataInit"), button("BtnPerfInit")},
            *button("BtnPerfUndo")};
}

void BankArea::Wire() {
    WireList(1);
    WireList(2);
    WireButtons();
    Editor.View.ContextMenu().AddSection([this](QMenu& menu) { FillContextMenu(menu); });
}

void BankArea::WireList(int bankNo) {
    QTreeWidget& list = Editor.Lists.List(bankNo);
    list.viewport()->setAcceptDrops(true);
    // Mouse and drag events reach the viewport while key presses reach the list itself, so the
    // filter has to sit on both.
    list.viewport()->installEventFilter(this);
    list.installEventFilter(this);
    QObject::connect(&list, &QTreeWidget::itemDoubleClicked, this,
                     [this, bankNo] { BankListviewDblClick(bankNo); });
    Editor.View.ContextMenu().Attach(list);
}

void BankArea::WireButtons() {
    // Drops the mouse details, which none of these handlers needs, and moves the handler into the
    // button's callback.
    const auto onMouseUp = [](TVurxBtn* button, std::function<void()> handler) {
        button->OnMouseUp = [handler = std::move(handler)](TVurxBtn&, Qt::MouseButton,
                                                           Qt::KeyboardModifiers, int,
                                                           int) { handler(); };
    };
    for (const int bankNo : {1, 2}) {
        const auto slot = static_cast<std::size_t>(bankNo - 1);
        // The same number means two things here: for this button it is the editor's bank, for the
        // next two the instrument's user bank.
        onMouseUp(Buttons.BankActive[slot], [this, bankNo] { BtnBankActiveMouseUp(bankNo); });
        onMouseUp(Buttons.SendUser[slot], [this, bankNo] { BtnBEBankSendUsrMouseUp(bankNo); });
        onMouseUp(Buttons.ReceiveUser[slot], [this, bankNo] { BtnBEBankRecvUsrMouseUp(bankNo); });
    }
    onMouseUp(&Buttons.BankFileLoad, [this] { BtnBEBankFileLoadMouseUp(); });
    onMouseUp(&Buttons.BankFileSave, [this] { BtnBEBankFileSaveMouseUp(); });
    onMouseUp(&Buttons.BankDataInit, [this] { BtnBEBankDataInitMouseUp(); });
    onMouseUp(&Buttons.PerfEdit, [this] { BtnBEPerfPerfEditMouseUp(); });
    // Two buttons share each of these actions, and either one runs the same handler.
    for (TVurxBtn* button : Buttons.PerfFileLoad) {
        onMouseUp(button, [this] { BtnBEPerfFileLoadMouseUp(); });
    }
    for (TVurxBtn* button : Buttons.PerfFileSave) {
        onMouseUp(button, [this] { BtnBEPerfFileSaveMouseUp(); });
    }
    for (TVurxBtn* button : Buttons.PerfDataInit) {
        onMouseUp(button, [this] { BtnBEPerfDataInitMouseUp(); });
    }
    onMouseUp(&Buttons.PerfUndo, [this] { BtnPerfUndoMouseUp(); });
}

// Returns 0 for an object that is neither list's viewport; eventFilter then leaves the event
// alone.
int BankArea::ListBank(const QObject* viewport) const {
    for (int bankNo : {1, 2}) {
        if (Editor.Lists.List(bankNo).viewport() == viewport) {
            return bankNo;
        }
    }
    return 0;
}

// Returning true keeps the event from the list, and false lets the list handle it as well.
bool BankArea::eventFilter(QObject* watched, QEvent* event) {
    // Keys are settled first because they come from the list, which ListBank would not recognise.
    if (event->type() == QEvent::KeyPress) {
        for (int listBank : {1, 2}) {
            if (watched == &Editor.Lists.List(listBank)) {
                return BankListviewKey(listBank, *static_cast<QKeyEvent*>(event));
            }
        }
        return false;
    }
    const int bankNo = ListBank(watched);
    if (bankNo == 0) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        PressPoint = press->position().toPoint();
        BankListviewMouseDown(bankNo);
        // The list must still get the press, since it selects the row that a following drag reads
        // as its source.
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Moves without the left button are no drag, so the list may have them for its own use.
        if (!move->buttons().testFlag(Qt::LeftButton)) {
            return false;
        }
        // The list itself would select the row under the pointer while the button is held, so
        // a drag would start from a neighbour of the row pressed; it only ever drags.
        if ((move->position().toPoint() - PressPoint).manhattanLength() >=
            QApplication::startDragDistance()) {
            BankListviewStartDrag(bankNo);
        }
        return true;
    }
    case QEvent::DragEnter:
    // One cast serves both events, as QDragEnterEvent derives from QDragMoveEvent.
    case QEvent::DragMove: {
        // Bank1ListviewDragOver: only a performance dragged from one of the lists is taken.
        auto* over = static_cast<QDragMoveEvent*>(event);
        if (over->mimeData()->hasFormat(QString::fromLatin1(DragFormat)) ||
            over->mimeData()->hasFormat(QString::fromLatin1(LibraryModel::DragFormat))) {
            over->acceptProposedAction();
        } else {
            over->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const int y = drop->position().toPoint().y();
        const auto fromLibrary = LibraryModel::DraggedPerformances(*drop->mimeData());
        // Performances from the library are tried first. They carry their own data and go to the
        // library's Drop, without touching the remembered drag source.
        if (!fromLibrary.empty()) {
            drop->acceptProposedAction();
            Editor.Library().Drop(bankNo, BankLists::DropRow(Editor.Lists.List(bankNo), y),
                                  fromLibrary);
            return true;
        }
        if (!drop->mimeData()->hasFormat(QString::fromLatin1(DragFormat))) {
            // A drop of any other kind is swallowed without being accepted, so the list does not
            // act on it either.
            return true;
        }
        drop->acceptProposedAction();
        BankListviewDragDrop(bankNo, y);
        return true;
    }
    default:
        return false;
    }
}

void BankArea::BankListviewMouseDown(int bankNo) {
    EditorState& state = Editor.Model.State();
    if (state.ActBank != bankNo) {
        // A click in the other list does not change the active bank. The active list is put back
        // on the performance being edited, so its selection shows again what is edited.
        BankLists::SelectListRow(Editor.Lists.ActiveList(), state.ActPerf);
        // Selecting in the active list took the keyboard; it belongs to the list clicked, so that
        // Ctrl+C and Ctrl+V act there.
        Editor.Lists.List(bankNo).setFocus(Qt::MouseFocusReason);
    }
}

void BankArea::BankListviewDblClick(int bankNo) {
    EditorState& state = Editor.Model.State();
    if (state.ActBank == bankNo) {
        // Only the active bank's performances can be edited by a double-click; in the other list
        // it merely explains how to make that bank active.
        EditPerformance(BankLists::SelectedIndex(Editor.Lists.ActiveList()));
        return;
    }
    Editor.View.ShowStatus(QStringLiteral("Bank %1 is not active").arg(BankLetter(bankNo)),
                           QStringLiteral("%1 makes it active").arg(BankLetter(bankNo)));
}

void BankArea::BankListviewStartDrag(int bankNo) {
    QTreeWidget& list = Editor.Lists.List(bankNo);
    // The source is remembered here and read again on the drop. The bank number in the MIME data
    // serves only to mark the drag as one of ours.
    DragSrcBank = bankNo;
    DragSrcPerf = BankLists::SelectedIndex(list);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DragFormat), QByteArray::number(bankNo));
    // Qt takes over both the drag and its data, so neither is deleted here.
    auto* drag = new QDrag(&list);
    drag->setMimeData(data);
    // Blocks until the drag ends, so a drop on one of the lists is handled inside this call.
    // Whether the source is cleared depends on the MOVE button, not on the action returned.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// The keys' way of the mouse's gestures on a list: Enter edits the selected performance as a
// double-click does; Ctrl+C takes the selected performance as a drag does and Ctrl+V drops it on
// the selected row of either list (copied, or moved with MOVE on).
bool BankArea::BankListviewKey(int bankNo, const QKeyEvent& key) {
    QTreeWidget& list = Editor.Lists.List(bankNo);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        BankListviewDblClick(bankNo);
        return true;
    }
    if (key.matches(QKeySequence::Copy)) {
        DragSrcBank = bankNo;
        // The slot may be invalid when no row is selected; DropPerformance refuses it then.
        DragSrcPerf = BankLists::SelectedIndex(list);
        Editor.View.ShowStatus(QStringLiteral("Copied %1 %2")
                                   .arg(BankLetter(bankNo))
                                   .arg(QString::fromStdString(ThreeDigits(DragSrcPerf + 1))),
                               QStringLiteral("Ctrl+V puts it"));
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        // A source bank of 0 means that nothing has been taken. Every drop resets it, so one
        // Ctrl+C is good for one Ctrl+V.
        if (DragSrcBank == 0) {
            Editor.View.ShowStatus(QStringLiteral("Nothing to paste"),
                                   QStringLiteral("Ctrl+C takes a row"));
            return true;
        }
        DropBank = bankNo;
        DropPerf = BankLists::SelectedIndex(list);
        DropPerformance();
        return true;
    }
    return false;
}

// The target is the row under the pointer, whereas a paste uses the selected row.
void BankArea::BankListviewDragDrop(int bankNo, int y) {
    DropBank = bankNo;
    DropPerf = BankLists::DropRow(Editor.Lists.List(bankNo), y);
    DropPerformance();
}

void BankArea::DropPerformance() {
    EditorState& state = Editor.Model.State();
    // Refuses a drop onto its own slot as well. With MOVE on, bank 1 slot 5 dropped on bank 1 slot
    // 5 would otherwise be copied onto itself and then initialised.
    const bool valid = DragSrcBank != 0 && DropBank != 0 && IsValidSlot(DragSrcPerf) &&
                       IsValidSlot(DropPerf) &&
                       (DragSrcBank != DropBank || DragSrcPerf != DropPerf);
    if (valid) {
        TPerfBankArray& source = state.BankEntry(DragSrcBank);
        TPerfBankArray& target = state.BankEntry(DropBank);
        if (DragSrcBank == DropBank) {
            source.Bank->CopyPerformance(DragSrcPerf, DropPerf);
        } else {
            // Between two banks the performance travels through a record, as CopyPerformance works
            // inside one bank.
            PerformanceRecord moved{};
            source.Bank->CopyOut(DragSrcPerf, moved);
            target.Bank->CopyIn(DropPerf, moved);
        }
        if (Buttons.PerfMove.Switched()) {
            // The source may be cleared only after the copy, or the target would receive the
            // initialised performance.
            source.Bank->InitPerformance(DragSrcPerf, false);
            if (state.ActBank == DragSrcBank && state.ActPerf == DragSrcPerf) {
                Reload(state.ActPerf);
            }
        }
        // Source and target are different slots, so at most one of the two is the edited one and
        // needs showing again.
        if (state.ActBank == DropBank && state.ActPerf == DropPerf) {
            Reload(state.ActPerf);
        }
    }
    // Forgotten after a refused drop too, so that a stale source cannot be used later.
    DragSrcBank = 0;
    DropBank = 0;
}

void BankArea::BtnBankActiveMouseUp(int bankNo) {
    for (const int bank : {1, 2}) {
        // The two keys act as a pair. They are set before the early return, so a click on the bank
        // already active leaves its key lit.
        Buttons.BankActive[static_cast<std::size_t>(bank - 1)]->SetSwitched(bankNo == bank);
    }
    EditorState& state = Editor.Model.State();
    if (state.ActBank == bankNo) {
        return;
    }
    // Must come before ActBank changes, because it writes to the active bank; afterwards the old
    // bank's switches would land in the new one.
    RestoreLayerSwitches();
    state.ActBank = bankNo;
    // With no row selected in the newly active list, the slot number being edited is kept.
    const int selected = BankLists::SelectedIndex(Editor.Lists.ActiveList());
    Reload(selected < 0 ? state.ActPerf : selected);
}

void BankArea::BtnBEBankFileLoadMouseUp() {
    TPerfBankArray& active = Editor.Model.State().Active();
    const auto answer =
        Editor.Prompts.AskFile({false, BankOpenFilters(), DirectoryOf(active.FileName), QString()});
    if (!answer) {
        return;
    }
    LoadBankFile(answer->File);
}

void BankArea::LoadBankFile(const QString& file) {
    TPerfBankArray& active = Editor.Model.State().Active();
    // A failed load ends here, before the file name, the saved mark and the library record are
    // touched.
    if (!active.Bank->LoadBankFile(file.toStdString())) {
        return;
    }
    Editor.Model.SetFileName(Editor.Model.State().ActBank, file);
    Editor.Model.MarkSaved(Editor.Model.State().ActBank);
    Editor.Library().RecordBank(*active.Bank, ActualFile(file, BankExtension), SeenHow::Loaded);
    // A new bank starts at its first performance, whatever slot was being edited before.
    Reload(0);
}

void BankArea::OpenFile(const QString& path) {
    // No gesture on the window opens the file: what was edited before is a step of its own, and
    // the file is one more.
    Editor.Steps().CloseGesture();
    const std::string name = path.toStdString();
    // A path counts as a bank file when forcing the bank extension onto it changes nothing.
    const bool bank = TPerfBank::ForceExtension(name, BankExtension) == name;
    if (bank) {
        LoadBankFile(path);
    } else {
        LoadPerformanceFile(path); // refuses any other kind with its message
    }
    Editor.Steps().CommitStep(bank ? QStringLiteral("Bank load")
                                   : QStringLiteral("Performance load"));
}

void BankArea::BtnBEBankFileSaveMouseUp() {
    TPerfBankArray& active = Editor.Model.State().Active();
    const auto answer = Editor.Prompts.AskFile(
        {true, BankSaveFilters(), QString(), WithoutExtension(active.FileName)});
    if (!answer) {
        return;
    }
    // The first filter is the bank's own format and the later ones are MIDI files, one per user
    // bank: filter 2 gives user bank 1 and filter 3 user bank 2. For the bank format the number is
    // 0.
    const bool asMidiFile = answer->FilterIndex > 1;
    const int userBank = asMidiFile ? answer->FilterIndex - 1 : 0;
    if (!active.Bank->SaveBankFile(answer->File.toStdString(), asMidiFile, userBank)) {
        return;
    }
    // The name is recorded with the extension of the format chosen, since the user may have typed
    // it without one.
    Editor.Library().RecordBank(
        *active.Bank, ActualFile(answer->File, asMidiFile ? MidiExtension : BankExtension),
        SeenHow::Saved);
    Editor.Model.SetFileName(Editor.Model.State().ActBank, answer->File);
    Editor.Model.MarkSaved(Editor.Model.State().ActBank);
}

void BankArea::BtnBEBankDataInitMouseUp() {
    EditorState& state = Editor.Model.State();
    for (int slot = 0; slot < BankSize; ++slot) {
        state.ActiveBank().InitPerformance(slot, false);
    }
    // The edited slot was initialised along with the rest, so it is shown again; the slot number
    // stays.
    Reload(state.ActPerf);
}

void BankArea::BtnBEBankSendUsrMouseUp(int userBank) {
    Editor.Transfers().Send(userBank, TransferOptions::AllSlots());
}

void BankArea::BtnBEBankRecvUsrMouseUp(int userBank) {
    // The active bank is named after its source. The name has no slash, so a later file dialog
    // gets no folder from it.
    Editor.Model.SetFileName(Editor.Model.State().ActBank, QStringLiteral("User-%1").arg(userBank));
    Editor.View.StartUserBankReceive(userBank, TransferOptions::AllSlots());
}

void BankArea::FillContextMenu(QMenu& menu) {
    // Taken once and copied into the entries, so they act on the rows selected when the menu was
    // filled, even if the selection changes before one is chosen.
    const std::vector<int> selected = BankLists::SelectedIndexes(Editor.Lists.ActiveList());
    UserBankTransfers& transfers = Editor.Transfers();
    for (const int userBank : {1, 2}) {
        QAction* receive = menu.addAction(
            QStringLiteral("Receive selected slots from User-%1").arg(userBank),
            [this, userBank, selected] { Editor.View.StartUserBankReceive(userBank, selected); });
        // With no row selected the entries stay in the menu but cannot be chosen.
        receive->setEnabled(!selected.empty());
    }
    for (const int userBank : {1, 2}) {
        QAction* send = menu.addAction(
            QStringLiteral("Send selected slots to User-%1").arg(userBank),
            [&transfers, userBank, selected] { transfers.Send(userBank, selected); });
        send->setEnabled(!selected.empty());
    }
    for (const int userBank : {1, 2}) {
        menu.addAction(QStringLiteral("Send changes to User-%1").arg(userBank),
                       [&transfers, userBank] { transfers.SendChanges(userBank); });
    }
    // Offered only while an earlier receive has slots left. The label counts from 1, so a first
    // remaining slot of 41 is shown as number 42.
    if (!transfers.ResumeSlots().empty()) {
        const int userBank = transfers.ResumeUserBank();
        menu.addAction(
            QStringLiteral("Resume receive from User-%1 at %2")
                .arg(userBank)
                .arg(QString::fromStdString(ThreeDigits(transfers.ResumeSlots().front() + 1))),
            [this, userBank, slotNumbers = transfers.ResumeSlots()] {
                // The slots were copied into the entry, so a later change of the transfers' own
                // list does not affect it.
                Editor.View.StartUserBankReceive(userBank, slotNumbers);
            });
    }
    for (const int userBank : {1, 2}) {
        menu.addAction(QStringLiteral("Restore User-%1 from backup...").arg(userBank),
                       [this, userBank] { RestoreFromBackup(userBank); });
    }
}

void BankArea::RestoreFromBackup(int userBank) {
    // The dialog opens in the backup folder, not in the folder of the bank's file; cancelling it
    // restores nothing.
    const auto answer = Editor.Prompts.AskFile(
        {false, BankOpenFilters(), UserBankTransfers::BackupFolder(), QString()});
    if (answer) {
        Editor.Transfers().Restore(userBank, answer->File);
    }
}

void BankArea::BtnBEPerfPerfEditMouseUp() {
    // With no row selected the index is invalid and EditPerformance does nothing.
    EditPerformance(BankLists::SelectedIndex(Editor.Lists.ActiveList()));
}

void BankArea::BtnBEPerfFileLoadMouseUp() {
    EditorState& state = Editor.Model.State();
    const auto answer =
        Editor.Prompts.AskFile({false, PerformanceFilters(), state.LastDir, QString()});
    if (!answer) {
        return;
    }
    LoadPerformanceFile(answer->File);
}

void BankArea::LoadPerformanceFile(const QString& file) {
    EditorState& state = Editor.Model.State();
    // The folder is remembered before the load is tried, so the next dialog opens there even if
    // the file is refused.
    state.LastDir = QFileInfo(file).path();
    if (!state.ActiveBank().LoadPerformanceFile(state.ActPerf, file.toStdString())) {
        return;
    }
    Editor.Library().RecordPerformance(state.ActiveBank(), state.ActPerf, file, SeenHow::Loaded);
    // The loaded performance is the one shown and sent, whichever row was clicked last.
    Reload(state.ActPerf);
}

void BankArea::BtnBEPerfFileSaveMouseUp() {
    EditorState& state = Editor.Model.State();
    // Saving takes the selected row, unlike loading, which goes to the edited slot; the two can
    // differ.
    const int slot = BankLists::SelectedIndex(Editor.Lists.ActiveList());
    if (!IsValidSlot(slot)) {
        return;
    }
    TPerfBank& bank = state.ActiveBank();
    // Category code in capitals, an underscore and the trimmed name: a code "ab" and a name "C/D "
    // are proposed as "AB_C_D" once the slash is replaced.
    QString proposal = Abbreviation(bank, slot).toUpper() + QLatin1Char('_') +
                       QString::fromStdString(bank.GetPerfName(slot)).trimmed();
    // A name is not a path: a slash in it must not send the file into another folder.
    proposal.replace(QLatin1Char('/'), QLatin1Char('_'));
    const auto answer = Editor.Prompts.AskFile(
        {true, PerformanceFilters(), state.LastDir, QDir(state.LastDir).filePath(proposal)});
    if (!answer) {
        return;
    }
    // Only the second filter chooses SysEx; any other answer saves in the performance format.
    const int kind = answer->FilterIndex == 2 ? SysExFileKind : PerformanceFileKind;
    if (bank.SavePerformanceFile(slot, answer->File.toStdString(), kind)) {
        // The folder is remembered only when the file was written.
        state.LastDir = QFileInfo(answer->File).path();
        Editor.Library().RecordPerformance(
            bank, slot,
            ActualFile(answer->File, kind == SysExFileKind ? SysExExtension : PerformanceExtension),
            SeenHow::Saved);
    }
}

void BankArea::BtnBEPerfDataInitMouseUp() {
    EditorState& state = Editor.Model.State();
    // While the bank page is shown, the selected row is meant; elsewhere the list is out of view,
    // so the edited performance is taken.
    const int slot =
        BankPageShown() ? BankLists::SelectedIndex(Editor.Lists.ActiveList()) : state.ActPerf;
    if (!IsValidSlot(slot)) {
        return;
    }
    state.ActiveBank().InitPerformance(slot, false);
    // Another slot can be initialised without disturbing what is being edited.
    if (slot == state.ActPerf) {
        Reload(slot);
    }
}

void BankArea::BtnPerfUndoMouseUp() {
    EditorState& state = Editor.Model.State();
    // Puts the record held in UndoPerf back into the edited slot. The record is not altered here,
    // so the result can be undone to again.
    state.ActiveBank().CopyIn(state.ActPerf, state.UndoPerf);
    // The restored performance is the one shown and sent.
    Reload(state.ActPerf);
}

void BankArea::EditPerformance(int index) {
    // An invalid index is ignored, and so is the slot already being edited, which keeps a second
    // double-click from reloading it.
    if (!IsValidSlot(index) || index == Editor.Model.State().ActPerf) {
        return;
    }
    // Has to run while ActPerf still names the performance being left.
    RestoreLayerSwitches();
    Reload(index);
}

// Writes the layer switches kept in LayerOnSaved into the performance now being edited. Layers
// count from 1, the array from 0.
void BankArea::RestoreLayerSwitches() {
    EditorState& state = Editor.Model.State();
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        state.ActiveBank().SetLayerSwitch(state.ActPerf, layer,
                                          state.LayerOnSaved[static_cast<std::size_t>(layer - 1)]);
    }
}

void BankArea::Reload(int index) {
    // ShowPerformance takes no index, so the slot has to be selected before it is shown.
    Editor.View.SelectPerformance(index);
    Editor.View.ShowPerformance();
}

bool BankArea::BankPageShown() const {
    const QWidget* panel =
        Editor.View.Widget().findChild<QWidget*>(QStringLiteral("PanelBankEdit"));
    // isHidden asks about the panel's own state, so a panel that was not hidden counts as shown
    // even while its window is not visible. A layout without the panel counts as not shown.
    return panel != nullptr && !panel->isHidden();
}

} // namespace sonvirelle
