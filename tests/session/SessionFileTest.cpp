/*
 * Checks the session from its bytes to the disk. SessionFile turns a SessionData into bytes and
 * back and refuses what is not whole; SessionFolder reads the file in a folder and sets an
 * unreadable one aside; SessionWriter takes sessions as they change and writes them on another
 * thread. Submit hands over a session, and Flush waits for the write and returns the reason if it
 * failed. Most tests share one sample session, using ActPerf to tell which submission reached the
 * disk.
 */
#include "SessionFile.h"
#include "SessionFolder.h"
#include "SessionWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

// A session with something in every field: a changed slot in each bank, one saved bank, a step
// undone.
SessionData Sample() {
    SessionData session;
    for (SessionBank& bank : session.Banks) {
        bank.Contents.fill(MakeInitPerf());
    }
    session.Banks[0].Contents[3][9] = 7;
    session.Banks[0].FileName = "/home/player/live.SPB";
    // Copied after the edit and then altered in one byte, so Contents has 7 where Saved has 100.
    // The first step below describes the same edit, with bank 1 standing for Banks[0]: slot 3,
    // byte 9, 100 and 7.
    session.Banks[0].Saved = session.Banks[0].Contents;
    session.Banks[0].Saved->at(3)[9] = 100;
    session.Banks[1].Contents[127].fill(0);
    session.Banks[1].FileName = "User-2";
    session.ActBank = 2;
    session.ActPerf = 127;
    session.ActLayer = 3;
    session.Steps = {
        {"Master volume", {{1, 3, 9, {100}, {7}}}},
        {"Performance init",
         {{2, 127, 0, std::vector<std::uint8_t>(264, 5), std::vector<std::uint8_t>(264, 0)}}}};
    session.DoneSteps = 1;
    return session;
}

TEST(SessionFile, ASessionComesBackAsItWasWritten) {
    const SessionData session = Sample();
    QString problem;
    const std::optional<SessionData> back =
        SessionFile::Decode(SessionFile::Encode(session), problem);
    ASSERT_TRUE(back) << problem.toStdString();
    EXPECT_EQ(*back, session);
    EXPECT_TRUE(back->HoldsUnsavedWork());
}

TEST(SessionFile, AnythingButAWholeSessionIsRefusedWithAReason) {
    const QByteArray good = SessionFile::Encode(Sample());
    QByteArray flipped = good;
    flipped[5000] = static_cast<char>(flipped[5000] ^ 1);
    QByteArray otherVersion = good;
    otherVersion[11] = 9; // the version's low byte; the hash no longer fits either
    // The reason depends on how far the bytes get. The half file still begins like a session, so
    // it is called damaged and not foreign. The other version gives "damaged" too, since the
    // changed byte also breaks the hash.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "not a session file"},
        {"foreign", QByteArray("[Zq4n]\nShowHints=1\n").repeated(10), "not a session file"},
        {"cut short", good.left(good.size() / 2), "damaged"},
        {"one bit flipped", flipped, "damaged"},
        {"other version", otherVersion, "damaged"},
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_FALSE(SessionFile::Decode(c.bytes, problem)) << c.what;
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.reason)))
            << c.what << ": " << problem.toStdString();
    }
}

// A stored change must lie inside the record; a length that wraps the sum round past its end
// would otherwise be allocated (4 GB) before the read fails.
TEST(SessionFile, AChangeMustLieInsideTheRecord) {
    // A record has 264 bytes, so a change fits if first is not negative, size is at least 1 and
    // their sum is at most 264: 263 + 1 fits, 1 + 264 does not. In 32 bits 2 + 0xFFFFFFFE wraps to
    // 0, and -1 + 1 is 0 as well, so testing the sum alone would let both through.
    const struct {
        qint32 first;
        quint32 size;
        bool fits;
    } cases[] = {
        {0, 264, true}, {263, 1, true},  {0, 0, false},          {1, 264, false},
        {-1, 1, false}, {264, 1, false}, {2, 0xFFFFFFFE, false}, {0, 0xFFFFFFFF, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SessionFile::ChangeFitsRecord(c.first, c.size), c.fits)
            << c.first << " + " << c.size;
    }
}

