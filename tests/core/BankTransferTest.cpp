/*
 * Runs BankTransfer against an emulated instrument and a clock that the tests move by hand, so
 * time-outs and pauses are checked to the millisecond without waiting. Requests and dumps go into
 * a log with their time; the instrument puts its answers in a queue, where a script can lose,
 * delay or damage them. The fixture's Run takes whichever comes first, an answer or the clock, and
 * hands it to the engine until nothing is left. Tests then compare the log, the slots of the bank,
 * the instrument's memory and the result. KnownUserBank, the naming of slots and the backup folder
 * are tested here too.
 */
#include "BankTransfer.h"
#include "BankBackups.h"
#include "FakeMidiLink.h"
#include "KnownUserBank.h"
#include "VoiceCatalogue.h"
#include "Zq4nEmulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include <unistd.h>

namespace sonvirelle {
namespace {

using testing::Bytes;

// Time that moves only when the test says so.
class FakeClock : public TransferClock {
public:
    int Now = 0;
    std::optional<int> Due;
    std::function<void()> Callback;
    std::vector<int> Armed; // every wait asked for, in order

    // Holds one wait at a time: arming again replaces both the time and the callback of the wait
    // before.
    void Arm(int ms, std::function<void()> due) override {
        Armed.push_back(ms);
        Due = Now + ms;
        Callback = std::move(due);
    }
    // The callback stays behind but does not run, because the loops fire the clock only while Due
    // has a value.
    void Cancel() override { Due.reset(); }
    // The callback may arm the clock again, so it is taken out first.
    void Fire() {
        Due.reset();
        const auto due = std::move(Callback);
        due();
    }
};

// What can happen to one answer: it vanishes, comes LateByMs later, lacks a data byte, carries the
// next slot's number, or has a changed data byte that no longer fits its check byte.
enum class Fault { Lost, Late, Short, WrongSlot, Garbled };

struct TimedFrame {
    int at;
    Bytes frame;
};

// The name overwrites the first bytes of the record and is not padded, so callers pass exactly
// eight characters, such as "001Kept ".
PerformanceRecord Named(const std::string& name) {
    PerformanceRecord record = MakeInitPerf();
    std::copy(name.begin(), name.end(), record.begin());
    return record;
}

// The instrument on the other end of the link: answers every dump request at once unless the
// script says otherwise for that request (counted from 1), and can go away.
class ScriptedInstrument : public testing::FakeMidiLink {
public:
    explicit ScriptedInstrument(FakeClock& clock) : Clock(clock) {}

    Zq4nEmulator Memory;
    std::map<int, Fault> Script;
    int LateByMs = 1500;
    std::vector<int> LostDumps; // bulk dumps, counted from 1, that never arrive
    std::vector<TimedFrame> Log;
    // Answers due at the same time keep the order in which they were added, as a multimap does for
    // equal keys.
    std::multimap<int, Bytes> Answers; // by the time they arrive
    // Counts across all transfers of a test and includes repeated requests, so a script for a
    // second transfer has to add to the count reached.
    int Requests = 0;
    int Dumps = 0;

    void SendLongMsg(std::span<const std::uint8_t> message) override {
        // Logged before any fault is applied: the log shows what the engine sent, whether or not
        // it arrived.
        Log.push_back({Clock.Now, Bytes(message.begin(), message.end())});
        const bool isDump = message[2] == BulkDumpHeader[2];
        // The counter goes up for dumps alone, as the left side stops the evaluation for requests.
        // A lost dump returns before Memory sees it, so the instrument keeps its old block.
        if (isDump && std::ranges::find(LostDumps, ++Dumps) != LostDumps.end()) {
            return;
        }
        auto answer = Memory.Receive(message);
        if (!answer) {
            return;
        }
        const auto fault = Script.find(++Requests);
        if (fault == Script.end()) {
            Answers.emplace(Clock.Now, std::move(*answer));
            return;
        }
        switch (fault->second) {
        case Fault::Lost:
            return;
        case Fault::Late:
            Answers.emplace(Clock.Now + LateByMs, std::move(*answer));
            return;
        case Fault::Short:
            // The last two bytes are the check byte and F7, so this drops the last data byte and
            // leaves a frame that still ends properly but is one byte too short.
            answer->erase(answer->end() - 3);
            Answers.emplace(Clock.Now, std::move(*answer));
            return;
        case Fault::WrongSlot:
            (*answer)[7] = static_cast<std::uint8_t>(((*answer)[7] + 1) % 128);
            Answers.emplace(Clock.Now, std::move(*answer));
            return;
        case Fault::Garbled: // a data byte changed on the cable, the check byte as sent
            (*answer)[BulkDumpDataStart] ^= 0x01;
            Answers.emplace(Clock.Now, std::move(*answer));
            return;
        }
    }

private:
    FakeClock& Clock;
};

// A bank of the editor, the instrument and the engine between them, run until nothing is left
// to happen: answers are delivered as the window delivers them (to the transfer first, else to
// the bank) and the clock jumps to whatever is due next.
class Transfer : public ::testing::Test {
protected:
    // The order matters: Instrument refers to Clock, Bank to Instrument and Workspace, Engine to
    // Instrument and Clock, and each has to exist before it is used.
    FakeClock Clock;
    ScriptedInstrument Instrument{Clock};
    BankWorkspace Workspace;
    TPerfBank Bank{&Instrument, Workspace};
    BankTransfer Engine{Instrument, Clock};
    std::vector<std::pair<std::string, std::string>> Statuses;
    std::optional<TransferResult> Finished;
    int FinishedCount = 0;

