// The bank's bulk exchange against the virtual instrument running as its own program, over a
// real JACK server: the editor's port or sonvirelle-cli on one side, zq4n-emulator on the other.

#include "ChildProcess.h"
#include "EventLoopWait.h"
#include "JackMidiBackend.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sonvirelle {
namespace {

namespace fs = std::filesystem;
using BankMemory = std::array<PerformanceRecord, BankSize>;

constexpr std::string_view StateSignature = "ZQ4NEMU1";

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    return sonvirelle::testing::WaitUntil(condition, std::chrono::milliseconds(milliseconds));
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A record unlike InitPerf in every block, named "Emu <n>".
PerformanceRecord DistinctRecord(int seed) {
    PerformanceRecord record{};
    for (std::size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<std::uint8_t>((i * 3 + static_cast<std::size_t>(seed) * 17) % 128);
    }
    const std::string name = "Emu " + std::to_string(seed) + "   ";
    std::copy_n(name.begin(), NameLength, record.begin());
    return record;
}

void WriteState(const fs::path& path, const BankMemory& userBank1, const BankMemory& userBank2) {
    std::ofstream out(path, std::ios::binary);
    out << StateSignature;
    for (const BankMemory* bank : {&userBank1, &userBank2}) {
        for (const PerformanceRecord& record : *bank) {
            out.write(reinterpret_cast<const char*>(record.data()), PerfSize);
        }
    }
}

BankMemory ReadStateBank(const fs::path& path, int userBank) {
    const std::string text = ReadText(path);
    BankMemory bank{};
    const std::size_t first =
        StateSignature.size() + static_cast<std::size_t>(userBank - 1) * BankSize * PerfSize;
    for (std::size_t perf = 0; perf < BankSize && first + (perf + 1) * PerfSize <= text.size();
         ++perf) {
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(first + perf * PerfSize), PerfSize,
                    bank[perf].begin());
    }
    return bank;
}

BankMemory InitBank() {
    BankMemory bank;
    bank.fill(MakeInitPerf());
    return bank;
}

// zq4n-emulator as a child process, its output in a file.
class EmulatorProgram {
public:
    EmulatorProgram(const fs::path& folder, const std::string& name, std::vector<std::string> extra)
        : Log(folder / (name + ".log")) {
        std::vector<std::string> words = {SONVIRELLE_EMULATOR, "--api", "jack", "--name", name,
                                          "--verbose"};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&Child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            Child = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~EmulatorProgram() { Stop(); }

    bool Ready() const {
        return Child > 0 && WaitFor([&] { return Output().find("ready") != std::string::npos; });
    }
    std::string Output() const { return ReadText(Log); }

    // SIGTERM makes the emulator write its state file; gives its exit code.
    int Stop() {
        if (Child <= 0) {
            return -1;
        }
        ::kill(Child, SIGTERM);
        int status = 0;
        ::waitpid(Child, &status, 0);
        Child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // How many times the emulator received a message starting with these bytes.
    int Received(const std::string& start) const {
        const std::string text = Output();
        int count = 0;
        for (std::size_t at = text.find("in " + start); at != std::string::npos;
             at = text.find("in " + start, at + 1)) {
            ++count;
        }
        return count;
    }

private:
    fs::path Log;
    pid_t Child = -1;
};

class ExchangeOverJack : public ::testing::Test {
protected:
    fs::path Folder;
    std::string Name;
    std::unique_ptr<EmulatorProgram> Emulator;
    std::unique_ptr<TVurxMidiPort> Port;
    BankWorkspace Workspace;
    std::unique_ptr<TPerfBank> Bank;
    std::vector<std::string> Line1s;
    int Done = 0;
    int SysExSeen = 0;
    int TransportLosses = 0;

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("JACK_DEFAULT_SERVER")) {
            GTEST_SKIP() << "needs the private JACK server of scripts/test.sh";
        }
        char pattern[] = "/tmp/exchange-jack.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        static int counter = 0;
        Name = "Zq4n Files " + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    }

