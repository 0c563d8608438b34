/*
 * Runs whole-bank transfers between the editor window and an emulated instrument over JACK, each
 * begun by a mouse click on a bank page button. A test first calls Open, which starts the emulator
 * before the window, then clicks a transfer button and waits in real time until the transfer is
 * over or an error box was recorded. Afterwards the window's bank and displays are compared with
 * what the emulator holds, or the recorded error texts with the expected ones.
 */
#include "BankArea.h"
#include "WindowOverJack.h"

#include "TPerfBank.h"
#include "VoiceCatalogue.h"

namespace sonvirelle::testing {
namespace {

// The bank page's transfers against the zq4n emulator over JACK, started with the page's buttons.
class BankPageOverJack : public WindowOverJack<> {
protected:
    // The emulator starts in Open, with the faults the test asks for.
    void SetUp() override { SkipWithoutJack(); }

    void Open(EmulatorFaults faults = {}) {
        StartEmulator(faults);
        OpenWindow<BankArea>();
        WaitOutStartupStatus();
        QTest::mouseClick(&Window->Controls().Get<TVurxBtn>("BtnPageBank"), Qt::LeftButton);
    }

    void Click(const char* button) {
        QTest::mouseClick(&Window->Controls().Get<TVurxBtn>(button), Qt::LeftButton);
    }
    UserBankMemory BankMemory(int bankNo) {
        UserBankMemory memory{};
        for (int perf = 0; perf < BankSize; ++perf) {
            Window->State().BankEntry(bankNo).Bank->CopyOut(perf,
                                                            memory[static_cast<std::size_t>(perf)]);
        }
        return memory;
    }
    // Waits until the window is enabled again after a transfer, or a box was shown.
    bool TransferEnds() {
        // The error half ends the wait as soon as a transfer fails instead of after 40 seconds, so
        // a caller still has to check which of the two happened.
        return WaitFor([&] { return Window->isEnabled() || !Prompts.Errors.isEmpty(); },
                       std::chrono::seconds(40));
    }
};

TEST_F(BankPageOverJack, BankASentToUserBankTwoAndUserBankOneReceivedIntoBankB) {
    Open();
    TPerfBank& bankA = *Window->State().BankEntry(1).Bank;
    for (int perf = 0; perf < BankSize; ++perf) {
        // Names differ in every slot and categories run from 0 to 22 and start over, so slot 127
        // becomes Sent128 with category 12 and a swapped or skipped performance shows in the
        // comparison.
        bankA.SetPerfName(perf, "Sent" + ThreeDigits(perf + 1));
        bankA.SetCategory(perf, perf % 23);
    }
    Click("BtnBEBankSendUsr2");
    EXPECT_FALSE(Window->isEnabled());
    ASSERT_TRUE(TransferEnds());
    ASSERT_TRUE(Window->isEnabled());
    EXPECT_EQ(Window->Controls().Get<TVurxLCD>("LCDPerformance").Text(),
              QStringList({QStringLiteral("Sending to User-2"), QStringLiteral("128 Sent128 ")}));
    EXPECT_TRUE(WaitFor([&] { return OnInstrument(2) == BankMemory(1); }))
        << "the emulator's user bank 2 equals bank A";

    // A reception fills the active bank, so bank B has to be active before the receive button is
    // clicked.
    Click("BtnBank2Active");
    Click("BtnBEBankRecvUsr1");
    EXPECT_FALSE(Window->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !Window->ReceivingUserBank() || !Prompts.Errors.isEmpty(); },
                        std::chrono::seconds(60)))
        << "stalled at performance " << Window->State().ActiveBank().DestPerf;
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    EXPECT_EQ(BankMemory(2), OnInstrument(1)) << "bank B equals the emulator's user bank 1";
    EXPECT_EQ(Window->Controls().Get<TVurxLabel>("Bank2NameLabel").Text(),
              QStringLiteral("User-1*"))
        << "a received bank is in no file yet";
}

TEST_F(BankPageOverJack, ADroppedAnswerEndsWithOneTimeoutBoxAndAnEnabledWindow) {
    Open({.DropAnswer = 10});
    Click("BtnBEBankRecvUsr2");
    ASSERT_TRUE(WaitFor([&] { return !Prompts.Errors.isEmpty(); }, std::chrono::seconds(20)));
    // Leaves a second box 1.5 seconds to appear; the comparison of the whole list would then fail.
    QTest::qWait(1500);
    EXPECT_EQ(Prompts.Errors,
              QStringList(QStringLiteral("Receive-error: Midi data-receive-timeout !")));
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(Window->State().Active().FileName, QStringLiteral("User-2"));
}

} // namespace
} // namespace sonvirelle::testing