    void SetUp() override {
        Bank.OnStatus = [this](TPerfBank&, const std::string& line1, const std::string& line2) {
            Statuses.emplace_back(line1, line2);
        };
        Engine.OnStatus = [this](const std::string& line1, const std::string& line2) {
            Statuses.emplace_back(line1, line2);
        };
        Engine.OnFinished = [this](const TransferResult& result) {
            Finished = result;
            // The count shows a transfer that reports its end twice, which the stored result alone
            // would hide.
            ++FinishedCount;
        };
        // The names tell where a performance came from: slot 0 is "001Kept " in the editor,
        // "001Inst " in user bank 1 and "001Old2 " in user bank 2.
        for (int slot = 0; slot < BankSize; ++slot) {
            Bank.CopyIn(slot, Named(ThreeDigits(slot + 1) + "Kept "));
            Instrument.Memory.UserBank(1)[static_cast<std::size_t>(slot)] =
                Named(ThreeDigits(slot + 1) + "Inst ");
            Instrument.Memory.UserBank(2)[static_cast<std::size_t>(slot)] =
                Named(ThreeDigits(slot + 1) + "Old2 ");
        }
    }

    // Runs until the transfer rests, or until the clock reaches stopAt.
    void Run(std::optional<int> stopAt = std::nullopt) {
        // The limit turns an engine that keeps asking forever into a failed test instead of a
        // hanging one.
        for (int step = 0; step < 100000; ++step) {
            const bool answerWaiting = !Instrument.Answers.empty();
            if (!answerWaiting && !Clock.Due) {
                return;
            }
            // At the same millisecond the answer wins over the clock, so an answer that arrives
            // just as the time-out is due counts as received.
            const int next =
                answerWaiting && (!Clock.Due || Instrument.Answers.begin()->first <= *Clock.Due)
                    ? Instrument.Answers.begin()->first
                    : *Clock.Due;
            // Nothing due after stopAt is carried out; it stays queued, and a later Run goes on
            // from there.
            if (stopAt && next > *stopAt) {
                Clock.Now = *stopAt;
                return;
            }
            Clock.Now = std::max(Clock.Now, next);
            if (answerWaiting && Instrument.Answers.begin()->first == next) {
                Bytes answer = std::move(Instrument.Answers.begin()->second);
                // Taken out before delivery, because handling an answer may send the next request,
                // which puts a new answer into this map at once.
                Instrument.Answers.erase(Instrument.Answers.begin());
                const int length = static_cast<int>(answer.size());
                // The handlers are given just the length, so the bytes have to be in the link's
                // queue before they are called.
                Instrument.Incoming.push_back(std::move(answer));
                if (!Engine.HandleSysEx(length)) {
                    Bank.HandleSysEx(length);
                }
            } else {
                Clock.Fire();
            }
        }
        FAIL() << "the transfer never came to rest";
    }

    TransferOptions Options(int userBank, std::vector<int> slots, int retries = 0) {
        TransferOptions options;
        options.UserBank = userBank;
        options.Slots = std::move(slots);
        options.Retries = retries;
        return options;
    }

