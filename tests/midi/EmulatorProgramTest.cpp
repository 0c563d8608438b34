/*
 * Runs the emulator as a separate process on the test's JACK server and judges it from outside: by
 * its answers to the bank's requests, its output, its exit code and the state file it leaves.
 * Start has to come before any use of Bank, because it waits for the program to be ready, connects
 * the port and only then builds the bank. Exchanges run inside ExpectExchangeSucceeds, whose
 * callback returns an empty string on success and otherwise says what went wrong.
 */
#include "EmulatorStateFile.h"
#include "JackTestSupport.h"
#include "TPerfBank.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::JackFixture;
using testing::WaitFor;

// zq4n-emulator run as its own process on the test's JACK server.
class EmulatorProgram : public JackFixture {
protected:
    QProcess Program;
    QString Output;
    QTemporaryDir Folder;
    std::unique_ptr<TPerfBank> Bank;
    BankWorkspace Workspace;

    void TearDown() override {
        Stop();
        JackFixture::TearDown();
    }

    // Looks for "ready" in all output gathered so far, so a test that starts the program again
    // must clear Output first, or the earlier run's line would match at once.
    void Start(const QStringList& extra) {
        Program.start(ZQ4N_EMULATOR_PATH,
                      QStringList{"--api", "jack", "--name", QString::fromStdString(EmulatorName)} +
                          extra);
        ASSERT_TRUE(WaitFor([&] { return ReadOutput().contains("ready\n"); }))
            << Program.readAllStandardError().toStdString();
        Connect(EmulatorDevice());
        Bank = std::make_unique<TPerfBank>(MidiPort.get(), Workspace);
    }

    // Does nothing when the program is not running, so TearDown can follow a test that has already
    // stopped it.
    void Stop() {
        if (Program.state() != QProcess::NotRunning) {
            Program.terminate();
            Program.waitForFinished(10000);
        }
    }

    // Each read yields only what is new; gathering it lets a line that arrives in two pieces still
    // be found.
    QString ReadOutput() {
        Output += QString::fromLatin1(Program.readAllStandardOutput());
        return Output;
    }

    // Counts the SysEx messages before asking and returns the newest once there are more. An empty
    // result means that nothing came within the timeout.
    Bytes AnswerTo(int block, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const std::size_t before = Received.SysEx.size();
        Bank->RequestBlock(true, block, 5, 1);
        if (!WaitFor([&] { return Received.SysEx.size() > before; }, timeout)) {
            return {};
        }
        return Received.SysEx.back();
    }
};

TEST_F(EmulatorProgram, KeepsAUserBankTransferAndSavesItAtExit) {
    const QString state = Folder.filePath("banks.zq4n");
    Start({"--state", state, "--verbose"});
    Bank->SetPerfName(0, "Transfer");
    Bank->SetFilterCutoff(0, 4, false, 33);

    // Received back into another slot, as the bank page does.
    bool done = false;
    std::string status;
    Bank->OnReceiveDone = [&](TPerfBank&) { done = true; };
    Bank->OnStatus = [&](TPerfBank&, const std::string& line1, const std::string& line2) {
        status = line1 + " " + line2;
    };
    MidiPort->OnMidiReceive = [&](TVurxMidiPort&, const TMidiMsg& message) {
        Bank->HandleSysEx(static_cast<int>(message.SysExLength));
    };
    PerformanceRecord sent{};
    Bank->CopyOut(0, sent);
    testing::ExpectExchangeSucceeds([&](int) -> std::string {
        done = false;
        Bank->SendPerformance(0, 1, 1, 5);
        Bank->StartReceive(1, 1, true, 5);
        if (!WaitFor([&] { return done; }, std::chrono::seconds(5))) {
            // The receive that timed out is still under way; clearing the flag ends it before
            // another attempt.
            Bank->Receiving = false;
            return "the receive stopped at \"" + status + "\"";
        }
        PerformanceRecord back{};
        Bank->CopyOut(1, back);
        return back == sent ? "" : "the performance came back changed";
    });

    Stop();
    // NormalExit shows that the program handled the terminate request and was not simply ended by
    // the signal.
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program.exitCode(), 0);
    Zq4nEmulator saved;
    std::string error;
    ASSERT_TRUE(EmulatorStateFile::Load(state.toStdString(), saved, error)) << error;
    EXPECT_EQ(saved.UserBank(1)[5], sent);

    const QString log = ReadOutput();
    // "in" and "out" are seen from the program: it takes in the performance, then the request for
    // it, and sends the performance out. 54 72 61 6E 73 66 65 72 is "Transfer" in ASCII.
    EXPECT_TRUE(log.contains("\nin F0 43 00 63 00 34 70 05 00 54 72 61 6E 73 66 65 72 "));
    EXPECT_TRUE(log.contains("\nin F0 43 20 63 74 05 00 F7\n"));
    EXPECT_TRUE(log.contains("\nout F0 43 00 63 00 34 70 05 00 54 72 61 6E 73 66 65 72 "));
}

