// Bank transfers that lose an answer on the way, in the window and from the command line,
// against zq4n-emulator over JACK.

#include "ProgramSession.h"

#include "BankFileFormat.h"
#include "TPerfBank.h"

#include <algorithm>

namespace sonvirelle::e2e {
namespace {

namespace fs = std::filesystem;

// A user bank whose every slot is the default performance named stem and its number ("Old 001 ").
UserBankMemory BankNamed(const std::string& stem) {
    UserBankMemory bank;
    for (int slot = 0; slot < BankSize; ++slot) {
        PerformanceRecord& record = bank[static_cast<std::size_t>(slot)];
        record = MakeInitPerf();
        const std::string name = stem + std::to_string(1001 + slot).substr(1) + "     ";
        std::copy_n(name.begin(), NameLength, record.begin());
        record[9] = static_cast<std::uint8_t>(slot);
    }
    return bank;
}

UserBankMemory LoadBank(const fs::path& file) {
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    UserBankMemory slots{};
    if (bank.LoadBankFile(file.string())) {
        for (int slot = 0; slot < BankSize; ++slot) {
            bank.CopyOut(slot, slots[static_cast<std::size_t>(slot)]);
        }
    }
    return slots;
}

bool IsDumpRequest(const Message& message) {
    return message.size() == DumpRequestLength && message[2] == DumpRequestHeader[2];
}

std::vector<Message> DumpRequestsAfter(const std::vector<Message>& heard, std::size_t mark) {
    std::vector<Message> requests;
    std::copy_if(heard.begin() + static_cast<std::ptrdiff_t>(mark), heard.end(),
                 std::back_inserter(requests), IsDumpRequest);
    return requests;
}

// The requests as the engine meant them: one asked again at once, because its answer came late on
// a loaded machine or was lost, counts once.
std::vector<Message> Asked(std::vector<Message> requests) {
    requests.erase(std::unique(requests.begin(), requests.end()), requests.end());
    return requests;
}

class TransferSession : public ProgramSession {
protected:
    // The command-line tool against the emulator; its exit code, its output in Cli.
    int RunCli(std::vector<std::string> words) {
        words.insert(words.begin(), SONVIRELLE_CLI);
        if (words[1] != "ports") {
            words.insert(words.end(), {"--api", "jack", "--in", Emulator->Device(), "--out",
                                       Emulator->Device()});
        }
        ChildProcess cli(words, {"XDG_DATA_HOME=" + DataFolder().string()},
                         Folder / ("cli-" + std::to_string(++CliRuns) + ".log"));
        const auto exitCode = cli.Wait(180s);
        Cli = cli.Output();
        return exitCode.value_or(-1);
    }

    std::vector<fs::path> Backups() const {
        std::vector<fs::path> files;
        const fs::path folder = DataFolder() / "Orvanto" / "Sonvirelle" / "backups";
        if (fs::exists(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                files.push_back(entry.path());
            }
        }
        std::ranges::sort(files);
        return files;
    }

    std::string Cli;
    int CliRuns = 0;
};

// The settings request at start-up is dump request 1, so request 40 belongs to the receive.
TEST_F(TransferSession, WindowReceiveLosingAnAnswerCompletesAndASendKeepsABackupAndIsVerified) {
    const UserBankMemory userBank1 = BankNamed("Usr");
    const UserBankMemory userBank2 = BankNamed("Old");
    ASSERT_NO_FATAL_FAILURE(StartEmulator(&userBank1, &userBank2, {"--drop-answer", "40"}));
    UseEmulatorDevices(); // retries, backup and read-back as a new user has them
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return WindowState() == "enabled idle"; }, 10s));

    Do("click BtnPageBank");
    Do("click BtnBEBankRecvUsr1");
    EXPECT_TRUE(WaitFor([&] { return WindowState() == "disabled receiving"; }, 5s));
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<std::string> status = Fields(Ask("status"));
            return status.front() == "enabled idle" || !NoDialog();
        },
        150s))
        << Ask("status");
    EXPECT_TRUE(NoDialog()) << Ask("modal");
    // The request whose answer was dropped was asked again at once. (The display shows the
    // retry only for the few milliseconds its answer takes; the engine's tests check its text.)
    const std::vector<Message> requests = DumpRequestsAfter(Emulator->Received(), 0);
    ASSERT_GT(requests.size(), 40U);
    EXPECT_EQ(requests[40], requests[39]);
    EXPECT_NE(requests[39], requests[38]);
    for (int slot = 0; slot < BankSize; ++slot) {
        ASSERT_EQ(Perf(1, slot), userBank1[static_cast<std::size_t>(slot)]) << "slot " << slot;
    }
    const std::size_t heardBeforeSend = Emulator->Received().size();

    Do("click BtnBEBankSendUsr2");
    std::vector<std::string> lastStatus;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<std::string> status = Fields(Ask("status"));
            if (status.size() == 3) {
                lastStatus = {status[1], status[2]};
            }
            return status.front() == "enabled idle" || !NoDialog();
        },
        240s))
        << Ask("status");
    EXPECT_TRUE(NoDialog()) << Ask("modal");
    EXPECT_EQ(lastStatus, (std::vector<std::string>{"Sent and verified", "User-2"}));
    const std::vector<fs::path> backups = Backups();
    ASSERT_EQ(backups.size(), 1U);
    EXPECT_TRUE(backups[0].filename().string().starts_with("User-2-")) << backups[0];
    EXPECT_EQ(LoadBank(backups[0]), userBank2);
    EXPECT_EQ(Emulator->ReplayedBank(2), userBank1);
    // The backup and the read-back asked for every slot; the send itself asked for nothing.
    EXPECT_EQ(Asked(DumpRequestsAfter(Emulator->Received(), heardBeforeSend)).size(),
              2U * 7 * BankSize);
    EXPECT_EQ(ExitWithButton(), 0);
}

