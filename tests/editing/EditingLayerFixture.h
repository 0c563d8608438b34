#pragma once

// The editing layer as the window makes it, on the built-in instrument, for the tests of the
// editing layer's units.

#include "BuiltInEmulatorBackend.h"
#include "EditSteps.h"
#include "EditingTestSupport.h"
#include "EditorModel.h"
#include "InstrumentLink.h"
#include "LibraryRecorder.h"
#include "Preferences.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "UserPrompts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace sonvirelle {

using testing::QuietPrompts;
using testing::WaitFor;

// The editing layer as the window makes it, on the built-in instrument.
class EditingLayer : public ::testing::Test {
protected:
    QuietPrompts Prompts;
    Preferences Settings = testing::BuiltInInstrumentSettings();
    BuiltInEmulatorBackend* Instrument = nullptr;
    InstrumentLink Link;
    EditorModel Model{&Link.Port(), &Prompts};
    EditSteps Steps{Model};
    LibraryRecorder Library{Prompts, QString()};

    // The instrument takes answerDelay for each answer.
    explicit EditingLayer(std::chrono::milliseconds answerDelay = {})
        : Link(Backends(answerDelay), &Prompts, Settings, false) {
        Link.Attach(Model);
        Steps.Restart();
    }

    std::vector<std::unique_ptr<MidiBackend>> Backends(std::chrono::milliseconds answerDelay) {
        auto backend = std::make_unique<BuiltInEmulatorBackend>(EmulatorFaults{}, answerDelay);
        Instrument = backend.get();
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::move(backend));
        return backends;
    }

    TPerfBank& Bank(int bankNo = 1) { return *Model.State().BankEntry(bankNo).Bank; }
    PerformanceRecord Slot(int bankNo, int slot) {
        PerformanceRecord record{};
        Bank(bankNo).CopyOut(slot, record);
        return record;
    }
};

} // namespace sonvirelle
