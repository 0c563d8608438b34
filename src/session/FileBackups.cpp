/*
 * Makes a time-stamped copy of a file in a backup folder, then thins out the older copies of the
 * same name.
 */
#include "FileBackups.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace sonvirelle::FileBackups {

QString Keep(const QString& file, const QString& folder, int keep) {
    QDir backups(folder);
    if (!backups.mkpath(QStringLiteral("."))) {
        return QStringLiteral("the folder %1 cannot be made").arg(folder);
    }
    const QString name = QFileInfo(file).fileName();
    // The stamp sorts as text in the order the copies were made.
    const QString stamped = backups.filePath(
        name + u'.' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")));
    QString copy = stamped;
    // Copies made within the same millisecond get ~1, ~2 and so on, since QFile::copy refuses to
    // overwrite.
    for (int n = 1; QFile::exists(copy); ++n) {
        copy = stamped + u'~' + QString::number(n);
    }
    if (!QFile::copy(file, copy)) {
        return QStringLiteral("%1 could not be copied to %2").arg(file, folder);
    }
    // Matches the whole name, so other files in the folder are neither counted nor removed.
    const QRegularExpression sameName(QStringLiteral("^%1\\.\\d{8}-\\d{6}-\\d{3}(~\\d+)?$")
                                          .arg(QRegularExpression::escape(name)));
    QStringList copies = backups.entryList(QDir::Files, QDir::Name).filter(sameName);
    // Runs only after a successful copy, so a failed one costs no older version.
    while (copies.size() > keep) {
        backups.remove(copies.takeFirst());
    }
    return {};
}

} // namespace sonvirelle::FileBackups