TEST_F(TransferSession, CommandLineReceivesABankAndARangeSendsToTheOtherUserBankAndFailsWithOne) {
    const UserBankMemory userBank1 = BankNamed("Usr");
    ASSERT_NO_FATAL_FAILURE(StartEmulator(&userBank1, nullptr, {"--drop-answer", "5"}));

    ASSERT_EQ(RunCli({"receive", (Folder / "whole.SPB").string(), "--user-bank", "1"}), 0) << Cli;
    EXPECT_EQ(LoadBank(Folder / "whole.SPB"), userBank1);
    // Every block asked for, and the dropped answer asked for again.
    const std::vector<Message> whole = DumpRequestsAfter(Emulator->Received(), 0);
    EXPECT_GE(whole.size(), 7U * BankSize + 1);
    EXPECT_EQ(Asked(whole).size(), 7U * BankSize);
    EXPECT_NE(Cli.find("128 received"), std::string::npos) << Cli;

    const std::size_t mark = Emulator->Received().size();
    ASSERT_EQ(RunCli({"receive", "--from", "3", "--to", "5", "--user-bank", "1",
                      (Folder / "range.SPB").string()}),
              0)
        << Cli;
    const std::vector<Message> requests = Asked(DumpRequestsAfter(Emulator->Received(), mark));
    ASSERT_EQ(requests.size(), 21U);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i][5], 2 + i / 7) << "request " << i << " asks for another slot";
    }
    const UserBankMemory range = LoadBank(Folder / "range.SPB");
    EXPECT_EQ(range[2], userBank1[2]);
    EXPECT_EQ(range[4], userBank1[4]);
    EXPECT_TRUE(IsEmptyPerformance(range[1]));
    EXPECT_TRUE(IsEmptyPerformance(range[5]));
    EXPECT_NE(RunCli({"receive", (Folder / "range.SPB").string(), "--user-bank", "1"}), 0)
        << "an existing file is kept without --force";

    ASSERT_EQ(RunCli({"send", (Folder / "whole.SPB").string(), "--user-bank", "2", "--from", "1",
                      "--to", "6"}),
              0)
        << Cli;
    const UserBankMemory userBank2 = Emulator->ReplayedBank(2);
    EXPECT_TRUE(std::equal(userBank2.begin(), userBank2.begin() + 6, userBank1.begin()));
    EXPECT_EQ(userBank2[6], MakeInitPerf());
    ASSERT_EQ(Backups().size(), 1U);
    EXPECT_EQ(LoadBank(Backups()[0])[0], MakeInitPerf());
    EXPECT_NE(Cli.find("sent 001-006 to User-2 and verified"), std::string::npos) << Cli;

    // An instrument that answers too late for every request: the receive fails and says where.
    ASSERT_EQ(Emulator->Stop(), 0);
    ASSERT_NO_FATAL_FAILURE(StartEmulator(nullptr, nullptr, {"--answer-delay", "1500"}));
    EXPECT_EQ(RunCli({"receive", (Folder / "late.SPB").string(), "--user-bank", "1", "--to", "2",
                      "--retries", "1"}),
              1)
        << Cli;
    EXPECT_NE(Cli.find("slots not received: 001-002"), std::string::npos) << Cli;
    EXPECT_FALSE(fs::exists(Folder / "late.SPB"));
}

} // namespace
} // namespace sonvirelle::e2e