    std::string SlotName(int slot) { return Bank.GetPerfName(slot); }
};

// Builds the request the engine is expected to send. The address is used without a check, so slot
// and block have to be valid.
Bytes Request(int userBank, int slot, int block) {
    Bytes frame(SysExBufferSize);
    // The buffer starts at full size and is cut to the length that was written, so that it
    // compares equal to a logged frame.
    frame.resize(WriteDumpRequest(frame, *BlockAddress(1, block, slot, userBank)));
    return frame;
}

std::vector<Bytes> Frames(const std::vector<TimedFrame>& log) {
    std::vector<Bytes> frames;
    for (const TimedFrame& sent : log) {
        frames.push_back(sent.frame);
    }
    return frames;
}

std::vector<Bytes> RequestsFor(int userBank, std::initializer_list<std::pair<int, int>> blocks) {
    std::vector<Bytes> frames;
    for (const auto& [slot, block] : blocks) {
        frames.push_back(Request(userBank, slot, block));
    }
    return frames;
}

std::vector<Bytes> AllRequests(int userBank, int slot) {
    std::vector<Bytes> frames;
    for (int block = 0; block < BlockCount; ++block) {
        frames.push_back(Request(userBank, slot, block));
    }
    return frames;
}

TEST_F(Transfer, PlainReceiveAsksBlockByBlockWithThePauseBetweenPerformancesAndNoneAfterTheLast) {
    Engine.Receive(Bank, Options(1, TransferOptions::AllSlots()));
    Run();
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Finished->Outcome, TransferOutcome::Done);
    EXPECT_EQ(Finished->SlotsDone, TransferOptions::AllSlots());
    ASSERT_EQ(Instrument.Log.size(), 7u * BankSize);
    for (int slot = 0; slot < BankSize; ++slot) {
        for (int block = 0; block < BlockCount; ++block) {
            const TimedFrame& sent = Instrument.Log[static_cast<std::size_t>(7 * slot + block)];
            // All seven frames of a slot must be in block order; comparing whole frames also
            // checks the bank and slot in the address.
            ASSERT_EQ(sent.frame, Request(1, slot, block));
            // Answers are immediate here, so only the pauses take time.
            ASSERT_EQ(sent.at, 100 * slot);
        }
        ASSERT_EQ(SlotName(slot), ThreeDigits(slot + 1) + "Inst ");
    }
    // 127 pauses between 128 performances. One more after the last would end at 12,800.
    EXPECT_EQ(Clock.Now, 100 * 127);
    EXPECT_EQ(Statuses.front(), std::make_pair(std::string(), std::string("Receiving Common")));
    EXPECT_EQ(Statuses.back(),
              std::make_pair(std::string("128 - 128Inst "), std::string("Receiving Layer4")));
    EXPECT_FALSE(Engine.Running());
}

TEST_F(Transfer, PlainSendSendsUsedSlotsWithAPauseAfterEverySlotEmptyOnesIncluded) {
    // Slots 1 to 3 and 10 stay filled as the instrument numbers them, which leaves a gap to show
    // how empty slots affect the timing.
    for (int slot = 3; slot < BankSize; ++slot) {
        if (slot != 9) {
            Bank.InitPerformance(slot, true);
        }
    }
    TransferOptions options = Options(2, TransferOptions::AllSlots());
    options.PauseMs = 300;
    Engine.Send(Bank, options);
    Run();
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Finished->Outcome, TransferOutcome::Done);
    EXPECT_EQ(Finished->SlotsDone, (std::vector<int>{0, 1, 2, 9}));
    ASSERT_EQ(Instrument.Log.size(), 28u);
    // Slot 9 starts at 9 * 300 = 2700 and not right after slot 2, because each empty slot in
    // between takes its pause as well.
    const int firstFrameAt[] = {0, 300, 600, 2700};
    for (std::size_t i = 0; i < 28; ++i) {
        EXPECT_EQ(Instrument.Log[i].at, firstFrameAt[i / 7]) << "frame " << i;
        const int block = static_cast<int>(i % 7);
        // The first three blocks share the address byte 0x78, and each Layer has its own: block 3
        // gives 0x79 and block 6 gives 0x7C.
        EXPECT_EQ(Instrument.Log[i].frame[6], block < 3 ? 0x78 : 0x78 + block - 2) << "frame " << i;
    }
    // Unlike a receive, a send pauses after the last slot too: 128 * 300 = 38,400.
    EXPECT_EQ(Clock.Now, 128 * 300);
    EXPECT_EQ(Statuses[1],
              std::make_pair(std::string("Sending to User-2"), std::string("002 002Kept ")));
    EXPECT_EQ(Statuses[127],
              std::make_pair(std::string("Sending to User-2"), std::string("128 --")));
    for (int slot : {0, 1, 2, 9}) {
        PerformanceRecord sent{};
        Bank.CopyOut(slot, sent);
        EXPECT_EQ(Instrument.Memory.UserBank(2)[static_cast<std::size_t>(slot)], sent);
    }
    // An empty slot in the editor leaves the instrument's performance as it was; it does not clear
    // it.
    EXPECT_EQ(Instrument.Memory.UserBank(2)[3], Named("004Old2 "));
}

