#pragma once

#include "LibraryStore.h"

#include <QString>
#include <QStringList>

#include <functional>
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

// Every bank, performance, SysEx and MIDI file among paths: files as given, folders searched
// through, in a stable order. Links to folders are not followed, so a loop cannot trap it.
QStringList CollectPerformanceFiles(const QStringList& paths);

// Reads files into the library. Performances are written in transactions of a thousand, so a
// large import costs few commits and a cancel keeps what was written. progress is called after
// each file; returning false cancels.
ImportReport ImportFiles(LibraryStore& store, const QStringList& files,
                         const std::function<bool(const ImportProgress&)>& progress = {});

} // namespace sonvirelle
