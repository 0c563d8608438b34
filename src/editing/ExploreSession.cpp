/*
 * Makes new performances by randomizing, morphing between corners or breeding rounds of
 * candidates, and writes the chosen result into the performance being edited. Such a write goes
 * through PrepareWrite, which ends a comparison and closes the open step, then WriteEdited, which
 * changes the bank and lets the pacer bring the instrument along, then a named commit. Sounding
 * links them: it holds the record the instrument was last given, against which the next
 * differences are marked. Rounds of a climb live only here until a candidate is picked or kept.
 */
#include "ExploreSession.h"

#include "Compare.h"
#include "EditSteps.h"
#include "EditorModel.h"
#include "LibraryRecorder.h"
#include "Morph.h"
#include "PerformanceSources.h"
#include "Preferences.h"
#include "TPerfBank.h"
#include "UserPrompts.h"
#include "VoiceCatalogue.h"
#include "WirePacer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <span>

namespace sonvirelle {

namespace {

const QString ExploredTag = QStringLiteral("explored");
const QString ExploredPlace = QStringLiteral("Explored");

QString BankLetter(int bankNo) {
    return bankNo == 2 ? QStringLiteral("B") : QStringLiteral("A");
}

QString RecordName(const PerformanceRecord& record) {
    QString name;
    for (std::size_t i = 0; i < NameLength && record[i] != 0; ++i) {
        // Bytes outside printable ASCII show as a question mark; the name ends at the first zero
        // byte or after NameLength characters.
        name.append(QChar(record[i] >= 0x20 && record[i] < 0x7f ? record[i] : '?'));
    }
    return name.trimmed();
}

QString Numbers(const std::vector<int>& indexes) {
    QStringList numbers;
    for (const int index : indexes) {
        // Indexes count from 0, the text from 1: 0 and 2 give "1, 3".
        numbers << QString::number(index + 1);
    }
    return numbers.join(QStringLiteral(", "));
}

} // namespace

std::vector<int> ExploreSession::VoiceBankCodes() const {
    // The catalogue's keys are "MSB-LSB" in three digits each.
    std::vector<int> codes;
    for (const QString& key : Model.Voices().VoiceBankKeys) {
        const QStringList parts = key.split(QLatin1Char('-'));
        bool msbRead = false;
        bool lsbRead = false;
        // value() gives an empty string for a part that is not there, so a key without a dash
        // fails the number check and is skipped. "064-001" gives 64 * 128 + 1 = 8193.
        const int msb = parts.value(0).toInt(&msbRead);
        const int lsb = parts.value(1).toInt(&lsbRead);
        if (parts.size() == 2 && msbRead && lsbRead && msb >= 0 && msb < 128 && lsb >= 0 &&
            lsb < 128) {
            codes.push_back(msb * 128 + lsb);
        }
    }
    return codes;
}

QString ExploreSource::Name() const {
    return RecordName(Record);
}

QString ExploreSource::Title() const {
    return QStringLiteral("%1 (%2)").arg(Name(), Origin);
}

ExploreSession::ExploreSession(EditorModel& model, EditSteps& steps, WirePacer& pacer,
                               LibraryRecorder& library, UserPrompts& prompts,
                               Preferences& settings, QObject* parent)
    : QObject(parent), Model(model), Steps(steps), Pacer(pacer), Library(library), Prompts(prompts),
      Settings(settings), Locked(LocksFromText(settings.ExploreLocks)) {}

// Locks ------------------------------------------------------------------------------------------

void ExploreSession::SetLocks(const ExploreLocks& locks) {
    Locked = locks;
    // The text goes into the settings and is saved at once; the constructor reads the locks back
    // from it.
    Settings.ExploreLocks = LocksText(locks);
    SaveExploreLocks(Settings.ExploreLocks);
}

QString ExploreSession::LocksText(const ExploreLocks& locks) {
    QStringList names;
    for (const std::string& name : locks.Names()) {
        names << QString::fromStdString(name);
    }
    return names.join(QLatin1Char(','));
}

ExploreLocks ExploreSession::LocksFromText(const QString& text) {
    ExploreLocks locks;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A name this version does not know (written by another) is left out.
        locks.Add(part.trimmed().toStdString());
    }
    return locks;
}

// Writing a result ------------------------------------------------------------------------------

PerformanceRecord ExploreSession::Edited() const {
    EditorState& state = Model.State();
    PerformanceRecord record{};
    // Reads what the slot holds, which during a comparison is the original and not the edit put
    // aside. TheEdit is the one that looks past a comparison.
    state.ActiveBank().CopyOut(state.ActPerf, record);
    return record;
}

