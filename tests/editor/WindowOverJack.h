#pragma once

// An editor window talking to the zq4n emulator over JACK ports of its own, with the emulator's
// memory open to inspection.

#include "EditorTestSupport.h"
#include "JackTestSupport.h"

#include "TVurxMidiPort.h"

#include <chrono>
#include <functional>

namespace sonvirelle::testing {

// The window and the boxes it showed, for fixtures that need no gestures of their own.
class WindowTest : public ::testing::Test {
protected:
    CapturingEditorPrompts Prompts;
    std::unique_ptr<TMainWindow> Window;
};

// Adds the emulator on JACK to Base, which holds Prompts and Window. SetUp starts the emulator
// with no faults; fixtures that need faults or a reply delay replace SetUp with SkipWithoutJack
// and call StartEmulator themselves.
template <class Base = WindowTest> class WindowOverJack : public Base {
protected:
    std::string EmulatorName = UniqueName("zq4n");
    HeardMessages Heard;
    std::unique_ptr<EmulatorPorts> Emulator;

    void SetUp() override {
        SkipWithoutJack();
        if (!this->IsSkipped()) {
            StartEmulator();
        }
    }

    void TearDown() override {
        this->Window.reset();
        Emulator.reset();
    }

    // Called from SetUp, so that a skipped test's body does not run.
    void SkipWithoutJack() {
        if (!JackServerRunning()) {
            GTEST_SKIP() << "no JACK server (JACK_DEFAULT_SERVER) to run against";
        }
    }

    void StartEmulator(EmulatorFaults faults = {},
                       std::chrono::milliseconds replyDelay = std::chrono::milliseconds(0)) {
        ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
        Emulator = std::make_unique<EmulatorPorts>(RtMidi::UNIX_JACK, EmulatorName, faults,
                                                   replyDelay, Heard.Monitor());
    }

    QString EmulatorDevice() const {
        return QString::fromStdString(EmulatorName + ":" + EmulatorName);
    }
    static std::vector<std::unique_ptr<MidiBackend>> JackBackends() {
        return DefaultMidiBackends(UniqueName("sonvirelle"));
    }

    // The window with Areas added, connected to the emulator and shown.
    template <class... Areas> void OpenWindow() {
        StoreDevices(EmulatorDevice());
        EditorEnvironment environment;
        environment.MakeBackends = &JackBackends;
        environment.Prompts = &this->Prompts;
        environment.CatalogueFile = CatalogueInSources();
        this->Window = std::make_unique<TMainWindow>(environment);
        (this->Window->AddArea(std::make_unique<Areas>(this->Window->Context())), ...);
        ASSERT_TRUE(this->Window->Port().InputOpen() && this->Window->Port().OutputOpen())
            << this->Prompts.Errors.join("; ").toStdString();
        ShowWhenCreated(*this->Window);
    }

    void WaitOutStartupStatus() {
        ASSERT_TRUE(WaitFor([&] { return !this->Window->StatusShown(); }, std::chrono::seconds(5)));
    }

    void OnInstrument(const std::function<void(Zq4nEmulator&)>& change) {
        Emulator->Instrument().Inspect(change);
    }
    UserBankMemory OnInstrument(int userBank) {
        UserBankMemory memory{};
        OnInstrument([&](Zq4nEmulator& instrument) { memory = instrument.UserBank(userBank); });
        return memory;
    }
    PerformanceRecord EditBuffer() {
        PerformanceRecord record{};
        OnInstrument([&](Zq4nEmulator& instrument) { record = instrument.EditBuffer(); });
        return record;
    }
};

} // namespace sonvirelle::testing
