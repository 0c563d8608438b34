/*
 * Reads the stored session and moves a broken one out of the way. Read passes the file's bytes to
 * SessionFile::Decode, and whatever goes wrong with an existing file leads to SetAside, whose
 * rename frees the usual name for the next session while the old bytes are kept.
 */
#include "SessionFolder.h"

#include "SessionFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sonvirelle::SessionFolder {

namespace {

// Larger than any session: two banks twice over and a hundred whole-bank steps.
constexpr qint64 LargestSession = 64 * 1024 * 1024;

} // namespace

QString SessionFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("session.svs"));
}

std::optional<SessionData> Read(const QString& folder, QString& message) {
    const QString path = SessionFile(folder);
    QFile file(path);
    if (!file.exists()) {
        // A missing file is no failure: message stays untouched, so the caller has nothing to tell
        // the user.
        return std::nullopt;
    }
    QString problem;
    std::optional<SessionData> session;
    if (file.size() > LargestSession) {
        problem = QStringLiteral("it is far too large");
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        session = SessionFile::Decode(file.readAll(), problem);
        // Closed before SetAside runs, because Windows does not rename an open file.
        file.close();
    }
    if (session) {
        return session;
    }
    const QString aside = SetAside(folder, QStringLiteral("unreadable"));
    message = QStringLiteral("The last session could not be restored: %1.\n").arg(problem) +
              (aside.isEmpty() ? QStringLiteral("The file %1 was left where it is.").arg(path)
                               : QStringLiteral("The file was kept as %1.").arg(aside)) +
              QStringLiteral("\nThe editor starts as usual.");
    return std::nullopt;
}

QString SetAside(const QString& folder, const QString& why) {
    const QString aside = QDir(folder).filePath(
        QStringLiteral("session-%1-%2.svs")
            .arg(why,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))));
    // QFile::rename does not replace an existing file, so one set aside earlier is kept even if
    // the names should match.
    return QFile::rename(SessionFile(folder), aside) ? aside : QString();
}

} // namespace sonvirelle::SessionFolder