// Gets the edited slot ready for a result and returns what the instrument holds. The record is
// taken before the edit is put back, because after that the bank no longer shows what is sounding;
// callers store it in Sounding for WriteEdited.
PerformanceRecord ExploreSession::PrepareWrite() {
    if (OnBeforeWrite) {
        OnBeforeWrite();
    }
    // What the instrument holds now: the original while compare shows it.
    const PerformanceRecord sounding = Edited();
    Compare compare(Model, Steps);
    compare.FollowEdits();
    if (compare.ShowingOriginal()) {
        compare.PutBackEdit(false);
    }
    // What was edited before is a step of its own.
    Steps.CloseGesture();
    return sounding;
}

void ExploreSession::WriteEdited(const PerformanceRecord& result) {
    EditorState& state = Model.State();
    const PerformanceRecord before = Edited();
    if (result != before) {
        // Skipped when the slot already holds the result. The marking below still runs, since
        // PrepareWrite may have put an edit back that the instrument has not received.
        Pacer.WriteQuietly([&] { state.ActiveBank().CopyIn(state.ActPerf, result); });
        Model.ReadAllLayerCaches();
    }
    // Must come before Sounding takes the result; the other way round, the pacer would be given
    // the new record as the one already sounding.
    Pacer.MarkDifferences(Sounding);
    Sounding = result;
    emit EditedReplaced();
}

// Randomize -------------------------------------------------------------------------------------

void ExploreSession::SetAmount(int percent) {
    AmountPercent = std::clamp(percent, 0, 100);
}

void ExploreSession::Randomize() {
    Sounding = PrepareWrite();
    MutationOptions options;
    options.AmountPercent = AmountPercent;
    // Each run takes a fresh seed from the counter shared with the climb, so pressing again does
    // not repeat the last seed.
    options.Seed = NextSeed++;
    options.Locks = Locked;
    options.VoiceBanks = VoiceBankCodes();
    // Edited() is read after PrepareWrite, so during a comparison the edit is varied and not the
    // original shown in its place.
    WriteEdited(Mutate(Edited(), options));
    Steps.CommitStep(QStringLiteral("Randomize %1 %").arg(AmountPercent));
}

// Morph -----------------------------------------------------------------------------------------

QString ExploreSession::SlotTitle(const EditorState& state, int bankNo, int slot) {
    PerformanceRecord record{};
    state.BankEntry(bankNo).Bank->CopyOut(slot, record);
    // One call with all three strings, so a percent sign in the performance name is not taken for
    // a placeholder. Slot 11 of bank 2 reads "B 012" and then its name.
    return QStringLiteral("%1 %2 %3")
        .arg(BankLetter(bankNo), QString::fromStdString(ThreeDigits(slot + 1)), RecordName(record));
}

QStringList ExploreSession::SlotTitles() const {
    QStringList titles;
    for (const int bankNo : {1, 2}) {
        for (int slot = 0; slot < BankSize; ++slot) {
            // Bank A comes first, so a title's position is (bankNo - 1) * BankSize + slot.
            titles << SlotTitle(Model.State(), bankNo, slot);
        }
    }
    return titles;
}

ExploreSource ExploreSession::TheEdit() const {
    const EditorState& state = Model.State();
    // During a comparison the slot holds the original, so the edit is taken from where it was put
    // aside.
    ExploreSource source{state.Comparing ? state.Comparing->Edit : Edited(), {}};
    source.Origin = QStringLiteral("the edit of bank %1 slot %2")
                        .arg(BankLetter(state.ActBank))
                        .arg(state.ActPerf + 1);
    return source;
}

ExploreSource ExploreSession::FromSlot(int bankNo, int slot) const {
    ExploreSource source;
    Model.State().BankEntry(bankNo).Bank->CopyOut(slot, source.Record);
    source.Origin = QStringLiteral("bank %1 slot %2").arg(BankLetter(bankNo)).arg(slot + 1);
    return source;
}

ExploreSource ExploreSession::FromLibrary(const LibraryEntry& entry) {
    return {entry.Record, QStringLiteral("library")};
}

