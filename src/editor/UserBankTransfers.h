#pragma once

#include "BankTransfer.h"
#include "KnownUserBanksFile.h"
#include "QtTransferClock.h"

#include <QString>

#include <memory>
#include <vector>

namespace sonvirelle {

class TMainWindow;

// The window's side of the bank transfers with the instrument's user banks: starts them with
// the user's transfer preferences, keeps the window disabled meanwhile, puts the progress on the
// display, keeps backups and reports how a send ended. How a receive ended goes to the window
// (TMainWindow::UserBankReceiveEnded), where the received bank is shown.
class UserBankTransfers {
public:
    explicit UserBankTransfers(TMainWindow& window);

    // Slots 0..127 of the active bank from or to user bank 1 or 2.
    void Receive(int userBank, std::vector<int> slotNumbers);
    void Send(int userBank, std::vector<int> slotNumbers);
    // Sends the slots a backup file holds back to user bank 1 or 2; false, with the bank's
    // message shown, when the file cannot be read.
    bool Restore(int userBank, const QString& backupFile);
    // Sends only the slots of the active bank that user bank 1 or 2 is not known to hold, backed
    // up and verified, once the user agrees with the list and the time it was read. When nothing
    // is known of that bank, asks whether to send the whole bank.
    void SendChanges(int userBank);

    // After a receive that stopped: its user bank and the slots that did not arrive.
    int ResumeUserBank() const { return StoppedUserBank; }
    const std::vector<int>& ResumeSlots() const { return NotReceived; }

    // The incoming SysEx when the transfer awaits it; false hands it on.
    bool HandleSysEx(int length) { return Engine.HandleSysEx(length); }
    // Nothing is sent after this, and nothing is reported.
    void Stop() { Engine.Stop(); }
    bool Running() const { return Engine.Running(); }

    // Says which of the instrument's MIDI devices has left the MIDI system; empty while both
    // are there. A transfer that got no answer through such a port says so, not that the
    // instrument was silent.
    QString LostPort() const;

    // Where the backups are kept: backups/ in the application's data folder.
    static QString BackupFolder();
    // Where what the user banks hold is kept; tests point it elsewhere.
    void SetKnownBanksFile(const QString& path) { KnownBanks = KnownUserBanksFile(path); }

private:
    TransferOptions Options(int userBank, std::vector<int> slotNumbers) const;
    std::string SendProblem(int slot) const;
    void Start(TPerfBank& bank, TransferOptions options, bool sending);
    void LearnWhatTheInstrumentHolds(const TransferResult& result);
    void SendEnded(const TransferResult& result);

    TMainWindow& Window;
    QtTransferClock Clock;
    BankTransfer Engine;
    int UserBank = 1;
    int StoppedUserBank = 1;
    std::vector<int> NotReceived;
    KnownUserBanksFile KnownBanks{KnownUserBanksFile::DefaultPath()};
    // The transfer under way: its bank, options and the output port it goes through.
    TPerfBank* TransferBank = nullptr;
    TransferOptions TransferUsed;
    QString TransferPort;
    // A backup being restored, with a workspace of its own: the editor's banks stay untouched.
    BankWorkspace RestoreWorkspace;
    std::unique_ptr<TPerfBank> RestoreBank;
};

} // namespace sonvirelle
