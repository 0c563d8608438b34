#pragma once

#include "Zq4nEmulator.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace sonvirelle {

enum class EmulatorTraffic { Received, Sent };

// Runs the emulator on a thread of its own, like the instrument's processor: messages are taken
// in from any thread, handled in arrival order, and answers leave through Output after the
// answer delay. A MIDI system's callback thread therefore never waits for the emulator.
class EmulatorRunner {
public:
    // Both are called on the runner's thread.
    using Output = std::function<void(std::span<const std::uint8_t> message)>;
    using Monitor = std::function<void(EmulatorTraffic traffic, std::span<const std::uint8_t>)>;

    EmulatorRunner(EmulatorFaults faults, std::chrono::milliseconds answerDelay, Output output,
                   Monitor monitor = {});
    ~EmulatorRunner();
    EmulatorRunner(const EmulatorRunner&) = delete;
    EmulatorRunner& operator=(const EmulatorRunner&) = delete;

    // A message from the editor.
    void Receive(std::vector<std::uint8_t> message);

    // A message the instrument sends by itself (a played note, say), in order with the answers.
    void Send(std::vector<std::uint8_t> message);

    // Gives access to the memory while no message is being handled.
    void Inspect(const std::function<void(Zq4nEmulator&)>& visit);

private:
    struct Item {
        EmulatorTraffic traffic;
        std::vector<std::uint8_t> message;
    };

    void Run();
    void Handle(const Item& item);
    void Enqueue(EmulatorTraffic traffic, std::vector<std::uint8_t> message);

    const std::chrono::milliseconds AnswerDelay;
    const Output OutputMessage;
    const Monitor MonitorTraffic;

    std::mutex EmulatorMutex; // guards Emulator
    Zq4nEmulator Emulator;

    std::mutex QueueMutex; // guards Queue and Stopping
    std::condition_variable QueueChanged;
    std::deque<Item> Queue;
    bool Stopping = false;
    std::thread Thread;
};

} // namespace sonvirelle
