/*
 * Drives the bank page with clicks, double clicks, keys, drags and file dialogs, and checks the
 * outcome in the stored records, the list rows, the displays and the messages the window sends.
 * The BankPage fixture supplies the steps: Put prepares a slot directly in the bank and Slot reads
 * it back, which leaves the page itself to the action under test. File dialogs are answered from a
 * timer while the click that opened them is still running. The last test needs no window and
 * checks that the fonts have a glyph for the characters of the value tables.
 */
#include "BankArea.h"
#include "AreaTestSupport.h"
#include "BankLists.h"
#include "BitmapFont.h"
#include "LcdFont.h"
#include "SkinPalette.h"
#include "ValueTables.h"
#include "WindowShot.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sonvirelle::testing {
namespace {

// Starts from the init performance and overwrites its first bytes with the name, then sets the
// category byte. The name must be exactly eight characters: a shorter one would keep the tail of
// the old name, a longer one would run into the bytes behind it.
PerformanceRecord Named(const std::string& name, int category) {
    PerformanceRecord record = MakeInitPerf();
    std::copy(name.begin(), name.end(), record.begin());
    record[static_cast<std::size_t>(Describe(Param::Category).RecordOffset(0))] =
        static_cast<std::uint8_t>(category);
    return record;
}

// A file that cannot be opened gives an empty result and no error, which is why the MIDI test
// asserts a size before it looks at the header.
Bytes FileBytes(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// What a file dialog was asked, and how the test answered it.
struct DialogSeen {
    bool Shown = false;
    QStringList Filters;
    QString Directory;
    // The first file selected when the dialog opened, read before the test's own choice replaces
    // it; empty when there was none.
    QString Proposed;
};

class BankPage : public AreaWindowTest<BankArea> {
protected:
    // Deleted with its contents when the fixture goes, so no test finds the files of another.
    QTemporaryDir Files;

    QTreeWidget& List(int bankNo) { return Window->Lists().List(bankNo); }
    TPerfBank& BankOf(int bankNo) { return *Window->State().BankEntry(bankNo).Bank; }
    PerformanceRecord Slot(int bankNo, int slot) {
        PerformanceRecord record{};
        BankOf(bankNo).CopyOut(slot, record);
        return record;
    }
    void Put(int bankNo, int slot, const std::string& name, int category = 1) {
        BankOf(bankNo).CopyIn(slot, Named(name, category));
    }
    QString RowName(int bankNo, int row) { return List(bankNo).topLevelItem(row)->text(2); }
    // The rectangle is in viewport coordinates, so mouse and drop events made from it must go to
    // the list's viewport and not to the list itself.
    QRect RowPlace(int bankNo, int row) {
        return List(bankNo).visualItemRect(List(bankNo).topLevelItem(row));
    }
    void PressRow(int bankNo, int row) {
        QTest::mouseClick(List(bankNo).viewport(), Qt::LeftButton, {},
                          RowPlace(bankNo, row).center());
    }
    void ShowBankPage() { Click("BtnPageBank"); }

    // A real drag gesture from a row; the drop follows as the events a drag delivers.
    void DragRow(int bankNo, int row) {
        QWidget* viewport = List(bankNo).viewport();
        const QPoint from = RowPlace(bankNo, row).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Qt takes a press for a drag only after the pointer has moved by startDragDistance; the
        // four extra pixels put the move clearly beyond it.
        QTest::mouseMove(viewport, from + QPoint(0, QApplication::startDragDistance() + 4));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from);
    }
    // Sends enter, move and drop in the order Qt delivers them and returns whether the move was
    // accepted. The drop is sent even after a refusal, so a test can check that it then changes
    // nothing.
    bool DropAt(int bankNo, int y,
                const QString& format = QString::fromLatin1(BankArea::DragFormat)) {
        QMimeData data;
        // The data holds a single character and no row, so a drop can learn its source only from
        // the drag gesture made before it. That is why Drag calls DragRow first.
        data.setData(format, "1");
        QWidget* viewport = List(bankNo).viewport();
        const QPoint at(40, y);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent over(at, actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &over);
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return over.isAccepted();
    }
    void Drag(int fromBank, int fromRow, int toBank, int toRow) {
        DragRow(fromBank, fromRow);
        DropAt(toBank, RowPlace(toBank, toRow).center().y());
    }

    // Clicks button and answers the file dialog it opens with file and filter (1-based), or
    // cancels it when file is empty.
    DialogSeen ClickAndAnswer(const char* button, const QString& file, int filter = 1) {
        DialogSeen seen;
        // A modal dialog keeps Click from returning, so the answer has to come from a timer that
        // is already running. It ticks every 10 ms and does nothing until a file dialog is the
        // active modal widget.
        auto* answer = new QTimer;
        answer->setInterval(10);
        QObject::connect(answer, &QTimer::timeout, [&, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            // Stopping first keeps the answer to a single one, even if the dialog were still
            // active at the next tick.
            answer->stop();
            // Read before anything is selected, since choosing a filter or a file changes what the
            // dialog reports.
            seen = {true, dialog->nameFilters(), dialog->directory().absolutePath(),
                    dialog->selectedFiles().value(0)};
            if (file.isEmpty()) {
                dialog->reject();
                return;
            }
            // The parameter counts from one and the list from zero, so filter 2 takes the entry at
            // index 1.
            dialog->selectNameFilter(dialog->nameFilters().value(filter - 1));
            dialog->selectFile(file);
            // accept is protected in QFileDialog but public in QDialog. The cast makes it
            // callable, and as the function is virtual the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        answer->start();
        Click(button);
        // The handler refers to locals of this call, so the timer must be gone before they are. If
        // no dialog opened, it is still running here and seen keeps Shown false.
        delete answer;
        return seen;
    }
    QString InFiles(const char* name) { return Files.filePath(QString::fromLatin1(name)); }
};

TEST_F(BankPage, RowsAreTwelvePixelsSoSixteenFillTheListAndADropLandsOnTheRowUnderIt) {
    EXPECT_EQ(RowPlace(1, 0).height(), BankLists::RowHeight);
    EXPECT_EQ(List(1).viewport()->height(), BankLists::RowHeight * BankLists::VisibleRows);
    List(1).scrollToItem(List(1).topLevelItem(40), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(List(1).indexAt(QPoint(1, 1)).row(), 40);
    // With row 40 at the top and rows of 12 pixels, y 30 lies two full rows down (30 / 12 = 2), so
    // the drop belongs to row 42. The next check asks Qt's own hit test for the same point, so the
    // two must not drift apart.
    EXPECT_EQ(BankLists::DropRow(List(1), 30), 42);
    EXPECT_EQ(List(1).indexAt(QPoint(40, 30)).row(), 42);
}

TEST_F(BankPage, DragAndDropCopiesOrMovesWithinAndBetweenTheBanks) {
    const struct {
        int fromBank, fromRow, toBank, toRow;
        bool move;
        // After the drag, sourceReset means that the source slot holds the init performance, and
        // targetCopied that the target slot holds the record the source had before.
        bool sourceReset, targetCopied;
    } cases[] = {
        {1, 5, 1, 9, false, false, true}, {1, 5, 1, 9, true, true, true},
        {2, 3, 1, 3, false, false, true}, {2, 3, 1, 3, true, true, true},
        {1, 5, 1, 5, true, false, false}, {1, 5, 2, 9, true, true, true},
    };
    // The cases share one window and reuse slots, so each one writes its own records first. A move
    // onto its own row expects neither flag: copying and then resetting would wipe the
    // performance.
    for (const auto& drag : cases) {
        SCOPED_TRACE(::testing::Message()
                     << drag.fromBank << ":" << drag.fromRow << " -> " << drag.toBank << ":"
                     << drag.toRow << " move " << drag.move);
        Put(drag.fromBank, drag.fromRow, "Source01", 7);
        // When a row is dropped on itself there is no separate target, and writing Target01 would
        // replace the source just prepared.
        if (drag.fromBank != drag.toBank || drag.fromRow != drag.toRow) {
            Put(drag.toBank, drag.toRow, "Target01");
        }
        // Both records are taken before the drag, because a move changes both slots.
        const PerformanceRecord source = Slot(drag.fromBank, drag.fromRow);
        const PerformanceRecord target = Slot(drag.toBank, drag.toRow);
        Get<TVurxBtn>("BtnBEPerfMove").SetSwitched(drag.move);
        ClearSent();
        Drag(drag.fromBank, drag.fromRow, drag.toBank, drag.toRow);
        EXPECT_EQ(Slot(drag.toBank, drag.toRow), drag.targetCopied ? source : target);
        EXPECT_EQ(Slot(drag.fromBank, drag.fromRow), drag.sourceReset ? MakeInitPerf() : source);
        // This holds for the drop on the same row too, where the target is the source and keeps
        // its name.
        EXPECT_EQ(RowName(drag.toBank, drag.toRow), QStringLiteral("Source01"));
        EXPECT_EQ(RowName(drag.fromBank, drag.fromRow),
                  drag.sourceReset ? QStringLiteral("InitPerf") : QStringLiteral("Source01"));
        EXPECT_TRUE(Sent().empty()) << "the performance being edited was not touched";
        EXPECT_EQ(Window->State().ActBank, 1);
        EXPECT_EQ(Perf(), 0);
    }
}

TEST_F(BankPage, MovingThePerformanceBeingEditedShowsAndSendsTheDefaultOne) {
    Put(1, 0, "Editing1");
    Window->SelectPerformance(0);
    Window->ShowPerformance();
    Get<TVurxBtn>("BtnBEPerfMove").SetSwitched(true);
    // Forgets what the earlier steps sent, so the seven messages counted below, one whole
    // performance, come from the move alone.
    ClearSent();
    Drag(1, 0, 2, 4);
    EXPECT_EQ(Slot(2, 4), Named("Editing1", 1));
    EXPECT_EQ(Stored(), MakeInitPerf());
    EXPECT_EQ(Sent().size(), 7U);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 InitPerf"));
}

// The first drop carries a foreign format and is refused while it hovers. The second has the right
// format and is accepted, but no row was dragged before it, so there is no source to copy from.
TEST_F(BankPage, ADropOfSomethingElseOrWithoutADragStartChangesNothing) {
    Put(1, 9, "Target01");
    EXPECT_FALSE(DropAt(1, RowPlace(1, 9).center().y(), QStringLiteral("text/plain")));
    EXPECT_TRUE(DropAt(1, RowPlace(1, 9).center().y()));
    EXPECT_EQ(RowName(1, 9), QStringLiteral("Target01"));
}

TEST_F(BankPage, OnlyTheActiveBanksDoubleClickEditsAndTheBankSwitchRestoresLayerSwitches) {
    Put(2, 7, "BankB007");
    ShowBankPage();
    PressRow(2, 7);
    EXPECT_EQ(BankLists::SelectedIndex(List(1)), 0) << "the active list keeps the edited row";
    ClearSent();
    QTest::mouseDClick(List(2).viewport(), Qt::LeftButton, {}, RowPlace(2, 7).center());
    EXPECT_TRUE(Sent().empty());
    // Pressed once more so that row 7 is the selected row when bank B becomes active. The switch
    // takes that selection over as the edited performance, shown as 008 because the display counts
    // from one.
    PressRow(2, 7);
    Click("BtnBank2Active");
    EXPECT_TRUE(Get<TVurxBtn>("BtnBank2Active").Switched());
    EXPECT_FALSE(Get<TVurxBtn>("BtnBank1Active").Switched());
    EXPECT_EQ(Window->State().ActBank, 2);
    EXPECT_EQ(Perf(), 7);
    EXPECT_EQ(Sent().size(), 4U + 7U) << "four layer switches, then the seven blocks";
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("008 BankB007"));
    ClearSent();
    // A click on the switch of the bank that is already active must neither turn the switch off
    // nor send the performance again.
    Click("BtnBank2Active");
    EXPECT_TRUE(Get<TVurxBtn>("BtnBank2Active").Switched());
    EXPECT_TRUE(Sent().empty());
    PressRow(2, 9);
    // The same gesture did nothing while bank A was active; now that bank B is, it selects the row
    // for editing.
    QTest::mouseDClick(List(2).viewport(), Qt::LeftButton, {}, RowPlace(2, 9).center());
    EXPECT_EQ(Perf(), 9);
}

// The amber brackets show which list the keys act on; a click gives a list the keys, the inactive
// one too, and a key that cannot act there says why.
TEST_F(BankPage, AClickedListTakesTheKeysWithItsMarkAndCopyPasteAndEnterActThere) {
    Put(2, 4, "FromB005");
    ShowBankPage();
    Window->activateWindow();
    // Keyboard focus needs an active window, so the checks on focus and mark would mean nothing
    // without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    // Samples the top left pixel of the viewport, which has the colour of the brackets when the
    // list holds the keys and another one when it doesn't.
    const auto marked = [&](int bankNo) {
        return List(bankNo).viewport()->grab().toImage().pixelColor(0, 0) ==
               QColor(Palette::KeyCaptionExit);
    };
    PressRow(2, 4);
    EXPECT_TRUE(List(2).hasFocus()) << "the inactive list that was clicked";
    EXPECT_TRUE(marked(2));
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(BankLists::SelectedIndex(List(1)), 0) << "the active list keeps the edited row";

    QTest::keyClick(&List(2), Qt::Key_Return);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Bank B is not active"));
    EXPECT_EQ(Line("LCDPerformance", 2), QStringLiteral("B makes it active"));
    EXPECT_EQ(Perf(), 0) << "nothing else happens";

    // The test has copied nothing up to here, so paste has to say so and leave the row as it is.
    QTest::keyClick(&List(2), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Nothing to paste"));
    QTest::keyClick(&List(2), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Copied B 005"));
    PressRow(1, 9);
    EXPECT_TRUE(List(1).hasFocus());
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    // The copy was made in bank B's list and is pasted into bank A's, so the copied performance
    // must outlive the change of focus.
    QTest::keyClick(&List(1), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(RowName(1, 9), QStringLiteral("FromB005"));
    SaveShot(*Window, QStringLiteral("bank-list-focus"));
}

// Initialising the edited performance also moves the state that undo returns to. Undo therefore
// doesn't bring Editing1 back but sends the init performance again, in its seven blocks.
TEST_F(BankPage, UndoAfterInitialisingTheEditedPerformanceKeepsTheInitialisedOne) {
    Put(1, 0, "Editing1");
    Window->SelectPerformance(0);
    Click("BtnPerfInit");
    EXPECT_EQ(Stored(), MakeInitPerf());
    ClearSent();
    Click("BtnPerfUndo");
    EXPECT_EQ(Stored(), MakeInitPerf());
    EXPECT_EQ(Sent().size(), 7U);
    EXPECT_EQ(RowName(1, 0), QStringLiteral("InitPerf"));
}

TEST_F(BankPage, UndoPutsBackTheWholePerformanceAndShowsIt) {
    Put(1, 0, "Editing1");
    Window->SelectPerformance(0);
    // Changes the bank directly after the performance was selected. Undo has to return to the
    // record as it was at selection, and the whole record is compared, not just the name.
    Bank().SetPerfName(0, "Changed1");
    Click("BtnPerfUndo");
    EXPECT_EQ(Stored(), Named("Editing1", 1));
}

// The pressed row 12 and the edited performance 0 differ here. The bank page's init button acts on
// the pressed row, and as the edited one stays untouched, nothing may be sent.
TEST_F(BankPage, BankPageInitialisesTheSelectedRowAndLeavesTheEditorAlone) {
    Put(1, 0, "Editing1");
    Put(1, 12, "Other012");
    ShowBankPage();
    PressRow(1, 12);
    ClearSent();
    Click("BtnBEPerfDataInit");
    EXPECT_EQ(Slot(1, 12), MakeInitPerf());
    EXPECT_EQ(RowName(1, 12), QStringLiteral("InitPerf"));
    EXPECT_EQ(Stored(), Named("Editing1", 1));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BankPage, BankInitialiseFillsEveryRowAndShowsTheEditedSlot) {
    Put(1, 3, "Other003");
    Window->State().Active().FileName = QStringLiteral("/banks/live.SPB");
    Click("BtnBEBankDataInit");
    // Slot 0 is the edited one, slot 3 held something else and slot 127 is the last, so both ends
    // of the bank are looked at. The file name has to survive, as only the contents are replaced.
    for (int slot : {0, 3, 127}) {
        EXPECT_EQ(Slot(1, slot), MakeInitPerf());
    }
    EXPECT_EQ(RowName(1, 3), QStringLiteral("InitPerf"));
    EXPECT_EQ(Window->State().Active().FileName, QStringLiteral("/banks/live.SPB"));
}

TEST_F(BankPage, SavingAPerformanceProposesCategoryAndName) {
    Put(1, 0, "InitPerf", 1); // category "Pf Piano"
    Window->State().LastDir = Files.path();
    ShowBankPage();
    // Without a file name the dialog is cancelled, so the proposal is looked at and nothing is
    // written.
    const DialogSeen seen = ClickAndAnswer("BtnBEPerfFileSave", QString());
    ASSERT_TRUE(seen.Shown);
    // The proposal joins the category's code in capitals, an underscore and the performance name,
    // and has no file extension.
    EXPECT_EQ(QFileInfo(seen.Proposed).fileName(), QStringLiteral("PF_InitPerf"));
    EXPECT_EQ(seen.Directory, Files.path());
    EXPECT_EQ(seen.Filters, QStringList({QStringLiteral("Sonvirelle Performance (*.SPF *.spf)"),
                                         QStringLiteral("SysEx-binary (*.SYX *.syx)")}));
}

TEST_F(BankPage, ABankSavedLoadedAndSavedAgainIsIdenticalAndNamesTheLists) {
    Put(1, 0, "First000");
    Put(1, 127, "Last0127", 3);
    const QString first = InFiles("live.SPB");
    ClickAndAnswer("BtnBEBankFileSave", first);
    EXPECT_EQ(Get<TVurxLabel>("Bank1NameLabel").Text(), QStringLiteral("live.SPB"));
    const PerformanceRecord last = Slot(1, 127);
    // Contents and name are both replaced before the load, so what the checks find afterwards must
    // have come from the file.
    Click("BtnBEBankDataInit");
    Window->State().Active().FileName = QStringLiteral("Unnamed");
    const DialogSeen open = ClickAndAnswer("BtnBEBankFileLoad", first);
    EXPECT_EQ(open.Filters,
              QStringList({QStringLiteral("Sonvirelle Performance-bank (*.SPB *.spb)")}));
    EXPECT_EQ(Slot(1, 127), last);
    EXPECT_EQ(RowName(1, 127), QStringLiteral("Last0127"));
    EXPECT_EQ(Perf(), 0);
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 First000"));
    ShowBankPage();
    SaveShot(*Window, QStringLiteral("bank-page"));
    Click("BtnGlobalPrefs");
    SaveShot(*Window, QStringLiteral("preferences-panel"));
    Click("BtnPrefsDone");
    const DialogSeen again = ClickAndAnswer("BtnBEBankFileSave", InFiles("again.SPB"));
    // The second save proposes the path of the loaded file with its extension taken off.
    EXPECT_EQ(again.Proposed, InFiles("live"));
    EXPECT_EQ(again.Filters.size(), 3);
    // Comparing whole files covers the slots not looked at above: anything lost in loading or
    // altered in saving would show here.
    EXPECT_EQ(FileBytes(InFiles("again.SPB")), FileBytes(first));
}

TEST_F(BankPage, TheMidiFilterWritesAMidiFileForThatUserBankAndTheLabelNamesIt) {
    ClickAndAnswer("BtnBEBankFileSave", InFiles("usr.MID"), 2);
    const Bytes midi = FileBytes(InFiles("usr.MID"));
    ASSERT_GT(midi.size(), 4U);
    // A standard MIDI file begins with the chunk name MThd. The size assertion before it keeps the
    // four-byte range inside the data.
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    EXPECT_EQ(Get<TVurxLabel>("Bank1NameLabel").Text(), QStringLiteral("usr.MID"));
}

TEST_F(BankPage, APerformanceSavedAsSysExLoadsIntoAnotherSlotIdentically) {
    Put(1, 4, "Saved004", 5);
    Window->State().LastDir = Files.path();
    ShowBankPage();
    PressRow(1, 4);
    ClickAndAnswer("BtnBEPerfFileSave", InFiles("saved.SYX"), 2);
    EXPECT_EQ(Window->State().LastDir, Files.path());
    // A load goes into the edited slot, so slot 20 is selected first. The seven messages then show
    // that the loaded performance was sent as well.
    Window->SelectPerformance(20);
    ClearSent();
    ClickAndAnswer("BtnBEPerfFileLoad", InFiles("saved.SYX"));
    EXPECT_EQ(Slot(1, 20), Slot(1, 4));
    EXPECT_EQ(RowName(1, 20), QStringLiteral("Saved004"));
    EXPECT_EQ(Perf(), 20);
    EXPECT_EQ(Sent().size(), 7U);
}

// Saving takes the pressed row while loading fills the edited slot. Row 4 goes into the file, and
// slot 0 receives it although row 9 was pressed last.
TEST_F(BankPage, ALoadIntoTheEditedSlotIsShownEvenWhenAnotherRowWasClicked) {
    Put(1, 4, "Saved004");
    Window->State().LastDir = Files.path();
    ShowBankPage();
    PressRow(1, 4);
    ClickAndAnswer("BtnBEPerfFileSave", InFiles("four.SPF"));
    PressRow(1, 9);
    ClickAndAnswer("BtnBEPerfFileLoad", InFiles("four.SPF"));
    EXPECT_EQ(Perf(), 0);
    EXPECT_EQ(Stored(), Slot(1, 4));
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("001 Saved004"));
}

TEST_F(BankPage, BadFilesAndCancelledDialogsChangeNothing) {
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(InFiles(name).toStdString(), std::ios::binary) << text;
        return InFiles(name);
    };
    // This write also makes the bank differ from its last saved state, hence the star that the
    // label must keep through all the cases.
    Put(1, 0, "Kept0000");
    // The failing save names a directory that doesn't exist, so the file cannot be created there.
    const struct {
        const char* button;
        QString file;
        int filter;
        QString error; // empty: cancelled
    } cases[] = {
        {"BtnBEBankFileLoad", write("junk.SPB", "not a bank"), 1,
         QStringLiteral("BankError: This is NOT a valid Performance-bank!")},
        {"BtnBEPerfFileLoad", write("junk.SPF", "not a performance"), 1,
         QStringLiteral("BankError: This is NOT a valid Performance-file!")},
        {"BtnBEPerfFileLoad", write("notes.txt", "text"), 1,
         QStringLiteral("BankError: Filetype is not supported!")},
        {"BtnBEBankFileSave", Files.path() + QStringLiteral("/missing/dir/x.SPB"), 1,
         QStringLiteral("BankError: Unable to save file!")},
        {"BtnBEBankFileLoad", QString(), 1, QString()},
        {"BtnPerfSave", QString(), 1, QString()},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.file.toStdString());
        Prompts.Errors.clear();
        ClickAndAnswer(bad.button, bad.file, bad.filter);
        // A cancelled dialog must show no box and a bad file exactly one. Only the beginning of
        // the text is compared, so a box may go on with further detail.
        EXPECT_EQ(Prompts.Errors.size(), bad.error.isEmpty() ? 0 : 1);
        EXPECT_TRUE(Prompts.Errors.value(0).startsWith(bad.error));
        EXPECT_EQ(Window->State().Active().FileName, QStringLiteral("Unnamed"));
        EXPECT_EQ(Get<TVurxLabel>("Bank1NameLabel").Text(), QStringLiteral("Unnamed*"))
            << "still marked: the change is in no file";
        EXPECT_EQ(Stored(), Named("Kept0000", 1));
        EXPECT_EQ(RowName(1, 0), QStringLiteral("Kept0000"));
    }
    // A record of zero bytes counts as a slot without data. Saving it has to end in one box and
    // leave no file behind.
    BankOf(1).CopyIn(5, PerformanceRecord{});
    ShowBankPage();
    PressRow(1, 5);
    Prompts.Errors.clear();
    ClickAndAnswer("BtnBEPerfFileSave", InFiles("empty.SPF"));
    EXPECT_EQ(Prompts.Errors,
              QStringList(QStringLiteral("BankError: Performance contains no data!")));
    EXPECT_FALSE(QFileInfo::exists(InFiles("empty.SPF")));
}

// What a pixel-font label draws: the glyph of each character it shows (a blank for a character
// without one).
QString Drawn(const TVurxLabel& label) {
    QString drawn;
    for (const qsizetype glyph : label.FitText().Glyphs) {
        // A glyph number is an index into the character mask, so looking it up there gives the
        // text as drawn and not as set.
        drawn += label.CharMask()[glyph];
    }
    return drawn;
}

TEST_F(BankPage, ABankIsMarkedWhileItDiffersFromItsFile) {
    // Joins two signs of an unsaved change: the star drawn in the label, and the one in the window
    // title, added here as [*]. The title speaks for the window and not for the label asked about,
    // so bank B reads "Unnamed [*]" when only bank A has changed.
    const auto label = [&](const char* name) {
        return Drawn(Get<TVurxLabel>(name)) +
               (Window->windowTitle().contains(QStringLiteral("* - ")) ? " [*]" : "");
    };
    // The mark may follow a change with some delay, so the text is given three seconds to appear.
    const auto settled = [&](const char* name, const QString& text) {
        return WaitFor([&] { return label(name) == text; }, std::chrono::seconds(3));
    };
    EXPECT_EQ(label("Bank1NameLabel"), "Unnamed") << "a new bank has nothing to lose";
    Put(1, 3, "Changed3");
    EXPECT_TRUE(settled("Bank1NameLabel", "Unnamed* [*]"));
    EXPECT_EQ(label("Bank2NameLabel"), "Unnamed [*]");
    ClickAndAnswer("BtnBEBankFileSave", InFiles("live.SPB"));
    EXPECT_TRUE(settled("Bank1NameLabel", "live.SPB"));
    Put(1, 4, "Changed4");
    EXPECT_TRUE(settled("Bank1NameLabel", "live.SPB* [*]"));
    // Takes back only Changed4, which leaves the bank as it was saved. The star must go without
    // another save, so it is not enough to remember that there was an edit.
    Window->Steps().Undo();
    EXPECT_TRUE(settled("Bank1NameLabel", "live.SPB")) << "back to what the file holds";
    // The init leaves the bank different from its file again; loading that file has to remove the
    // difference and the mark with it.
    Click("BtnBEBankDataInit");
    ClickAndAnswer("BtnBEBankFileLoad", InFiles("live.SPB"));
    EXPECT_TRUE(settled("Bank1NameLabel", "live.SPB"));
}

// The value labels draw with the pixel font, the displays with the LCD font; a character either
// lacks is drawn blank, so a value or a mark would silently go missing.
TEST(DisplayFonts, EveryCharacterALabelOrDisplayIsGivenHasAGlyph) {
    const QString labelFont = QString::fromUtf16(TVurxLabel::DefaultCharMask);
    ASSERT_EQ(labelFont.toStdString(), BitmapFont::CharMask) << "the labels use the skin's font";
    // The length is passed along, so the character set needs no terminating zero.
    const QString lcdFont = QString::fromUtf16(
        LcdFont::CharacterSet.data(), static_cast<qsizetype>(LcdFont::CharacterSet.size()));
    // Returns the characters the font lacks instead of a yes or no, so a failing check names them.
    const auto missing = [](const QString& font, const std::string& text) {
        QString absent;
        for (const QChar character : QString::fromStdString(text)) {
            if (!font.contains(character)) {
                absent += character;
            }
        }
        return absent.toStdString();
    };
    // These texts can appear on a label and on a display and must pass with both fonts; the popup
    // tables below are checked against the display font alone.
    const std::pair<const char*, const ValueTable*> knobLabels[] = {
        {"NoteNames", &NoteNames()},
        {"EqFrequencies", &EqFrequencies()},
        {"PanPositions", &PanPositions()},
        {"VariDryWet", &VariDryWet()},
        {"VariLowHigh", &VariLowHigh()},
        {"VariRevTimes", &VariRevTimes()},
        {"VariDelays64", &VariDelays64()},
        {"VariRoomSizes", &VariRoomSizes()},
        {"VariDelays128", &VariDelays128()},
        {"VariLfoFreqs", &VariLfoFreqs()},
        {"VariModDelays", &VariModDelays()},
        {"VariWahFreqs", &VariWahFreqs()},
        {"VariAttackTimes", &VariAttackTimes()},
        {"VariReleaseTimes", &VariReleaseTimes()},
        {"VariRatios", &VariRatios()}};
    const std::pair<const char*, const ValueTable*> popups[] = {
        {"Assign1Targets", &Assign1Targets()},
        {"Assign2Targets", &Assign2Targets()},
        {"ArpTypes", &ArpTypes()},
        {"ArpDivisions", &ArpDivisions()},
        {"Categories", &Categories()},
        {"ReverbTypes", &ReverbTypes()},
        {"ChorusTypes", &ChorusTypes()},
        {"VariationTypes", &VariationTypes()}};
    for (const auto& [name, table] : knobLabels) {
        for (const std::string& entry : *table) {
            EXPECT_EQ(missing(labelFont, entry), "") << name << " \"" << entry << "\" on a label";
            EXPECT_EQ(missing(lcdFont, entry), "") << name << " \"" << entry << "\" on a display";
        }
    }
    for (const auto& [name, table] : popups) {
        for (const std::string& entry : *table) {
            EXPECT_EQ(missing(lcdFont, entry), "") << name << " \"" << entry << "\" on a display";
        }
    }
    // Signed and tenths numbers on the labels; the bank name labels' mark and default name.
    EXPECT_EQ(missing(labelFont, "+-.0123456789 *Unnamed.SPB"), "");
    // A typed performance name, and the display's number in front of it.
    EXPECT_EQ(missing(lcdFont, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 "), "");
}

} // namespace
} // namespace sonvirelle::testing
