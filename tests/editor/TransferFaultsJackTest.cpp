#include "AreaTestSupport.h"
#include "BankArea.h"
#include "FaultsTestSupport.h"
#include "WindowOverJack.h"

#include "TPerfBank.h"
#include "VoiceCatalogue.h"

#include <QProcess>
#include <QTreeWidget>

#include <array>

namespace sonvirelle::testing {
namespace {

// The bank page over JACK with bank A holding "Kept001".."Kept128" and the instrument's user
// bank 2 holding "Recv001".."Recv128", so every slot shows where it came from.
class TransferFaults : public WindowOverJack<AreaWindowTest<BankArea>> {
protected:
    JackOverrunReport Overruns;

    // The emulator is started by each test, with its faults.
    void SetUp() override {
        SkipWithoutJack();
        ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
    }

    void OpenBankPage() {
        OpenWindow<BankArea>();
        WaitOutStartupStatus();
        // A late answer to the start-up's settings request would land in the bank receive.
        ASSERT_TRUE(WaitFor([&] { return !Window->SystemSetup().Receiving; }));
        FillNamed(*Window, 1, "Kept");
        Click("BtnPageBank");
    }
    void FillUserBankTwo() {
        OnInstrument([](Zq4nEmulator& instrument) {
            for (int perf = 0; perf < BankSize; ++perf) {
                instrument.UserBank(2)[static_cast<std::size_t>(perf)] =
                    Named(SlotName("Recv", perf));
            }
        });
    }

    TPerfBank& BankOf(int bankNo) { return *Window->State().BankEntry(bankNo).Bank; }
    QTreeWidget& List() { return Window->Lists().List(1); }

    // The list of bank A shows what the bank holds, row by row.
    void ExpectListShowsTheBank() {
        for (int slot = 0; slot < BankSize; ++slot) {
            EXPECT_EQ(List().topLevelItem(slot)->text(2),
                      QString::fromStdString(BankOf(1).GetPerfName(slot)))
                << "row " << slot + 1;
        }
    }

    // The window takes real clicks again: a double click on a row makes that performance the
    // edited one, the display is repainted with it and the instrument's edit buffer gets it.
    void ExpectEditingWorks(int slot) {
        auto& display = Get<TVurxLCD>("LCDPerformance");
        const QImage before = display.grab().toImage();
        const QPoint row = List().visualItemRect(List().topLevelItem(slot)).center();
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, row);
        EXPECT_EQ(Perf(), slot);
        EXPECT_EQ(Line("LCDPerformance", 1), QString::fromStdString(ThreeDigits(slot + 1) + " " +
                                                                    BankOf(1).GetPerfName(slot)));
        EXPECT_NE(display.grab().toImage(), before) << "the display was not repainted";
        EXPECT_TRUE(WaitFor([&] { return EditBuffer() == Stored(); }, std::chrono::seconds(5)))
            << "the edited performance did not reach the instrument";
    }
};

struct ReceiveFault {
    const char* name;
    EmulatorFaults faults;
    std::chrono::milliseconds answerDelay;
    QStringList boxes;
    int slotsReceived;      // the instrument's performances 1..n arrived before the fault
    bool nextSlotEmptied;   // the slot being received is left empty, not as it was
    QStringList statusSeen; // on the display before the window is enabled again
};

const QString TimeoutBox = QStringLiteral("Receive-error: Midi data-receive-timeout !");

class ReceiveFaults : public TransferFaults, public ::testing::WithParamInterface<ReceiveFault> {};

// The settings request at start-up is request 1, so request 10 is the second block of
// performance 2.
const ReceiveFault ReceiveFaultCases[] = {
    {"DroppedAnswer",
     {.DropAnswer = 10},
     std::chrono::milliseconds(0),
     {TimeoutBox},
     1,
     false,
     {"2 - Recv002 ", "Receiving Common"}},
    {"WrongLengthAnswer",
     {.WrongLength = 10},
     std::chrono::milliseconds(0),
     {},
     1,
     true,
     {"Wrong blocksize!", ""}},
    {"GarbledAnswer",
     {.GarbleAnswer = 10},
     std::chrono::milliseconds(0),
     {QStringLiteral("Receive-error: The instrument's answer for performance 002 arrived garbled "
                     "(its check byte does not fit its data). The receive stopped; that slot "
                     "keeps what it held.")},
     1,
     false,
     {"Garbled answer!", "002"}},
    {"AnswersTooLate",
     {},
     std::chrono::milliseconds(1100),
     {TimeoutBox},
     0,
     false,
     {"", "Receiving Common"}},
};

TEST_P(ReceiveFaults, EndWithTheMessageAnEnabledWindowAndTheRestOfTheBankAsItWas) {
    const ReceiveFault& fault = GetParam();
    StartEmulator(fault.faults, fault.answerDelay);
    FillUserBankTwo();
    OpenBankPage();
    const Slots before = BankSlots(*Window, 1);
    const Slots bankB = BankSlots(*Window, 2);

    Click("BtnBEBankRecvUsr2");
    EXPECT_FALSE(Window->isEnabled());
    bool statusSeen = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            statusSeen = statusSeen || Get<TVurxLCD>("LCDPerformance").Text() == fault.statusSeen;
            return Window->isEnabled();
        },
        std::chrono::seconds(10)));
    EXPECT_TRUE(statusSeen) << "the display never showed "
                            << fault.statusSeen.join(" / ").toStdString();
    // Answers still under way arrive after the end and change nothing.
    QTest::qWait(1500);

    EXPECT_EQ(Prompts.Errors, fault.boxes);
    EXPECT_FALSE(Bank().Receiving);
    const Slots after = BankSlots(*Window, 1);
    for (int slot = 0; slot < BankSize; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        if (slot < fault.slotsReceived) {
            EXPECT_EQ(BankOf(1).GetPerfName(slot), SlotName("Recv", slot));
        } else if (slot == fault.slotsReceived && fault.nextSlotEmptied) {
            EXPECT_EQ(after[index], PerformanceRecord{}) << "slot " << slot + 1;
        } else {
            EXPECT_EQ(after[index], before[index]) << "slot " << slot + 1;
        }
    }
    EXPECT_EQ(BankSlots(*Window, 2), bankB);
    ExpectListShowsTheBank();
    ExpectEditingWorks(5);
}

