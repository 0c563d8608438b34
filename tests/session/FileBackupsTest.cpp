/*
 * Checks that FileBackups::Keep copies a file into a backup folder, holds the number of copies per
 * file name to a limit, and returns an empty text on success or the reason on failure.
 */
#include "FileBackups.h"
#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

TEST(FileBackups, KeepsTheLastVersionsOfEachNameOnly) {
    QTemporaryDir work;
    const QString backups = QDir(work.path()).filePath(QStringLiteral("backups"));
    const QString live = QDir(work.path()).filePath(QStringLiteral("live.SPB"));
    // The live file's name is a prefix of this one. Matching copies by prefix alone would count
    // this copy among those of live.SPB, and being the oldest it would be dropped.
    const QString other = QDir(work.path()).filePath(QStringLiteral("live.SPB.old"));
    WriteFileBytes(other, "other");
    ASSERT_TRUE(FileBackups::Keep(other, backups, 3).isEmpty());
    for (int version = 1; version <= 5; ++version) {
        WriteFileBytes(live, QByteArray::number(version));
        ASSERT_TRUE(FileBackups::Keep(live, backups, 3).isEmpty());
    }
    QStringList kept = QDir(backups).entryList(QDir::Files, QDir::Name);
    // Five versions with a limit of 3 leave three copies of live.SPB, and the single copy of the
    // other name makes four.
    ASSERT_EQ(kept.size(), 4) << kept.join(' ').toStdString();
    EXPECT_TRUE(kept.takeLast().startsWith(QStringLiteral("live.SPB.old.")))
        << "another name's copies are not counted";
    QStringList contents;
    for (const QString& name : kept) {
        contents.append(QString::fromLatin1(ReadFileBytes(QDir(backups).filePath(name))));
    }
    // Read in name order, so the names of the copies must also sort by age.
    EXPECT_EQ(contents, (QStringList{"3", "4", "5"})) << "the oldest went";
}

TEST(FileBackups, AMissingFileOrFolderGivesTheReason) {
    QTemporaryDir work;
    EXPECT_FALSE(
        FileBackups::Keep(QDir(work.path()).filePath(QStringLiteral("gone.SPB")), work.path())
            .isEmpty());
    const QString blocker = QDir(work.path()).filePath(QStringLiteral("file"));
    WriteFileBytes(blocker, "x");
    WriteFileBytes(QDir(work.path()).filePath(QStringLiteral("a.SPB")), "a");
    // Here the source exists, so the failure comes from the folder: nothing can be created below a
    // plain file.
    EXPECT_FALSE(FileBackups::Keep(QDir(work.path()).filePath(QStringLiteral("a.SPB")),
                                   blocker + QStringLiteral("/backups"))
                     .isEmpty());
}

} // namespace
} // namespace sonvirelle