// Receives of slots 1..3 of user bank 1, each with one fault script and a number of retries.
struct ReceiveFault {
    const char* name;
    std::map<int, Fault> script; // by dump request, from 1
    int retries;
    std::vector<Bytes> requests; // every request sent, in order
    TransferOutcome outcome;
    std::vector<int> slotsReceived; // hold the instrument's performance afterwards
    int emptiedSlot;                // -1: none; otherwise left empty
    std::pair<std::string, std::string> lastStatus;
};

class ReceiveFaults : public Transfer, public ::testing::WithParamInterface<ReceiveFault> {};

std::vector<Bytes> Concat(std::initializer_list<std::vector<Bytes>> parts) {
    std::vector<Bytes> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Repeats count as requests, so losing 10, 11 and 12 uses up the first try and both retries. In
// the row with the late answer, request 11 goes out at 100 ms and is repeated at 1100; the second
// Layer block is then asked for and lost, and the answer to request 11 arrives at 1600 while that
// block is awaited. Taking it would put the first Layer's data into the second, so the row expects
// it to be ignored and the block to be asked for again.
const ReceiveFault ReceiveFaultCases[] = {
    // Request 10 is slot 2's Controllers block.
    {"LostOnceWithoutRetriesTimesOut",
     {{10, Fault::Lost}},
     0,
     Concat({AllRequests(1, 0), RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}})}),
     TransferOutcome::TimedOut,
     {0},
     -1,
     {"2 - 002Inst ", "Receiving Common"}},
    {"LostOnceIsAskedForAgain",
     {{10, Fault::Lost}},
     2,
     Concat({AllRequests(1, 0),
             RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}),
             AllRequests(1, 2)}),
     TransferOutcome::Done,
     {0, 1, 2},
     -1,
     {"3 - 003Inst ", "Receiving Layer4"}},
    {"LostThreeTimesSpendsTheRetries",
     {{10, Fault::Lost}, {11, Fault::Lost}, {12, Fault::Lost}},
     2,
     Concat({AllRequests(1, 0), RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 2}})}),
     TransferOutcome::TimedOut,
     {0},
     -1,
     {"Receiving 002", "Retry 2 of 2"}},
    // Request 11 is slot 2's first Layer block; its answer comes while the second Layer block,
    // of the same length, is awaited.
    {"LateAnswerToAnEarlierRequestIsNotTakenForTheNextBlock",
     {{11, Fault::Late}, {13, Fault::Lost}},
     2,
     Concat(
         {AllRequests(1, 0),
          RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 3}, {1, 4}, {1, 4}, {1, 5}, {1, 6}}),
          AllRequests(1, 2)}),
     TransferOutcome::Done,
     {0, 1, 2},
     -1,
     {"3 - 003Inst ", "Receiving Layer4"}},
    {"ShortAnswerIsAskedForAgainAtOnce",
     {{10, Fault::Short}},
     1,
     Concat({AllRequests(1, 0),
             RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}),
             AllRequests(1, 2)}),
     TransferOutcome::Done,
     {0, 1, 2},
     -1,
     {"3 - 003Inst ", "Receiving Layer4"}},
    {"ShortAnswerWithoutRetriesEmptiesTheSlot",
     {{10, Fault::Short}},
     0,
     Concat({AllRequests(1, 0), RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}})}),
     TransferOutcome::WrongBlockSize,
     {0},
     1,
     {"Wrong blocksize!", ""}},
    {"GarbledWithoutRetriesIsNotTakenAndTheSlotKept",
     {{10, Fault::Garbled}},
     0,
     Concat({AllRequests(1, 0), RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}})}),
     TransferOutcome::Garbled,
     {0},
     -1,
     {"Garbled answer!", "002"}},
    {"GarbledIsAskedForAgainAtOnce",
     {{10, Fault::Garbled}},
     1,
     Concat({AllRequests(1, 0),
             RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}),
             AllRequests(1, 2)}),
     TransferOutcome::Done,
     {0, 1, 2},
     -1,
     {"3 - 003Inst ", "Receiving Layer4"}},
    {"GarbledAgainAfterTheRetriesEndsTheReceive",
     {{10, Fault::Garbled}, {11, Fault::Garbled}},
     1,
     Concat({AllRequests(1, 0), RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}, {1, 2}})}),
     TransferOutcome::Garbled,
     {0},
     -1,
     {"Garbled answer!", "002"}},
    {"WrongSlotIsNotTakenForTheSlotAsked",
     {{10, Fault::WrongSlot}},
     1,
     Concat({AllRequests(1, 0),
             RequestsFor(1, {{1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}),
             AllRequests(1, 2)}),
     TransferOutcome::Done,
     {0, 1, 2},
     -1,
     {"3 - 003Inst ", "Receiving Layer4"}},
};

