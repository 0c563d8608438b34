#pragma once

#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

namespace sonvirelle {

// Incoming messages on their way from the backend's thread to the window's thread. The backend
// side only copies the bytes in and learns whether the receiving side must be woken: once per
// batch, not once per message, so a burst costs the MIDI thread next to nothing.
class IncomingMidiQueue {
public:
    struct Message {
        quint64 Session;
        std::vector<std::uint8_t> Bytes;
    };

    // Backend's thread. True when the queue was empty, i.e. nobody has been woken for it yet.
    bool Push(quint64 session, std::span<const std::uint8_t> bytes) {
        std::lock_guard lock(Mutex);
        const bool wasEmpty = Waiting.empty();
        Waiting.push_back({session, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        return wasEmpty;
    }

    // Receiving thread: appends everything waiting, in arrival order.
    void MoveAllTo(std::deque<Message>& destination) {
        std::lock_guard lock(Mutex);
        for (Message& message : Waiting) {
            destination.push_back(std::move(message));
        }
        Waiting.clear();
    }

private:
    std::mutex Mutex;
    std::deque<Message> Waiting;
};

} // namespace sonvirelle