    void TearDown() override {
        if (TransportLosses > 0) {
            RecordProperty("transport_losses", TransportLosses);
            std::cerr << "note: " << TransportLosses
                      << " exchange(s) lost a message over JACK and were repeated\n";
        }
        Bank.reset();
        Port.reset();
        Emulator.reset();
        if (!Folder.empty()) {
            fs::remove_all(Folder);
        }
    }

    fs::path StateFile() const { return Folder / "state.bin"; }

    // Starts the emulator and connects the editor's port and a bank to it.
    void Connect(std::vector<std::string> emulatorOptions) {
        emulatorOptions.insert(emulatorOptions.end(), {"--state", StateFile().string()});
        Emulator = std::make_unique<EmulatorProgram>(Folder, Name, emulatorOptions);
        ASSERT_TRUE(Emulator->Ready()) << Emulator->Output();

        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(JackMidiBackend::Open(Name + " editor"));
        ASSERT_TRUE(backends.front()) << "no JACK server";
        Port = std::make_unique<TVurxMidiPort>(std::move(backends));
        const auto pick = [&](const QStringList& devices) {
            for (const QString& device : devices) {
                if (device.contains(QString::fromStdString(Name)) &&
                    !device.contains(QStringLiteral("editor"))) {
                    return device;
                }
            }
            return QString();
        };
        Port->SetMidiInDevice(pick(Port->InDevices()));
        Port->SetMidiOutDevice(pick(Port->OutDevices()));
        ASSERT_TRUE(Port->InputOpen() && Port->OutputOpen())
            << Port->InDevices().join(", ").toStdString();

        Bank = std::make_unique<TPerfBank>(Port.get(), Workspace);
        Bank->OnStatus = [this](TPerfBank&, const std::string& line1, const std::string&) {
            Line1s.push_back(line1);
        };
        Bank->OnReceiveDone = [this](TPerfBank&) { ++Done; };
        Port->OnMidiReceive = [this](TVurxMidiPort& sender, const TMidiMsg& message) {
            if (message.Kind == static_cast<std::uint8_t>(TMidiInFType::ftSysEx)) {
                ++SysExSeen;
                Bank->HandleSysEx(static_cast<int>(message.SysExLength));
            } else {
                sender.ReleaseSysEx({});
            }
        };
        ASSERT_TRUE(ConnectionSettled()) << Emulator->Output();
    }

    // A message sent in the first moments after the JACK ports are connected can be lost, so a
    // test first sends a harmless parameter change (master volume of the edit buffer) until the
    // emulator has seen one.
    bool ConnectionSettled() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            Bank->SendParamChange(EditBufferHigh, 0x00, 0x09, 1, 100);
            if (WaitFor([&] { return Emulator->Received("F0 43 10 63") > 0; }, 250)) {
                return true;
            }
        }
        return false;
    }

    // Receives one performance until the receive ends by itself (stored, or ended by a wrong
    // block size). A message lost on the way ends, as in the window, in a time-out; the receive
    // is then tried again (at most three times) after late answers have drained, and the loss
    // is recorded.
    bool ReceiveEnds(int perf) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Bank->StartReceive(perf, 1, true, perf);
            if (WaitFor([&] { return !Bank->Receiving; }, 3000)) {
                return true;
            }
            Bank->Receiving = false;
            ++TransportLosses;
            WaitFor([] { return false; }, 300);
        }
        return false;
    }

    PerformanceRecord Slot(int perf) const {
        PerformanceRecord record{};
        Bank->CopyOut(perf, record);
        return record;
    }
};

TEST_F(ExchangeOverJack, ReceivingFromUserBankOneFillsTheSlots) {
    BankMemory userBank1 = InitBank();
    for (int perf = 0; perf < 3; ++perf) {
        userBank1[static_cast<std::size_t>(perf)] = DistinctRecord(perf);
    }
    WriteState(StateFile(), userBank1, InitBank());
    Connect({});

    for (int perf = 0; perf < 3; ++perf) {
        SCOPED_TRACE(perf);
        ASSERT_TRUE(ReceiveEnds(perf)) << Emulator->Output();
        ASSERT_EQ(Done, perf + 1);
        PerformanceRecord expected = DistinctRecord(perf);
        expected[73] = 40;
        expected[74] = 0;
        EXPECT_EQ(Slot(perf), expected);
    }
    EXPECT_EQ(Slot(3), MakeInitPerf());
    EXPECT_EQ(Line1s.back(), "3 - Emu 2   ");
}

