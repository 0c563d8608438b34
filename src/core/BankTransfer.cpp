/*
 * Moves performances between a bank and the instrument as a chain of phases, driven by clock
 * callbacks and incoming SysEx. Begin sets the state up, StartPhase queues slots, NextSlot sends
 * or requests one, and AfterSlot goes on to the next or to PhaseDone, which picks the following
 * phase. A send can run through Backup, Send, Verify, Resend and Reverify; a receive has one
 * phase. Step decides which bank takes answers and how a result is reported, so it must stay valid
 * until Finish has read it.
 */
#include "BankTransfer.h"

#include "VoiceCatalogue.h"

#include <algorithm>
#include <map>

namespace sonvirelle {

namespace {

constexpr int UserBankTarget = 1;

// A user bank does not send record bytes 73 and 74 back, so they cannot be compared.
constexpr std::size_t UnreturnedFirst = 73;
constexpr std::size_t UnreturnedEnd = 75;

bool SameOnInstrument(const PerformanceRecord& sent, const PerformanceRecord& readBack) {
    return std::equal(sent.begin(), sent.begin() + UnreturnedFirst, readBack.begin()) &&
           std::equal(sent.begin() + UnreturnedEnd, sent.end(), readBack.begin() + UnreturnedEnd);
}

bool IsEmptySlot(const TPerfBank& bank, int slot) {
    PerformanceRecord record{};
    bank.CopyOut(slot, record);
    return IsEmptyPerformance(record);
}

std::vector<int> Without(const std::vector<int>& slots, const std::vector<int>& taken) {
    std::vector<int> rest;
    std::ranges::copy_if(slots, std::back_inserter(rest),
                         [&](int slot) { return std::ranges::find(taken, slot) == taken.end(); });
    return rest;
}

} // namespace

// Runs are found in the order given, without sorting: {4, 5, 9} gives "005-006, 010", but {5, 4}
// gives "006, 005".
std::string DescribeSlots(const std::vector<int>& slotNumbers) {
    std::string text;
    for (std::size_t i = 0; i < slotNumbers.size();) {
        std::size_t end = i + 1;
        while (end < slotNumbers.size() && slotNumbers[end] == slotNumbers[end - 1] + 1) {
            ++end;
        }
        text += (text.empty() ? "" : ", ") + ThreeDigits(slotNumbers[i] + 1);
        if (end - i > 1) {
            text += "-" + ThreeDigits(slotNumbers[end - 1] + 1);
        }
        i = end;
    }
    return text;
}

std::vector<int> TransferOptions::AllSlots() {
    return Range(0, BankSize - 1);
}

// Bounds outside the bank are cut off, so Range(-3, 2) gives 0, 1, 2; first above last gives no
// slots.
std::vector<int> TransferOptions::Range(int first, int last) {
    std::vector<int> slots;
    for (int slot = std::max(first, 0); slot <= std::min(last, BankSize - 1); ++slot) {
        slots.push_back(slot);
    }
    return slots;
}

// ScratchWorkspace is declared before Scratch, so it is built before the bank that gets it and
// destroyed after it.
BankTransfer::BankTransfer(MidiLink& link, TransferClock& clock)
    : Clock(clock), Scratch(std::make_unique<TPerfBank>(&link, ScratchWorkspace)) {
    Scratch->ShowProgress = false;
}

BankTransfer::~BankTransfer() {
    Stop();
}

void BankTransfer::Receive(TPerfBank& into, TransferOptions options) {
    Begin(into, std::move(options), false);
    StartPhase(Phase::Receive, Options.Slots);
}

void BankTransfer::Send(TPerfBank& from, TransferOptions options) {
    Begin(from, std::move(options), true);
    std::vector<int> used = Options.Slots;
    // Empty slots are left out of the backup list but stay in Options.Slots; if no slot is used,
    // the backup phase is skipped.
    std::erase_if(used, [&](int slot) { return IsEmptySlot(from, slot); });
    if (Options.Backup && !used.empty()) {
        // Slots not backed up stay empty in the backup, so restoring it sends nothing there.
        for (int slot = 0; slot < BankSize; ++slot) {
            Scratch->InitPerformance(slot, true);
        }
        StartPhase(Phase::Backup, used);
    } else {
        StartPhase(Phase::Send, Options.Slots);
    }
}

void BankTransfer::Begin(TPerfBank& bank, TransferOptions options, bool sending) {
    // A transfer still running is dropped here without OnFinished. The bank is kept by pointer, so
    // it must outlive the transfer.
    Stop();
    Bank = &bank;
    Options = std::move(options);
    std::erase_if(Options.Slots, [](int slot) { return !IsValidSlot(slot); });
    Result = TransferResult{};
    Result.Sending = sending;
}

// The queue comes by value because PhaseDone passes PhaseSlotsDone, which is cleared here. An
// empty queue completes the phase at once, so a transfer without valid slots raises OnFinished
// before Receive or Send returns.
void BankTransfer::StartPhase(Phase phase, std::vector<int> queue) {
    Step = phase;
    Queue = std::move(queue);
    Position = 0;
    PhaseSlotsDone.clear();
    if (Queue.empty()) {
        PhaseDone();
        return;
    }
    NextSlot();
}

void BankTransfer::NextSlot() {
    const int slot = Queue[Position];
    if (Step == Phase::Send || Step == Phase::Resend) {
        SendSlot(slot);
    } else {
        StartSlotReceive(slot);
    }
}

// The caller's bank takes answers in the Receive phase alone; backups and read-backs go to
// Scratch, so a send does not write received data into the bank being sent.
TPerfBank& BankTransfer::Receiver() const {
    return Step == Phase::Receive ? *Bank : *Scratch;
}

bool BankTransfer::Receiving() const {
    const bool receivePhase = Step == Phase::Backup || Step == Phase::Receive ||
                              Step == Phase::Verify || Step == Phase::Reverify;
    // False in the pauses between slots, so SysEx arriving then is handed back to the caller.
    return receivePhase && Receiver().Receiving;
}

void BankTransfer::StartSlotReceive(int slot) {
    RetriesUsed = 0;
    const std::string userBank = "User-" + std::to_string(Options.UserBank);
    if (Step == Phase::Backup) {
        Status("Backup of " + userBank, ThreeDigits(slot + 1));
    } else if (Step != Phase::Receive) {
        Status("Verifying " + userBank, ThreeDigits(slot + 1));
    }
    Receiver().StartReceive(slot, Options.UserBank, true, slot);
    ArmAnswer();
}

void BankTransfer::ArmAnswer() {
    Clock.Arm(Options.AnswerTimeoutMs, [this] { AnswerMissing(); });
}

// Reached from the timer and, while retries remain, from HandleSysEx for a malformed answer. With
// Retries 2 the first two misses ask again and the third ends the transfer.
void BankTransfer::AnswerMissing() {
    TPerfBank& receiver = Receiver();
    if (RetriesUsed >= Options.Retries) {
        Finish(TransferOutcome::TimedOut);
        return;
    }
    ++RetriesUsed;
    Status("Receiving " + ThreeDigits(receiver.DestPerf + 1),
           "Retry " + std::to_string(RetriesUsed) + " of " + std::to_string(Options.Retries));
    // BlocksReceived names the block still awaited, so the blocks gathered before it are not
    // requested again.
    receiver.RequestBlock(true, receiver.BlocksReceived, receiver.SourcePerf, receiver.UserBank);
    ArmAnswer();
}

// A bulk dump for another block or slot: a late answer to a request already asked again, or
// something the instrument sent by itself.
bool BankTransfer::FromAnotherRequest(TPerfBank& receiver) {
    const SysExBufferArray& frame = receiver.SysExBuffer();
    const auto address = BlockAddress(UserBankTarget, receiver.BlocksReceived, receiver.SourcePerf,
                                      receiver.UserBank);
    return !std::equal(BulkDumpHeader.begin(), BulkDumpHeader.end(), frame.begin()) || !address ||
           SysExAddress{frame[6], frame[7], frame[8]} != *address;
}

// An answer of the awaited length whose bytes were changed on the way. One of another length is
// left to the length check.
bool BankTransfer::Garbled(TPerfBank& receiver, int length) {
    const int expected = receiver.ExpectedBytes + static_cast<int>(BulkDumpOverhead);
    return length == expected &&
           !BulkDumpIntact(std::span<const std::uint8_t>(receiver.SysExBuffer().data(),
                                                         static_cast<std::size_t>(length)));
}

bool BankTransfer::HandleSysEx(int length) {
    if (!Receiving()) {
        return false;
    }
    TPerfBank& receiver = Receiver();
    // The checks below read the receiver's SysExBuffer, so the frame has to be taken first.
    receiver.TakeFrame(length);
    // A foreign frame is swallowed without re-arming the clock; the time-out of the real request
    // keeps running.
    if (Options.Retries > 0 && FromAnotherRequest(receiver)) {
        return true;
    }
    const int expected = receiver.ExpectedBytes + static_cast<int>(BulkDumpOverhead);
    const bool garbled = Garbled(receiver, length);
    const bool malformed = garbled || (Options.Retries > 0 && length != expected);
    // A wrong length reaches AcceptFrame below when no retry is left; a garbled frame does not.
    if (malformed && RetriesUsed < Options.Retries) {
        AnswerMissing();
        return true;
    }
    const int slot = receiver.DestPerf;
    if (garbled) {
        // Taken, its data would pass for the performance; the slot keeps what it held.
        Status("Garbled answer!", ThreeDigits(slot + 1));
        Finish(TransferOutcome::Garbled);
        return true;
    }
    receiver.AcceptFrame(length);
    // Each block gets the full number of retries. The answer timer needs no cancelling after the
    // last block: the next Arm replaces it or Finish cancels it.
    if (receiver.Receiving) {
        RetriesUsed = 0;
        ArmAnswer();
    } else if (receiver.BlocksReceived == BlockCount) {
        SlotReceived(slot);
    } else {
        Finish(TransferOutcome::WrongBlockSize);
    }
    return true;
}

void BankTransfer::SlotReceived(int slot) {
    PhaseSlotsDone.push_back(slot);
    // Progress reads Step and Position, so it comes before AfterSlot, which changes them.
    Progress(slot);
    AfterSlot();
}

void BankTransfer::SendSlot(int slot) {
    if (SendProblem) {
        if (std::string problem = SendProblem(slot); !problem.empty()) {
            Result.Problem = std::move(problem);
            Finish(TransferOutcome::LinkLost);
            return;
        }
    }
    Status("Sending to User-" + std::to_string(Options.UserBank),
           ThreeDigits(slot + 1) + " " + Bank->GetPerfName(slot));
    // An empty slot goes through the queue but is not counted as sent, so Verify does not read it
    // back.
    if (!IsEmptySlot(*Bank, slot)) {
        PhaseSlotsDone.push_back(slot);
    }
    Bank->SendPerformance(slot, Options.UserBank, UserBankTarget, slot);
    Progress(slot);
    AfterSlot();
}

// The instrument needs the pause to store a performance before the next one comes; a send
// pauses after its last performance too.
void BankTransfer::AfterSlot() {
    ++Position;
    if (Position < Queue.size()) {
        Clock.Arm(Options.PauseMs, [this] { NextSlot(); });
    } else if (Step == Phase::Send || Step == Phase::Resend) {
        Clock.Arm(Options.PauseMs, [this] { PhaseDone(); });
    } else {
        PhaseDone();
    }
}

void BankTransfer::PhaseDone() {
    switch (Step) {
    case Phase::Receive:
        Result.SlotsDone = PhaseSlotsDone;
        Finish(TransferOutcome::Done);
        return;
    case Phase::Backup:
        if (OnBackup && !OnBackup(*Scratch, PhaseSlotsDone, Options.UserBank)) {
            Finish(TransferOutcome::BackupFailed);
            return;
        }
        Clock.Arm(Options.PauseMs, [this] { StartPhase(Phase::Send, Options.Slots); });
        return;
    case Phase::Send:
        // Stored before the next phase, because StartPhase clears PhaseSlotsDone and Finish does
        // not collect it during Verify, Resend or Reverify.
        Result.SlotsDone = PhaseSlotsDone;
        if (Options.Verify && !PhaseSlotsDone.empty()) {
            StartPhase(Phase::Verify, PhaseSlotsDone);
        } else {
            Finish(TransferOutcome::Done);
        }
        return;
    case Phase::Resend:
        StartPhase(Phase::Reverify, PhaseSlotsDone);
        return;
    case Phase::Verify:
    case Phase::Reverify:
        Verified();
        return;
    case Phase::Idle:
        return;
    }
}

void BankTransfer::Verified() {
    // The bank is read now, not as it was when sent, so an edit made in between shows up as a
    // difference.
    std::vector<int> differing;
    for (const int slot : Queue) {
        PerformanceRecord sent{};
        PerformanceRecord readBack{};
        Bank->CopyOut(slot, sent);
        Scratch->CopyOut(slot, readBack);
        if (!SameOnInstrument(sent, readBack)) {
            differing.push_back(slot);
        }
    }
    // There is one second try: if 1, 2 and 3 were sent and 2 differs, 2 alone is sent and read
    // again. What still differs after Reverify is the final list, since the other slots matched
    // before.
    if (Step == Phase::Verify && !differing.empty()) {
        Clock.Arm(Options.PauseMs, [this, differing] { StartPhase(Phase::Resend, differing); });
        return;
    }
    Result.SlotsDiffering = std::move(differing);
    Result.Verified = true;
    Finish(Result.SlotsDiffering.empty() ? TransferOutcome::Done : TransferOutcome::Differs);
}

void BankTransfer::Finish(TransferOutcome outcome) {
    // A failure while verifying keeps the slots stored after Send; one during Backup leaves
    // SlotsDone empty, so the used slots are all listed as not done.
    const bool mainPhase = Step == Phase::Receive || Step == Phase::Send;
    if (mainPhase) {
        Result.SlotsDone = PhaseSlotsDone;
    }
    std::vector<int> wanted = Options.Slots;
    if (Result.Sending) {
        std::erase_if(wanted, [&](int slot) { return IsEmptySlot(*Bank, slot); });
    }
    Result.SlotsNotDone = Without(wanted, Result.SlotsDone);
    Result.Outcome = outcome;
    Stop();
    // Stop has run and the result is held locally, so the handler may start another transfer,
    // whose Begin resets Result.
    const TransferResult result = std::move(Result);
    if (OnFinished) {
        OnFinished(result);
    }
}

void BankTransfer::Stop() {
    Clock.Cancel();
    if (Receiving()) {
        Receiver().Receiving = false;
    }
    // Step changes last because Receiving and Receiver depend on it.
    Step = Phase::Idle;
}

void BankTransfer::Progress(int slot) {
    if (!OnProgress) {
        return;
    }
    static const std::map<Phase, std::string> steps = {
        {Phase::Backup, "backed up"}, {Phase::Receive, "received"},  {Phase::Send, "sent"},
        {Phase::Verify, "verified"},  {Phase::Resend, "sent again"}, {Phase::Reverify, "verified"}};
    OnProgress(steps.at(Step), slot, static_cast<int>(Position) + 1,
               static_cast<int>(Queue.size()));
}

void BankTransfer::Status(const std::string& line1, const std::string& line2) {
    if (OnStatus) {
        OnStatus(line1, line2);
    }
}

} // namespace sonvirelle