TEST_P(ReceiveFaults, EndWithTheRequestsSlotsAndMessageOfTheRow) {
    const ReceiveFault& fault = GetParam();
    Instrument.Script = fault.script;
    Engine.Receive(Bank, Options(1, {0, 1, 2}, fault.retries));
    Run();
    ASSERT_EQ(FinishedCount, 1);
    EXPECT_EQ(Finished->Outcome, fault.outcome);
    EXPECT_EQ(Frames(Instrument.Log), fault.requests);
    EXPECT_EQ(Finished->SlotsDone, fault.slotsReceived);
    // Slot index 3 was not asked for in any row, so it has to keep the editor's performance.
    for (int slot = 0; slot < 4; ++slot) {
        const bool received =
            std::ranges::find(fault.slotsReceived, slot) != fault.slotsReceived.end();
        // A slot that was cut off keeps its old name even though its Common block, which holds the
        // new one, had already arrived: blocks reach the bank's slot together or not at all. The
        // short answer without retries is the exception that empties it.
        const std::string name = slot == fault.emptiedSlot ? "--"
                                 : received                ? ThreeDigits(slot + 1) + "Inst "
                                                           : ThreeDigits(slot + 1) + "Kept ";
        EXPECT_EQ(SlotName(slot), name) << "slot " << slot + 1;
        if (received) {
            PerformanceRecord record{};
            Bank.CopyOut(slot, record);
            EXPECT_EQ(record, Instrument.Memory.UserBank(1)[static_cast<std::size_t>(slot)])
                << "slot " << slot + 1;
        }
    }
    EXPECT_EQ(Statuses.back(), fault.lastStatus);
    EXPECT_FALSE(Bank.Receiving);
    EXPECT_FALSE(Engine.Running());
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReceiveFaults, ::testing::ValuesIn(ReceiveFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, EveryAnswerHasItsFullTimeOutFromItsOwnRequest) {
    Instrument.Script = {{3, Fault::Lost}};
    // One millisecond under the time-out of 1000, so the late answer below is just in time.
    Instrument.LateByMs = 999;
    Engine.Receive(Bank, Options(1, {0}, 1));
    Run();
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Finished->Outcome, TransferOutcome::Done);
    // The Controllers request went out at 0 and was asked again exactly one time-out later.
    EXPECT_EQ(Instrument.Log[3].at, 1000);
    EXPECT_EQ(Instrument.Log[3].frame, Request(1, 0, 2));

    // An answer 999 ms after its request is in time, whatever came before it.
    Finished.reset();
    // The first receive made 8 requests, one of them repeated, so this is request 15, the last
    // block of the second receive. With no retries allowed, a time-out that started any earlier
    // would end it.
    Instrument.Script = {{Instrument.Requests + 7, Fault::Late}};
    Engine.Receive(Bank, Options(1, {5}, 0));
    Run();
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Finished->Outcome, TransferOutcome::Done);
}

