/*
 * Checks undo and redo of bank edits end to end, from a change in a bank to the bytes a virtual
 * instrument ends up holding. Each test changes the banks inside a gesture, lets the recorder turn
 * the difference into a step, then replays steps and compares the slots, the history's counters
 * and the traffic on the link. The recorder's baseline is the shared state to watch: it has to
 * match the banks before each gesture, so it is set at construction and again after a replay.
 * Tests that count messages clear the link's list just before the replay they measure.
 */
#include "History.h"
#include "StepRecorder.h"
#include "StepReplay.h"
#include "TPerfBank.h"
#include "Zq4nEmulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sonvirelle {
namespace {

// A MIDI link straight into the virtual instrument, keeping what went across.
class InstrumentLink : public MidiLink {
public:
    Zq4nEmulator Instrument;
    std::vector<std::vector<std::uint8_t>> Sent;

    void SendLongMsg(std::span<const std::uint8_t> message) override {
        Sent.emplace_back(message.begin(), message.end());
        Instrument.Receive(message);
    }
    void ReleaseSysEx(std::span<std::uint8_t>) override {}

    // Tells dumps from other frames by the third byte alone: a parameter change carries 0x10
    // there. The size check keeps the index in range for frames of one or two bytes.
    int BulkDumps() const {
        return static_cast<int>(std::count_if(Sent.begin(), Sent.end(), [](const auto& frame) {
            return frame.size() > 2 && frame[2] == BulkDumpHeader[2];
        }));
    }
};

// Two banks and the history as the editor uses them: a gesture changes the banks, the recorder
// turns the change into a step, undo and redo replay steps with the instrument following slot 0
// of bank A.
struct BanksWithHistory {
    // The link and the workspace must stay declared above the banks: members are built in
    // declaration order, and both bank constructors take them.
    InstrumentLink link;
    BankWorkspace workspace;
    TPerfBank bankA{&link, workspace};
    TPerfBank bankB{&link, workspace};
    History history;
    StepRecorder recorder;
    EditedSlot edited{1, 0};

    // Sets the baseline to the untouched banks, so the first gesture's step holds that gesture's
    // change and nothing else.
    BanksWithHistory() { recorder.Rebase(Banks()); }

    BankPair Banks() const { return {&bankA, &bankB}; }

