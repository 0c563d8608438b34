#pragma once

#include "EventLoopWait.h"
#include "MidiPrompts.h"
#include "TVurxMidiPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <chrono>
#include <functional>

namespace sonvirelle::testing {

using Bytes = std::vector<std::uint8_t>;

// Runs the event loop until the condition holds or the time is up; true if it held.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return WaitUntil(condition, timeout);
}

class CapturingPrompts : public MidiPrompts {
public:
    QStringList Errors;
    void ShowMidiError(const QString& text) override { Errors.append(text); }
};

// Every message the port hands to OnMidiReceive; SysEx bytes are taken with ReleaseSysEx at once
// unless holding is switched on.
struct ReceivedMessages {
    std::vector<TMidiMsg> Records;
    std::vector<std::vector<std::uint8_t>> SysEx;
    bool Hold = false;

    void Attach(TVurxMidiPort& port) {
        port.OnMidiReceive = [this](TVurxMidiPort& sender, const TMidiMsg& message) {
            Records.push_back(message);
            if (message.Kind == static_cast<std::uint8_t>(TMidiInFType::ftSysEx) && !Hold) {
                std::vector<std::uint8_t> bytes(message.SysExLength);
                sender.ReleaseSysEx(bytes);
                SysEx.push_back(std::move(bytes));
            }
        };
    }
};

} // namespace sonvirelle::testing
