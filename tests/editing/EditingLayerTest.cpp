// The editing layer on its own: no window, no widget. What a window, a controller or a script
// does to the banks goes through the model, and everything that follows it (marks, history,
// session, compare, transfers) is checked from the model's side.

#include "BuiltInEmulatorBackend.h"
#include "Compare.h"
#include "EditSteps.h"
#include "EditingTestSupport.h"
#include "EditorModel.h"
#include "EventLoopWait.h"
#include "InstrumentLink.h"
#include "LibraryRecorder.h"
#include "Preferences.h"
#include "SessionKeeper.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "UserBankTransfers.h"
#include "UserPrompts.h"
#include "Zq4nEmulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace sonvirelle {
namespace {

using testing::QuietPrompts;
using testing::WaitFor;

// The editing layer as the window makes it, on the built-in instrument.
class EditingLayer : public ::testing::Test {
protected:
    // Declared first because the members below take its address or a reference to it while they
    // are built, and C++ initialises members in declaration order.
    QuietPrompts Prompts;
    Preferences Settings = [] {
        Preferences preferences;
        preferences.MidiInDevice = QString::fromLatin1(BuiltInEmulatorName);
        preferences.MidiOutDevice = preferences.MidiInDevice;
        preferences.TransferRetries = 0;
        preferences.BackupBeforeSend = false;
        preferences.VerifyAfterSend = false;
        return preferences;
    }();
    // Set by Backends() while Link is being built, so it has to stay declared above Link: further
    // down, its nullptr initialiser would run afterwards and wipe the pointer. It only observes;
    // ownership goes into Link with the backend list.
    BuiltInEmulatorBackend* Instrument = nullptr;
    InstrumentLink Link;
    EditorModel Model{&Link.Port(), &Prompts};
    EditSteps Steps{Model};
    LibraryRecorder Library{Prompts, QString()};

    // The instrument takes answerDelay for each answer.
    explicit EditingLayer(std::chrono::milliseconds answerDelay = {})
        : Link(Backends(answerDelay), &Prompts, Settings, false) {
        // Link is built before Model exists, so the two can only be joined here in the body, once
        // every member is ready.
        Link.Attach(Model);
        Steps.Restart();
    }

    // Runs inside Link's initialiser, when Model, Steps and Library are not built yet; it may
    // touch only members declared above Link.
    std::vector<std::unique_ptr<MidiBackend>> Backends(std::chrono::milliseconds answerDelay) {
        auto backend = std::make_unique<BuiltInEmulatorBackend>(EmulatorFaults{}, answerDelay);
        // Taken before the move below, which leaves the local unique_ptr empty.
        Instrument = backend.get();
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::move(backend));
        return backends;
    }

    TPerfBank& Bank(int bankNo = 1) { return *Model.State().BankEntry(bankNo).Bank; }
    // Returns a copy, so a record taken before a write keeps its old contents and can be compared
    // with the slot afterwards.
    PerformanceRecord Slot(int bankNo, int slot) {
        PerformanceRecord record{};
        Bank(bankNo).CopyOut(slot, record);
        return record;
    }
};

TEST_F(EditingLayer, EveryWriteToABankIsAnnouncedWithWhatChanged) {
    QSignalSpy parameters(&Model, &EditorModel::ParameterChanged);
    QSignalSpy written(&Model, &EditorModel::SlotsChanged);
    struct Case {
        const char* what;
        std::function<void()> write;
        int bank;
        int slot;
        // True where ParameterChanged must accompany SlotsChanged; writes of a name or a whole
        // record announce the slot alone.
        bool parameter;
    };
    // The cases run in order on the same banks. The first leaves 90 in slot 3 of bank 1, which the
    // record copy and the copy inside the bank then carry to other slots, and the init finally
    // works on the slot 9 that the copy filled.
    const Case cases[] = {
        {"a parameter", [&] { Bank(1).SetLFOSpeed(3, 2, false, 90); }, 1, 3, true},
        {"every layer at once", [&] { Bank(2).SetLFOSpeed(4, 1, true, 20); }, 2, 4, true},
        {"a name", [&] { Bank(1).SetPerfName(5, "Pad"); }, 1, 5, false},
        {"a whole record", [&] { Bank(2).CopyIn(7, Slot(1, 3)); }, 2, 7, false},
        {"a copy inside the bank", [&] { Bank(1).CopyPerformance(3, 9); }, 1, 9, false},
        {"an init", [&] { Bank(1).InitPerformance(9, false); }, 1, 9, false},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        // Both spies are emptied before each write, so the counts below belong to this case alone.
        parameters.clear();
        written.clear();
        change.write();
        // An assertion that ends the test, since the next two lines index the first signal and
        // need it to exist.
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written[0][0].toInt(), change.bank);
        EXPECT_EQ(written[0][1].toInt(), change.slot);
        EXPECT_EQ(parameters.size(), change.parameter ? 1 : 0);
    }
    parameters.clear();
    // The first case left 90 here, so 91 is a real change. The signal's arguments after bank and
    // slot are the parameter and its layer.
    Bank(1).SetLFOSpeed(3, 2, false, 91);
    ASSERT_EQ(parameters.size(), 1);
    EXPECT_EQ(parameters[0][2].value<Param>(), Param::LFOSpeed);
    EXPECT_EQ(parameters[0][3].toInt(), 2);
}

