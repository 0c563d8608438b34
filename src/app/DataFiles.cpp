/*
 * Finds a data file by testing two candidate paths in order, so a copy in the program folder hides
 * the installed one.
 */
#include "DataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace sonvirelle {

QString FindDataFile(const QString& programDir, const QString& fileName) {
    const QDir dir(programDir);
    for (const QString& candidate :
         {dir.filePath(fileName),
          dir.filePath(QStringLiteral("../share/sonvirelle/") + fileName)}) {
        // A folder of that name does not count, and the search goes on.
        if (QFileInfo(candidate).isFile()) {
            return QDir::cleanPath(candidate);
        }
    }
    return {};
}

} // namespace sonvirelle
