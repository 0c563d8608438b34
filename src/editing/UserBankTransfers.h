#pragma once

#include "BankTransfer.h"
#include "KnownUserBanksFile.h"
#include "QtTransferClock.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace sonvirelle {

class EditSteps;
class EditorModel;
class InstrumentLink;
class LibraryRecorder;
class UserPrompts;
struct Preferences;

// The bank transfers with the instrument's user banks: starts them with the user's transfer
// preferences, keeps the editor busy meanwhile, reports the progress, keeps backups, learns what
// the user banks hold, and reports how a transfer ended. A receive into the active bank is one
// history step, after which the bank's first performance (or the edited one, when some slots
// only were received) is shown again.
class UserBankTransfers : public QObject {
    Q_OBJECT
public:
    static constexpr int AfterBankReceiveMs = 500;

    // Backups go to backupFolder (BackupFolder() when empty).
    UserBankTransfers(EditorModel& model, InstrumentLink& link, EditSteps& steps,
                      UserPrompts& prompts, const Preferences& settings, LibraryRecorder& library,
                      QString backupFolder = {});

    // Slots 0..127 of the active bank from or to user bank 1 or 2. The receive takes what the
    // instrument sends until it ends; the slots it replaces are in no file any more.
    void Receive(int userBank, std::vector<int> slotNumbers);
    bool Receiving() const { return ReceiveUnderWay; }
    // The editor is closing during a receive: what has arrived so far is a step now, so that
    // what it replaced can still be undone after the next start.
    void CommitReceivedSoFar();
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

    // Where the backups are kept unless the editor was given a folder: backups/ in the
    // application's data folder.
    static QString BackupFolder();
    const QString& Backups() const { return BackupsFolder; }
    // Where what the user banks hold is kept; tests point it elsewhere.
    void SetKnownBanksFile(const QString& path) { KnownBanks = KnownUserBanksFile(path); }

signals:
    void Status(const QString& line1, const QString& line2);
    // The editor takes no input while a transfer runs.
    void Busy(bool busy);
    // Slot of the active bank is to be selected and shown after a receive.
    void ShowReceived(int slot);

private:
    void ReceiveEnded(const TransferResult& result);
    TransferOptions Options(int userBank, std::vector<int> slotNumbers) const;
    std::string SendProblem(int slot) const;
    void Start(TPerfBank& bank, TransferOptions options, bool sending);
    void LearnWhatTheInstrumentHolds(const TransferResult& result);
    void SendEnded(const TransferResult& result);

    EditorModel& Model;
    InstrumentLink& Link;
    EditSteps& History;
    UserPrompts& Prompts;
    const Preferences& Settings;
    LibraryRecorder& Library;
    QString BackupsFolder;
    bool ReceiveUnderWay = false;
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