TEST_F(EmulatorProgram, InjectsTheFaultsItIsAskedFor) {
    // The requests are counted from the program's start, so each attempt starts it anew.
    testing::ExpectExchangeSucceeds([&](int) -> std::string {
        Stop();
        Output.clear();
        Start({"--drop-answer", "2", "--wrong-length", "3", "--answer-delay", "150"});
        QElapsedTimer clock;
        clock.start();
        const std::size_t delayed = AnswerTo(0).size();
        const qint64 delay = clock.elapsed();
        // Waits 600 ms, well over the 150 ms answer delay, so that no answer means a dropped one
        // and not a late one.
        const std::size_t dropped = AnswerTo(0, std::chrono::milliseconds(600)).size();
        const std::size_t shortened = AnswerTo(0).size();
        const std::size_t next = AnswerTo(1).size();
        // A whole answer has 63 bytes for block 0 and 32 for block 1. The third request therefore
        // gets 62, one byte short, and the fourth shows that the fault does not last.
        if (delayed == 63 && delay >= 150 && dropped == 0 && shortened == 62 && next == 32) {
            return {};
        }
        return "answers of " + std::to_string(delayed) + " (after " + std::to_string(delay) +
               " ms), " + std::to_string(dropped) + ", " + std::to_string(shortened) + ", " +
               std::to_string(next) + " bytes";
    });
}

TEST_F(EmulatorProgram, RejectsBadArgumentsAndForeignStateFiles) {
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    const QString foreign = Folder.filePath("foreign");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a state file");
    file.close();
    for (const Case& c :
         {Case{{"--api", "oss"}, 64}, Case{{"--drop-answer", "0"}, 64}, Case{{"--name"}, 64},
          Case{{"--api", "jack", "--name", "bad-state", "--state", foreign}, 2}}) {
        QProcess program;
        program.start(ZQ4N_EMULATOR_PATH, c.arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(program.readAllStandardError().isEmpty());
    }

    // No ports, no "ready": a program that cannot reach its MIDI system says so and ends.
    QProcess alone;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changed for the child process only; the test's own JACK setting stays as it is.
    environment.insert("JACK_DEFAULT_SERVER", "sonvirelle-absent");
    alone.setProcessEnvironment(environment);
    alone.start(ZQ4N_EMULATOR_PATH, {"--api", "jack", "--name", "alone"});
    ASSERT_TRUE(alone.waitForFinished(10000));
    EXPECT_EQ(alone.exitCode(), 1);
    EXPECT_EQ(alone.readAllStandardOutput(), "");
    EXPECT_TRUE(alone.readAllStandardError().contains("no JACK server is running"));

    // Refusing the foreign file must also leave its contents alone, even though a state file is
    // written at exit.
    QFile unchanged(foreign);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    EXPECT_EQ(unchanged.readAll(), "not a state file");
}

TEST_F(EmulatorProgram, ClosingTheInstrumentMidStreamLeavesThePortUsable) {
    Start({});
    QTimer stream;
    int sent = 0;
    QObject::connect(&stream, &QTimer::timeout, [&] {
        Bank->RequestBlock(true, sent % BlockCount, 5, 1);
        Bank->SetMasterVolume(0, sent % 128);
        ++sent;
    });
    stream.start(1);
    ASSERT_TRUE(WaitFor([&] { return Received.SysEx.size() >= 20; }));
    // Killed, unlike in Stop, so the program gets no chance to close its ports in order.
    Program.kill();
    ASSERT_TRUE(Program.waitForFinished(10000));
    const int sentWhenKilled = sent;
    // Fifty more ticks send to an instrument that is gone, and none may raise an error prompt.
    ASSERT_TRUE(WaitFor([&] { return sent > sentWhenKilled + 50; }));
    // Ends the stream before AnswerTo is used again, which would take any new SysEx for its
    // answer.
    stream.stop();
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();

    // The instrument comes back; choosing the device again is all it takes.
    Output.clear();
    Start({});
    testing::ExpectExchangeSucceeds([&](int) -> std::string {
        const std::size_t size = AnswerTo(2, std::chrono::seconds(3)).size();
        return size == 20 ? "" : "an answer of " + std::to_string(size) + " bytes";
    });
}

} // namespace
} // namespace sonvirelle
