/*
 * Copies performances out of a bank into sightings, each with the place it was seen, and hands
 * them to the library store. Recording first passes through Usable, which opens the database on
 * demand, so a run that records nothing need not touch it. A whole bank is recorded as a list of
 * all its slots.
 */
#include "LibraryRecorder.h"

#include "TPerfBank.h"
#include "UserPrompts.h"

#include <numeric>
#include <span>

namespace sonvirelle {

LibraryRecorder::LibraryRecorder(UserPrompts& prompts, QString fileName, QObject* parent)
    : QObject(parent), Prompts(prompts), FileName(std::move(fileName)) {}

bool LibraryRecorder::Usable() {
    if (!OpenTried) {
        // Set before the attempt, so a failed open is not retried and its message appears once;
        // later calls just return the store's state.
        OpenTried = true;
        if (FileName.isEmpty()) {
            return false;
        }
        if (!Books.Open(FileName)) {
            Prompts.ShowError(
                QStringLiteral("The library %1 cannot be used: %2\n\nThe editor works on without "
                               "it; the file is left as it is.")
                    .arg(FileName, Books.Error()),
                QStringLiteral("Library"));
        }
    }
    return Books.IsOpen();
}

void LibraryRecorder::RecordSlots(TPerfBank& bank, const std::vector<int>& slotNumbers,
                                  const QString& place, SeenHow how) {
    // The empty list is tested first, so it neither opens the database nor emits Recorded.
    if (slotNumbers.empty() || !Usable()) {
        return;
    }
    std::vector<Sighting> sightings;
    sightings.reserve(slotNumbers.size());
    for (const int slot : slotNumbers) {
        Sighting sighting;
        bank.CopyOut(slot, sighting.Record);
        sighting.Place = place;
        sighting.Slot = slot;
        sightings.push_back(sighting);
    }
    // A negative result means failure; an empty string tells listeners that recording succeeded.
    emit Recorded(Books.Record(sightings, how) < 0 ? Books.Error() : QString());
}

void LibraryRecorder::RecordBank(TPerfBank& bank, const QString& place, SeenHow how) {
    std::vector<int> slotNumbers(BankSize);
    std::iota(slotNumbers.begin(), slotNumbers.end(), 0);
    RecordSlots(bank, slotNumbers, place, how);
}

void LibraryRecorder::RecordPerformance(TPerfBank& bank, int slot, const QString& fileName,
                                        SeenHow how) {
    if (!Usable()) {
        return;
    }
    Sighting sighting;
    bank.CopyOut(slot, sighting.Record);
    sighting.Place = fileName;
    Books.Record(std::span(&sighting, 1), how);
}

} // namespace sonvirelle
