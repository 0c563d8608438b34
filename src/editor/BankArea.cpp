#include "BankArea.h"

#include "BankFileFormat.h"
#include "BankLists.h"
#include "FileFilters.h"
#include "LibraryModel.h"
#include "TMainWindow.h"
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
    return fileName.contains(QLatin1Char('/')) ? QFileInfo(fileName).path() : QString();
}

QString WithoutExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
}

} // namespace

BankArea::BankArea(TMainWindow& window) : Window(window) {}

void BankArea::Wire() {
    WireList(1);
    WireList(2);
    WireButtons();
    Window.ContextMenu().AddSection([this](QMenu& menu) { FillContextMenu(menu); });
}

void BankArea::WireList(int bankNo) {
    QTreeWidget& list = *Window.State().BankEntry(bankNo).ListView;
    list.viewport()->setAcceptDrops(true);
    list.viewport()->installEventFilter(this);
    list.installEventFilter(this);
    QObject::connect(&list, &QTreeWidget::itemDoubleClicked, this,
                     [this, bankNo] { BankListviewDblClick(bankNo); });
    Window.ContextMenu().Attach(list);
}

void BankArea::WireButtons() {
    const auto onMouseUp = [this](const char* name, std::function<void()> handler) {
        Window.Controls().Get<TVurxBtn>(name).OnMouseUp =
            [handler = std::move(handler)](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                           int) { handler(); };
    };
    onMouseUp("BtnBank1Active", [this] { BtnBankActiveMouseUp(1); });
    onMouseUp("BtnBank2Active", [this] { BtnBankActiveMouseUp(2); });
    onMouseUp("BtnBEBankFileLoad", [this] { BtnBEBankFileLoadMouseUp(); });
    onMouseUp("BtnBEBankFileSave", [this] { BtnBEBankFileSaveMouseUp(); });
    onMouseUp("BtnBEBankDataInit", [this] { BtnBEBankDataInitMouseUp(); });
    onMouseUp("BtnBEBankSendUsr1", [this] { BtnBEBankSendUsrMouseUp(1); });
    onMouseUp("BtnBEBankSendUsr2", [this] { BtnBEBankSendUsrMouseUp(2); });
    onMouseUp("BtnBEBankRecvUsr1", [this] { BtnBEBankRecvUsrMouseUp(1); });
    onMouseUp("BtnBEBankRecvUsr2", [this] { BtnBEBankRecvUsrMouseUp(2); });
    onMouseUp("BtnBEPerfPerfEdit", [this] { BtnBEPerfPerfEditMouseUp(); });
    for (const char* name : {"BtnBEPerfFileLoad", "BtnPerfLoad"}) {
        onMouseUp(name, [this] { BtnBEPerfFileLoadMouseUp(); });
    }
    for (const char* name : {"BtnBEPerfFileSave", "BtnPerfSave"}) {
        onMouseUp(name, [this] { BtnBEPerfFileSaveMouseUp(); });
    }
    for (const char* name : {"BtnBEPerfDataInit", "BtnPerfInit"}) {
        onMouseUp(name, [this] { BtnBEPerfDataInitMouseUp(); });
    }
    onMouseUp("BtnPerfUndo", [this] { BtnPerfUndoMouseUp(); });
}

int BankArea::ListBank(const QObject* viewport) const {
    for (int bankNo : {1, 2}) {
        if (Window.State().BankEntry(bankNo).ListView->viewport() == viewport) {
            return bankNo;
        }
    }
    return 0;
}

