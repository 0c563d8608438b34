/*
 * Finds a file by trying two places in turn: beside the program, then a folder whose path is
 * relative to it. Both public lookups share one search and differ in that folder, which a macro
 * fixes at compile time.
 */
#include "DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace sonvirelle {

namespace {

// Messages below warning level are off by default, so the info lines of the search appear once a
// logging rule enables this category.
Q_LOGGING_CATEGORY(DataFilesLog, "sonvirelle.data", QtWarningMsg)

} // namespace

namespace {

// The file next to the program, then in the installed folder given relative to the program.
QString FindBesideOrIn(const QString& programDir, const QString& installedFolder,
                       const QString& fileName) {
    const QDir dir(programDir);
    // With programDir /opt/x/bin and folder ../share/sonvirelle, the second candidate for
    // Patches.dat is cleaned to /opt/x/share/sonvirelle/Patches.dat.
    const QStringList candidates = {
        QDir::cleanPath(dir.filePath(fileName)),
        QDir::cleanPath(dir.filePath(installedFolder + u'/' + fileName))};
    for (const QString& candidate : candidates) {
        // A directory that happens to have the file's name does not count as a match.
        if (QFileInfo(candidate).isFile()) {
            qCInfo(DataFilesLog).noquote() << fileName << "found at" << candidate;
            return candidate;
        }
    }
    qCInfo(DataFilesLog).noquote()
        << fileName << "not found in" << candidates.join(QStringLiteral(", "));
    return {};
}

} // namespace

QString FindDataFile(const QString& programDir, const QString& fileName) {
    return FindBesideOrIn(programDir, QStringLiteral(SONVIRELLE_DATA_DIR_FROM_PROGRAM), fileName);
}

QString FindDocumentFile(const QString& programDir, const QString& fileName) {
    return FindBesideOrIn(programDir, QStringLiteral(SONVIRELLE_DOC_DIR_FROM_PROGRAM), fileName);
}

} // namespace sonvirelle