    // The change has to run before Take, which works out the step from the banks as they now
    // stand. However many setters the change calls, they end up in one step under one name.
    void Gesture(const std::string& name, const std::function<void()>& change) {
        change();
        history.Record(recorder.Take(Banks(), name));
    }
    bool Replay(bool undo) {
        // A null step means there is nothing left in that direction; the banks then stay as they
        // are and the caller gets false.
        const HistoryStep* step = undo ? history.Undo() : history.Redo();
        if (step != nullptr) {
            ReplayStep(*step, undo, {&bankA, &bankB}, edited);
            // Replaying altered the banks behind the recorder's back. Without a new baseline the
            // next gesture's step would also contain the replayed change.
            recorder.Rebase(Banks());
        }
        return step != nullptr;
    }
    PerformanceRecord Slot(TPerfBank& bank, int slot) const {
        PerformanceRecord record{};
        bank.CopyOut(slot, record);
        return record;
    }
    // The instrument's edit buffer holds exactly what the edited slot holds.
    void ExpectInstrumentFollows() const {
        PerformanceRecord edit{};
        bankA.CopyOut(edited.Slot, edit);
        EXPECT_EQ(link.Instrument.EditBuffer(), edit);
    }
};

// Inherits the banks as well as the gtest fixture, so a test body can use the members directly.
// Tests that loop over independent cases build their own BanksWithHistory instead, because steps
// would otherwise carry over from case to case.
class UndoHistory : public ::testing::Test, public BanksWithHistory {};

TEST_F(UndoHistory, SequencesOfGesturesUndoAndRedoEndWhereTheyShould) {
    // 'u' undo, 'r' redo, a digit d turns the cutoff of layer 1 to 10 x d.
    const struct {
        const char* ops;
        int cutoff;
        // Steps currently applied, which is also how many can be undone.
        std::size_t done;
        // Applied steps plus those waiting for redo: after "123uu" one is applied and two wait, so
        // done is 1 and size 3.
        std::size_t size;
    } cases[] = {
        {"", 64, 0, 0},     {"1", 10, 1, 1},     {"1u", 64, 0, 1},     {"1ur", 10, 1, 1},
        {"u", 64, 0, 0},    {"1r", 10, 1, 1},    {"123uu", 10, 1, 3},  {"123uuurrr", 30, 3, 3},
        {"12u3", 30, 2, 2}, {"12u3r", 30, 2, 2}, {"12uu3u", 64, 0, 1}, {"1uuurr", 10, 1, 1},
        {"11", 10, 1, 1}, // a gesture that ends where it started is no step
    };
    // Take "12uu3u": the cutoff goes 10, 20, back to 10 and 64; the 3 then discards both steps
    // waiting for redo and sets 30, and the last u returns to 64, leaving done 0 and size 1. Undo
    // or redo with nothing left is ignored, as in "1uuurr".
    for (const auto& c : cases) {
        BanksWithHistory run;
        for (const char* op = c.ops; *op != 0; ++op) {
            if (*op == 'u' || *op == 'r') {
                run.Replay(*op == 'u');
            } else {
                run.Gesture("Cutoff",
                            [&] { run.bankA.SetFilterCutoff(0, 1, false, 10 * (*op - '0')); });
            }
        }
        SCOPED_TRACE(c.ops);
        EXPECT_EQ(run.bankA.GetFilterCutoff(0, 1), c.cutoff);
        EXPECT_EQ(run.history.Done(), c.done);
        EXPECT_EQ(run.history.Size(), c.size);
        run.ExpectInstrumentFollows();
        EXPECT_EQ(run.link.BulkDumps(), 0) << "one parameter goes back as one parameter change";
    }
}

TEST_F(UndoHistory, AKnobDragIsOneStepAndUndoSendsOneParameterChange) {
    Gesture("Cutoff", [&] {
        // Twenty-six values pass through the setter, but only the difference between start and
        // end, 64 to 90, becomes the step.
        for (int value = 65; value <= 90; ++value) {
            bankA.SetFilterCutoff(0, 1, false, value);
        }
    });
    ASSERT_EQ(history.Size(), 1u);
    EXPECT_EQ(history.NextUndo()->Name, "Cutoff");
    // Drops the frames the drag itself sent, so that what is counted below comes from the undo.
    link.Sent.clear();
    ASSERT_TRUE(Replay(true));
    ASSERT_EQ(link.Sent.size(), 1u);
    // The data byte before F7 is 64, the cutoff from before the drag; the three bytes ahead of it,
    // 60 01 11, are the address.
    EXPECT_EQ(link.Sent[0],
              (std::vector<std::uint8_t>{0xF0, 0x43, 0x10, 0x63, 0x60, 0x01, 0x11, 64, 0xF7}));
    ExpectInstrumentFollows();
}

TEST_F(UndoHistory, PastTheCapacityTheOldestStepGoes) {
    // A separate history with room for three steps; the fixture's own stays empty here. Step n
    // takes the volume from n-1 to n, so with steps 3, 4 and 5 kept, undoing them gives 4, 3 and
    // 2.
    History small(3);
    for (int value = 1; value <= 5; ++value) {
        bankA.SetMasterVolume(0, value);
        small.Record(recorder.Take(Banks(), "Volume"));
    }
    EXPECT_EQ(small.Size(), 3u);
    for (int expected : {4, 3, 2}) {
        const HistoryStep* step = small.Undo();
        ASSERT_NE(step, nullptr);
        ReplayStep(*step, true, {&bankA, &bankB}, edited);
        EXPECT_EQ(bankA.GetMasterVolume(0), expected);
    }
    EXPECT_EQ(small.Undo(), nullptr) << "step 1 was dropped";
    ExpectInstrumentFollows();
}

TEST_F(UndoHistory, TheEditedPerformanceFollowsWhateverChanged) {
    // Each change of the edited slot, undone and redone: the instrument ends with the slot's
    // bytes, through parameter changes or, where those would be longer or cannot carry a byte,
    // the seven bulk dumps.
    const struct {
        const char* what;
        std::function<void(TPerfBank&)> change;
        int dumpsOnUndo; // bulk dumps the undo sends (the name is one, a performance seven)
    } cases[] = {
        {"name", [](TPerfBank& b) { b.SetPerfName(0, "Strings"); }, 1},
        {"voice bank", [](TPerfBank& b) { b.SetVoiceBank(0, 2, false, 130); }, 0},
        {"assign 2 slot",
         [](TPerfBank& b) {
             b.SetAssign2Layer(0, 3, 2);
             b.SetAssign2Type(0, 3, 17);
         },
         0},
        {"detune", [](TPerfBank& b) { b.SetDetune(0, 4, false, 200); }, 0},
        {"layer paste", // some forty changes would take longer than the dumps
         [](TPerfBank& b) {
             LayerBlock layer{};
             layer.fill(5);
             b.SetLayerData(layer, 0, 2);
         },
         7},
        {"spare byte",
         [](TPerfBank& b) {
             PerformanceRecord record = MakeInitPerf();
             // Byte 70 belongs to no parameter, so a parameter change cannot restore it and the
             // whole performance has to be dumped.
             record[70] = 1;
             b.CopyIn(0, record);
         },
         7},
        {"whole performance",
         [](TPerfBank& b) {
             PerformanceRecord record{};
             for (std::size_t i = 0; i < PerfSize; ++i) {
                 // Values run from 1 to 100, so each fits the seven bits of a MIDI data byte.
                 record[i] = static_cast<std::uint8_t>(1 + i % 100);
             }
             b.CopyIn(0, record);
         },
         7},
        {"slot emptied", [](TPerfBank& b) { b.InitPerformance(0, true); }, 7},
    };
    for (const auto& c : cases) {
        BanksWithHistory run;
        SCOPED_TRACE(c.what);
        const PerformanceRecord original = run.Slot(run.bankA, 0);
        run.Gesture(c.what, [&] { c.change(run.bankA); });
        const PerformanceRecord changed = run.Slot(run.bankA, 0);
        run.link.Sent.clear();
        ASSERT_TRUE(run.Replay(true));
        EXPECT_EQ(run.Slot(run.bankA, 0), original);
        EXPECT_EQ(run.link.BulkDumps(), c.dumpsOnUndo);
        run.ExpectInstrumentFollows();
        ASSERT_TRUE(run.Replay(false));
        EXPECT_EQ(run.Slot(run.bankA, 0), changed);
        // After redoing a change that empties the slot, only the bank's bytes are compared; the
        // instrument is not expected to match an empty performance.
        if (!IsEmptyPerformance(changed)) {
            run.ExpectInstrumentFollows();
        }
    }
}

TEST_F(UndoHistory, EveryByteButTheTwoSparesGoesBackAsAParameterChange) {
    for (std::size_t byte = 0; byte < PerfSize; ++byte) {
        PerformanceRecord record = Slot(bankA, 0);
        // Writes 1, or 2 where the byte is already 1, so that the byte is certain to change and a
        // step is certain to be recorded.
        record[byte] = static_cast<std::uint8_t>(record[byte] == 1 ? 2 : 1);
        Gesture("byte", [&] { bankA.CopyIn(0, record); });
        link.Sent.clear();
        // The undo also puts the slot back for the next round, so each round differs from the
        // starting record in a single byte.
        ASSERT_TRUE(Replay(true));
        // The two bytes without a parameter cost all seven dumps, a name byte costs the one dump
        // that carries the name, and the rest cost none.
        const bool spare = byte == 70 || byte == 80;
        const bool name = byte < NameLength;
        EXPECT_EQ(link.BulkDumps(), spare ? 7 : name ? 1 : 0) << "byte " << byte;
        ExpectInstrumentFollows();
    }
}

TEST_F(UndoHistory, StepsInOtherSlotsAndBanksLeaveTheInstrumentAlone) {
    Gesture("Drop", [&] {
        PerformanceRecord moved{};
        bankA.CopyOut(0, moved);
        // Byte 9 is the master volume, read back after the redo. Changing it makes the copy differ
        // from what slot 5 of bank B held before.
        moved[9] = 1;
        bankB.CopyIn(5, moved);
        bankA.InitPerformance(7, true);
    });
    ASSERT_EQ(history.NextUndo()->Changes.size(), 2u) << "one step, two slots";
    link.Sent.clear();
    ASSERT_TRUE(Replay(true));
    EXPECT_TRUE(link.Sent.empty());
    EXPECT_EQ(Slot(bankB, 5), MakeInitPerf());
    EXPECT_EQ(Slot(bankA, 7), MakeInitPerf());
    ASSERT_TRUE(Replay(false));
    EXPECT_EQ(bankB.GetMasterVolume(5), 1);
    EXPECT_EQ(bankA.GetPerfName(7), "--");
    EXPECT_TRUE(link.Sent.empty());
}

TEST_F(UndoHistory, ABankReplacedIsOneStepHoldingOnlyTheSlotsThatDiffer) {
    Gesture("Bank load", [&] {
        for (int slot = 0; slot < BankSize; ++slot) {
            // Even slots are emptied while odd ones are set to the initial performance they
            // already hold, so 64 slots differ and the step must leave the others out.
            bankB.InitPerformance(slot, slot % 2 == 0);
        }
    });
    ASSERT_EQ(history.Size(), 1u);
    EXPECT_EQ(history.NextUndo()->Changes.size(), 64u);
    ASSERT_TRUE(Replay(true));
    for (int slot = 0; slot < BankSize; ++slot) {
        ASSERT_EQ(Slot(bankB, slot), MakeInitPerf()) << slot;
    }
}

TEST_F(UndoHistory, ASessionKeepsTheRecentStepsAroundThePosition) {
    for (int value = 1; value <= 6; ++value) {
        Gesture("Volume " + std::to_string(value), [&] { bankA.SetMasterVolume(0, value); });
    }
    Replay(true);
    Replay(true); // 4 done, 2 to redo
    const struct {
        std::size_t count;
        std::size_t done;
        const char* first;
    } cases[] = {{100, 4, "Volume 1"}, {3, 1, "Volume 4"}, {1, 0, "Volume 5"}};
    // Recent returns a window around the position and sets done to the number of its steps that
    // are applied. With a count of 3 it holds steps 4, 5 and 6, of which only 4 is applied, so
    // done is 1; with a count of 1 it holds step 5 alone and done is 0.
    for (const auto& c : cases) {
        std::size_t done = 0;
        std::vector<HistoryStep> recent = history.Recent(c.count, done);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(done, c.done);
        ASSERT_FALSE(recent.empty());
        EXPECT_EQ(recent.front().Name, c.first);
        History restored;
        restored.Load(recent, done);
        EXPECT_EQ(restored.Done(), c.done);
        // Whatever the window's size, the restored history must stand at the same point, with step
        // 5 next to redo.
        ASSERT_NE(restored.NextRedo(), nullptr);
        EXPECT_EQ(restored.NextRedo()->Name, "Volume 5");
    }
}

} // namespace
} // namespace sonvirelle
