/*
 * Runs the editor window against the emulated instrument over JACK ports, so messages arrive some
 * time after they were sent. Each test loads known values into the emulator through OnInstrument,
 * opens the window, and polls with WaitFor before it compares. One test follows the start-up
 * traffic and the settings answer; the other transfers a whole user bank and compares it slot by
 * slot with the emulator's memory.
 */
#include "WindowOverJack.h"

#include "TPerfBank.h"
#include "ValueTables.h"
#include "VoiceCatalogue.h"

#include <QElapsedTimer>

namespace sonvirelle::testing {
namespace {

// The editor window started against the zq4n emulator on JACK ports of its own.
class MainWindowOverJack : public WindowOverJack<> {
protected:
    void Open() { OpenWindow(); }
};

TEST_F(MainWindowOverJack, StartupReachesTheInstrumentInOrderAndItsSettingsFillThePreferences) {
    OnInstrument([](Zq4nEmulator& instrument) {
        for (int knob = 1; knob <= 8; ++knob) {
            instrument.Receive(SystemParamChange(TSystemSetup::KnobAddress(knob), 30 + knob));
        }
        instrument.Receive(SystemParamChange(TSystemSetup::FootCtrlAddress, 5));
        instrument.Receive(SystemParamChange(TSystemSetup::SceneMorphAddress, 1));
    });
    // Empties the record so that only traffic from the window's start is counted and compared.
    Heard.Messages.clear();
    Open();
    ASSERT_TRUE(WaitFor([&] { return Heard.Count() >= 9; }));
    EXPECT_EQ(Heard.Copy(), StartupTraffic());
    // The answer arrives asynchronously, and knob 8 was given 30 + 8 = 38. Once it shows, the
    // other controls are read without further waiting.
    ASSERT_TRUE(WaitFor(
        [&] { return Window->Controls().Get<TVurxPoti>("PotiPrefsKnob8").Position() == 38; }));
    EXPECT_EQ(Window->Controls().Get<TVurxPoti>("PotiPrefsKnob1").Position(), 31);
    EXPECT_EQ(Window->Controls().Get<TVurxPoti>("PotiPrefsFootCtrl").Position(), 5);
    EXPECT_TRUE(Window->Controls().Get<TVurxBtn>("BtnPrefsSceneFC").Switched());
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

TEST_F(MainWindowOverJack, UserBankReceiveRunsToReadyAndShowsPerformanceOne) {
    // Every slot of user bank 1 different: its number in the name and the category.
    OnInstrument([](Zq4nEmulator& instrument) {
        for (int perf = 0; perf < BankSize; ++perf) {
            PerformanceRecord& record = instrument.UserBank(1)[static_cast<std::size_t>(perf)];
            const std::string name = "Perf" + ThreeDigits(perf + 1) + " ";
            std::copy(name.begin(), name.begin() + NameLength, record.begin());
            // The remainder keeps the category within 0 to 22; slot 23 starts again at 0.
            record[NameLength] = static_cast<std::uint8_t>(perf % 23);
            // Marking the last byte as well exposes a record whose end was lost or landed in the
            // wrong slot.
            record[PerfSize - 1] = static_cast<std::uint8_t>(perf);
        }
    });
    Open();
    // Lets the start-up message end first, so that the receive begins with the normal performance
    // lines on the display.
    ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(5)));
    auto& display = Window->Controls().Get<TVurxLCD>("LCDPerformance");
    bool readySeen = false;
    QElapsedTimer clock;
    clock.start();
    Window->StartUserBankReceive(1);
    EXPECT_FALSE(Window->isEnabled());
    ASSERT_TRUE(WaitFor(
        [&] {
            // "Ready" shows only for a while, so one sighting is remembered. An error also ends
            // the wait, so a failed transfer is reported at once rather than after 60 seconds.
            readySeen = readySeen || display.Text().value(0) == QStringLiteral("Ready");
            return (readySeen && !Window->ReceivingUserBank()) || !Prompts.Errors.isEmpty();
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(Prompts.Errors.isEmpty())
        << Prompts.Errors.join("; ").toStdString() << " at performance "
        << Window->State().ActiveBank().DestPerf << ", block "
        << Window->State().ActiveBank().BlocksReceived;
    const qint64 receiveMs = clock.elapsed();
    std::cout << "user-bank receive to Ready: " << receiveMs << " ms\n";
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
    EXPECT_TRUE(Window->isEnabled());

    UserBankMemory expected{};
    OnInstrument([&](Zq4nEmulator& instrument) { expected = instrument.UserBank(1); });
    TPerfBank& bank = Window->State().ActiveBank();
    for (int perf = 0; perf < BankSize; ++perf) {
        PerformanceRecord slot{};
        bank.CopyOut(perf, slot);
        PerformanceRecord want = expected[static_cast<std::size_t>(perf)];
        // A user bank answers with a shorter Effects block; the two bytes it leaves out keep
        // what the slot held.
        std::copy(slot.begin() + 73, slot.begin() + 75, want.begin() + 73);
        EXPECT_EQ(slot, want) << "slot " << perf;
    }
    // When the "Ready" message ends, the display shows performance 001, not the old lines.
    ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(2)));
    EXPECT_EQ(display.Text().value(0), QStringLiteral("001 Perf001 "));
    EXPECT_EQ(display.Text().value(1), QString::fromStdString(Categories()[0]));
    EXPECT_EQ(Window->State().ActPerf, 0);
}

} // namespace
} // namespace sonvirelle::testing
