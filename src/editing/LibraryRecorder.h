#pragma once

#include "LibraryStore.h"

#include <QObject>
#include <QString>

#include <vector>

namespace sonvirelle {

class TPerfBank;
class UserPrompts;

// Records in the performance library what the editor loads, receives, saves and sends. The
// database is opened on first use; when it cannot be (damaged, locked, from a newer program) the
// user is told once, the file is left alone and the editor works on without it.
class LibraryRecorder : public QObject {
    Q_OBJECT
public:
    // An empty file name: no library in this run.
    LibraryRecorder(UserPrompts& prompts, QString fileName, QObject* parent = nullptr);

    // The slotNumbers of a bank, seen in a file or a user bank ("User-1") as a whole.
    void RecordSlots(TPerfBank& bank, const std::vector<int>& slotNumbers, const QString& place,
                     SeenHow how);
    void RecordBank(TPerfBank& bank, const QString& place, SeenHow how);
    // One slot, seen as a file of one performance.
    void RecordPerformance(TPerfBank& bank, int slot, const QString& fileName, SeenHow how);

    // Opens the store on first use; false when there is none.
    bool Usable();
    // The store, open or not (its error says why).
    LibraryStore& Store() { return Books; }

signals:
    // Sightings were recorded; with the store's message when they could not be.
    void Recorded(const QString& problem);

private:
    UserPrompts& Prompts;
    QString FileName;
    LibraryStore Books;
    bool OpenTried = false;
};

} // namespace sonvirelle
