/*
 * Runs the editor window against the built-in emulator and a library file in a temporary folder,
 * and checks what the library records, plays and loads. Tests write bank files, load them through
 * queued dialog answers, then compare bank slots, library entries and the instrument's edit
 * buffer. Open() has to come before anything that uses Window, while a prepared library file has
 * to be in place before Open(). The messages the emulator receives are collected in Heard, which
 * its traffic callback and the tests share under HeardMutex.
 */
#include "BankArea.h"
#include "BankLists.h"
#include "BuiltInEmulatorBackend.h"
#include "EditorTestSupport.h"
#include "LibraryModel.h"
#include "LibraryWindow.h"
#include "TPerfBank.h"
#include "UserBankTransfers.h"
#include "Zq4nEmulator.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>

namespace sonvirelle::testing {
namespace {

// Gives an InitPerf under another name. The name must fit into NameLength, as a longer one would
// run on into the data behind it.
PerformanceRecord Named(const std::string& name, int variant = 0) {
    PerformanceRecord record = MakeInitPerf();
    // Blanks the whole name first; without this "Beta" would become "BetaPerf", with the end of
    // "InitPerf" left standing.
    std::fill_n(record.begin(), NameLength, ' ');
    std::copy(name.begin(), name.end(), record.begin());
    // A byte of layer 2 takes the variant, so two records can share a name and still differ.
    record[LayerOffset(2) + 7] = static_cast<std::uint8_t>(variant);
    return record;
}

// The boxes captured, and the file dialogs answered from a list.
class FileAnsweringPrompts : public CapturingEditorPrompts {
public:
    // Used up from the front, one for each dialog, so tests queue the files in the order they will
    // be asked for.
    std::deque<QString> Files;
    std::optional<FileAnswer> AskFile(const FileQuestion&) override {
        // With nothing queued the dialog gives no file, as if it had been cancelled.
        if (Files.empty()) {
            return std::nullopt;
        }
        FileAnswer answer{Files.front(), 1};
        Files.pop_front();
        return answer;
    }
};

// The window on the built-in instrument with a library of its own.
class EditorLibraryTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    FileAnsweringPrompts Prompts;
    std::unique_ptr<TMainWindow> Window;
    std::vector<Bytes> Heard;
    std::mutex HeardMutex;

    QString LibraryFile() const { return Folder.filePath("data/library.sqlite"); }