TEST_F(Transfer, InstrumentGoneMidSendStopsBeforeTheNextSlotWithTheProblem) {
    // Asked with the slot about to be sent; an empty text means that the send may go on.
    Engine.SendProblem = [](int slot) {
        return slot == 4 ? "The MIDI device is no longer available" : std::string();
    };
    Engine.Send(Bank, Options(2, TransferOptions::Range(0, 9)));
    Run();
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Finished->Outcome, TransferOutcome::LinkLost);
    EXPECT_EQ(Finished->Problem, "The MIDI device is no longer available");
    EXPECT_EQ(Finished->SlotsDone, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Finished->SlotsNotDone, (std::vector<int>{4, 5, 6, 7, 8, 9}));
    // Four slots of seven dumps: nothing of slot index 4 went out before the problem was noticed.
    EXPECT_EQ(Instrument.Log.size(), 28u);
}

TEST_F(Transfer, StoppingDuringThePauseSendsNothingMoreAndReportsNothing) {
    for (const bool sending : {false, true}) {
        SCOPED_TRACE(sending ? "send" : "receive");
        Instrument.Log.clear();
        if (sending) {
            Engine.Send(Bank, Options(2, TransferOptions::AllSlots()));
        } else {
            Engine.Receive(Bank, Options(1, TransferOptions::AllSlots()));
        }
        // Slots start 0, 100 and 200 ms into the transfer and the fourth would start at 300, so
        // stopping at 250 leaves 3 * 7 = 21 frames in the log.
        Run(Clock.Now + 250); // in the pause after the third performance
        const std::size_t sentBefore = Instrument.Log.size();
        EXPECT_EQ(sentBefore, 21u);
        Engine.Stop();
        EXPECT_FALSE(Engine.Running());
        // If Stop left the clock armed, this run would fire it and the log would grow.
        Run();
        EXPECT_EQ(Instrument.Log.size(), sentBefore);
        EXPECT_EQ(FinishedCount, 0);
        EXPECT_FALSE(Bank.Receiving);
    }
}

TEST_F(Transfer, ARangeAsksForItsSlotsOnlyAndLeavesTheOthers) {
    // The end of the range is beyond the last slot and is cut to 127, leaving three slots.
    Engine.Receive(Bank, Options(1, TransferOptions::Range(125, 200)));
    Run();
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Finished->SlotsDone, (std::vector<int>{125, 126, 127}));
    EXPECT_EQ(Frames(Instrument.Log),
              Concat({AllRequests(1, 125), AllRequests(1, 126), AllRequests(1, 127)}));
    EXPECT_EQ(SlotName(124), "125Kept ");
    EXPECT_EQ(SlotName(125), "126Inst ");
}

TEST_F(Transfer, BackupReceivesTheSlotsAboutToBeOverwrittenFirstAndAFailedBackupSendsNothing) {
    // An empty slot is not sent, so nothing in the instrument would be overwritten there, and the
    // backup skips it too.
    Bank.InitPerformance(1, true);
    TransferOptions options = Options(2, {0, 1, 2});
    options.Backup = true;
    std::vector<std::string> backedUp;
    bool keep = false;
    // Receives the performances read from the instrument before any dump is sent; its return value
    // decides whether the send goes ahead.
    Engine.OnBackup = [&](TPerfBank& backup, const std::vector<int>& slots, int userBank) {
        EXPECT_EQ(userBank, 2);
        for (const int slot : slots) {
            backedUp.push_back(backup.GetPerfName(slot));
        }
        return keep;
    };
    Engine.Send(Bank, options);
    Run();
    ASSERT_TRUE(Finished);
    EXPECT_EQ(Finished->Outcome, TransferOutcome::BackupFailed);
    EXPECT_EQ(Finished->SlotsNotDone, (std::vector<int>{0, 2}));
    EXPECT_EQ(backedUp, (std::vector<std::string>{"001Old2 ", "003Old2 "}));
    // The log holds 14 requests and no dump, so a refused backup leaves the instrument untouched.
    EXPECT_EQ(Frames(Instrument.Log), Concat({AllRequests(2, 0), AllRequests(2, 2)}));
    EXPECT_EQ(Instrument.Memory.UserBank(2)[0], Named("001Old2 "));

    // The callback refers to this variable, so the same callback now accepts the backup.
    keep = true;
    Instrument.Log.clear();
    Engine.Send(Bank, options);
    Run();
    EXPECT_EQ(Finished->Outcome, TransferOutcome::Done);
    // 14 requests for the backup and then 14 dumps, so index 14 is the first dump.
    ASSERT_EQ(Instrument.Log.size(), 28u);
    EXPECT_EQ(Instrument.Log[14].frame[6], 0x78) << "the send follows the backup";
    EXPECT_EQ(Instrument.Memory.UserBank(2)[0], Named("001Kept "));
}

