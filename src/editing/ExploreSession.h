#pragma once

// Exploring sounds from the performance being edited: randomize it (an amount, a seed, locks),
// morph it between two or four performances, and climb: rounds of candidates bred from the
// musician's favourites. Every result is written into the edited slot through the model with the
// bank's own sending off, and the wire pacer sends only what changed, no faster than the cable
// carries it. A randomize, a candidate played or a kept candidate is one history step, a morph
// drag one step when it is released; compare keeps comparing with the performance as it was
// selected, as for any edit.

#include "Climb.h"
#include "Mutation.h"
#include "ParameterKinds.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace sonvirelle {

class EditSteps;
class EditorModel;
class LibraryRecorder;
class UserPrompts;
class WirePacer;
struct EditorState;
struct LibraryEntry;
struct Preferences;

// A performance exploring starts from or moves toward: a morph corner or the start of a climb.
struct ExploreSource {
    PerformanceRecord Record{};
    QString Origin; // where it came from: "bank A slot 3", "file pad.SPF", "library", "the edit"

    QString Name() const;
    // "Grand (bank A slot 3)".
    QString Title() const;
};

class ExploreSession : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxFavourites = 3;
    static constexpr int RoundSize = 16;
    static constexpr int MoreRoundSize = 32;
    static constexpr int ClimbAmountPercent = 25;
    static constexpr int CornerCount = 4;

    ExploreSession(EditorModel& model, EditSteps& steps, WirePacer& pacer, LibraryRecorder& library,
                   UserPrompts& prompts, Preferences& settings, QObject* parent = nullptr);

    // Locks apply to every mode; they are kept in the preferences the moment they change.
    const ExploreLocks& Locks() const { return Locked; }
    void SetLocks(const ExploreLocks& locks);
    // The locks as the preferences keep them: section and parameter names, comma-separated.
    static QString LocksText(const ExploreLocks& locks);
    static ExploreLocks LocksFromText(const QString& text);

    // Randomize: the amount (0..100 %) and the seed of the next result; each result takes the
    // next seed, so pressing again gives another sound and a seed typed again the same one.
    int Amount() const { return AmountPercent; }
    void SetAmount(int percent);
    std::uint64_t Seed() const { return NextSeed; }
    void SetSeed(std::uint64_t seed) { NextSeed = seed; }
    void Randomize();

    // Where a performance comes from, for morph corners.
    ExploreSource TheEdit() const;
    ExploreSource FromSlot(int bankNo, int slot) const;
    static ExploreSource FromLibrary(const LibraryEntry& entry);
    // The performance of a file: a bank file's slot (0..127), a performance or SysEx file's
    // only one (slot ignored). None, with the reason in error, when it cannot be read.
    static std::optional<ExploreSource> FromFile(const QString& fileName, int slot, QString& error);

    // Morph: corners 0 (A, top left), 1 (B, top right), 2 (bottom left), 3 (bottom right).
    void SetCorner(int corner, const ExploreSource& source);
    void ClearCorner(int corner);
    const std::optional<ExploreSource>& Corner(int corner) const;
    // A drag moves the edited performance between A and B (at 0..1), or over the pad of all
    // four (x rightward, y downward); false, changing nothing, while a corner it needs is
    // missing. Each move sends what changed since the last; EndMorph makes the drag one step.
    bool MorphTo(double at);
    bool MorphPadTo(double x, double y);
    void EndMorph();
    bool Morphing() const { return DragOpen; }

    // Climb: a first round around the edited performance as it is now.
    void StartClimb();
    bool Climbing() const { return !Rounds.empty(); }
    int RoundNumber() const { return static_cast<int>(Rounds.size()); }
    const std::vector<PerformanceRecord>& Candidates() const;
    // Sixteen more candidates for this round (32 in all); false when it has them already.
    bool More();
    // Plays a candidate: it becomes the edited performance, one step.
    bool Pick(int index);
    // The candidate last played in this round, or -1.
    int Picked() const;
    // Marks or unmarks a favourite; false (with a status message) for a fourth.
    bool ToggleFavourite(int index);
    const std::vector<int>& Favourites() const;
    // Breeds the next round from the favourites (they come first, unchanged); false without any.
    bool NextRound();
    // Back to the previous round, its favourites as they were; false in the first.
    bool Back();
    // Keeps a candidate in a slot of bank 1 or 2, asking before a different performance there
    // is replaced; one step.
    bool KeepToSlot(int index, int bankNo, int slot);
    // Keeps a candidate in the library, tagged "explored", its parents in the note.
    bool KeepToLibrary(int index);
    // Where a candidate came from, as the library note says it.
    QString Parentage(int index) const;

    // Before a result is written into the edited slot (a library audition ends).
    std::function<void()> OnBeforeWrite;

    // "A 003 Grand".
    static QString SlotTitle(const EditorState& state, int bankNo, int slot);
    // Every slot of bank A, then of bank B.
    QStringList SlotTitles() const;

signals:
    // The edited performance was replaced: the controls show it again (nothing to send).
    void EditedReplaced();
    // The round, its candidates, the one played or the favourites changed.
    void ClimbChanged();
    void Status(const QString& line1, const QString& line2);

private:
    struct Round {
        std::vector<PerformanceRecord> Candidates;
        std::vector<int> Favourites;
        int Picked = -1;
        std::uint64_t Seed = 1;
        QString BredFrom; // "candidates 3, 7 of round 1"
    };

    PerformanceRecord Edited() const;
    // The edited slot holds the edit (not the original compare shows); what it held before.
    PerformanceRecord PrepareWrite();
    // Puts result into the edited slot and lets the pacer send what differs from what the
    // instrument was last given.
    void WriteEdited(const PerformanceRecord& result);
    // One move of a morph drag.
    void MorphStep(const PerformanceRecord& result);
    bool ValidCandidate(int index) const;
    ClimbOptions RoundOptions(int candidates, std::uint64_t seed) const;
    // The voice banks of the catalogue, as bank select codes, for the voices to jump to.
    std::vector<int> VoiceBankCodes() const;

    EditorModel& Model;
    EditSteps& Steps;
    WirePacer& Pacer;
    LibraryRecorder& Library;
    UserPrompts& Prompts;
    Preferences& Settings;

    ExploreLocks Locked;
    int AmountPercent = 20;
    std::uint64_t NextSeed = 1;

    std::array<std::optional<ExploreSource>, CornerCount> Corners;
    bool DragOpen = false;
    // What the instrument holds, or is about to be sent, of the edited performance.
    PerformanceRecord Sounding{};

    ExploreSource ClimbStart;
    std::vector<Round> Rounds;
};

} // namespace sonvirelle
