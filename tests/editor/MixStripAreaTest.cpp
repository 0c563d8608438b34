/*
 * Drives the mix strip controls with the mouse and checks three things: the stored values, the
 * labels and the bytes sent. For the bytes, most tests make the expected calls on a separate
 * reference bank and compare its recorded traffic with the window's, so a missing, extra or
 * reordered message fails. The expected lists therefore follow the order of the clicks.
 */
#include "LayerTestSupport.h"

namespace sonvirelle::testing {
namespace {

using MixStrip = LayerWindow;

TEST_F(MixStrip, RandomPanSendsZeroShowsCentreAndEndsWhenTheKnobTurns) {
    Open();
    Click("BtnLyr3RndPan");
    // A stored pan of 0 stands for random, so the label reads CTR instead of a far left position.
    // Turning to 54 gives L10, which is 64 - 54.
    EXPECT_EQ(Bank().GetPan(0, 3), 0);
    EXPECT_EQ(Label("PotiLyr3Pan"), QStringLiteral("CTR"));
    Turn("PotiLyr3Pan", 54);
    EXPECT_EQ(Label("PotiLyr3Pan"), QStringLiteral("L10"));
    EXPECT_FALSE(Get<TVurxBtn>("BtnLyr3RndPan").Switched());
    // The first click switches random panning on again and sends 0, the second switches it off and
    // sends the centre, 64. With the earlier click and turn that makes 0, 54, 0, 64.
    Click("BtnLyr3RndPan");
    Click("BtnLyr3RndPan");
    ReferenceBank reference;
    for (int pan : {0, 54, 0, 64}) {
        reference.Bank.SetPan(0, 3, pan);
    }
    EXPECT_EQ(Sent(), reference.Link.Sent);
}

TEST_F(MixStrip, PortamentoButtonsSendTheWholeSwitchByte) {
    Open();
    Click("BtnLyr1Porta");
    Click("BtnLyr3Porta");
    // One byte holds a bit for each layer: layer 1 adds 1 and layer 3 adds 4, giving 5. Switching
    // layer 3 off sends 1, which keeps layer 1's bit.
    EXPECT_EQ(Bank().GetPortaSwitches(0), 5);
    Click("BtnLyr3Porta");
    ReferenceBank reference;
    for (int switches : {1, 5, 1}) {
        reference.Bank.SetPortaSwitches(0, switches);
    }
    EXPECT_EQ(Sent(), reference.Link.Sent);
}

TEST_F(MixStrip, MuteBorrowsTheLayerSwitchAndGivesBackTheOnOffState) {
    Open();
    Click("BtnLyr2Mute");
    Click("BtnLyr2Mute");
    Click("BtnLyr2Mute");
    Click("BtnLyr2On");
    // Clicking On while the layer is muted changes the saved state, here entry 1 for layer 2, from
    // on to off. The unmute that follows gives back 0, so the layer stays silent and the last
    // value sent is 0.
    EXPECT_EQ(State().LayerOnSaved[1], 0);
    Click("BtnLyr2Mute");
    ReferenceBank reference;
    for (int on : {0, 1, 0, 0, 0}) {
        reference.Bank.SetLayerSwitch(0, 2, on);
    }
    EXPECT_EQ(Sent(), reference.Link.Sent);
}

TEST_F(MixStrip, FaderEndsAndKnobEndsSendTheirRangeLimits) {
    Open();
    auto& fader = Get<TVurxSlider>("SliderLyr1Volume");
    // Dragging 400 pixels goes past either end of the fader, so the volume must stop at 127
    // upwards and 0 downwards. The thumb is located anew in each pass because the first drag has
    // moved it.
    for (const auto& [offset, volume] : {std::pair{-400, 127}, std::pair{400, 0}}) {
        const QPoint thumb = fader.ThumbRect().center();
        QTest::mousePress(&fader, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(&fader, thumb + QPoint(0, offset));
        QTest::mouseRelease(&fader, Qt::LeftButton, {}, thumb + QPoint(0, offset));
        EXPECT_EQ(Bank().GetLayerVolume(0, 1), volume);
    }
    Turn("PotiLyr4TrebleFreq", 28);
    EXPECT_EQ(Label("PotiLyr4TrebleFreq"), QStringLiteral("500"));
    EXPECT_EQ(Bank().GetEQTrebleFreq(0, 4), 28);
    // The button toggles the send between nothing and the full 127; the first click gives 0, so
    // the send starts switched on.
    Click("BtnLyr2Vari");
    EXPECT_EQ(Bank().GetVariationSend(0, 2), 0);
    Click("BtnLyr2Vari");
    EXPECT_EQ(Bank().GetVariationSend(0, 2), 127);
}

} // namespace
} // namespace sonvirelle::testing
