/*
 * Provides a fixture that opens a window holding just the effects area and connects it to a fake
 * MIDI device whose output is recorded. Its helpers turn a control's name into mouse events, and
 * its accessors read back the labels, the bank and the sent frames. Change, outside the class,
 * builds the frame a test expects, using the parameter's own description for address and packing.
 */
#pragma once

#include "EditorTestSupport.h"
#include "EffectsArea.h"
#include "TPerfBank.h"

#include <QTimer>

namespace sonvirelle::testing {

// A window with the effects area, a scripted MIDI output and helpers that press its controls.
class EffectsWindow : public ::testing::Test {
protected:
    // Shared with the fake device, so the frames stay readable here while the window owns the
    // backend.
    std::shared_ptr<FakeMidiBackend::Shared> Midi = std::make_shared<FakeMidiBackend::Shared>();
    // Declared before Window and so destroyed after it, because the environment holds a pointer to
    // it.
    CapturingEditorPrompts Prompts;
    std::unique_ptr<CountingWindow> Window;
    // Owned by the window; valid only as long as Window is.
    sonvirelle::EffectsArea* Effects = nullptr;

    void SetUp() override {
        const QString device = QStringLiteral("Fake Synth");
        StoreDevices(device);
        EditorEnvironment environment;
        environment.MakeBackends = FakeDevices({device}, Midi);
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        Window = std::make_unique<CountingWindow>(environment);
        auto area = std::make_unique<sonvirelle::EffectsArea>(Window->Context());
        Effects = area.get();
        Window->AddArea(std::move(area));
        ShowWhenCreated(*Window);
    }

    template <class Control> Control& Get(const char* name) {
        return Window->Controls().Get<Control>(name);
    }
    TVurxPoti& Knob(int index) { // 0..5: knobs 1..5 and 10
        static const char* const names[] = {"PotiEffectsVari1", "PotiEffectsVari2",
                                            "PotiEffectsVari3", "PotiEffectsVari4",
                                            "PotiEffectsVari5", "PotiEffectsVari10"};
        return Get<TVurxPoti>(names[index]);
    }
    QString Label(int index) { return Knob(index).PosVurxLabel()->Text(); }
    TPerfBank& Bank() { return Window->State().ActiveBank(); }
    // Lines count from 1; a line the display lacks gives an empty string.
    QString EffectLine(int line) { return Get<TVurxLCD>("LCDEffects").Text().value(line - 1); }

    std::vector<Bytes> Sent() {
        // Copies under the lock, so callers can compare the result without holding it.
        std::lock_guard lock(Midi->Mutex);
        return Midi->Sent;
    }
    // The frames sent from now on.
    std::vector<Bytes> SentSince(std::size_t before) {
        // One copy supplies both iterators; two calls to Sent() would give iterators into
        // different vectors.
        const std::vector<Bytes> all = Sent();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    void Click(const char* button) {
        QTest::mouseClick(&Get<TVurxBtn>(button), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Presses a type button and picks item `item` (1-based) from the popup it opens.
    void Choose(const char* button, int item) {
        // Queued before the click, so it runs from the event loop that serves the open popup even
        // if Click does not return until the popup closes.
        QTimer::singleShot(0, [item] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            QTest::mouseClick(popup->findChild<QWidget*>(QStringLiteral("item%1").arg(item)),
                              Qt::LeftButton);
        });
        Click(button);
    }
    // Drags a knob with the pointer from its centre to `to` (relative to the centre).
    void Drag(TVurxPoti& knob, QPoint to) {
        const QPoint centre(knob.width() / 2, knob.height() / 2);
        QTest::mousePress(&knob, Qt::LeftButton, {}, centre);
        QTest::mouseMove(&knob, centre + to);
        QTest::mouseRelease(&knob, Qt::LeftButton, {}, centre + to);
    }
};

// The parameter change the bank sends for a common parameter.
inline Bytes Change(Param param, int value) {
    const ParameterDescriptor& row = Describe(param);
    Bytes frame(SysExBufferSize);
    const SysExAddress address{EditBufferHigh, 0, CommonAddressLow(row.offset)};
    if (row.packing == Packing::Pair) {
        // For example, 10624 is sent as 83 and 0, since 83 * 128 = 10624.
        const std::uint8_t data[] = {static_cast<std::uint8_t>(value / 128),
                                     static_cast<std::uint8_t>(value % 128)};
        // The buffer starts at its largest size and is cut to the length written, so that vectors
        // compare equal.
        frame.resize(WriteParamChange(frame, address, data));
    } else {
        const std::uint8_t data[] = {static_cast<std::uint8_t>(value)};
        frame.resize(WriteParamChange(frame, address, data));
    }
    return frame;
}

} // namespace sonvirelle::testing