bool BankArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (int listBank : {1, 2}) {
            if (watched == Window.State().BankEntry(listBank).ListView) {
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
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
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
        if (!fromLibrary.empty()) {
            drop->acceptProposedAction();
            Window.Library().Drop(bankNo,
                                  BankLists::DropRow(*Window.State().BankEntry(bankNo).ListView, y),
                                  fromLibrary);
            return true;
        }
        if (!drop->mimeData()->hasFormat(QString::fromLatin1(DragFormat))) {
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
    EditorState& state = Window.State();
    if (state.ActBank != bankNo) {
        BankLists::SelectListRow(*state.Active().ListView, state.ActPerf);
        // Selecting in the active list took the keyboard; it belongs to the list clicked, so that
        // Ctrl+C and Ctrl+V act there.
        state.BankEntry(bankNo).ListView->setFocus(Qt::MouseFocusReason);
    }
}

void BankArea::BankListviewDblClick(int bankNo) {
    EditorState& state = Window.State();
    if (state.ActBank == bankNo) {
        EditPerformance(BankLists::SelectedIndex(*state.Active().ListView));
        return;
    }
    Window.ShowStatus(QStringLiteral("Bank %1 is not active").arg(BankLetter(bankNo)),
                      QStringLiteral("%1 makes it active").arg(BankLetter(bankNo)));
}

void BankArea::BankListviewStartDrag(int bankNo) {
    QTreeWidget& list = *Window.State().BankEntry(bankNo).ListView;
    DragSrcBank = bankNo;
    DragSrcPerf = BankLists::SelectedIndex(list);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DragFormat), QByteArray::number(bankNo));
    auto* drag = new QDrag(&list);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// The keys' way of the mouse's gestures on a list: Enter edits the selected performance as a
// double-click does; Ctrl+C takes the selected performance as a drag does and Ctrl+V drops it on
// the selected row of either list (copied, or moved with MOVE on).
bool BankArea::BankListviewKey(int bankNo, const QKeyEvent& key) {
    QTreeWidget& list = *Window.State().BankEntry(bankNo).ListView;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        BankListviewDblClick(bankNo);
        return true;
    }
    if (key.matches(QKeySequence::Copy)) {
        DragSrcBank = bankNo;
        DragSrcPerf = BankLists::SelectedIndex(list);
        Window.ShowStatus(QStringLiteral("Copied %1 %2")
                              .arg(BankLetter(bankNo))
                              .arg(QString::fromStdString(ThreeDigits(DragSrcPerf + 1))),
                          QStringLiteral("Ctrl+V puts it"));
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        if (DragSrcBank == 0) {
            Window.ShowStatus(QStringLiteral("Nothing to paste"),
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

void BankArea::BankListviewDragDrop(int bankNo, int y) {
    DropBank = bankNo;
    DropPerf = BankLists::DropRow(*Window.State().BankEntry(bankNo).ListView, y);
    DropPerformance();
}

void BankArea::DropPerformance() {
    EditorState& state = Window.State();
    const bool valid = DragSrcBank != 0 && DropBank != 0 && IsValidSlot(DragSrcPerf) &&
                       IsValidSlot(DropPerf) &&
                       (DragSrcBank != DropBank || DragSrcPerf != DropPerf);
    if (valid) {
        TPerfBankArray& source = state.BankEntry(DragSrcBank);
        TPerfBankArray& target = state.BankEntry(DropBank);
        if (DragSrcBank == DropBank) {
            source.Bank->CopyPerformance(DragSrcPerf, DropPerf);
        } else {
            PerformanceRecord moved{};
            source.Bank->CopyOut(DragSrcPerf, moved);
            target.Bank->CopyIn(DropPerf, moved);
        }
        RefreshRow(target, DropPerf);
        if (Window.Controls().Get<TVurxBtn>("BtnBEPerfMove").Switched()) {
            source.Bank->InitPerformance(DragSrcPerf, false);
            RefreshRow(source, DragSrcPerf);
            if (state.ActBank == DragSrcBank && state.ActPerf == DragSrcPerf) {
                Reload(state.ActPerf);
            }
        }
        if (state.ActBank == DropBank && state.ActPerf == DropPerf) {
            Reload(state.ActPerf);
        }
    }
    DragSrcBank = 0;
    DropBank = 0;
}

void BankArea::BtnBankActiveMouseUp(int bankNo) {
    PageControls& controls = Window.Controls();
    controls.Get<TVurxBtn>("BtnBank1Active").SetSwitched(bankNo == 1);
    controls.Get<TVurxBtn>("BtnBank2Active").SetSwitched(bankNo == 2);
    EditorState& state = Window.State();
    if (state.ActBank == bankNo) {
        return;
    }
    RestoreLayerSwitches();
    state.ActBank = bankNo;
    // With no row selected in the newly active list, the slot number being edited is kept.
    const int selected = BankLists::SelectedIndex(*state.Active().ListView);
    Reload(selected < 0 ? state.ActPerf : selected);
}

void BankArea::BtnBEBankFileLoadMouseUp() {
    TPerfBankArray& active = Window.State().Active();
    const auto answer = Window.UserPrompts().AskFile(
        {false, BankOpenFilters(), DirectoryOf(active.FileName), QString()});
    if (!answer) {
        return;
    }
    QCoreApplication::processEvents();
    LoadBankFile(answer->File);
}

void BankArea::LoadBankFile(const QString& file) {
    TPerfBankArray& active = Window.State().Active();
    if (!active.Bank->LoadBankFile(file.toStdString())) {
        return;
    }
    active.FileName = file;
    active.MarkSaved();
    Window.Library().RecordBank(*active.Bank, ActualFile(file, BankExtension), SeenHow::Loaded);
    BankLists::FillBankList(active);
    Reload(0);
}

void BankArea::OpenFile(const QString& path) {
    // No gesture on the window opens the file: what was edited before is a step of its own, and
    // the file is one more.
    Window.Steps().CloseGesture();
    const std::string name = path.toStdString();
    const bool bank = TPerfBank::ForceExtension(name, BankExtension) == name;
    if (bank) {
        LoadBankFile(path);
    } else {
        LoadPerformanceFile(path); // refuses any other kind with its message
    }
    Window.Steps().CommitStep(bank ? QStringLiteral("Bank load")
                                   : QStringLiteral("Performance load"));
}

void BankArea::BtnBEBankFileSaveMouseUp() {
    TPerfBankArray& active = Window.State().Active();
    const auto answer = Window.UserPrompts().AskFile(
        {true, BankSaveFilters(), QString(), WithoutExtension(active.FileName)});
    if (!answer) {
        return;
    }
    const bool asMidiFile = answer->FilterIndex > 1;
    const int userBank = asMidiFile ? answer->FilterIndex - 1 : 0;
    if (!active.Bank->SaveBankFile(answer->File.toStdString(), asMidiFile, userBank)) {
        return;
    }
    Window.Library().RecordBank(
        *active.Bank, ActualFile(answer->File, asMidiFile ? MidiExtension : BankExtension),
        SeenHow::Saved);
    active.FileName = answer->File;
    active.MarkSaved();
    BankLists::FillBankList(active);
}

void BankArea::BtnBEBankDataInitMouseUp() {
    EditorState& state = Window.State();
    for (int slot = 0; slot < BankSize; ++slot) {
        state.ActiveBank().InitPerformance(slot, false);
    }
    BankLists::FillBankList(state.Active());
    Reload(state.ActPerf);
}

void BankArea::BtnBEBankSendUsrMouseUp(int userBank) {
    Window.Transfers().Send(userBank, TransferOptions::AllSlots());
}

void BankArea::BtnBEBankRecvUsrMouseUp(int userBank) {
    Window.State().Active().FileName = QStringLiteral("User-%1").arg(userBank);
    Window.StartUserBankReceive(userBank);
}

void BankArea::FillContextMenu(QMenu& menu) {
    const std::vector<int> selected = BankLists::SelectedIndexes(*Window.State().Active().ListView);
    UserBankTransfers& transfers = Window.Transfers();
    for (const int userBank : {1, 2}) {
        QAction* receive = menu.addAction(
            QStringLiteral("Receive selected slots from User-%1").arg(userBank),
            [this, userBank, selected] { Window.StartUserBankReceive(userBank, selected); });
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
    if (!transfers.ResumeSlots().empty()) {
        const int userBank = transfers.ResumeUserBank();
        menu.addAction(
            QStringLiteral("Resume receive from User-%1 at %2")
                .arg(userBank)
                .arg(QString::fromStdString(ThreeDigits(transfers.ResumeSlots().front() + 1))),
            [this, userBank, slotNumbers = transfers.ResumeSlots()] {
                Window.StartUserBankReceive(userBank, slotNumbers);
            });
    }
    for (const int userBank : {1, 2}) {
        menu.addAction(QStringLiteral("Restore User-%1 from backup...").arg(userBank),
                       [this, userBank] { RestoreFromBackup(userBank); });
    }
}

void BankArea::RestoreFromBackup(int userBank) {
    const auto answer = Window.UserPrompts().AskFile(
        {false, BankOpenFilters(), UserBankTransfers::BackupFolder(), QString()});
    if (answer) {
        Window.Transfers().Restore(userBank, answer->File);
    }
}

void BankArea::BtnBEPerfPerfEditMouseUp() {
    EditorState& state = Window.State();
    EditPerformance(BankLists::SelectedIndex(*state.Active().ListView));
}

void BankArea::BtnBEPerfFileLoadMouseUp() {
    EditorState& state = Window.State();
    const auto answer =
        Window.UserPrompts().AskFile({false, PerformanceFilters(), state.LastDir, QString()});
    if (!answer) {
        return;
    }
    QCoreApplication::processEvents();
    LoadPerformanceFile(answer->File);
}

void BankArea::LoadPerformanceFile(const QString& file) {
    EditorState& state = Window.State();
    state.LastDir = QFileInfo(file).path();
    if (!state.ActiveBank().LoadPerformanceFile(state.ActPerf, file.toStdString())) {
        return;
    }
    Window.Library().RecordPerformance(state.ActiveBank(), state.ActPerf, file, SeenHow::Loaded);
    // The loaded performance is the one shown and sent, whichever row was clicked last.
    RefreshRow(state.Active(), state.ActPerf);
    Reload(state.ActPerf);
}

void BankArea::BtnBEPerfFileSaveMouseUp() {
    EditorState& state = Window.State();
    const int slot = BankLists::SelectedIndex(*state.Active().ListView);
    if (!IsValidSlot(slot)) {
        return;
    }
    TPerfBank& bank = state.ActiveBank();
    QString proposal = Abbreviation(bank, slot).toUpper() + QLatin1Char('_') +
                       QString::fromStdString(bank.GetPerfName(slot)).trimmed();
    // A name is not a path: a slash in it must not send the file into another folder.
    proposal.replace(QLatin1Char('/'), QLatin1Char('_'));
    const auto answer = Window.UserPrompts().AskFile(
        {true, PerformanceFilters(), state.LastDir, QDir(state.LastDir).filePath(proposal)});
    if (!answer) {
        return;
    }
    const int kind = answer->FilterIndex == 2 ? SysExFileKind : PerformanceFileKind;
    if (bank.SavePerformanceFile(slot, answer->File.toStdString(), kind)) {
        state.LastDir = QFileInfo(answer->File).path();
        Window.Library().RecordPerformance(
            bank, slot,
            ActualFile(answer->File, kind == SysExFileKind ? SysExExtension : PerformanceExtension),
            SeenHow::Saved);
    }
}

void BankArea::BtnBEPerfDataInitMouseUp() {
    EditorState& state = Window.State();
    const int slot =
        BankPageShown() ? BankLists::SelectedIndex(*state.Active().ListView) : state.ActPerf;
    if (!IsValidSlot(slot)) {
        return;
    }
    state.ActiveBank().InitPerformance(slot, false);
    RefreshRow(state.Active(), slot);
    if (slot == state.ActPerf) {
        Reload(slot);
    }
}

void BankArea::BtnPerfUndoMouseUp() {
    EditorState& state = Window.State();
    state.ActiveBank().CopyIn(state.ActPerf, state.UndoPerf);
    RefreshRow(state.Active(), state.ActPerf);
    // The restored performance is the one shown and sent.
    Reload(state.ActPerf);
}

void BankArea::EditPerformance(int index) {
    if (!IsValidSlot(index) || index == Window.State().ActPerf) {
        return;
    }
    RestoreLayerSwitches();
    Reload(index);
}

void BankArea::RestoreLayerSwitches() {
    EditorState& state = Window.State();
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        state.ActiveBank().SetLayerSwitch(state.ActPerf, layer,
                                          state.LayerOnSaved[static_cast<std::size_t>(layer - 1)]);
    }
}

void BankArea::Reload(int index) {
    Window.SelectPerformance(index);
    Window.ShowPerformance();
}

void BankArea::RefreshRow(TPerfBankArray& bank, int index) {
    BankLists::SetListRow(*bank.ListView, index,
                          QString::fromStdString(bank.Bank->GetPerfName(index)),
                          Abbreviation(*bank.Bank, index));
}

bool BankArea::BankPageShown() const {
    const QWidget* panel = Window.findChild<QWidget*>(QStringLiteral("PanelBankEdit"));
    return panel != nullptr && !panel->isHidden();
}

} // namespace sonvirelle
