#pragma once

#include "MidiLink.h"
#include "TPerfBank.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sonvirelle {

// The waits of a transfer: one timer, armed for an answer's time-out or for the pause between
// two performances. The editor runs it on its event loop; tests advance it by hand.
class TransferClock {
public:
    virtual ~TransferClock() = default;
    // Calls due once, ms milliseconds from now, replacing whatever was armed before.
    virtual void Arm(int ms, std::function<void()> due) = 0;
    virtual void Cancel() = 0;
};

struct TransferOptions {
    int UserBank = 1;
    // The slots 0..127 to receive or send, in the order given.
    std::vector<int> Slots = AllSlots();
    int PauseMs = 100;
    int AnswerTimeoutMs = 1000;
    // How often a missing, late or malformed answer is asked for again. With retries an answer
    // must also carry the address of its request; without, its length decides. An answer whose
    // check byte does not fit is never taken: it is asked for again, or ends the transfer with
    // the slot as it was.
    int Retries = 0;
    // Before a send: receive the slots about to be overwritten and hand them to OnBackup.
    bool Backup = false;
    // After a send: read the sent slots back, send a differing one once more and check again.
    bool Verify = false;

    static std::vector<int> AllSlots();
    static std::vector<int> Range(int first, int last);
};

enum class TransferOutcome {
    Done,
    TimedOut,       // an answer did not come, also after the retries
    WrongBlockSize, // an answer of the wrong length, also after the retries
    Garbled,        // an answer whose check byte does not fit its data, also after the retries
    LinkLost,       // the output cannot reach the instrument (SendProblem)
    BackupFailed,   // OnBackup refused: nothing was sent
    Differs,        // sent, but slots read back differently
};

struct TransferResult {
    bool Sending = false;
    TransferOutcome Outcome = TransferOutcome::Done;
    std::vector<int> SlotsDone;      // received into the bank, or sent
    std::vector<int> SlotsNotDone;   // asked for but not received, or not sent
    std::vector<int> SlotsDiffering; // sent, yet not read back the same
    bool Verified = false;           // the sent slots were read back (SlotsDiffering holds)
    std::string Problem;             // what SendProblem said
};

// Slots 0..127 as the instrument numbers them, runs of neighbours joined: "001-003, 010".
std::string DescribeSlots(const std::vector<int>& slotNumbers);

// The whole-bank exchange with the instrument's user banks: a receive asks for each performance
// block by block and stores it in its slot; a send sends each performance as seven bulk dumps.
// Between performances it pauses, every request has its own answer time-out, and nothing runs
// on a blocked thread: the clock calls back. Only one transfer runs at a time, and no other
// operation of the banks may run meanwhile (they share one working record).
class BankTransfer {
public:
    using StatusEvent = std::function<void(const std::string& line1, const std::string& line2)>;
    using FinishedEvent = std::function<void(const TransferResult& result)>;
    // Why slot cannot be sent now; empty when it can.
    using SendCheck = std::function<std::string(int slot)>;
    // Keeps the backup: the slots of backup as the instrument held them. False stops the send.
    using BackupEvent =
        std::function<bool(TPerfBank& backup, const std::vector<int>& backedUp, int userBank)>;

    BankTransfer(MidiLink& link, TransferClock& clock);
    ~BankTransfer();

    StatusEvent OnStatus;
    // Raised once when a transfer ends, whatever the outcome; not after Stop.
    FinishedEvent OnFinished;
    SendCheck SendProblem;
    BackupEvent OnBackup;
    // One slot through a step ("backed up", "sent", "received", "verified"): the done-th of
    // total in that step.
    std::function<void(const std::string& step, int slot, int done, int total)> OnProgress;

    // The bank must send through the same link. Progress of a receive comes from the bank's own
    // OnStatus; the rest from OnStatus here.
    void Receive(TPerfBank& into, TransferOptions options);
    void Send(TPerfBank& from, TransferOptions options);

    // An incoming SysEx of length bytes. True when the transfer took it (and gave the input
    // buffer back); false when no answer is awaited, so the caller hands it on as before.
    bool HandleSysEx(int length);

    // Ends the transfer at once: nothing more is sent, no event follows.
    void Stop();
    bool Running() const { return Step != Phase::Idle; }

private:
    enum class Phase { Idle, Backup, Receive, Send, Verify, Resend, Reverify };

    void Begin(TPerfBank& bank, TransferOptions options, bool sending);
    void StartPhase(Phase phase, std::vector<int> queue);
    void NextSlot();
    void StartSlotReceive(int slot);
    void ArmAnswer();
    void AnswerMissing();
    static bool FromAnotherRequest(TPerfBank& receiver);
    static bool Garbled(TPerfBank& receiver, int length);
    void SlotReceived(int slot);
    void SendSlot(int slot);
    void AfterSlot();
    void PhaseDone();
    void Verified();
    void Finish(TransferOutcome outcome);
    void Status(const std::string& line1, const std::string& line2);
    void Progress(int slot);
    TPerfBank& Receiver() const;
    bool Receiving() const;

    TransferClock& Clock;
    BankWorkspace ScratchWorkspace;
    std::unique_ptr<TPerfBank> Scratch; // backups and read-backs land here

    Phase Step = Phase::Idle;
    TPerfBank* Bank = nullptr;
    TransferOptions Options;
    std::vector<int> Queue;
    std::size_t Position = 0;
    std::vector<int> PhaseSlotsDone;
    int RetriesUsed = 0;
    TransferResult Result;
};

} // namespace sonvirelle