std::optional<ExploreSource> ExploreSession::FromFile(const QString& fileName, int slot,
                                                      QString& error) {
    const QString shown = QFileInfo(fileName).fileName();
    const PerformanceFileContents contents = ReadPerformances(fileName.toStdString());
    if (!contents.Error.empty()) {
        error = QStringLiteral("%1: %2").arg(shown, QString::fromStdString(contents.Error));
        return std::nullopt;
    }
    for (const FoundPerformance& found : contents.Performances) {
        if (found.Slot < 0) {
            // A performance without a slot number is returned whichever slot was asked for.
            return ExploreSource{found.Record, QStringLiteral("file %1").arg(shown)};
        }
        if (found.Slot == slot) {
            return ExploreSource{found.Record,
                                 QStringLiteral("file %1 slot %2").arg(shown).arg(slot + 1)};
        }
    }
    error = contents.Performances.empty()
                ? QStringLiteral("%1 holds no performance").arg(shown)
                : QStringLiteral("Slot %1 of %2 holds no performance").arg(slot + 1).arg(shown);
    return std::nullopt;
}

void ExploreSession::SetCorner(int corner, const ExploreSource& source) {
    if (corner >= 0 && corner < CornerCount) {
        Corners[static_cast<std::size_t>(corner)] = source;
    }
}

void ExploreSession::ClearCorner(int corner) {
    if (corner >= 0 && corner < CornerCount) {
        Corners[static_cast<std::size_t>(corner)].reset();
    }
}

const std::optional<ExploreSource>& ExploreSession::Corner(int corner) const {
    // Unlike the setters, which ignore a number out of range, this gives the nearest corner; it
    // may be empty.
    return Corners[static_cast<std::size_t>(std::clamp(corner, 0, CornerCount - 1))];
}

bool ExploreSession::MorphTo(double at) {
    if (!Corners[0] || !Corners[1]) {
        return false;
    }
    // The result is made from the stored corners and not from the last result, so the moves of a
    // drag do not add up.
    MorphStep(MorphPair(Corners[0]->Record, Corners[1]->Record, std::clamp(at, 0.0, 1.0)));
    return true;
}

bool ExploreSession::MorphPadTo(double x, double y) {
    std::array<PerformanceRecord, CornerCount> corners{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (!Corners[i]) {
            // Leaves before MorphStep, so a pad with an empty corner neither opens a step nor
            // touches the bank.
            return false;
        }
        corners[i] = Corners[i]->Record;
    }
    MorphStep(MorphCorners(corners, std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)));
    return true;
}

void ExploreSession::MorphStep(const PerformanceRecord& result) {
    // The first move of a drag opens its step; no step closes before the release.
    if (!DragOpen) {
        // PrepareWrite closes the earlier gesture before the hold begins. With the hold, a pause
        // in the drag does not let the quiet timer cut it into several steps. Later moves skip
        // this, as WriteEdited keeps Sounding up to date.
        Sounding = PrepareWrite();
        Steps.Hold(true);
        DragOpen = true;
    }
    WriteEdited(result);
}

void ExploreSession::EndMorph() {
    if (!DragOpen) {
        // Without a drag there is nothing to end; going on would record somebody else's open
        // changes as "Morph".
        return;
    }
    DragOpen = false;
    // The hold has to be lifted here, or Settle would go on returning early and later changes
    // would not become steps by themselves.
    Steps.Hold(false);
    Steps.CommitStep(QStringLiteral("Morph"));
}

// Climb -----------------------------------------------------------------------------------------

ClimbOptions ExploreSession::RoundOptions(int candidates, std::uint64_t seed) const {
    ClimbOptions options;
    options.Candidates = candidates;
    options.AmountPercent = ClimbAmountPercent;
    options.Seed = seed;
    // Locks and voice banks are read at each call, so a change made during a climb applies to the
    // candidates made after it.
    options.Locks = Locked;
    options.VoiceBanks = VoiceBankCodes();
    return options;
}

void ExploreSession::StartClimb() {
    const EditorState& state = Model.State();
    ClimbStart = TheEdit();
    // Names the plain slot instead of "the edit of" it; Parentage puts this text into library
    // notes.
    ClimbStart.Origin =
        QStringLiteral("bank %1 slot %2").arg(BankLetter(state.ActBank)).arg(state.ActPerf + 1);
    // Drops the rounds of an earlier climb. The bank is not written: a candidate reaches it only
    // through Pick or KeepToSlot.
    Rounds.clear();
    Round first;
    first.Seed = NextSeed++;
    first.Candidates = FirstRound(ClimbStart.Record, RoundOptions(RoundSize, first.Seed));
    Rounds.push_back(std::move(first));
    emit ClimbChanged();
}

const std::vector<PerformanceRecord>& ExploreSession::Candidates() const {
    // Gives the reference something to point to while no climb has been started.
    static const std::vector<PerformanceRecord> none;
    return Rounds.empty() ? none : Rounds.back().Candidates;
}

int ExploreSession::Picked() const {
    return Rounds.empty() ? -1 : Rounds.back().Picked;
}