INSTANTIATE_TEST_SUITE_P(Bank, ReceiveFaults, ::testing::ValuesIn(ReceiveFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The instrument as a program of its own, killed in the middle of a bank send.
TEST_F(TransferFaults, InstrumentVanishingDuringABankSendStopsItWithAMessage) {
    QProcess instrument;
    instrument.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zq4n-emulator"),
                     {QStringLiteral("--api"), QStringLiteral("jack"), QStringLiteral("--name"),
                      QString::fromStdString(EmulatorName)});
    QByteArray output;
    ASSERT_TRUE(WaitFor([&] {
        output += instrument.readAllStandardOutput();
        return output.contains("ready\n");
    })) << "zq4n-emulator did not start: "
        << instrument.readAllStandardError().toStdString();
    OpenBankPage();
    const Slots before = BankSlots(*Window, 1);

    Click("BtnBEBankSendUsr2");
    ASSERT_TRUE(WaitFor([&] { return Line("LCDPerformance", 2).startsWith("011 "); },
                        std::chrono::seconds(10)));
    instrument.kill();
    ASSERT_TRUE(instrument.waitForFinished(5000));

    ASSERT_TRUE(WaitFor([&] { return !Prompts.Errors.isEmpty(); }, std::chrono::seconds(3)));
    EXPECT_TRUE(Window->isEnabled());
    ASSERT_EQ(Prompts.Errors.size(), 1) << Prompts.Errors.join("; ").toStdString();
    const QString expected = QStringLiteral("The MIDI device \"%1\" is no longer available: "
                                            "sending stopped before performance ")
                                 .arg(EmulatorDevice());
    EXPECT_TRUE(Prompts.Errors.front().startsWith(expected))
        << Prompts.Errors.front().toStdString();
    const QString stoppedAt = Line("LCDPerformance", 2);
    QTest::qWait(500);
    // The display may have gone on to say the device is gone, but not to another performance.
    const bool sendWentOn = Line("LCDPerformance", 1).startsWith(QStringLiteral("Sending")) &&
                            Line("LCDPerformance", 2) != stoppedAt;
    EXPECT_FALSE(sendWentOn) << "the send went on";
    EXPECT_EQ(BankSlots(*Window, 1), before);
    ExpectListShowsTheBank();

    // A second attempt says the same at once instead of pretending to send.
    Prompts.Errors.clear();
    Click("BtnBEBankSendUsr2");
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(Prompts.Errors.size(), 1);

    // A send that reads a backup first, and a receive, say the same, not that the instrument
    // did not answer.
    Window->Prefs().BackupBeforeSend = true;
    for (const char* button : {"BtnBEBankSendUsr2", "BtnBEBankRecvUsr2"}) {
        SCOPED_TRACE(button);
        Prompts.Errors.clear();
        Click(button);
        ASSERT_TRUE(WaitFor([&] { return !Prompts.Errors.isEmpty() && Window->isEnabled(); },
                            std::chrono::seconds(10)));
        EXPECT_TRUE(Prompts.Errors.front().startsWith(
            QStringLiteral("The MIDI device \"%1\" is no longer available").arg(EmulatorDevice())))
            << Prompts.Errors.front().toStdString();
    }
}

} // namespace
} // namespace sonvirelle::testing
