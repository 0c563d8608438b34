/*
 * Carries the editor's state to the session file and back. A change signal starts a one-shot
 * timer, which calls Poll(); Poll() takes a Snapshot() and submits it to the writer unless it
 * equals the last one submitted. The writer's results come back through WriteResult(), which shows
 * one error for a run of failures. Restore() goes the other way: it reads the stored session and
 * has Apply() put it into the model and the history. Close() stops the timer, polls once more and
 * waits for the writer.
 */
#include "SessionKeeper.h"

#include "EditSteps.h"
#include "EditorModel.h"
#include "Preferences.h"
#include "SessionFolder.h"
#include "SessionWriter.h"
#include "TPerfBank.h"
#include "UserPrompts.h"

namespace sonvirelle {

// The writer takes its path from the member Folder, since the parameter has been moved from by
// then. This relies on Folder and Results being declared before Writer in the class.
SessionKeeper::SessionKeeper(EditorModel& model, EditSteps& steps, UserPrompts& prompts,
                             const Preferences& settings, QString folder)
    : Model(model), History(steps), Prompts(prompts), Settings(settings), Folder(std::move(folder)),
      Writer(std::make_unique<SessionWriter>(SessionFolder::SessionFile(Folder), &Results)) {
    Writer->OnResult = [this](const QString& problem) { WriteResult(problem); };
    WriteDelay.setSingleShot(true);
    WriteDelay.setInterval(WriteDelayMs);
    connect(&WriteDelay, &QTimer::timeout, this, [this] { Poll(); });
    // At most this long after the first change: a long drag is written while it goes on.
    const auto writeSoon = [this] {
        // A running timer is left alone: changes at 0, 100 and 240 ms give one write at about 250
        // ms, where a restart at each change would put it off to 490 ms.
        if (!WriteDelay.isActive()) {
            WriteDelay.start();
        }
    };
    connect(&Model, &EditorModel::SlotsChanged, this, writeSoon);
    connect(&Model, &EditorModel::PerformanceSelected, this, writeSoon);
    connect(&Model, &EditorModel::MarksChanged, this, writeSoon);
    connect(&Model, &EditorModel::EditLayerChanged, this, writeSoon);
    connect(&History, &EditSteps::Changed, this, writeSoon);
}

// Defined here because the header only declares SessionWriter, and the unique_ptr needs the
// complete type to delete it.
SessionKeeper::~SessionKeeper() = default;

// False leaves the model and the history untouched. Message is handed to the read even when
// nothing is restored, so TakeMessage() should be asked in either case.
bool SessionKeeper::Restore() {
    std::optional<SessionData> session = SessionFolder::Read(Folder, Message);
    if (!session || !session->HoldsUnsavedWork()) {
        return false;
    }
    if (!Settings.RestoreSession) {
        // Not brought back, but not overwritten by this run's session either.
        SessionFolder::SetAside(Folder, QStringLiteral("not-restored"));
        return false;
    }
    Apply(std::move(*session));
    return true;
}

// The counterpart of Snapshot(): a field added to one has to be added to the other, or it is lost
// at the next start.
void SessionKeeper::Apply(SessionData session) {
    EditorState& state = Model.State();
    for (int bankNo : {1, 2}) {
        TPerfBankArray& entry = state.BankEntry(bankNo);
        // Bank numbers start at 1 and the stored array at 0, so bank 2 is Banks[1].
        SessionBank& stored = session.Banks[static_cast<std::size_t>(bankNo - 1)];
        for (int slot = 0; slot < BankSize; ++slot) {
            entry.Bank->CopyIn(slot, stored.Contents[static_cast<std::size_t>(slot)]);
        }
        entry.FileName = QString::fromStdString(stored.FileName);
        if (stored.Saved) {
            entry.SavedContents = std::make_shared<const BankContents>(*stored.Saved);
        } else {
            entry.MarkNeverSaved();
        }
    }
    state.ActBank = session.ActBank;
    state.ActPerf = session.ActPerf;
    // Kept aside for RestoredLayer() instead of being set in the editor state here.
    Layer = session.ActLayer;
    // Comes after the loop, when both banks have their contents and their saved copies.
    Model.CheckMarks();
    History.Resume(std::move(session.Steps), session.DoneSteps);
}

SessionData SessionKeeper::Snapshot() const {
    const EditorState& state = Model.State();
    SessionData session;
    for (int bankNo : {1, 2}) {
        const TPerfBankArray& entry = state.BankEntry(bankNo);
        SessionBank& stored = session.Banks[static_cast<std::size_t>(bankNo - 1)];
        stored.Contents = entry.Contents();
        stored.FileName = entry.FileName.toStdString();
        // Saved stays empty for a bank without saved contents, which Apply() turns back into
        // MarkNeverSaved().
        if (entry.SavedContents) {
            stored.Saved = *entry.SavedContents;
        }
    }
    // While the original is compared, the edit is what the session keeps.
    if (state.Comparing) {
        // Overwrites what the loop above copied for that slot: comparing slot 5 of bank 2 replaces
        // Banks[1].Contents[5].
        session.Banks[static_cast<std::size_t>(state.Comparing->Bank - 1)]
            .Contents[static_cast<std::size_t>(state.Comparing->Slot)] = state.Comparing->Edit;
    }
    session.ActBank = state.ActBank;
    session.ActPerf = state.ActPerf;
    session.ActLayer = state.ActLayer;
    session.Steps = History.Steps().Recent(SessionData::KeptSteps, session.DoneSteps);
    return session;
}

void SessionKeeper::Poll() {
    SessionData session = Snapshot();
    if (LastSubmitted && *LastSubmitted == session) {
        return;
    }
    // Copied before the session is moved into the writer. It notes what was submitted, not what
    // reached the disk, so a failed write does not make Poll() submit an unchanged session again.
    LastSubmitted = session;
    Writer->Submit(std::move(session));
}

bool SessionKeeper::Close() {
    WriteDelay.stop();
    Poll();
    const QString problem = Writer->Flush();
    // LastSubmitted is set here in any case: Poll() either found it equal to the snapshot or has
    // just assigned it.
    if (problem.isEmpty() || !LastSubmitted->HoldsUnsavedWork()) {
        return true;
    }
    return Prompts.AskYesNo(
        QStringLiteral("The session cannot be kept in %1: %2.\nYour latest changes are not in it "
                       "and would be lost. Close all the same?\n(No: make room, or save your "
                       "banks to files, then EXIT again.)")
            .arg(Folder, problem),
        Caption);
}

// An empty problem means the write succeeded. ProblemShown is true from the first failure until
// the next success.
void SessionKeeper::WriteResult(const QString& problem) {
    if (problem.isEmpty()) {
        // Written again after a failure: a later failure is worth a message of its own.
        if (std::exchange(ProblemShown, false)) {
            emit Status(QStringLiteral("Session kept again"), QString());
        }
        return;
    }
    if (ProblemShown) {
        return;
    }
    // Set before the message is shown, so that a further failure arriving while the message is
    // open does not bring up a second one.
    ProblemShown = true;
    Prompts.ShowError(
        QStringLiteral("The session cannot be kept in %1: %2.\nEditing goes on and the session "
                       "is written as soon as there is room; save your banks to files to be "
                       "sure.")
            .arg(Folder, problem),
        Caption);
}

} // namespace sonvirelle