const std::vector<int>& ExploreSession::Favourites() const {
    static const std::vector<int> none;
    return Rounds.empty() ? none : Rounds.back().Favourites;
}

bool ExploreSession::ValidCandidate(int index) const {
    return index >= 0 && index < static_cast<int>(Candidates().size());
}

bool ExploreSession::More() {
    if (Rounds.empty() || Rounds.back().Candidates.size() >= MoreRoundSize) {
        return false;
    }
    Round& round = Rounds.back();
    // Makes the round again with its own seed but a larger count; only what lies beyond the
    // candidates already shown is used. So the indexes in Picked and Favourites keep their
    // meaning.
    const ClimbOptions options = RoundOptions(MoreRoundSize, round.Seed);
    std::vector<PerformanceRecord> all;
    if (Rounds.size() == 1) {
        all = FirstRound(ClimbStart.Record, options);
    } else {
        const Round& previous = Rounds[Rounds.size() - 2];
        std::vector<PerformanceRecord> parents;
        for (const int favourite : previous.Favourites) {
            // The parents come in the order NextRound stored them, sorted, so they are the same
            // list the round was first bred from.
            parents.push_back(previous.Candidates[static_cast<std::size_t>(favourite)]);
        }
        // The member function of the same name hides the free one, hence the full qualification.
        all = ::sonvirelle::NextRound(parents, options);
    }
    // The candidates shown stay as they are; the new ones follow them.
    for (std::size_t i = round.Candidates.size(); i < all.size(); ++i) {
        round.Candidates.push_back(all[i]);
    }
    emit ClimbChanged();
    return true;
}

bool ExploreSession::Pick(int index) {
    if (!ValidCandidate(index)) {
        return false;
    }
    // Each pick is a step of its own, so undo goes back through the candidates heard.
    Sounding = PrepareWrite();
    WriteEdited(Candidates()[static_cast<std::size_t>(index)]);
    Steps.CommitStep(QStringLiteral("Climb candidate %1").arg(index + 1));
    Rounds.back().Picked = index;
    emit ClimbChanged();
    return true;
}

bool ExploreSession::ToggleFavourite(int index) {
    if (!ValidCandidate(index)) {
        return false;
    }
    std::vector<int>& favourites = Rounds.back().Favourites;
    const auto found = std::find(favourites.begin(), favourites.end(), index);
    if (found != favourites.end()) {
        // Looked for before the limit is checked, so a favourite can be taken off when the list is
        // full.
        favourites.erase(found);
    } else if (favourites.size() >= MaxFavourites) {
        emit Status(QStringLiteral("Climb"), QStringLiteral("Three favourites at most"));
        return false;
    } else {
        favourites.push_back(index);
    }
    emit ClimbChanged();
    return true;
}

bool ExploreSession::NextRound() {
    if (Rounds.empty() || Rounds.back().Favourites.empty()) {
        emit Status(QStringLiteral("Climb"), QStringLiteral("Mark a favourite first"));
        return false;
    }
    const Round& current = Rounds.back();
    std::vector<int> favourites = current.Favourites;
    // Sorted so that the order of marking has no effect: marking 4 and then 1 breeds from 1 and 4.
    std::sort(favourites.begin(), favourites.end());
    std::vector<PerformanceRecord> parents;
    for (const int favourite : favourites) {
        parents.push_back(current.Candidates[static_cast<std::size_t>(favourite)]);
    }
    Round next;
    next.Seed = NextSeed++;
    // As many candidates as the current round has, so after More the following rounds are large
    // from the start.
    next.Candidates = ::sonvirelle::NextRound(
        parents, RoundOptions(static_cast<int>(current.Candidates.size()), next.Seed));
    // Rounds does not hold the new round yet, so its size is the number of the current one,
    // counted from 1.
    next.BredFrom =
        QStringLiteral("candidates %1 of round %2").arg(Numbers(favourites)).arg(Rounds.size());
    // The sorted list is stored because More reads the parents from it. This comes before
    // push_back, which may move the rounds and leave the reference to the current one invalid.
    Rounds.back().Favourites = favourites;
    Rounds.push_back(std::move(next));
    emit ClimbChanged();
    return true;
}

bool ExploreSession::Back() {
    if (Rounds.size() < 2) {
        return false;
    }
    // The round before comes back with its favourites and pick, and the performance being edited
    // stays as it is. The seed counter does not go back, so breeding again uses a new seed.
    Rounds.pop_back();
    emit ClimbChanged();
    return true;
}

