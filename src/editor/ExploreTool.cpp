/*
 * Places an ExploreSession and its window in the editor. The session's writes come back as
 * EditedReplaced, which ReshowSoon gathers into one refresh of the controls, and its status goes
 * to the editor's display. The window in turn calls back here to sound a picked candidate and to
 * choose an entry of the library.
 */
#include "ExploreTool.h"

#include "AreaContext.h"
#include "EditHistory.h"
#include "LibraryRecorder.h"
#include "OnScreenKeyboard.h"
#include "TVurxMidiPort.h"
#include "WirePacer.h"

#include <QInputDialog>
#include <QTimer>

namespace sonvirelle {

namespace {

constexpr int NoteOnStatus = 9;
constexpr int KeyboardChannel = 1;
constexpr int LibraryChoices = 200;

} // namespace

ExploreTool::ExploreTool(AreaContext& editor)
    : Editor(editor), Explore(editor.Model, editor.Steps().Recorded(), editor.Pacer(),
                              editor.Library().Recorded(), editor.Prompts, editor.Prefs) {
    Explore.OnBeforeWrite = [this] { Editor.Library().Audition().Stop(); };
    connect(&Explore, &ExploreSession::EditedReplaced, this, [this] { ReshowSoon(); });
    connect(&Explore, &ExploreSession::Status, this,
            [this](const QString& line1, const QString& line2) {
                Editor.View.ShowStatus(line1, line2);
            });
}

ExploreTool::~ExploreTool() {
    // View is a QPointer: if the editor's window, its parent, has already deleted it, this deletes
    // null and does nothing.
    delete View;
}

void ExploreTool::Wire() {
    Editor.View.AddCommand(QStringLiteral("Explore"), QKeySequence(Qt::CTRL | Qt::Key_E),
                           [this] { ShowWindow(); });
}

void ExploreTool::ShowWindow() {
    if (View == nullptr) {
        View = new ExploreWindow(Explore, &Editor.View.Widget());
        View->OnPlayed = [this](ExploreWindow::TestSound sound) { PlayTest(sound); };
        View->ChooseLibraryEntry = [this] { return ChooseLibraryEntry(); };
        // Ctrl+Z and Ctrl+Y take a result back and again from the Explore window too.
        View->addAction(&Editor.Steps().UndoAction());
        View->addAction(&Editor.Steps().RedoAction());
    }
    View->show();
    View->raise();
    View->activateWindow();
}

// A drag writes the edit many times a second: the controls follow once the moves pause.
void ExploreTool::ReshowSoon() {
    // exchange returns the old flag, so the first call starts the timer and further calls return
    // until it fires. Three writes in a row give one reshow.
    if (std::exchange(ReshowDue, true)) {
        return;
    }
    QTimer::singleShot(0, this, [this] {
        // Cleared before the reshow, so that a write during it can ask for another.
        ReshowDue = false;
        Editor.View.ReshowPerformance();
    });
}

void ExploreTool::PlayTest(ExploreWindow::TestSound sound) {
    if (sound == ExploreWindow::TestSound::Silent) {
        return;
    }
    const int root = Editor.Keyboard().LastNote();
    std::vector<int> notes{root};
    if (sound == ExploreWindow::TestSound::Chord) {
        notes = {root, root + 4, root + 7}; // a major triad
    }
    // MIDI notes run from 0 to 127. A chord on 125 would be 125, 129 and 132, and so sounds 125
    // alone; a single test note of -1 leaves the list empty and sounds nothing.
    std::erase_if(notes, [](int note) { return note < 0 || note > 127; });
    // The candidate first, so that the note sounds with it.
    WirePacer& pacer = Editor.Pacer();
    if (pacer.Idle()) {
        SoundNotes(notes);
    } else {
        // With data still on its way, the notes wait for the pacer to finish. The connection ends
        // after one signal, or later transfers would sound them again.
        connect(
            &pacer, &WirePacer::AllSent, this, [this, notes] { SoundNotes(notes); },
            Qt::SingleShotConnection);
    }
}

void ExploreTool::SoundNotes(const std::vector<int>& notes) {
    TVurxMidiPort& port = Editor.Link.Port();
    for (const int note : notes) {
        port.SendShortMsg(NoteOnStatus, KeyboardChannel, note, TestVelocity);
    }
    QTimer::singleShot(TestNoteMs, this, [this, notes] {
        for (const int note : notes) {
            // A note on with velocity 0 ends the note, as MIDI defines it.
            Editor.Link.Port().SendShortMsg(NoteOnStatus, KeyboardChannel, note, 0);
        }
    });
}

std::optional<LibraryEntry> ExploreTool::ChooseLibraryEntry() {
    LibraryStore& store = Editor.Library().Store();
    if (!Editor.Library().Recorded().Usable()) {
        return std::nullopt;
    }
    bool chosen = false;
    const QString words = QInputDialog::getText(
        View, QStringLiteral("From the library"),
        QStringLiteral("Search names, categories, tags and notes (empty: all):"), QLineEdit::Normal,
        QString(), &chosen);
    if (!chosen) {
        return std::nullopt;
    }
    LibraryQuery query;
    query.Text = words;
    query.Limit = LibraryChoices;
    const std::vector<LibraryEntry> found = store.Search(query);
    if (found.empty()) {
        View->MessageLine().setText(QStringLiteral("Nothing in the library matches"));
        return std::nullopt;
    }
    QStringList titles;
    for (const LibraryEntry& entry : found) {
        titles << QStringLiteral("%1  %2  %3").arg(entry.Name, entry.Tags, entry.LastPlace);
    }
    const QString title =
        QInputDialog::getItem(View, QStringLiteral("From the library"),
                              QStringLiteral("Performance:"), titles, 0, false, &chosen);
    const qsizetype row = titles.indexOf(title);
    if (!chosen || row < 0) {
        return std::nullopt;
    }
    // titles was filled from found in the same order, which lets a row of titles index found.
    return found[static_cast<std::size_t>(row)];
}

} // namespace sonvirelle
