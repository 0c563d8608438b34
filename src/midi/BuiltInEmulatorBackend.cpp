/*
 * Offers the software instrument as a MIDI device with one input and one output. Messages sent to
 * an output go to the runner, and the runner's answers come back through Deliver to the handler of
 * the open input. The handler is shared between threads and is read and changed only under
 * HandlerMutex.
 */
#include "BuiltInEmulatorBackend.h"

namespace sonvirelle {

namespace {

MidiResult UnknownDevice(const std::string& name) {
    return {"There is no MIDI device \"" + name + "\"."};
}

} // namespace

class BuiltInEmulatorBackend::InputConnection : public MidiInputConnection {
public:
    explicit InputConnection(BuiltInEmulatorBackend& backend) : Backend(backend) {}
    ~InputConnection() override {
        // Taking the lock waits for a running handler to finish; after that no message reaches it.
        // A handler must therefore not close its own connection, as the mutex is not recursive.
        std::lock_guard lock(Backend.HandlerMutex);
        Backend.Handler = nullptr;
    }

private:
    BuiltInEmulatorBackend& Backend;
};

class BuiltInEmulatorBackend::OutputConnection : public MidiOutputConnection {
public:
    explicit OutputConnection(EmulatorRunner& runner) : Runner(runner) {}
    MidiResult Send(std::span<const std::uint8_t> message) override {
        // The span belongs to the caller, so the runner gets its own copy of the bytes.
        Runner.Receive(std::vector<std::uint8_t>(message.begin(), message.end()));
        return {};
    }

private:
    EmulatorRunner& Runner;
};

BuiltInEmulatorBackend::BuiltInEmulatorBackend(EmulatorFaults faults,
                                               std::chrono::milliseconds answerDelay,
                                               EmulatorRunner::Monitor monitor)
    : Runner(
          faults, answerDelay, [this](std::span<const std::uint8_t> message) { Deliver(message); },
          std::move(monitor)) {}

// Messages that arrive while no input is open are dropped.
void BuiltInEmulatorBackend::Deliver(std::span<const std::uint8_t> message) {
    std::lock_guard lock(HandlerMutex);
    if (Handler) {
        Handler(message);
    }
}

MidiOpening<MidiInputConnection> BuiltInEmulatorBackend::OpenInput(const std::string& name,
                                                                   const std::string&,
                                                                   MidiInputHandler handler) {
    if (name != BuiltInEmulatorName) {
        return {nullptr, UnknownDevice(name)};
    }
    std::lock_guard lock(HandlerMutex);
    // There is room for one handler, so a second input is refused until the first connection is
    // destroyed.
    if (Handler) {
        return {nullptr, {"The input of the built-in emulator is already in use."}};
    }
    Handler = std::move(handler);
    return {std::make_unique<InputConnection>(*this), {}};
}

MidiOpening<MidiOutputConnection> BuiltInEmulatorBackend::OpenOutput(const std::string& name,
                                                                     const std::string&) {
    if (name != BuiltInEmulatorName) {
        return {nullptr, UnknownDevice(name)};
    }
    // Outputs are not limited to one; they all feed the same runner.
    return {std::make_unique<OutputConnection>(Runner), {}};
}

} // namespace sonvirelle