    void Open() {
        Preferences preferences;
        preferences.MidiInDevice = QString::fromLatin1(BuiltInEmulatorName);
        preferences.MidiOutDevice = preferences.MidiInDevice;
        preferences.BackupBeforeSend = false;
        preferences.VerifyAfterSend = false;
        // Stored before the window is made, so that it finds the emulator as its input and output
        // when it starts.
        SavePreferences(preferences);
        EditorEnvironment environment;
        environment.MakeBackends = [this] {
            std::vector<std::unique_ptr<MidiBackend>> backends;
            backends.push_back(std::make_unique<BuiltInEmulatorBackend>(
                EmulatorFaults{}, std::chrono::milliseconds(0),
                [this](EmulatorTraffic traffic, std::span<const std::uint8_t> message) {
                    // Keeps only what the instrument is sent, not what it answers. The bytes are
                    // copied because the span is just a view of the message.
                    if (traffic == EmulatorTraffic::Received) {
                        std::lock_guard lock(HeardMutex);
                        Heard.emplace_back(message.begin(), message.end());
                    }
                }));
            return backends;
        };
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        environment.LibraryFile = LibraryFile();
        Window = std::make_unique<TMainWindow>(environment);
        Window->AddArea(std::make_unique<BankArea>(Window->Context()));
        ShowWhenCreated(*Window);
        ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(5)));
    }
    // Members are destroyed in reverse order, so Heard and HeardMutex would go before Window.
    // Closing the window here keeps its backend's callback from reaching them after their end.
    void TearDown() override { Window.reset(); }

    // Banks are counted from 1, bank A being 1 and bank B 2, whereas slots are counted from 0.
    TPerfBank& BankOf(int bankNo) { return *Window->State().BankEntry(bankNo).Bank; }
    // Returns a copy, so a record taken before an edit can still be compared after it.
    PerformanceRecord Slot(int bankNo, int slot) {
        PerformanceRecord record{};
        BankOf(bankNo).CopyOut(slot, record);
        return record;
    }
    std::size_t HeardCount() {
        std::lock_guard lock(HeardMutex);
        return Heard.size();
    }

    // A bank file holding the performances from slot 0 on, InitPerf after them.
    QString WriteBank(const QString& name, std::initializer_list<PerformanceRecord> records) {
        BankWorkspace workspace;
        TPerfBank bank(nullptr, workspace);
        int slot = 0;
        for (const PerformanceRecord& record : records) {
            bank.CopyIn(slot++, record);
        }
        const QString path = Folder.filePath(name);
        EXPECT_TRUE(bank.SaveBankFile(path.toStdString(), false, 0));
        return path;
    }
    void LoadBank(const QString& file) {
        // The answer is queued first, because the click asks for the file before it returns.
        Prompts.Files.push_back(file);
        QTest::mouseClick(&Window->Controls().Get<TVurxBtn>("BtnBEBankFileLoad"), Qt::LeftButton);
    }
    // Lists the sources of every entry the search finds as "place:slot" with how each was seen,
    // for example "User-1:1" with Sent.
    std::vector<std::pair<QString, SeenHow>> PlacesOf(const QString& name) {
        std::vector<std::pair<QString, SeenHow>> places;
        LibraryStore& store = Window->Library().Store();
        for (const LibraryEntry& entry : store.Search({name})) {
            for (const LibrarySource& source : store.Sources(entry.Id)) {
                places.emplace_back(QStringLiteral("%1:%2").arg(source.Place).arg(source.Slot),
                                    source.How);
            }
        }
        // Sorted by text so that a test can state the whole list without relying on the order the
        // store returns.
        std::ranges::sort(places);
        return places;
    }
    LibraryWindow& OpenLibrary() {
        // The library opens by a shortcut, which needs the editor window active; another window
        // may have been in front.
        Window->activateWindow();
        QTest::keyClick(Window.get(), Qt::Key_L, Qt::ControlModifier);
        LibraryWindow* library = Window->Library().Window();
        EXPECT_NE(library, nullptr);
        EXPECT_TRUE(library->isVisible());
        return *library;
    }
    // What the instrument's edit buffer holds after what it was sent.
    PerformanceRecord EditBuffer() {
        Zq4nEmulator instrument;
        // The lock is held for the whole replay, so a message arriving meanwhile waits and is seen
        // by the next call. Tests poll this through WaitFor, each time from the first message on.
        std::lock_guard lock(HeardMutex);
        for (const Bytes& message : Heard) {
            instrument.Receive(message);
        }
        return instrument.EditBuffer();
    }
    QString UndoText() {
        Window->Steps().PrepareActions();
        return Window->Steps().UndoAction().text();
    }
    QString DisplayLine(int line) {
        // Lines count from 1. A line the display does not have gives an empty string, since
        // value() checks the range.
        return Window->Controls().Get<TVurxLCD>("LCDPerformance").Text().value(line - 1);
    }
    // The point is in the coordinates of the list's viewport, so the clicks have to be sent to the
    // viewport and not to the list.
    QPoint RowCentre(LibraryWindow& library, int row) {
        return library.List()
            .visualRect(library.Model().index(row, LibraryModel::ColumnName))
            .center();
    }
};

