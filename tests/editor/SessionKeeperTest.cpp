/*
 * Runs the editor window several times over one temporary folder and checks that unsaved work
 * survives from one run to the next. Start() stores the preferences, makes a new MIDI recording
 * and builds the window; Exit() closes it, which writes the session that the next Start() finds.
 * Results are read from the banks, the controls, the files in the folder, and an emulator that
 * replays the recorded messages. A derived fixture puts the session folder on a small disk that
 * can be filled, to test failed writes and later recovery.
 */
#include "SessionKeeper.h"
#include "EditorAreas.h"
#include "EditorTestSupport.h"
#include "KnobGesture.h"
#include "ScratchDisk.h"
#include "SessionFile.h"
#include "SessionFolder.h"
#include "TPerfBank.h"
#include "Zq4nEmulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iterator>

namespace sonvirelle::testing {
namespace {

// Windows started one after the other on the same session folder, as a musician starts the
// program again after it ended.
class SessionRestart : public ::testing::Test {
protected:
    static inline const QString Synth = QStringLiteral("Fake Synth");
    QTemporaryDir Data;
    // Replaced at each Start(), so its Sent list holds the traffic of the current window and
    // nothing from earlier runs.
    std::shared_ptr<FakeMidiBackend::Shared> Midi;
    // Lives as long as the test, not the window: errors and questions add up over several Start()
    // calls, and the counts in the tests rely on that.
    CapturingEditorPrompts Prompts;
    std::unique_ptr<TMainWindow> Window;

    QString Folder() const { return QDir(Data.path()).filePath(QStringLiteral("session")); }

    void Start(bool restoreSession = true) {
        // The previous window has to be gone before the preferences and the recording are
        // replaced, so that two windows do not work on one session folder.
        Window.reset();
        Preferences preferences;
        preferences.MidiInDevice = Synth;
        preferences.MidiOutDevice = Synth;
        preferences.RestoreSession = restoreSession;
        // The restore choice reaches the window through the stored preferences, so they must be
        // saved before it is constructed.
        SavePreferences(preferences);
        Midi = std::make_shared<FakeMidiBackend::Shared>();
        EditorEnvironment environment;
        environment.MakeBackends = FakeDevices({Synth}, Midi);
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        environment.SessionFolder = Folder();
        environment.BackupFolder = QDir(Data.path()).filePath(QStringLiteral("backups"));
        Window = std::make_unique<TMainWindow>(environment);
        AddEditorAreas(*Window);
        ShowWhenCreated(*Window);
    }
    // EXIT: the window writes the session as it closes.
    void Exit() {
        Window->close();
        // A failed wait returns from Exit() only, and the window then stays in place; the calling
        // test runs on.
        ASSERT_TRUE(WaitFor([&] { return !Window->isVisible(); }, std::chrono::seconds(5)));
        Window.reset();
    }

