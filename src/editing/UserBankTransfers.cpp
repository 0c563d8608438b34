/*
 * Runs receives, sends, sends of changes and restores through one transfer engine, and turns their
 * results into history steps, library records, knowledge of the user banks and messages. The four
 * ways in end in Start(), which notes the bank, the options and the output port. When the engine
 * finishes, its callback first records the result with the help of these notes and then calls
 * SendEnded() or ReceiveEnded(). The notes describe a single transfer, so one has to end before
 * the next starts. Receive() holds the history and ReceiveEnded() releases it, which makes the
 * receive one step.
 */
#include "UserBankTransfers.h"

#include "BankBackups.h"
#include "DataPaths.h"
#include "EditSteps.h"
#include "EditorModel.h"
#include "InstrumentLink.h"
#include "LibraryRecorder.h"
#include "Preferences.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "UserPrompts.h"
#include "VoiceCatalogue.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace sonvirelle {

namespace {

QString SlotList(const std::vector<int>& slotNumbers) {
    return QString::fromStdString(DescribeSlots(slotNumbers));
}

// Shown in local time and without seconds, which WhenRead() relies on when it compares two of
// these texts.
QString TimeText(KnownUserBank::Time seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

// "read on 16.12.2026 06:10", or between two times when the slots were read at different times.
QString WhenRead(const KnownUserBank& known) {
    const auto between = known.ReadBetween();
    if (!between) {
        return QStringLiteral("last read (at a time not recorded)");
    }
    const QString first = TimeText(between->first);
    const QString last = TimeText(between->second);
    // The texts are compared, not the times: reads at 06:10:05 and 06:10:40 are both shown as
    // 06:10 and so are given as one time.
    return first == last ? QStringLiteral("read on %1").arg(first)
                         : QStringLiteral("read between %1 and %2").arg(first, last);
}

} // namespace

// Clock is declared before Engine in the class, so it is built when the engine receives it. The
// callbacks capture this, and the engine holding them is a member.
UserBankTransfers::UserBankTransfers(EditorModel& model, InstrumentLink& link, EditSteps& steps,
                                     UserPrompts& prompts, const Preferences& settings,
                                     LibraryRecorder& library, QString backupFolder)
    : Model(model), Link(link), History(steps), Prompts(prompts), Settings(settings),
      Library(library),
      BackupsFolder(backupFolder.isEmpty() ? BackupFolder() : std::move(backupFolder)),
      Engine(link.Port(), Clock) {
    Engine.OnStatus = [this](const std::string& line1, const std::string& line2) {
        emit Status(QString::fromStdString(line1), QString::fromStdString(line2));
    };
    // An empty text means that nothing stands in the way of sending the slot.
    Engine.SendProblem = [this](int slot) { return SendProblem(slot); };
    Engine.OnBackup = [this](TPerfBank& backup, const std::vector<int>&, int userBank) {
        return BankBackups(BackupsFolder.toStdString()).Save(backup, userBank);
    };
    // Whatever the outcome, the result is recorded before the ending is reported, so a message
    // waiting for the user does not hold the records up.
    Engine.OnFinished = [this](const TransferResult& result) {
        LearnWhatTheInstrumentHolds(result);
        if (TransferBank != nullptr) {
            // SlotsDone is recorded after a stopped transfer too: the slots that got through count
            // even if others did not.
            Library.RecordSlots(*TransferBank, result.SlotsDone,
                                QStringLiteral("User-%1").arg(TransferUsed.UserBank),
                                result.Sending ? SeenHow::Sent : SeenHow::Received);
        }
        // A send leaves NotReceived and StoppedUserBank alone, so a receive that stopped earlier
        // can still be resumed after it.
        if (result.Sending) {
            SendEnded(result);
            return;
        }
        // Set before ReceiveEnded(), so whoever reacts to its signals already finds the right
        // ResumeSlots().
        NotReceived = result.SlotsNotDone;
        ReceiveEnded(result);
    };
}

// The preferences are read at each call, so a changed setting counts from the next transfer and
// not for one under way.
TransferOptions UserBankTransfers::Options(int userBank, std::vector<int> slotNumbers) const {
    const Preferences& preferences = Settings;
    TransferOptions options;
    options.UserBank = userBank;
    options.Slots = std::move(slotNumbers);
    options.PauseMs = TransferPause(preferences);
    options.Retries = preferences.TransferRetries;
    options.Backup = preferences.BackupBeforeSend;
    options.Verify = preferences.VerifyAfterSend;
    return options;
}

void UserBankTransfers::Receive(int userBank, std::vector<int> slotNumbers) {
    // An edit made just before is a step of its own, not part of the receive's, which stays one
    // step however long the instrument takes.
    History.CloseGesture();
    // ReceiveEnded() lifts this hold, whatever the outcome.
    History.Hold(true);
    Link.SysExToBank();
    ReceiveUnderWay = true;
    // What arrives is in no file yet.
    Model.MarkNeverSaved(Model.State().ActBank);
    // Noted at the start, while the list is emptied: ResumeSlots() stays empty until the engine
    // reports slots that did not arrive.
    StoppedUserBank = userBank;
    NotReceived.clear();
    Start(Model.State().ActiveBank(), Options(userBank, std::move(slotNumbers)), false);
}

// The hold is lifted for the step and put back after it. Without a receive under way this does
// nothing.
void UserBankTransfers::CommitReceivedSoFar() {
    if (ReceiveUnderWay) {
        History.Hold(false);
        History.CommitStep(QStringLiteral("User bank receive"));
        History.Hold(true);
    }
}

// The one place where a receive into the active bank ends, whatever the outcome.
void UserBankTransfers::ReceiveEnded(const TransferResult& result) {
    // The hold has to go before the step is committed further down, as in CommitReceivedSoFar().
    History.Hold(false);
    if (result.Outcome != TransferOutcome::Done) {
        // A lost device is looked for first, because it can also end as a timeout; the user is
        // then told of the device and not of a silent instrument.
        if (const QString lost = LostPort(); !lost.isEmpty()) {
            Prompts.ShowMidiError(lost + QStringLiteral(": the receive stopped."));
        } else if (result.Outcome == TransferOutcome::TimedOut) {
            Prompts.ShowError(QString::fromLatin1(ReceiveTimeoutText),
                              QString::fromLatin1(ReceiveErrorCaption));
        }
        // Tested apart from the two cases above, so this message can follow the one about a lost
        // device. Slots count from 0 and performances from 1: slot 4 is named as performance 5.
        if (result.Outcome == TransferOutcome::Garbled && !result.SlotsNotDone.empty()) {
            Prompts.ShowError(
                QStringLiteral("The instrument's answer for performance %1 arrived garbled (its "
                               "check byte does not fit its data). The receive stopped; that "
                               "slot keeps what it held.")
                    .arg(QString::fromStdString(ThreeDigits(result.SlotsNotDone.front() + 1))),
                QString::fromLatin1(ReceiveErrorCaption));
        }
        // The performances that did arrive, and a slot a wrong-length answer emptied, are one
        // step.
        emit Busy(false);
        ReceiveUnderWay = false;
        History.CommitStep(QStringLiteral("User bank receive"));
        return;
    }
    emit Status(QStringLiteral("Ready"), QString());
    emit Busy(false);
    // What was received is one step: one undo puts back what it replaced.
    History.CommitStep(QStringLiteral("User bank receive"));
    if (static_cast<int>(result.SlotsDone.size()) < BankSize) {
        // Some slots only: the edited performance is shown again if it was among them.
        const int edited = Model.State().ActPerf;
        // With slot 5 edited, a receive of slots 5 to 7 shows slot 5 again, while one of slots 6
        // and 7 leaves the display as it is.
        if (std::ranges::find(result.SlotsDone, edited) != result.SlotsDone.end()) {
            emit ShowReceived(edited);
        }
        ReceiveUnderWay = false;
        return;
    }
    // Receiving() stays true during this wait and while ShowReceived is handled. Passing this as
    // the context drops the call if the object is destroyed first.
    QTimer::singleShot(AfterBankReceiveMs, this, [this] {
        emit ShowReceived(0);
        ReceiveUnderWay = false;
    });
}

void UserBankTransfers::Send(int userBank, std::vector<int> slotNumbers) {
    // SendEnded() names the bank from this member, so it must be set before Start(), which may end
    // the transfer at once.
    UserBank = userBank;
    Start(Model.State().ActiveBank(), Options(userBank, std::move(slotNumbers)), true);
}

void UserBankTransfers::SendChanges(int userBank) {
    const QString port = Link.Port().MidiOutDevice();
    const KnownUserBank known = KnownBanks.Load(port, userBank);
    // What is known is filed by output port, so without a port name there is nothing to compare
    // with, and the whole bank is offered instead.
    if (port.isEmpty() || known.NothingKnown()) {
        const QString question =
            QStringLiteral("Nothing is known of what User-%1 holds on \"%2\": no receive or "
                           "verified send has read it yet.\n\nSend the whole bank?")
                .arg(userBank)
                .arg(port);
        // This send follows the user's backup and verify preferences, unlike the send of changed
        // slots below, which turns both on.
        if (Prompts.AskYesNo(question, QStringLiteral("Send changes"))) {
            Send(userBank, TransferOptions::AllSlots());
        }
        return;
    }
    std::vector<int> changed = known.SlotsToSend(Model.State().ActiveBank());
    // Handled before the question, which would otherwise list no performances.
    if (changed.empty()) {
        emit Status(QStringLiteral("User-%1 is up to date").arg(userBank),
                    QStringLiteral("nothing sent"));
        return;
    }
    // What is known may be old: the instrument's own panel changes nothing the editor sees.
    const QString question =
        QStringLiteral("These performances of the active bank differ from what User-%1 on "
                       "\"%2\" held when it was %3: %4.\nWhatever was changed on the "
                       "instrument itself since then is not known.\n\nSend them?")
            .arg(userBank)
            .arg(port, WhenRead(known), SlotList(changed));
    if (!Prompts.AskYesNo(question, QStringLiteral("Send changes"))) {
        return;
    }
    UserBank = userBank;
    // The list is moved only now, since the question above still needed it.
    TransferOptions options = Options(userBank, std::move(changed));
    // Overrides what Options() took from the preferences: a send of changes is backed up and
    // verified even if the user has turned both off.
    options.Backup = true;
    options.Verify = true;
    Start(Model.State().ActiveBank(), std::move(options), true);
}

// The bank is kept by pointer and must live until the transfer has ended, which is why a restored
// backup is held in a member. Only a send can be refused here, so Receive() may hold the history
// before it calls this.
void UserBankTransfers::Start(TPerfBank& bank, TransferOptions options, bool sending) {
    TransferBank = &bank;
    // Copied before the options are moved into the engine; LearnWhatTheInstrumentHolds() needs
    // them at the end.
    TransferUsed = options;
    // The name is taken at the start, so the result is filed under the port the transfer began
    // with, even if another one is chosen meanwhile.
    TransferPort = Link.Port().MidiOutDevice();
    // The old knowledge goes before the first frame does. If a send broke off halfway with it
    // still in place, SendChanges() could take overwritten slots for known ones. When this cannot
    // be noted, the send is given up before Busy(true) is emitted.
    if (sending && !TransferPort.isEmpty() &&
        !KnownBanks.ForgetBeforeSending(TransferPort, options)) {
        Prompts.ShowError(
            QStringLiteral("What User-%1 holds could not be noted in %2: nothing was sent.")
                .arg(options.UserBank)
                .arg(KnownBanks.Where()),
            QStringLiteral("Send-error"));
        return;
    }
    // Emitted before the engine starts, so that a transfer ending at once still gives Busy(true)
    // before Busy(false).
    emit Busy(true);
    if (sending) {
        Engine.Send(bank, std::move(options));
    } else {
        Engine.Receive(bank, std::move(options));
    }
}

// Kept per output port: another instrument, or the same one on another port, is another bank.
void UserBankTransfers::LearnWhatTheInstrumentHolds(const TransferResult& result) {
    // Without a port name there is no key to file the result under.
    if (TransferBank == nullptr || TransferPort.isEmpty()) {
        return;
    }
    KnownBanks.Learn(TransferPort, *TransferBank, TransferUsed, result);
}

bool UserBankTransfers::Restore(int userBank, const QString& backupFile) {
    // This destroys the bank of the previous restore, which the engine may be using until that
    // transfer ends, so call it only when no transfer runs.
    RestoreBank = std::make_unique<TPerfBank>(&Link.Port(), RestoreWorkspace, &Prompts);
    if (!RestoreBank->LoadBankFile(backupFile.toStdString())) {
        return false;
    }
    std::vector<int> held = TransferOptions::AllSlots();
    // A slot named "--" counts as not held: a backup with names in slots 3 and 4 alone sends these
    // two and leaves the rest of the user bank as it is.
    std::erase_if(held, [&](int slot) { return RestoreBank->GetPerfName(slot) == "--"; });
    UserBank = userBank;
    Start(*RestoreBank, Options(userBank, std::move(held)), true);
    // True says that the file was read, not that the bank was sent; a refused or failed send is
    // reported by Start() or SendEnded().
    return true;
}

// Without a device, or with one that has gone, the frames would vanish without an error and the
// user would take the bank for sent.
std::string UserBankTransfers::SendProblem(int slot) const {
    TVurxMidiPort& port = Link.Port();
    // The port closes a device that has left the MIDI system as soon as it sees it go; that is
    // told as the device gone, not as no device ever opened.
    if (!port.OutputOpen() && !port.OutputGone()) {
        return "No MIDI output device is open: the bank was not sent.";
    }
    // The device list is asked as well, which catches a device that has left before the port has
    // marked it as gone.
    if (port.OutputGone() || !port.OutputDeviceListed()) {
        return QStringLiteral("The MIDI device \"%1\" is no longer available: sending stopped "
                              "before performance %2.")
            .arg(port.MidiOutDevice(), QString::fromStdString(ThreeDigits(slot + 1)))
            .toStdString();
    }
    return {};
}

QString UserBankTransfers::LostPort() const {
    TVurxMidiPort& port = Link.Port();
    // An output that was never opened is not lost: it must be marked as gone, or be open and
    // missing from the device list.
    const bool outputLost = port.OutputGone() || (port.OutputOpen() && !port.OutputDeviceListed());
    if (!outputLost && !port.InputGone()) {
        return {};
    }
    // If both devices are gone, the output is the one named.
    return QStringLiteral("The MIDI device \"%1\" is no longer available")
        .arg(outputLost ? port.MidiOutDevice() : port.MidiInDevice());
}

QString UserBankTransfers::BackupFolder() {
    return DataPaths::BackupFolder();
}

void UserBankTransfers::SendEnded(const TransferResult& result) {
    // The editor is released before a message is shown, not after the user has closed it.
    emit Busy(false);
    const QString userBank = QStringLiteral("User-%1").arg(UserBank);
    switch (result.Outcome) {
    case TransferOutcome::Done:
        // A send that was not verified, or that had no slots, ends without a status text from
        // here.
        if (result.Verified && !result.SlotsDone.empty()) {
            emit Status(QStringLiteral("Sent and verified"), userBank);
        }
        return;
    case TransferOutcome::LinkLost:
        Prompts.ShowMidiError(QString::fromStdString(result.Problem));
        return;
    case TransferOutcome::BackupFailed:
        Prompts.ShowError(
            QStringLiteral("The backup of %1 could not be saved in %2: nothing was sent.")
                .arg(userBank, BackupsFolder),
            QStringLiteral("Send-error"));
        return;
    case TransferOutcome::Differs:
        Prompts.ShowError(
            QStringLiteral("These performances of %1 differ from the bank after sending them "
                           "twice: %2")
                .arg(userBank, SlotList(result.SlotsDiffering)),
            QStringLiteral("Send-error"));
        return;
    // These endings come from reading the user bank. SlotsDone tells which reading it was: empty
    // means the one for the backup, before anything was sent, and otherwise the one that checks
    // the sent slots.
    case TransferOutcome::TimedOut:
    case TransferOutcome::WrongBlockSize:
    case TransferOutcome::Garbled:
        if (const QString lost = LostPort(); !lost.isEmpty()) {
            Prompts.ShowMidiError(
                result.SlotsDone.empty()
                    ? lost + QStringLiteral(": nothing was sent.")
                    : lost +
                          QStringLiteral(": these performances were sent but could not be "
                                         "read back: ") +
                          SlotList(result.SlotsDone));
            return;
        }
        // A timeout on User-2 with no slots done reads "User-2 did not answer while its
        // performances were read for the backup; nothing was sent", followed by the slots not
        // done. If slots were sent, those are listed instead.
        Prompts.ShowError(
            QStringLiteral("%1 %2 while its performances were read %3: %4")
                .arg(userBank,
                     result.Outcome == TransferOutcome::Garbled
                         ? QStringLiteral("answered with garbled data")
                         : QStringLiteral("did not answer"),
                     result.SlotsDone.empty() ? QStringLiteral("for the backup; nothing was sent")
                                              : QStringLiteral("back; they were sent"),
                     SlotList(result.SlotsDone.empty() ? result.SlotsNotDone : result.SlotsDone)),
            QStringLiteral("Send-error"));
        return;
    }
}

} // namespace sonvirelle