TEST_F(EditingLayer, AMarkIsAnnouncedWhenABankStartsOrStopsDifferingFromItsFile) {
    QSignalSpy marks(&Model, &EditorModel::MarksChanged);
    // Kept so that the exact starting value can be written back below: the mark follows the
    // contents of the bank, not the mere fact that something was written.
    const int first = Bank(1).GetLFOSpeed(0, 1);
    // Writes 1 to 50. The single signal expected below relies on the bank not passing through its
    // starting value after it began to differ, as that would clear the mark and set it again.
    for (int value = 0; value < 50; ++value) {
        Bank(1).SetLFOSpeed(0, 1, false, value + 1);
    }
    EXPECT_EQ(marks.size(), 1) << "once, when the bank began to differ, not on every step";
    EXPECT_EQ(Model.ShownName(1), QStringLiteral("Unnamed*"));
    EXPECT_EQ(Model.ShownName(2), QStringLiteral("Unnamed"));
    Bank(1).SetLFOSpeed(0, 1, false, first);
    EXPECT_EQ(Model.ShownName(1), QStringLiteral("Unnamed")) << "back to what the file holds";
    EXPECT_EQ(marks.size(), 2);

    // The bank is changed before it gets its file name, which shows that naming a file does not
    // clear the star; only MarkSaved takes the present contents as what the file holds.
    Bank(1).SetPerfName(4, "Changed");
    Model.SetFileName(1, QStringLiteral("/music/live.SPB"));
    EXPECT_EQ(Model.ShownName(1), QStringLiteral("live.SPB*"));
    Model.MarkSaved(1);
    EXPECT_EQ(Model.ShownName(1), QStringLiteral("live.SPB"));
    // Slot 4 now carries the name "Changed", so copying it over slot 9 makes the bank differ from
    // the state just marked as saved.
    Bank(1).CopyIn(9, Slot(1, 4));
    EXPECT_EQ(Model.ShownName(1), QStringLiteral("live.SPB*"));
    Model.MarkNeverSaved(1);
    Bank(1).InitPerformance(9, false);
    EXPECT_EQ(Model.ShownName(1), QStringLiteral("live.SPB*"))
        << "a bank from nowhere stays marked";
}