    TPerfBank& BankOf(int bankNo) { return *Window->State().BankEntry(bankNo).Bank; }
    // What the instrument's edit buffer holds after what the window sent.
    PerformanceRecord EditBuffer() {
        // A new emulator receives every frame recorded since the last Start(), in order. The
        // result therefore shows what the instrument would hold from this window's traffic alone.
        Zq4nEmulator instrument;
        std::lock_guard lock(Midi->Mutex);
        for (const Bytes& frame : Midi->Sent) {
            instrument.Receive(frame);
        }
        return instrument.EditBuffer();
    }
    // The performance being edited as the window's active bank holds it, for comparison with
    // EditBuffer().
    PerformanceRecord Edited() {
        PerformanceRecord record{};
        Window->State().ActiveBank().CopyOut(Window->State().ActPerf, record);
        return record;
    }
};

TEST_F(SessionRestart, WorkNotSavedComesBackAtTheNextStartOnScreenAndOnTheInstrument) {
    Start();
    // Bank 2, performance 5 and layer 3 are three different numbers, so a session that mixed them
    // up would be noticed after the restart.
    QTest::mouseClick(&Window->Controls().Get<TVurxBtn>("BtnBank2Active"), Qt::LeftButton);
    BankOf(2).InitPerformance(5, false);
    Window->State().ActPerf = 5; // as a double-click would leave it
    QTest::mouseClick(&Window->Controls().Get<TVurxBtn>("BtnLayer3Edit"), Qt::LeftButton);
    DragKnobTo(Window->Controls().Get<TVurxPoti>("PotiLPFCutoff"), 20);
    // Makes sure the drag landed on exactly 20; the checks after the restart would otherwise
    // compare with a value that was never set.
    ASSERT_EQ(BankOf(2).GetFilterCutoff(5, 3), 20);
    Exit();

    Start();
    EXPECT_EQ(Window->State().ActBank, 2);
    EXPECT_EQ(Window->State().ActPerf, 5);
    EXPECT_EQ(Window->State().ActLayer, 3);
    EXPECT_EQ(BankOf(2).GetFilterCutoff(5, 3), 20);
    EXPECT_EQ(Window->Controls().Get<TVurxPoti>("PotiLPFCutoff").Position(), 20);
    EXPECT_EQ(EditBuffer(), Edited()) << "the instrument got the performance being edited";
    EXPECT_EQ(Window->Controls().Get<TVurxLCD>("LCDPerformance").Text().value(0),
              QStringLiteral("Session restored"));
    EXPECT_EQ(Window->Controls().Get<TVurxLabel>("Bank2NameLabel").Text(),
              QStringLiteral("Unnamed*"));
    Window->Steps().PrepareActions();
    EXPECT_EQ(Window->Steps().UndoAction().text(), "Undo Filter cutoff-frequency")
        << "the history came back too";
    Window->Steps().Undo();
    // Undo goes back from 20 to 64, the cutoff before the knob was dragged in the previous run.
    EXPECT_EQ(BankOf(2).GetFilterCutoff(5, 3), 64);
    // The replay now includes what Undo sent, so equality shows that the step changed the
    // instrument as well as the bank.
    EXPECT_EQ(EditBuffer(), Edited());
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

// The controls show the performance being edited as selecting it would show it, whatever the
// start: the variation knobs with its effect type's labels, the performance display filled.
TEST_F(SessionRestart, EveryControlShowsThePerformanceBeingEditedAfterEachKindOfStart) {
    // Each entry prepares the folder for one kind of start. The second runs a whole session of its
    // own, with edits and Exit(), so that the loop's Start() finds something to restore.
    const struct {
        const char* start;
        std::function<void()> before;
    } starts[] = {
        {"fresh", [] {}},
        {"session restored",
         [this] {
             Start();
             TPerfBank& bank = BankOf(1);
             // These values go straight into the bank without touching a control, so after the
             // restart the controls can show them only by reading the restored data.
             bank.SetVariationType(0, VariTypeCodes[20].Value());
             bank.SetParam(Param::VariationParam1, 0, 0, false, 90);
             bank.SetParam(Param::VariationParam10, 0, 0, false, 3);
             bank.SetReverbType(0, ReverbTypeCodes[4].Value());
             bank.SetArpType(0, 2);
             bank.SetPerfName(0, "Restored");
             bank.SetFilterCutoff(0, 1, false, 17);
             Exit();
         }},
    };
    for (const auto& kind : starts) {
        SCOPED_TRACE(kind.start);
        kind.before();
        Midi.reset();
        Start();
        // A status text such as "Session restored" occupies the performance display for a while.
        // The page may be compared only after it has gone, or the two snapshots would differ.
        ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(5)));
        const QStringList atStart = PerformancePageShows(*Window);
        // Counted before another performance is selected, because selecting sends messages of its
        // own.
        const std::size_t sentAtStart = [&] {
            std::lock_guard lock(Midi->Mutex);
            return Midi->Sent.size();
        }();
        EXPECT_EQ(sentAtStart, StartupTraffic().size()) << "showing sends nothing more";
        // Another performance and back shows the one being edited as selecting it does.
        Window->SelectPerformance(1);
        Window->ShowPerformance();
        Window->SelectPerformance(0);
        Window->ShowPerformance();
        const QStringList selected = PerformancePageShows(*Window);
        EXPECT_EQ(atStart, selected);
        // Guards against two snapshots that are equal but lack the performance: the display line
        // must be there and begin with 001.
        EXPECT_FALSE(atStart.filter(QStringLiteral("LCDPerformance 001 ")).isEmpty())
            << atStart.join('\n').toStdString();
        Exit();
    }
}

TEST_F(SessionRestart, NothingIsRestoredWhenAllIsSavedOrRestoringIsOff) {
    Start();
    Exit();
    Start();
    EXPECT_NE(Window->Controls().Get<TVurxLCD>("LCDPerformance").Text().value(0),
              QStringLiteral("Session restored"))
        << "nothing unsaved, nothing to restore";
    // Volume 3 is the unsaved work. The start with restoring off must show 100 instead, and leave
    // exactly one file with the old session beside it.
    BankOf(1).SetMasterVolume(0, 3);
    Exit();
    Start(false);
    EXPECT_EQ(BankOf(1).GetMasterVolume(0), 100);
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("session-not-restored-*.svs")}).size(), 1)
        << "the work not restored is kept aside all the same";
}