// What the editor knows a user bank holds follows the transfers, and a send of the changes
// brings only what differs; afterwards the instrument holds the bank.
TEST_F(Transfer, KnownUserBankLearnsFromAReceiveAndAVerifiedSendAndSendsOnlyTheChanges) {
    KnownUserBank known;
    EXPECT_TRUE(known.NothingKnown());
    Engine.Receive(Bank, Options(1, TransferOptions::Range(0, 9)));
    Run();
    // Learn is given the same options as the transfer, since the result alone does not say which
    // user bank was involved or whether a send was verified.
    known.Learn(Bank, Options(1, TransferOptions::Range(0, 9)), *Finished);
    EXPECT_FALSE(known.NothingKnown());
    // Slots 11..128 were never read: they count as changed.
    EXPECT_EQ(known.SlotsToSend(Bank), TransferOptions::Range(10, 127));

    Engine.Receive(Bank, Options(1, TransferOptions::AllSlots()));
    Run();
    known.Learn(Bank, Options(1, TransferOptions::AllSlots()), *Finished);
    EXPECT_EQ(known.SlotsToSend(Bank), std::vector<int>{});
    Bank.CopyIn(3, Named("Edited4 "));
    Bank.CopyIn(40, Named("Edited41"));
    Bank.InitPerformance(70, true); // empty slots are never sent
    const std::vector<int> changes = known.SlotsToSend(Bank);
    // Both edits differ from what was read. The emptied slot 70 differs as well but is left out,
    // because there is nothing to send for it.
    ASSERT_EQ(changes, (std::vector<int>{3, 40}));

    TransferOptions options = Options(1, changes);
    options.Verify = true;
    Instrument.Log.clear();
    Engine.Send(Bank, options);
    Run();
    ASSERT_EQ(Finished->Outcome, TransferOutcome::Done);
    known.Learn(Bank, options, *Finished);
    EXPECT_EQ(known.SlotsToSend(Bank), std::vector<int>{});
    EXPECT_EQ(Instrument.Log.size(), 28u) << "two slots sent and read back";
    EXPECT_EQ(Instrument.Memory.UserBank(1)[40], Named("Edited41"));
    EXPECT_EQ(Instrument.Memory.UserBank(1)[70], Named("071Inst "));

    // A send that was not read back leaves its slots unknown, whatever it reports.
    options.Verify = false;
    Engine.Send(Bank, options);
    Run();
    known.Learn(Bank, options, *Finished);
    // The contents did arrive, but without reading back there is no proof, so both slots count as
    // changed again.
    EXPECT_EQ(known.SlotsToSend(Bank), changes);
}

TEST(KnownUserBankFingerprint, LeavesOutTheBytesAUserBankDoesNotKeep) {
    PerformanceRecord record = MakeInitPerf();
    const KnownUserBank::Fingerprint init = KnownUserBank::Of(record);
    // Bytes 73 and 74 are the last two of the second block, which covers bytes 52 to 74. Changing
    // one bit in each must not make the slot look changed, or it would be sent again every time.
    record[73] ^= 1;
    record[74] ^= 1;
    EXPECT_EQ(KnownUserBank::Of(record), init);
    // Both ends of the record and the direct neighbours of the two bytes left out, so a gap that
    // is one byte too wide or shifted is caught.
    for (const std::size_t kept :
         {std::size_t{0}, std::size_t{72}, std::size_t{75}, PerfSize - 1}) {
        PerformanceRecord changed = MakeInitPerf();
        changed[kept] ^= 1;
        EXPECT_NE(KnownUserBank::Of(changed), init) << "byte " << kept;
    }
}

