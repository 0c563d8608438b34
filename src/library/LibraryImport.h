#pragma once

#include "LibraryStore.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <stop_token>
#include <utility>
#include <vector>

namespace sonvirelle {

struct ImportProgress {
    int FilesDone = 0;
    int FilesTotal = 0;
    int Performances = 0; // found in the files read so far
    int Added = 0;        // of which new to the library
};

struct ImportReport {
    ImportProgress Progress;
    // Files nothing could be taken from, with the reason.
    std::vector<std::pair<QString, QString>> Broken;
    bool Cancelled = false;
    QString Error; // the database failed; what was read before it is kept
};

// Ends an import early, asked for from any thread. The import looks at it inside each file's
// reading too, not only between files, so it ends within milliseconds.
class ImportStop {
public:
    // Stops; what was read so far is kept.
    void Cancel() { Source.request_stop(); }
    // Stops and writes nothing more: the program is ending. What was read but not yet written
    // is dropped, as if the import had never come that far.
    void Abandon() {
        Dropping = true;
        Source.request_stop();
    }
    std::stop_token Token() const { return Source.get_token(); }
    bool Abandoned() const { return Dropping; }

private:
    std::stop_source Source;
    std::atomic<bool> Dropping = false;
};

// Every bank, performance, SysEx and MIDI file among paths: files as given, folders searched
// through, in a stable order. Links to folders are not followed, so a loop cannot trap it. A
// stop ends the search with what was found so far.
QStringList CollectPerformanceFiles(const QStringList& paths, const std::stop_token& stop = {});

// Reads files into the library. Performances are written in transactions of a thousand, so a
// large import costs few commits and a cancel keeps what was written. progress is called after
// each file; returning false cancels, as stop does.
ImportReport ImportFiles(LibraryStore& store, const QStringList& files,
                         const std::function<bool(const ImportProgress&)>& progress = {},
                         const ImportStop* stop = nullptr);

} // namespace sonvirelle
