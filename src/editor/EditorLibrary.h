#pragma once

#include "LibraryAudition.h"
#include "LibraryStore.h"

#include <QObject>
#include <QString>

#include <functional>

#include <memory>
#include <vector>

namespace sonvirelle {

class LibraryRecorder;
class LibraryWindow;
class TPerfBank;
struct AreaContext;

// The editor's side of the performance library: what the recorder keeps of what the editor
// loads, receives, saves and sends; the library window (Ctrl+L); hearing its entries (an audition
// that leaves the edit alone) and loading the one entered there.
class EditorLibrary {
public:
    EditorLibrary(AreaContext& context, LibraryRecorder& recorder);
    ~EditorLibrary();
    EditorLibrary(const EditorLibrary&) = delete;
    EditorLibrary& operator=(const EditorLibrary&) = delete;

    // The slotNumbers of a bank, seen in a file or a user bank ("User-1") as a whole.
    void RecordSlots(TPerfBank& bank, const std::vector<int>& slotNumbers, const QString& place,
                     SeenHow how);
    void RecordBank(TPerfBank& bank, const QString& place, SeenHow how);
    // One slot, seen as a file of one performance.
    void RecordPerformance(TPerfBank& bank, int slot, const QString& fileName, SeenHow how);

    void ShowWindow();
    LibraryWindow* Window() { return View; }
    // The program is ending: an import under way stops at once and writes nothing more.
    void AbandonImport();
    // Loads an entry into the performance being edited and sends it, as one history step.
    void Load(const LibraryEntry& entry);
    LibraryAudition& Audition() { return Hearing; }
    // Puts performances into a bank's slotNumbers from slot on, as one history step.
    void Drop(int bankNo, int slot, const std::vector<PerformanceRecord>& records);
    // The store, open or not (its error says why).
    LibraryStore& Store();
    // The store opened on first use; false when there is none.
    bool Usable();
    // "Play on stage" in the window's set-list pane.
    std::function<void(qint64 setList)> OnPlaySetList;
    LibraryRecorder& Recorded() { return Recorder; }

private:
    void Recorded(const QString& problem);

    AreaContext& Editor;
    LibraryRecorder& Recorder;
    LibraryWindow* View = nullptr;
    QMetaObject::Connection RecordedConnection;
    LibraryAudition Hearing;
};

} // namespace sonvirelle
