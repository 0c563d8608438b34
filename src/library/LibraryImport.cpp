#include "LibraryImport.h"

#include "PerformanceSources.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace sonvirelle {

namespace {

// A transaction holds the database's write lock: small enough that the editor, recording a
// loaded bank meanwhile, waits a fraction of a second at most; large enough that commits cost
// little (in WAL mode a commit does not wait for the disk).
constexpr std::size_t BatchSize = 1024;

} // namespace

QStringList CollectPerformanceFiles(const QStringList& paths, const std::stop_token& stop) {
    QStringList files;
    for (const QString& path : paths) {
        if (stop.stop_requested()) {
            break;
        }
        const QFileInfo info(path);
        if (!info.isDir()) {
            files.append(path);
            continue;
        }
        QStringList found;
        QDirIterator walk(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (walk.hasNext() && !stop.stop_requested()) {
            const QString file = walk.next();
            if (IsPerformanceFileName(file.toStdString())) {
                found.append(file);
            }
        }
        found.sort();
        files.append(found);
    }
    return files;
}

ImportReport ImportFiles(LibraryStore& store, const QStringList& files,
                         const std::function<bool(const ImportProgress&)>& progress,
                         const ImportStop* stop) {
    const std::stop_token stopToken = stop != nullptr ? stop->Token() : std::stop_token();
    ImportReport report;
    report.Progress.FilesTotal = static_cast<int>(files.size());
    std::vector<Sighting> batch;
    batch.reserve(BatchSize + BankSize);
    const auto flush = [&] {
        const int added = store.Record(batch, SeenHow::Imported);
        batch.clear();
        if (added < 0) {
            report.Error = store.Error();
            return false;
        }
        report.Progress.Added += added;
        return true;
    };
    for (const QString& file : files) {
        const QString place = QFileInfo(file).absoluteFilePath();
        const PerformanceFileContents contents = ReadPerformances(file.toStdString(), stopToken);
        if (stopToken.stop_requested()) {
            // The file may not have been read to its end: nothing of it is taken.
            report.Cancelled = true;
            break;
        }
        if (!contents.Error.empty()) {
            report.Broken.emplace_back(file, QString::fromStdString(contents.Error));
        }
        for (const FoundPerformance& found : contents.Performances) {
            batch.push_back({found.Record, place, found.Slot});
        }
        report.Progress.Performances += static_cast<int>(contents.Performances.size());
        if (batch.size() >= BatchSize && !flush()) {
            return report;
        }
        ++report.Progress.FilesDone;
        if (progress && !progress(report.Progress)) {
            report.Cancelled = true;
            break;
        }
    }
    if (!batch.empty() && !(stop != nullptr && stop->Abandoned())) {
        flush();
    }
    return report;
}

} // namespace sonvirelle