TEST_F(EditingLayer, ChangesWithoutAGestureBecomeOneStepOnceTheBanksAreQuiet) {
    QSignalSpy changed(&Steps, &EditSteps::Changed);
    const int initialSpeed = Bank(1).GetLFOSpeed(0, 1);
    // A controller turning a knob: no press, no key, many values.
    for (int value = 10; value < 40; ++value) {
        Bank(1).SetLFOSpeed(0, 1, false, value);
    }
    // No event loop has run since the writes, so the quiet timer had no chance to close the step.
    EXPECT_EQ(Steps.Steps().NextUndo(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Steps.Steps().NextUndo() != nullptr; }));
    EXPECT_EQ(changed.size(), 1);

    // Held (a receive under way): nothing closes until it is let go.
    Steps.Hold(true);
    Bank(1).SetLFOSpeed(1, 1, false, 77);
    QElapsedTimer wait;
    wait.start();
    // The result is ignored on purpose: the call only keeps the event loop running for more than
    // twice the quiet time, long enough for an unheld history to have closed the step.
    WaitFor([&] { return wait.elapsed() > 2 * EditSteps::QuietMs; });
    EXPECT_EQ(changed.size(), 1);
    // Letting go and committing follow each other without the event loop in between, so the quiet
    // timer cannot close the change first under another name.
    Steps.Hold(false);
    Steps.CommitStep(QStringLiteral("User bank receive"));
    EXPECT_EQ(changed.size(), 2);

    // Taken after the change to 77, so the undo has to make the slot differ from it.
    const PerformanceRecord before = Slot(1, 1);
    QSignalSpy replaced(&Steps, &EditSteps::EditedReplaced);
    ASSERT_EQ(Steps.Undo(), QStringLiteral("User bank receive"));
    EXPECT_NE(Slot(1, 1), before);
    EXPECT_EQ(replaced.size(), 0) << "slot 1 is not the one being edited";
    // The second undo reaches the controller's step, which lies in slot 0, the slot being edited;
    // that is why EditedReplaced comes now and not before.
    ASSERT_TRUE(Steps.Undo().has_value());
    EXPECT_EQ(replaced.size(), 1);
    EXPECT_EQ(Bank(1).GetLFOSpeed(0, 1), initialSpeed) << "the controller's turn was one step";
}

TEST_F(EditingLayer, CompareSwitchesTheSlotAndAChangeToTheOriginalMakesItTheEdit) {
    Compare compare(Model, Steps);
    Model.Select(0);
    EXPECT_FALSE(compare.ShowOriginal()) << "nothing differs from the undo copy yet";
    Bank(1).SetLFOSpeed(0, 1, false, 99);
    const PerformanceRecord edit = Slot(1, 0);
    ASSERT_TRUE(compare.ShowOriginal());
    EXPECT_TRUE(compare.ShowingOriginal());
    // The original is placed in the bank's slot itself, so whatever reads the bank during a
    // compare gets the original and not the edit.
    EXPECT_EQ(Slot(1, 0), Model.State().UndoPerf);
    compare.PutBackEdit(true);
    EXPECT_EQ(Slot(1, 0), edit);

    ASSERT_TRUE(compare.ShowOriginal());
    // Written while the original is showing. FollowEdits notices it, ends the compare and lets the
    // changed original stand as the new edit.
    Bank(1).SetLFOSpeed(0, 2, false, 5);
    EXPECT_TRUE(compare.FollowEdits());
    EXPECT_FALSE(compare.ShowingOriginal());
    // Closes the step at once instead of waiting for the quiet time, so there is something to undo
    // on the next line.
    Steps.CloseGesture();
    ASSERT_TRUE(Steps.Undo().has_value());
    EXPECT_EQ(Slot(1, 0), edit) << "one undo brings the edit back";
}

TEST_F(EditingLayer, TheSessionIsWrittenAfterAnnouncedChangesAndComesBack) {
    QTemporaryDir folder;
    {
        // Lives in its own scope so that it is gone before a second keeper opens the same folder.
        SessionKeeper keeper(Model, Steps, Prompts, Settings, folder.path());
        Bank(2).SetPerfName(12, "Kept");
        Model.State().ActBank = 2;
        Model.Select(12);
        Steps.CommitStep(QStringLiteral("Performance name"));
        ASSERT_TRUE(keeper.Close());
    }
    // A fresh model without a MIDI port, sharing nothing with the first one but the folder and the
    // settings; what it shows after Restore was read from disk.
    EditorModel restored(nullptr, &Prompts);
    EditSteps restoredSteps(restored);
    SessionKeeper keeper(restored, restoredSteps, Prompts, Settings, folder.path());
    ASSERT_TRUE(keeper.Restore());
    EXPECT_EQ(restored.State().ActBank, 2);
    EXPECT_EQ(restored.State().ActPerf, 12);
    // Only the first four characters are compared, so padding behind the name does not matter.
    EXPECT_EQ(restored.State().BankEntry(2).Bank->GetPerfName(12).substr(0, 4), "Kept");
    EXPECT_EQ(restored.ShownName(2), QStringLiteral("Unnamed*"));
    ASSERT_NE(restoredSteps.Steps().NextUndo(), nullptr);
    EXPECT_EQ(restoredSteps.Steps().NextUndo()->Name, "Performance name");
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join(u'\n').toStdString();
}

