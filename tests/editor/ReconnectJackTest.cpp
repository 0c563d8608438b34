#include "LayerTestSupport.h"
#include "WindowOverJack.h"

#include "ValueTables.h"

namespace sonvirelle::testing {
namespace {

class ReconnectOverJack : public WindowOverJack<LayerWindow> {
protected:
    void OpenOnEmulator() {
        Open(CatalogueInSources(), EmulatorDevice(),
             [] { return DefaultMidiBackends(UniqueName("sonvirelle")); });
        ASSERT_TRUE(Window->Port().OutputOpen()) << Prompts.Errors.join("; ").toStdString();
    }
    PerformanceRecord Edited() {
        PerformanceRecord record{};
        Window->State().ActiveBank().CopyOut(Window->State().ActPerf, record);
        return record;
    }
};

// The instrument's program ends and starts again under the same name: the editor notices, keeps
// what was edited meanwhile, opens the ports again by itself and brings the instrument up to date.
TEST_F(ReconnectOverJack, AnInstrumentThatComesBackGetsTheEditsMadeWhileItWasAway) {
    OpenOnEmulator();
    Turn("PotiLFOSpeed", 20);
    ASSERT_TRUE(WaitFor([&] { return EditBuffer() == Edited(); }, std::chrono::seconds(5)));

    Emulator.reset();
    const auto gone = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return !Window->Port().OutputOpen(); }, std::chrono::seconds(2)));
    EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::milliseconds(1000));
    EXPECT_TRUE(Window->Port().OutputGone() && Window->Port().InputGone());
    // The last message's send light may still be on for its moment; then the icon says gone.
    EXPECT_TRUE(
        WaitFor([&] { return Window->Port().CurrentIcon() == TVurxMidiPort::IconDeviceGone; },
                std::chrono::milliseconds(4 * Window->Port().MidiTrayInterval)));
    EXPECT_EQ(Get<TVurxLCD>("LCDPerformance").Text().value(0), "MIDI-OUT gone");
    QTest::qWait(1500);
    EXPECT_EQ(Get<TVurxLCD>("LCDPerformance").Text().value(0), "MIDI-OUT gone")
        << "it stays until the musician acts";
    Turn("PotiLFOSpeed", 90);
    Turn("PotiLPFCutoff", 30);
    // The performance is back on the display; its second line says the instrument is away.
    EXPECT_TRUE(Get<TVurxLCD>("LCDPerformance").Text().value(0).startsWith("001 "));
    EXPECT_EQ(Get<TVurxLCD>("LCDPerformance").Text().value(1), "MIDI ports gone");

    StartEmulator();
    ASSERT_TRUE(WaitFor([&] { return Window->Port().OutputOpen() && Window->Port().InputOpen(); },
                        std::chrono::seconds(3)));
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == Edited(); }, std::chrono::seconds(5)))
        << "the performance is sent again";
    EXPECT_EQ(EditBuffer()[LayerOffset(1) + 30], 90);
    ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(3)));
    EXPECT_EQ(Get<TVurxLCD>("LCDPerformance").Text().value(1),
              QString::fromStdString(Categories()[static_cast<std::size_t>(
                  Window->State().ActiveBank().GetCategory(Window->State().ActPerf))]));
    Turn("PotiLFOSpeed", 100);
    EXPECT_TRUE(
        WaitFor([&] { return EditBuffer()[LayerOffset(1) + 30] == 100; }, std::chrono::seconds(3)));
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

} // namespace
} // namespace sonvirelle::testing