TEST(SessionFolder, ADamagedFileIsSetAsideNotDeleted) {
    QTemporaryDir folder;
    const QString file = SessionFolder::SessionFile(folder.path());
    {
        // The block closes the file, so that the 100 bytes are on the disk before Read looks for
        // them.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(SessionFile::Encode(Sample()).left(100));
    }
    QString message;
    EXPECT_FALSE(SessionFolder::Read(folder.path(), message));
    EXPECT_TRUE(message.contains(QStringLiteral("could not be restored"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    const QStringList aside =
        QDir(folder.path()).entryList({QStringLiteral("session-unreadable-*.svs")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(QDir(folder.path()).filePath(aside[0])).size(), 100);

    // Cleared because it still holds the first message. The first Read moved the file away, so
    // this one finds none, which is an ordinary start and gives no message.
    message.clear();
    EXPECT_FALSE(SessionFolder::Read(folder.path(), message)) << "no file, no session";
    EXPECT_TRUE(message.isEmpty());
}

TEST(SessionWriter, WritesTheNewestSessionWholeOffTheCallersThread) {
    QTemporaryDir folder;
    // The folder "deeper" does not exist yet; the writer has to make it.
    const QString file = QDir(folder.path()).filePath(QStringLiteral("deeper/session.svs"));
    QObject context;
    SessionData session = Sample();
    {
        SessionWriter writer(file, &context);
        // Sessions may arrive faster than they can be written, and those in between may be
        // skipped. What counts is that the last one, 19, is on the disk after Flush.
        for (int perf = 0; perf < 20; ++perf) {
            session.ActPerf = perf;
            writer.Submit(session);
        }
        writer.Flush();
    }
    QString message;
    const std::optional<SessionData> read = SessionFolder::Read(QFileInfo(file).path(), message);
    ASSERT_TRUE(read) << message.toStdString();
    EXPECT_EQ(read->ActPerf, 19);
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files),
              QStringList{QStringLiteral("session.svs")})
        << "no temporary file left behind";
}

// A plain file where the session's folder belongs fails every write, as a full disk does, until
// it is removed.
TEST(SessionWriter, AWriteThatFailedIsTriedAgainUntilTheSessionIsOnTheDisk) {
    QTemporaryDir folder;
    const QString blocked = QDir(folder.path()).filePath(QStringLiteral("session"));
    const QString file = QDir(blocked).filePath(QStringLiteral("session.svs"));
    const auto block = [&] {
        QFile blocker(blocked);
        return blocker.open(QIODevice::WriteOnly);
    };
    // Read sets a damaged file aside, so calling this while the writer works relies on the file
    // appearing under its name only when it is complete.
    const auto onDisk = [&]() -> std::optional<SessionData> {
        QString message;
        return SessionFolder::Read(blocked, message);
    };
    SessionData session = Sample();
    QObject context;
    SessionWriter writer(file, &context);

    ASSERT_TRUE(block());
    session.ActPerf = 1;
    writer.Submit(session);
    EXPECT_FALSE(writer.Flush().isEmpty()) << "the failed write is told";
    ASSERT_TRUE(QFile::remove(blocked));
    QElapsedTimer clock;
    clock.start();
    // This thread just sleeps and runs no event loop, so the retry has to come from the writer's
    // own thread. The limit of 5 seconds keeps a missing retry from hanging the test.
    while (!onDisk() && clock.elapsed() < 5000) {
        QThread::msleep(20);
    }
    ASSERT_TRUE(onDisk()) << "written on a later try, with nothing submitted meanwhile";
    EXPECT_EQ(onDisk()->ActPerf, 1);

    // The folder now holds session 1 and has to go before a plain file can take its name and make
    // the writes fail again.
    ASSERT_TRUE(QDir(blocked).removeRecursively() && block());
    session.ActPerf = 2;
    writer.Submit(session);
    EXPECT_FALSE(writer.Flush().isEmpty());
    ASSERT_TRUE(QFile::remove(blocked));
    EXPECT_EQ(writer.Flush(), QString()) << "a flush writes at once, without waiting to retry";
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->ActPerf, 2);
}

TEST(SessionWriter, AFolderThatCannotBeWrittenGivesTheReason) {
    // A path under a plain file: no one can write there, root included.
    QTemporaryDir folder;
    QFile blocker(QDir(folder.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Called without a writer object, so the reason comes back directly and no retry is involved.
    const QString problem = SessionWriter::Write(
        QDir(folder.path()).filePath(QStringLiteral("file/session/session.svs")), Sample());
    EXPECT_FALSE(problem.isEmpty());
}

} // namespace
} // namespace sonvirelle