TEST_F(ExchangeOverJack, SendingThreeUsedSlotsFillsUserBankTwo) {
    WriteState(StateFile(), InitBank(), InitBank());
    Connect({});
    for (int perf = 0; perf < BankSize; ++perf) {
        if (perf < 3) {
            Bank->CopyIn(perf, DistinctRecord(10 + perf));
        } else {
            Bank->InitPerformance(perf, true);
        }
    }
    // The bank is sent as the window sends it, slot after slot; a bulk dump lost on the way is
    // recorded and the bank sent again (at most three times).
    int seenBefore = 0;
    bool complete = false;
    for (int attempt = 0; attempt < 3 && !complete; ++attempt) {
        for (int perf = 0; perf < BankSize; ++perf) {
            Bank->SendPerformance(perf, 2, 1, perf);
            QCoreApplication::processEvents();
        }
        complete =
            WaitFor([&] { return Emulator->Received("F0 43 00 63") == seenBefore + 21; }, 2000);
        if (!complete) {
            ++TransportLosses;
            seenBefore = Emulator->Received("F0 43 00 63");
        }
    }
    EXPECT_TRUE(complete) << Emulator->Output();
    ASSERT_EQ(Emulator->Stop(), 0);

    const BankMemory userBank2 = ReadStateBank(StateFile(), 2);
    for (int perf = 0; perf < 3; ++perf) {
        EXPECT_EQ(userBank2[static_cast<std::size_t>(perf)], DistinctRecord(10 + perf)) << perf;
    }
    EXPECT_EQ(userBank2[3], MakeInitPerf()) << "empty slots are not sent";
    EXPECT_EQ(ReadStateBank(StateFile(), 1), InitBank());
}

TEST_F(ExchangeOverJack, WrongLengthAnswerEmptiesTheSlot) {
    WriteState(StateFile(), InitBank(), InitBank());
    Connect({"--wrong-length", "1"});
    ASSERT_TRUE(ReceiveEnds(0)) << Emulator->Output();
    EXPECT_EQ(Line1s.back(), "Wrong blocksize!");
    EXPECT_EQ(Slot(0), PerformanceRecord{});
    EXPECT_EQ(Done, 0);
}

// The expected slot of a user-bank receive: a user bank does not send record bytes 73 and 74.
PerformanceRecord AsReceived(PerformanceRecord record) {
    record[73] = 40;
    record[74] = 0;
    return record;
}

// sonvirelle-cli against the emulator, with a data folder of the test's own.
class CommandLineOverJack : public ExchangeOverJack {
protected:
    std::string Device() const { return Name + ":" + Name; }

    void StartEmulator(std::vector<std::string> options) {
        options.insert(options.end(), {"--state", StateFile().string()});
        Emulator = std::make_unique<EmulatorProgram>(Folder, Name, options);
        ASSERT_TRUE(Emulator->Ready()) << Emulator->Output();
    }

    std::unique_ptr<e2e::ChildProcess> StartCli(std::vector<std::string> words) {
        words.insert(words.begin(), SONVIRELLE_CLI);
        words.insert(words.end(), {"--api", "jack", "--in", Device(), "--out", Device()});
        return std::make_unique<e2e::ChildProcess>(
            words, std::vector<std::string>{"XDG_DATA_HOME=" + (Folder / "data").string()},
            Folder / ("cli-" + std::to_string(++CliRuns) + ".log"));
    }

    // Its exit code; what it printed in Cli.
    int RunCli(std::vector<std::string> words) {
        const auto cli = StartCli(std::move(words));
        const auto exitCode = cli->Wait(std::chrono::seconds(60));
        Cli = cli->Output();
        return exitCode.value_or(-1);
    }