TEST(TransferVerify, ADifferingSlotIsSentOnceMoreAndWhatStillDiffersIsNamed) {
    struct Case {
        const char* name;
        std::vector<int> lostDumps; // the instrument keeps InitPerf there
        TransferOutcome outcome;
        std::vector<int> differing;
        std::size_t framesSent;
    };
    // Three slots: 21 dumps, 21 read-back requests; a resend of one slot is 7 dumps and 7
    // requests more. Dump 8 is slot 2's Common block, dump 22 the first of its resend.
    const Case cases[] = {
        {"AllArrive", {}, TransferOutcome::Done, {}, 42},
        {"OneLostThenSentAgain", {8}, TransferOutcome::Done, {}, 56},
        {"OneLostTwice", {8, 22}, TransferOutcome::Differs, {1}, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock, instrument and engine are new for each row, so the dump numbers start from 1 and
        // no memory carries over.
        FakeClock clock;
        ScriptedInstrument instrument(clock);
        instrument.LostDumps = c.lostDumps;
        BankWorkspace workspace;
        TPerfBank bank(&instrument, workspace);
        for (const int slot : {0, 1, 2}) {
            bank.CopyIn(slot, Named("Mine" + ThreeDigits(slot + 1) + " "));
        }
        BankTransfer engine(instrument, clock);
        std::optional<TransferResult> finished;
        engine.OnFinished = [&](const TransferResult& result) { finished = result; };
        TransferOptions options;
        options.UserBank = 1;
        options.Slots = {0, 1, 2};
        options.Verify = true;
        engine.Send(bank, options);
        while (!finished) {
            if (!instrument.Answers.empty()) {
                Bytes answer = std::move(instrument.Answers.begin()->second);
                instrument.Answers.erase(instrument.Answers.begin());
                const int length = static_cast<int>(answer.size());
                instrument.Incoming.push_back(std::move(answer));
                // Every answer here was asked for by the engine, so it has to accept each one; no
                // bank stands behind it to take the rest.
                ASSERT_TRUE(engine.HandleSysEx(length));
            } else {
                // With no answer and no wait pending, the engine would rest without having
                // reported its end; failing here prevents an endless loop.
                ASSERT_TRUE(clock.Due);
                clock.Now = *clock.Due;
                clock.Fire();
            }
        }
        EXPECT_EQ(finished->Outcome, c.outcome);
        EXPECT_EQ(finished->SlotsDiffering, c.differing);
        // A slot that still differs counts as done all the same: this list tells what was sent,
        // SlotsDiffering what did not match.
        EXPECT_EQ(finished->SlotsDone, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(instrument.Log.size(), c.framesSent);
    }
}

TEST(TransferSlots, AreNamedAsTheInstrumentNumbersThemWithRunsJoined) {
    EXPECT_EQ(DescribeSlots({}), "");
    EXPECT_EQ(DescribeSlots({0}), "001");
    // Slots are counted from 0 inside and from 1 in the text, with three digits. Two neighbours
    // already form a run: 30 and 31 become 031-032.
    EXPECT_EQ(DescribeSlots({0, 1, 2, 9, 30, 31, 127}), "001-003, 010, 031-032, 128");
}

TEST(TransferBackups, KeepTheNewestFiftyOfEachUserBank) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("backups-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    // The nested folder does not exist yet, so the first save has to create it.
    const BankBackups backups(folder / "nested");
    const auto start = std::chrono::system_clock::now();
    for (int i = 0; i < BankBackups::Kept + 3; ++i) {
        bank.SetPerfName(0, "Take" + std::to_string(i));
        // The time is passed in, one second later for each backup, so the order by age is certain
        // without the test having to wait.
        ASSERT_TRUE(backups.Save(bank, 1, start + std::chrono::seconds(i)));
    }
    ASSERT_TRUE(backups.Save(bank, 2, start));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "nested")) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    // User bank 1 is cut to its limit while the one backup of user bank 2 stays: the limit applies
    // to each user bank separately.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(BankBackups::Kept) + 1);
    EXPECT_TRUE(names.front().starts_with("User-1-")) << names.front();
    EXPECT_TRUE(names.back().starts_with("User-2-")) << names.back();

    // The oldest three went; the newest holds the last bank saved.
    TPerfBank newest(nullptr, workspace);
    // Sorting puts the backups of user bank 1 first and, through the time in their names, oldest
    // to newest, so the last of them is at Kept - 1.
    ASSERT_TRUE(newest.LoadBankFile((folder / "nested" / names[BankBackups::Kept - 1]).string()));
    // The loop ends at Kept + 2, which is 52 for a limit of 50; the name comes back padded to
    // eight characters.
    EXPECT_EQ(newest.GetPerfName(0), "Take52  ");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace sonvirelle