TEST_F(EditingLayer, AUserBankReceiveFillsTheActiveBankAsOneStepAndShowsTheFirstSlot) {
    Instrument->Instrument().Inspect([](Zq4nEmulator& instrument) {
        for (int slot = 0; slot < BankSize; ++slot) {
            // Gives neighbouring slots different contents, for example 3 in slot 3 and 4 in slot
            // 4, so a record stored in the wrong slot would fail the comparison below.
            instrument.UserBank(1)[static_cast<std::size_t>(slot)][20] =
                static_cast<std::uint8_t>(slot % 100);
        }
    });
    UserBankTransfers transfers(Model, Link, Steps, Prompts, Settings, Library);
    // Hands incoming SysEx to the transfer, which gets the instrument's answers through this call.
    Link.TransferTakes = [&](int length) { return transfers.HandleSysEx(length); };
    QSignalSpy busy(&transfers, &UserBankTransfers::Busy);
    QSignalSpy shown(&transfers, &UserBankTransfers::ShowReceived);
    // The port opens in the background; the request is made only once that is over.
    ASSERT_TRUE(WaitFor([&] { return !Link.Port().Opening(); }));

    transfers.Receive(1, {3, 4, 0});
    EXPECT_TRUE(transfers.Receiving());
    // Checked before the event loop has run: the mark is set when the receive starts, not when the
    // first record arrives.
    EXPECT_EQ(Model.ShownName(1), QStringLiteral("Unnamed*")) << "in no file any more";
    ASSERT_TRUE(WaitFor([&] { return !transfers.Receiving(); }, 20000));
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join(u'\n').toStdString();
    Instrument->Instrument().Inspect([&](Zq4nEmulator& instrument) {
        for (const int slot : {0, 3, 4}) {
            EXPECT_EQ(Slot(1, slot), instrument.UserBank(1)[static_cast<std::size_t>(slot)]);
        }
    });
    ASSERT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy[0][0].toBool());
    EXPECT_FALSE(busy[1][0].toBool());
    ASSERT_EQ(shown.size(), 1) << "the slot being edited was among those received";
    EXPECT_EQ(shown[0][0].toInt(), 0);
    ASSERT_NE(Steps.Steps().NextUndo(), nullptr);
    EXPECT_EQ(Steps.Steps().NextUndo()->Name, "User bank receive");
    // One change for each received slot, all within a single step, so one undo takes back the
    // whole receive.
    EXPECT_EQ(Steps.Steps().NextUndo()->Changes.size(), 3u);
}

// An instrument that takes its time, and an editor closed while it answers.
class SlowInstrument : public EditingLayer {
protected:
    // Twenty milliseconds an answer leaves time to stop a six-slot receive after its first slot
    // has arrived.
    SlowInstrument() : EditingLayer(std::chrono::milliseconds(20)) {}
};

TEST_F(SlowInstrument, WhatAReceiveCutShortReplacedCanStillBeUndone) {
    UserBankTransfers transfers(Model, Link, Steps, Prompts, Settings, Library);
    Link.TransferTakes = [&](int length) { return transfers.HandleSysEx(length); };
    ASSERT_TRUE(WaitFor([&] { return !Link.Port().Opening(); }));
    const PerformanceRecord before = Slot(1, 5);
    // Makes the instrument's slot 5 differ from the editor's, so its arrival can be seen in the
    // bank.
    Instrument->Instrument().Inspect(
        [](Zq4nEmulator& instrument) { instrument.UserBank(2)[5][20] = 99; });

    transfers.Receive(2, {5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(WaitFor([&] { return Slot(1, 5) != before; }, 10000));
    // If the transfer had already ended, nothing would be cut short and the rest would prove
    // nothing.
    ASSERT_TRUE(transfers.Receiving());
    // Committed before the stop, so that the slots already overwritten are in the history as a
    // named step.
    transfers.CommitReceivedSoFar();
    transfers.Stop();

    ASSERT_NE(Steps.Steps().NextUndo(), nullptr);
    EXPECT_EQ(Steps.Steps().NextUndo()->Name, "User bank receive");
    ASSERT_TRUE(Steps.Undo().has_value());
    EXPECT_EQ(Slot(1, 5), before);
}

} // namespace
} // namespace sonvirelle
