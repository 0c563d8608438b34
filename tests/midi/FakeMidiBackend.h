#pragma once

#include "MidiBackend.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace sonvirelle::testing {

using Bytes = std::vector<std::uint8_t>;

// A backend with made-up devices: records what is sent, and plays incoming messages from a
// thread of its own as a MIDI system would. Failures can be switched on per call.
class FakeMidiBackend : public MidiBackend {
public:
    struct Shared {
        std::mutex Mutex;
        MidiInputHandler Handler;
        std::vector<Bytes> Sent;
        std::vector<std::chrono::steady_clock::time_point> SentAt; // when each was sent
        std::string NextOpenError;
        std::string NextSendError;
        // A MIDI system whose devices take this long to open, as JACK's do.
        std::chrono::milliseconds OpenDelay{0};
    };

    FakeMidiBackend(std::vector<std::string> inputs, std::vector<std::string> outputs,
                    std::shared_ptr<Shared> shared)
        : Inputs(std::move(inputs)), Outputs(std::move(outputs)), State(std::move(shared)) {}

    std::vector<std::string> InputNames() override { return Inputs; }
    std::vector<std::string> OutputNames() override { return Outputs; }

    bool OpensSlowly() const override { return State->OpenDelay.count() > 0; }

    MidiOpening<MidiInputConnection> OpenInput(const std::string&, const std::string&,
                                               MidiInputHandler handler) override {
        std::this_thread::sleep_for(State->OpenDelay);
        std::lock_guard lock(State->Mutex);
        if (!State->NextOpenError.empty()) {
            return {nullptr, {std::exchange(State->NextOpenError, {})}};
        }
        State->Handler = std::move(handler);
        return {std::make_unique<Input>(State), {}};
    }

    MidiOpening<MidiOutputConnection> OpenOutput(const std::string&, const std::string&) override {
        std::this_thread::sleep_for(State->OpenDelay);
        std::lock_guard lock(State->Mutex);
        if (!State->NextOpenError.empty()) {
            return {nullptr, {std::exchange(State->NextOpenError, {})}};
        }
        return {std::make_unique<Output>(State), {}};
    }

    // Plays the messages on a foreign thread, in order, and waits until they are handed over.
    static void Play(Shared& shared, const std::vector<Bytes>& messages) {
        std::thread player([&] {
            std::lock_guard lock(shared.Mutex);
            for (const Bytes& message : messages) {
                if (shared.Handler) {
                    shared.Handler(message);
                }
            }
        });
        player.join();
    }

    std::vector<std::string> Inputs;
    std::vector<std::string> Outputs;

private:
    struct Input : MidiInputConnection {
        explicit Input(std::shared_ptr<Shared> shared) : State(std::move(shared)) {}
        ~Input() override {
            std::lock_guard lock(State->Mutex);
            State->Handler = nullptr;
        }
        std::shared_ptr<Shared> State;
    };
    struct Output : MidiOutputConnection {
        explicit Output(std::shared_ptr<Shared> shared) : State(std::move(shared)) {}
        MidiResult Send(std::span<const std::uint8_t> message) override {
            std::lock_guard lock(State->Mutex);
            if (!State->NextSendError.empty()) {
                return {std::exchange(State->NextSendError, {})};
            }
            State->Sent.emplace_back(message.begin(), message.end());
            State->SentAt.push_back(std::chrono::steady_clock::now());
            return {};
        }
        std::shared_ptr<Shared> State;
    };

    std::shared_ptr<Shared> State;
};

} // namespace sonvirelle::testing