// Takes one performance through a bank file, a performance file and the instrument, and expects
// one source for each place, then receives another and looks for its entry.
TEST_F(EditorLibraryTest, WhatIsLoadedSavedSentAndReceivedIsRecordedOnce) {
    Open();
    const QString live = WriteBank("live.spb", {Named("First"), Named("Second")});
    LoadBank(live);
    ASSERT_EQ(Slot(1, 1), Named("Second"));
    LoadBank(live);                                     // seen again: no second entry
    Prompts.Files.push_back(Folder.filePath("second")); // saved without its extension
    // The save button writes the selected row, here slot 1 with "Second".
    Window->Lists().ActiveList().setCurrentItem(Window->Lists().ActiveList().topLevelItem(1));
    QTest::mouseClick(&Window->Controls().Get<TVurxBtn>("BtnBEPerfFileSave"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(Folder.filePath("second.SPF")));

    Window->Transfers().Send(1, {1});
    // The window is disabled while a transfer runs, so being enabled again marks its end.
    ASSERT_TRUE(WaitFor([&] { return Window->isEnabled(); }, std::chrono::seconds(10)));
    // The instrument's user bank 2 holds its own performances; slot 5 comes into bank A.
    Window->Transfers().Receive(2, {5});
    ASSERT_TRUE(WaitFor([&] { return Window->isEnabled(); }, std::chrono::seconds(10)));

    // The file loaded twice appears once. A performance file has no slots and is listed with -1.
    // The search for "second" finds "Second", so case does not matter.
    EXPECT_EQ(PlacesOf("second"), (std::vector<std::pair<QString, SeenHow>>{
                                      {live + ":1", SeenHow::Loaded},
                                      {Folder.filePath("second.SPF") + ":-1", SeenHow::Saved},
                                      {"User-1:1", SeenHow::Sent}}));
    const PerformanceRecord received = Slot(1, 5);
    const std::string receivedName(received.begin(), received.begin() + 8);
    // An empty record would make the comparison below say nothing about the transfer.
    ASSERT_FALSE(IsEmptyPerformance(received));
    LibraryStore& store = Window->Library().Store();
    bool found = false;
    // The name of what the instrument sent is not known beforehand, so the entry is found by
    // comparing whole records.
    for (const LibraryEntry& entry : store.Search({})) {
        if (entry.Record == received) {
            found = true;
            EXPECT_EQ(entry.LastPlace, "User-2");
            EXPECT_EQ(entry.LastSlot, 5);
        }
    }
    EXPECT_TRUE(found) << receivedName;
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join('\n').toStdString();
}

TEST_F(EditorLibraryTest, AClickSelectsSpaceLetsTheEntryBeHeardAndEnterLoadsItAsOneStep) {
    Open();
    LoadBank(WriteBank("one.SPB", {Named("Alpha"), Named("Beta"), Named("Gamma")}));
    // Replaces the first bank in bank A, so Alpha, Beta and Gamma can now come only from the
    // library.
    LoadBank(WriteBank("two.SPB", {Named("Other")}));
    const PerformanceRecord edit = Slot(1, 0);
    ASSERT_EQ(edit, Named("Other"));
    // Taken as the mark for later: as long as Undo names this step, listening has added nothing to
    // the history.
    const QString lastStep = UndoText();
    const QString category = Window->Controls().Get<TVurxLCD>("LCDPerformance").Text().value(1);

    LibraryWindow& library = OpenLibrary();
    // None of the names contains "one"; the rows are found by their file, one.SPB.
    QTest::keyClicks(&library.SearchField(), "one");
    // The remaining slots hold identical InitPerf records, which the library keeps as a single
    // entry.
    ASSERT_EQ(library.Model().rowCount(), 4); // Alpha, Beta, Gamma and InitPerf after them
    QTableView& list = library.List();
    // Clicks, shift- and ctrl-clicks choose rows; Enter on several loads nothing.
    const std::size_t mark = HeardCount();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowCentre(library, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(library, 2));
    // Shift selected rows 0 to 2 and Ctrl takes row 1 out again, which leaves two.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(library, 1));
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 2);
    QTest::keyClick(&list, Qt::Key_Return);
    // A message that must not come cannot be waited for, so a late one gets 100 ms to show up
    // before the count is compared.
    QTest::qWait(100);
    EXPECT_EQ(Slot(1, 0), edit);
    EXPECT_EQ(HeardCount(), mark) << "nothing went to the instrument";
    EXPECT_EQ(UndoText(), lastStep) << "nothing went into the history";

    // Space: Beta sounds, the slot keeps the edit; the next row chosen sounds instead; Space
    // again brings the edit back on the instrument.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowCentre(library, 1));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == Named("Beta"); }, std::chrono::seconds(5)));
    EXPECT_EQ(Slot(1, 0), edit);
    EXPECT_EQ(DisplayLine(2), "Audition: Beta");
    // Moves the current row from 1 to 2 while listening is on, so Gamma is sent without another
    // Space.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == Named("Gamma"); }, std::chrono::seconds(5)));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == edit; }, std::chrono::seconds(5)));
    EXPECT_EQ(Slot(1, 0), edit);
    EXPECT_EQ(DisplayLine(2), category);
    EXPECT_EQ(UndoText(), lastStep);

    // Play, then a press on the editor: the edit is back before the press acts.
    QTest::mouseClick(&library.PlayKey(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == Named("Gamma"); }, std::chrono::seconds(5)));
    QTest::mouseClick(&Window->Controls().Get<TVurxBtn>("BtnOscNote"), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == edit; }, std::chrono::seconds(5)));
    EXPECT_FALSE(library.Auditioning());

    // Enter loads the current row as one step, a double click too; one undo each.
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(Slot(1, 0), Named("Gamma"));
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == Named("Gamma"); }, std::chrono::seconds(5)));
    // A double click's first press selects the row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowCentre(library, 0));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowCentre(library, 0));
    EXPECT_EQ(Slot(1, 0), Named("Alpha"));
    EXPECT_EQ(Window->Lists().ActiveList().topLevelItem(0)->text(2).trimmed(), "Alpha");
    // Undo goes from Alpha to Gamma to the edit: two loads, two steps, and none for the listening
    // in between.
    Window->Steps().Undo();
    EXPECT_EQ(Slot(1, 0), Named("Gamma"));
    Window->Steps().Undo();
    EXPECT_EQ(Slot(1, 0), edit);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == edit; }, std::chrono::seconds(5)));
}