QString ExploreSession::Parentage(int index) const {
    if (!ValidCandidate(index)) {
        return {};
    }
    // With index 2 in the second round this reads "candidate 3 of round 2", followed by the
    // candidates of round 1 it was bred from.
    QString text = QStringLiteral("Explored from %1: candidate %2 of round %3")
                       .arg(ClimbStart.Title())
                       .arg(index + 1)
                       .arg(Rounds.size());
    const Round& round = Rounds.back();
    if (!round.BredFrom.isEmpty()) {
        text += QStringLiteral(", bred from ") + round.BredFrom;
    }
    return text;
}

bool ExploreSession::KeepToSlot(int index, int bankNo, int slot) {
    if (!ValidCandidate(index) || !IsValidSlot(slot)) {
        return false;
    }
    EditorState& state = Model.State();
    const PerformanceRecord& candidate = Candidates()[static_cast<std::size_t>(index)];
    const bool edited = bankNo == state.ActBank && slot == state.ActPerf;
    PerformanceRecord there{};
    state.BankEntry(bankNo).Bank->CopyOut(slot, there);
    if (edited && state.Comparing) {
        // What would be lost is the edit put aside, not the original the slot shows, so the
        // question below is decided on the edit.
        there = state.Comparing->Edit;
    }
    const QString target = SlotTitle(state, bankNo, slot);
    // Nothing is asked when the slot is empty or already holds the candidate.
    if (there != candidate && !IsEmptyPerformance(there) &&
        !Prompts.AskYesNo(
            QStringLiteral("Replace %1 with candidate %2?").arg(target).arg(index + 1),
            QStringLiteral("Keep candidate"))) {
        return false;
    }
    if (edited) {
        // The edited slot takes the full path, so a comparison ends and the instrument follows.
        // Another slot only needs the open gesture closed first, so that earlier changes do not
        // end up in this step.
        Sounding = PrepareWrite();
        WriteEdited(candidate);
    } else {
        Steps.CloseGesture();
        state.BankEntry(bankNo).Bank->CopyIn(slot, candidate);
    }
    Steps.CommitStep(QStringLiteral("Keep candidate %1 to %2 %3")
                         .arg(index + 1)
                         .arg(BankLetter(bankNo), QString::fromStdString(ThreeDigits(slot + 1))));
    emit Status(QStringLiteral("Candidate %1 kept").arg(index + 1),
                QStringLiteral("in %1 %2")
                    .arg(BankLetter(bankNo), QString::fromStdString(ThreeDigits(slot + 1))));
    return true;
}

bool ExploreSession::KeepToLibrary(int index) {
    if (!ValidCandidate(index)) {
        return false;
    }
    if (!Library.Usable()) {
        emit Status(QStringLiteral("Keep to library"), QStringLiteral("No library"));
        return false;
    }
    LibraryStore& store = Library.Store();
    Sighting sighting;
    sighting.Record = Candidates()[static_cast<std::size_t>(index)];
    sighting.Place = ExploredPlace;
    if (store.Record(std::span(&sighting, 1), SeenHow::Saved) < 0) {
        emit Status(QStringLiteral("Keep to library"), QStringLiteral("Not kept"));
        emit Library.Recorded(store.Error());
        return false;
    }
    // The entry is found by its content among those of its name.
    LibraryQuery query;
    query.Text = RecordName(sighting.Record);
    // No practical limit, so the entry just recorded cannot be cut off when many share its name.
    query.Limit = std::numeric_limits<int>::max();
    for (const LibraryEntry& entry : store.Search(query)) {
        if (entry.Record != sighting.Record) {
            continue;
        }
        static const QRegularExpression words(QStringLiteral("[\\s,;]+"));
        // Tags are compared as whole words in any case: "Explored" counts as present, "unexplored"
        // does not. A missing tag is added behind the others, so "bass" becomes "bass explored".
        if (!entry.Tags.split(words, Qt::SkipEmptyParts)
                 .contains(ExploredTag, Qt::CaseInsensitive)) {
            store.SetTags(entry.Id, entry.Tags.isEmpty()
                                        ? ExploredTag
                                        : entry.Tags + QLatin1Char(' ') + ExploredTag);
        }
        const QString parents = Parentage(index);
        // Keeping the same candidate again does not repeat its text; a different origin is added
        // after a semicolon.
        if (!entry.Note.contains(parents)) {
            store.SetNote(entry.Id, entry.Note.isEmpty()
                                        ? parents
                                        : entry.Note + QStringLiteral("; ") + parents);
        }
        break;
    }
    emit Library.Recorded(QString());
    emit Status(QStringLiteral("Candidate %1 kept").arg(index + 1),
                QStringLiteral("in the library"));
    return true;
}

} // namespace sonvirelle
