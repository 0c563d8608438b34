/*
 * Tests how program starts that share a data folder settle on one editor. The first Claim holds
 * the folder; a later one hands its files to the holder's OnActivate and ends as PassedOn, takes
 * the folder over once it is free, or gives up with NoAnswer. The holder answers from its event
 * loop, so StartBeside claims on a second thread and keeps the loop of this one running.
 */
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <sys/wait.h>
#include <unistd.h>

namespace sonvirelle {
namespace {

using namespace std::chrono_literals;

// A later start runs in a process of its own; here a thread stands for it, while this thread
// runs the event loop the editor holding the folder answers from.
SingleInstance::Outcome StartBeside(const QString& folder, std::chrono::milliseconds patience,
                                    const std::function<void()>& meanwhile = {},
                                    const QStringList& files = {}) {
    // The launch policy matters: a deferred task would not start until get(), and the loop below
    // would wait for it without end. The references stay valid because the function returns after
    // the task is done.
    auto later = std::async(std::launch::async,
                            [&] { return SingleInstance(folder).Claim(files, patience); });
    QElapsedTimer clock;
    clock.start();
    while (later.wait_for(0s) != std::future_status::ready) {
        QTest::qWait(10);
        // Called from 300 ms on at each turn of the loop until the claim ends, so it has to bear
        // being repeated.
        if (meanwhile && clock.elapsed() > 300) {
            meanwhile();
        }
    }
    return later.get();
}

TEST(SingleInstance, ALaterStartAsksTheEditorHoldingTheFolderToComeToTheFrontAndEnds) {
    QTemporaryDir data;
    SingleInstance first(data.path());
    ASSERT_EQ(first.Claim(), SingleInstance::Outcome::First);
    int activations = 0;
    QStringList opened;
    first.OnActivate = [&](const QStringList& files) {
        opened += files;
        // True for each call: the request is counted and accepted.
        return ++activations > 0;
    };

    EXPECT_EQ(StartBeside(data.path(), 5s), SingleInstance::Outcome::PassedOn);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(opened.isEmpty());
    // A blank, a percent sign, a line break and an accented letter would show up careless encoding
    // of the message.
    const QStringList files = {QStringLiteral("/banks/live.SPB"),
                               QStringLiteral("/banks/Caf\u00e9 100%\nnew line.SPF")};
    EXPECT_EQ(StartBeside(data.path(), 5s, {}, files), SingleInstance::Outcome::PassedOn);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(opened, files) << "the files come as they were named";

    QTemporaryDir other;
    EXPECT_EQ(StartBeside(other.path(), 5s), SingleInstance::Outcome::First)
        << "another data folder is another editor's";
    EXPECT_EQ(activations, 2);
}

TEST(SingleInstance, AnEditorThatIsClosingIsWaitedForAndItsFolderTakenOver) {
    QTemporaryDir data;
    auto closing = std::make_unique<SingleInstance>(data.path());
    ASSERT_EQ(closing->Claim(), SingleInstance::Outcome::First);
    int refusals = 0;
    // False for each call: the request is counted and refused, as by an editor that is closing.
    closing->OnActivate = [&](const QStringList&) { return ++refusals < 0; };

    // The claim is refused at first; after 300 ms the holder is destroyed, and the claim gets the
    // folder within its 5 s of patience.
    EXPECT_EQ(StartBeside(data.path(), 5s, [&] { closing.reset(); }),
              SingleInstance::Outcome::First);
    EXPECT_GE(refusals, 1) << "asked while it was closing";
}

TEST(SingleInstance, AnEditorThatNeverAnswersIsReportedWhenPatienceRunsOut) {
    QTemporaryDir data;
    SingleInstance hung(data.path());
    ASSERT_EQ(hung.Claim(), SingleInstance::Outcome::First);
    // No event loop runs here, as in an editor that hangs.
    QElapsedTimer clock;
    clock.start();
    // Claimed on the thread that would have to answer, so no answer can come. The bound below is
    // wide to allow for slow machines.
    EXPECT_EQ(SingleInstance(data.path()).Claim({}, 300ms), SingleInstance::Outcome::NoAnswer);
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(SingleInstance, ALockLeftByAKilledEditorIsTakenOver) {
    QTemporaryDir data;
    // Has to be the name SingleInstance locks, or the test would pass without meeting a left-over
    // lock.
    const QString lockFile = QDir(data.path()).filePath(QStringLiteral("editor.lock"));
    const pid_t editor = ::fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        QLockFile lock(lockFile);
        lock.tryLock(0);
        ::_exit(lock.isLocked() ? 0 : 1); // killed: the lock is not given back
    }
    // Waiting also clears the ended child away; until then its process id would still count as in
    // use.
    int status = 0;
    ::waitpid(editor, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockFile));

    SingleInstance next(data.path());
    EXPECT_EQ(next.Claim({}, 2s), SingleInstance::Outcome::First);
}

TEST(SingleInstance, TheSocketIsTheFoldersWhicheverWayItIsNamed) {
    QTemporaryDir data;
    ASSERT_TRUE(QFile::link(data.path(), data.path() + QStringLiteral("-link")));
    const QString socket = SingleInstance::SocketPath(data.path());
    EXPECT_EQ(SingleInstance::SocketPath(data.path() + QStringLiteral("/./")), socket);
    EXPECT_EQ(SingleInstance::SocketPath(data.path() + QStringLiteral("-link")), socket);
    // The link lies beside the temporary folder, not in it, so it is not removed with it.
    QFile::remove(data.path() + QStringLiteral("-link"));
    QTemporaryDir other;
    EXPECT_NE(SingleInstance::SocketPath(other.path()), socket);
}

} // namespace
} // namespace sonvirelle