    std::string Cli;
    int CliRuns = 0;
};

BankMemory LoadBank(const fs::path& file) {
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    BankMemory memory{};
    if (bank.LoadBankFile(file.string())) {
        for (int slot = 0; slot < BankSize; ++slot) {
            bank.CopyOut(slot, memory[static_cast<std::size_t>(slot)]);
        }
    }
    return memory;
}

// The emulator counts the dump requests it answers; the ninth is the Effects block of slot 2.
TEST_F(CommandLineOverJack, AGarbledAnswerIsAskedForAgainAndWithoutRetriesFailsTheReceive) {
    BankMemory userBank1 = InitBank();
    for (int perf = 0; perf < 3; ++perf) {
        userBank1[static_cast<std::size_t>(perf)] = DistinctRecord(perf);
    }
    WriteState(StateFile(), userBank1, InitBank());
    ASSERT_NO_FATAL_FAILURE(StartEmulator({"--garble-answer", "9"}));
    const fs::path retried = Folder / "retried.SPB";
    ASSERT_EQ(RunCli({"receive", retried.string(), "--user-bank", "1", "--from", "1", "--to", "3"}),
              0)
        << Cli;
    EXPECT_NE(Cli.find("received 001-003"), std::string::npos) << Cli;
    const BankMemory received = LoadBank(retried);
    for (int perf = 0; perf < 3; ++perf) {
        EXPECT_EQ(received[static_cast<std::size_t>(perf)], AsReceived(DistinctRecord(perf)))
            << "slot " << perf + 1;
    }

    // Without retries the garbled answer ends the receive and nothing is written. A request
    // lost by JACK itself ends it as "did not answer"; that run is repeated on a fresh emulator.
    const fs::path refused = Folder / "refused.SPB";
    int exitCode = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_EQ(Emulator->Stop(), 0);
        ASSERT_NO_FATAL_FAILURE(StartEmulator({"--garble-answer", "9"}));
        exitCode = RunCli(
            {"receive", refused.string(), "--user-bank", "1", "--to", "3", "--retries", "0"});
        if (Cli.find("did not answer") == std::string::npos) {
            break;
        }
        ++TransportLosses;
    }
    EXPECT_EQ(exitCode, 1) << Cli;
    EXPECT_NE(Cli.find("arrived garbled"), std::string::npos) << Cli;
    EXPECT_NE(Cli.find("slots not received: 002-003"), std::string::npos) << Cli;
    EXPECT_FALSE(fs::exists(refused));
}

// Without a backup or a read-back nothing else would notice that the slots went nowhere.
TEST_F(CommandLineOverJack, ASendWithoutBackupOrVerifyStopsWhenTheInstrumentVanishes) {
    WriteState(StateFile(), InitBank(), InitBank());
    ASSERT_NO_FATAL_FAILURE(StartEmulator({}));
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    for (int perf = 0; perf < BankSize; ++perf) {
        bank.CopyIn(perf, DistinctRecord(perf));
    }
    const fs::path file = Folder / "full.SPB";
    ASSERT_TRUE(bank.SaveBankFile(file.string(), false, 0));

    const auto cli = StartCli({"send", file.string(), "--user-bank", "1", "--no-backup",
                               "--no-verify", "--retries", "0"});
    ASSERT_TRUE(WaitFor([&] { return cli->Output().find("010 sent") != std::string::npos; }, 20000))
        << cli->Output();
    ASSERT_EQ(Emulator->Stop(), 0);
    const auto exitCode = cli->Wait(std::chrono::seconds(30));
    const std::string output = cli->Output();
    EXPECT_EQ(exitCode, 1) << output;
    EXPECT_NE(output.find("\" is no longer available: sending stopped before performance"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("slots not sent: "), std::string::npos) << output;
    EXPECT_EQ(output.find("sent 001"), std::string::npos) << output;
    EXPECT_EQ(output.find("128 sent"), std::string::npos) << output;
}

} // namespace
} // namespace sonvirelle
