/*
 * Works knobs, popups and buttons in a window linked to the emulator over JACK, then checks that
 * the emulator's edit buffer equals slot 0 of the active bank. Layer 2 is edited alone before all
 * layers together, so both ways of addressing are covered.
 */
#include "LayerTestSupport.h"
#include "WindowOverJack.h"

namespace sonvirelle::testing {
namespace {

// The layer and mix-strip areas against the zq4n emulator on JACK ports of its own.
class LayerAreaOverJack : public WindowOverJack<LayerWindow> {};

TEST_F(LayerAreaOverJack, KnobsOnLayersAndTheMixStripReachTheEditBuffer) {
    Open(CatalogueInSources(), QString::fromStdString(EmulatorName + ":" + EmulatorName),
         [] { return DefaultMidiBackends(UniqueName("sonvirelle")); });
    ASSERT_TRUE(Window->Port().OutputOpen()) << Prompts.Errors.join("; ").toStdString();
    Click("BtnLayer2Edit");
    Turn("PotiLPFRes", 20);
    Turn("PotiAmpRelTm", 100);
    Click("BtnLayerAllEdit");
    Turn("PotiLPFCutoff", 90);
    Click("BtnOscVelocity");
    Turn("PotiOscDetuneFine", 10);
    Choose("BtnOscBank", 2);
    Choose("BtnOscPatch", 5);
    Click("BtnLyr3RndPan");
    Click("BtnLyr1Porta");
    Click("BtnLyr4Mute");
    Turn("PotiLyr4Reverb", 77);
    Turn("PotiLyr1BassFreq", 40);
    Turn("PotiMWFilterMod", 99);
    PerformanceRecord expected{};
    Window->State().ActiveBank().CopyOut(0, expected);
    // Messages arrive some time after the knobs are turned, so the buffer is polled for up to five
    // seconds. The comparison after it prints both records if they still differ.
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == expected; }, std::chrono::seconds(5)));
    EXPECT_EQ(EditBuffer(), expected);
    EXPECT_EQ(expected[LayerOffset(3) + 17], 90); // the cutoff of layer 3, through all layers
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

} // namespace
} // namespace sonvirelle::testing
