#pragma once

#include "EditorTestSupport.h"
#include "KnobGesture.h"
#include "LayerArea.h"
#include "MixStripArea.h"
#include "TPerfBank.h"

#include <QTimer>

namespace sonvirelle::testing {

// The frames a bank builds, for the frames the window must have sent.
class CapturingLink : public MidiLink {
public:
    std::vector<Bytes> Sent;
    void SendLongMsg(std::span<const std::uint8_t> message) override {
        Sent.emplace_back(message.begin(), message.end());
    }
    void ReleaseSysEx(std::span<std::uint8_t>) override {}
};

// A bank of default performances whose setters show which frames a change must produce.
struct ReferenceBank {
    CapturingLink Link;
    BankWorkspace Workspace;
    TPerfBank Bank{&Link, Workspace};
};

// The window with only the layer and mix-strip areas, on a scripted MIDI system.
class LayerWindow : public ::testing::Test {
protected:
    std::shared_ptr<FakeMidiBackend::Shared> Midi = std::make_shared<FakeMidiBackend::Shared>();
    CapturingEditorPrompts Prompts;
    std::unique_ptr<CountingWindow> Window;
    LayerArea* Layers = nullptr;

    // On the scripted MIDI system unless a device and its backends are given.
    void Open(const QString& catalogue = CatalogueInSources(),
              QString device = QStringLiteral("Fake Synth"),
              std::function<std::vector<std::unique_ptr<MidiBackend>>()> makeBackends = {}) {
        StoreDevices(device);
        EditorEnvironment environment;
        environment.MakeBackends =
            makeBackends ? std::move(makeBackends) : FakeDevices({device}, Midi);
        environment.Prompts = &Prompts;
        environment.CatalogueFile = catalogue;
        Window = std::make_unique<CountingWindow>(environment);
        auto layers = std::make_unique<LayerArea>(Window->Context());
        Layers = layers.get();
        Window->AddArea(std::move(layers));
        Window->AddArea(std::make_unique<MixStripArea>(Window->Context()));
        ShowWhenCreated(*Window);
        ClearSent();
    }

    void ClearSent() {
        std::lock_guard lock(Midi->Mutex);
        Midi->Sent.clear();
    }
    std::vector<Bytes> Sent() {
        std::lock_guard lock(Midi->Mutex);
        return Midi->Sent;
    }

    template <class Control> Control& Get(const std::string& name) {
        return Window->Controls().Get<Control>(name);
    }
    TPerfBank& Bank() { return Window->State().ActiveBank(); }
    EditorState& State() { return Window->State(); }

    void Click(const std::string& button) {
        QTest::mouseClick(&Get<TVurxBtn>(button), Qt::LeftButton);
    }

    // Turns a knob to a value as a user does.
    void Turn(const std::string& knob, int value) { DragKnobTo(Get<TVurxPoti>(knob), value); }

    // Clicks a button that opens a popup choice and picks item n (1-based) from the list.
    void Choose(const std::string& button, int item) {
        QTimer::singleShot(0, [item] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            QTest::mouseClick(popup->findChild<QWidget*>(QStringLiteral("item%1").arg(item)),
                              Qt::LeftButton);
        });
        Click(button);
    }

    QString Label(const std::string& knob) { return Get<TVurxPoti>(knob).ValueText(); }
};

} // namespace sonvirelle::testing