TEST_F(EditorLibraryTest, RowsDraggedOntoABankListFillItsSlotsAsOneStep) {
    Open();
    LoadBank(WriteBank("one.SPB", {Named("Alpha"), Named("Beta"), Named("Gamma")}));
    LibraryWindow& library = OpenLibrary();
    // Two rows dragged onto slot 3 of bank B land in slots 3 and 4; one undo takes both back.
    QTest::keyClicks(&library.SearchField(), "one");
    ASSERT_EQ(library.Model().rowCount(), 4); // InitPerf fills the rest of the bank
    // mimeData() hands its object to the caller. It has to outlive both events below, which hold
    // only a pointer to it.
    std::unique_ptr<QMimeData> data(
        library.Model().mimeData({library.Model().index(0, 0), library.Model().index(2, 0)}));
    // The list of bank B, while bank A is the one that was loaded.
    QTreeWidget& list = Window->Lists().List(2);
    // The height picks the row the drop lands on, here slot 3.
    const QPoint at(40, list.visualItemRect(list.topLevelItem(3)).center().y());
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    // Qt offers a drop only to a widget that accepted the drag. Events sent by hand skip that
    // rule, so the acceptance is checked here.
    QApplication::sendEvent(list.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &drop);
    EXPECT_EQ(Slot(2, 3), Named("Alpha"));
    // Rows 0 and 2 fill neighbouring slots; the row left out between them leaves no gap.
    EXPECT_EQ(Slot(2, 4), Named("Gamma"));
    EXPECT_EQ(list.topLevelItem(4)->text(2).trimmed(), "Gamma");
    Window->Steps().Undo();
    EXPECT_EQ(Slot(2, 3), MakeInitPerf());
    EXPECT_EQ(Slot(2, 4), MakeInitPerf());
}

TEST_F(EditorLibraryTest, ADamagedLibraryIsReportedOnceAndTheEditorWorksOnWithoutIt) {
    // QFile creates a file but not its folder, and the window that might do so is not open yet.
    QDir().mkpath(Folder.filePath("data"));
    QFile damaged(LibraryFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // An SQLite file begins with a fixed header text, so a block of one repeated byte cannot be
    // opened as a database.
    damaged.write(QByteArray(4096, '\x5a'));
    // Closing writes out what is buffered, so the window meets the full 4096 bytes.
    damaged.close();
    Open();
    const QString bank = WriteBank("a.SPB", {Named("Kept")});
    LoadBank(bank);
    // Each load would be recorded in the library; the second one shows that the error is not
    // reported again.
    LoadBank(bank);
    EXPECT_EQ(Slot(1, 0), Named("Kept"));
    ASSERT_EQ(Prompts.Errors.size(), 1) << Prompts.Errors.join('\n').toStdString();
    EXPECT_TRUE(
        Prompts.Errors[0].startsWith("Library: The library " + LibraryFile() + " cannot be used: "))
        << Prompts.Errors[0].toStdString();
    LibraryWindow& library = OpenLibrary();
    // The library window still opens, with no rows and the reason in its count label.
    EXPECT_EQ(library.Model().rowCount(), 0);
    EXPECT_TRUE(library.CountLabel().text().startsWith("The library cannot be used"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    // The damaged file must stay byte for byte as it was, neither replaced nor emptied.
    EXPECT_EQ(damaged.readAll(), QByteArray(4096, '\x5a'));
}

} // namespace
} // namespace sonvirelle::testing