TEST_F(SessionRestart, ADamagedSessionIsSetAsideWithAMessageAndTheStartGoesOn) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // The unreadable file is put in place before the first window exists, so that this Start() is
    // the one that meets it.
    QFile file(SessionFolder::SessionFile(Folder()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SONVSESS and then nonsense that is no session at all");
    file.close();
    Start();
    ASSERT_TRUE(WaitFor([&] { return Prompts.Errors.size() == 1; }, std::chrono::seconds(3)));
    EXPECT_TRUE(Prompts.Errors[0].startsWith(QStringLiteral("Session: The last session could")));
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("session-unreadable-*.svs")}).size(), 1);
    EXPECT_EQ(Edited(), MakeInitPerf());
    EXPECT_TRUE(Window->Created());
}

TEST_F(SessionRestart, AFolderThatCannotBeWrittenGivesOneMessageAndEditingGoesOn) {
    // Same path as Folder(): with a plain file there, no folder of that name can be made and each
    // attempt to write the session fails.
    QFile blocker(QDir(Data.path()).filePath(QStringLiteral("session")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    Start();
    // The count must be 1 after each of the three edits, so the second and third failure may not
    // add a message.
    for (int value : {10, 20, 30}) {
        BankOf(1).SetMasterVolume(0, value);
        ASSERT_TRUE(WaitFor([&] { return Prompts.Errors.size() == 1; }, std::chrono::seconds(3)));
    }
    // Gives later write attempts time to run, so that a repeated message would be seen here.
    QTest::qWait(1200);
    EXPECT_EQ(Prompts.Errors.size(), 1);
    EXPECT_TRUE(Prompts.Errors[0].contains(QStringLiteral("Editing goes on")));
    EXPECT_EQ(BankOf(1).GetMasterVolume(0), 30);
}

// The session folder on a small disk of its own that the tests fill up and make room on again.
class FullDisk : public SessionRestart {
protected:
    std::unique_ptr<ScratchDisk> Disk;
    QString Filler() const { return QDir(Folder()).filePath(QStringLiteral("filler")); }

    void SetUp() override {
        Disk = std::make_unique<ScratchDisk>(Folder(), "2m");
        // Skipping here leaves out the test body, but TearDown() still runs, with Window still
        // null.
        if (!Disk->MountRefused().empty()) {
            GTEST_SKIP() << "mounting a small tmpfs was refused (" << Disk->MountRefused()
                         << "): a full disk needs a process that may mount";
        }
    }
    // The order matters: the window works in the folder the disk is mounted on. Left to the
    // destructors it would be reversed, since members of a derived class are destroyed before
    // those of its base.
    void TearDown() override {
        Window.reset();
        Disk.reset();
    }
    // The session file holds bank 1 as the window has it now.
    bool SessionOnDiskIsCurrent() {
        QString message;
        const std::optional<SessionData> session = SessionFolder::Read(Folder(), message);
        // A session that cannot be read counts as not current. Banks counts from 0 and BankEntry
        // from 1, so both sides mean bank 1.
        return session && session->Banks[0].Contents == Window->State().BankEntry(1).Contents();
    }
    // The count is the total since the test began, not the number of new errors, so a second
    // shortage is awaited with 2. Only the latest message has its text checked.
    void WaitForErrors(qsizetype count) {
        ASSERT_TRUE(
            WaitFor([&] { return Prompts.Errors.size() == count; }, std::chrono::seconds(5)))
            << Prompts.Errors.join("; ").toStdString();
        EXPECT_TRUE(Prompts.Errors.back().startsWith(
            QStringLiteral("Session: The session cannot be kept in ")));
    }
};

TEST_F(FullDisk, AnEditThatFoundTheDiskFullIsWrittenOnceThereIsRoomAgainAndAtExit) {
    Start();
    BankOf(1).SetMasterVolume(0, 11);
    // A good session with volume 11 must be on the disk before it is filled; the later check then
    // shows that 22 has not replaced it.
    ASSERT_TRUE(WaitFor([&] { return SessionOnDiskIsCurrent(); }, std::chrono::seconds(5)));

    Disk->Fill(Filler());
    BankOf(1).SetMasterVolume(0, 22);
    WaitForErrors(1);
    EXPECT_FALSE(SessionOnDiskIsCurrent());
    ASSERT_TRUE(QFile::remove(Filler()));
    EXPECT_TRUE(WaitFor([&] { return SessionOnDiskIsCurrent(); }, std::chrono::seconds(5)))
        << "tried again, with no further edit";
    EXPECT_TRUE(WaitFor(
        [&] {
            return Window->Controls().Get<TVurxLCD>("LCDPerformance").Text().value(0) ==
                   QStringLiteral("Session kept again");
        },
        std::chrono::seconds(2)));

    Disk->Fill(Filler());
    BankOf(1).SetMasterVolume(0, 33);
    WaitForErrors(2); // the disk running full again is told again
    ASSERT_TRUE(QFile::remove(Filler()));
    Exit(); // at once, before the next try: EXIT writes what is not on the disk yet
    // Exit() could write the session, so it had no reason to ask whether to close.
    EXPECT_TRUE(Prompts.Questions.isEmpty());
    Start();
    EXPECT_EQ(BankOf(1).GetMasterVolume(0), 33);
}

TEST_F(FullDisk, ExitWithTheDiskStillFullAsksAndNoKeepsTheWindowAndTheWork) {
    Start();
    Disk->Fill(Filler());
    BankOf(1).SetMasterVolume(0, 44);
    WaitForErrors(1);
    Prompts.YesToQuestions = false;
    // Calls close() directly, because Exit() expects the window to disappear and here it must
    // stay.
    Window->close();
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_TRUE(Prompts.Questions[0].startsWith(QStringLiteral("Session: The session cannot be "
                                                               "kept in ")));
    EXPECT_TRUE(Prompts.Questions[0].contains(QStringLiteral("Close all the same?")));
    QTest::qWait(500);
    ASSERT_TRUE(Window->isVisible()) << "No keeps the window open";
    // A later start is answered again, also while a transfer keeps the window from input.
    Window->setEnabled(false);
    EXPECT_FALSE(Window->IsClosing());
    Window->setEnabled(true);

    ASSERT_TRUE(QFile::remove(Filler()));
    Exit();
    // Still the one question from the first attempt: with room on the disk the second close goes
    // through without asking.
    EXPECT_EQ(Prompts.Questions.size(), 1);
    Start();
    EXPECT_EQ(BankOf(1).GetMasterVolume(0), 44);
}

TEST_F(SessionRestart, AFileSavedOverIsKeptUnderBackupsFirst) {
    Start();
    const std::string file = QDir(Data.path()).filePath(QStringLiteral("live.SPB")).toStdString();
    TPerfBank& bank = BankOf(1);
    ASSERT_TRUE(bank.SaveBankFile(file, false, 0));
    std::ifstream first(file, std::ios::binary);
    // The bytes of the first save are read before the second save replaces them, to compare with
    // the backup later.
    const std::string firstBytes{std::istreambuf_iterator<char>(first), {}};
    bank.SetMasterVolume(0, 1);
    ASSERT_TRUE(bank.SaveBankFile(file, false, 0));
    const QDir backups(QDir(Data.path()).filePath(QStringLiteral("backups")));
    const QStringList kept = backups.entryList(QDir::Files);
    // Two saves give one backup: the first found no file to save over.
    ASSERT_EQ(kept.size(), 1);
    QFile copy(backups.filePath(kept[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().toStdString(), firstBytes);
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("live.SPB.")));
}

} // namespace
} // namespace sonvirelle::testing
