#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

namespace sonvirelle {

// JACK output waits in a ring buffer until the process callback hands it over, once a period;
// RtMidi's ring holds 16 KB and silently drops what does not fit. A receiver flooded with a
// thousand messages in one period misses its deadline, and JACK then hands out stale buffers.
// Nothing tells the sender how full things are, so bursts are paced instead: 2 KB may go at once,
// then 64 KB a second, twenty times what a MIDI cable carries. A musician never meets the limit;
// only a flood of thousands of messages in a tight loop waits for it.
class JackSendPacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr double BurstBytes = 2048;
    static constexpr double BytesPerSecond = 64 * 1024;
    // What the ring stores in front of each message (RtMidi's and ours alike).
    static constexpr std::size_t LengthPrefix = sizeof(int);

    // Waits until the message may go.
    void WaitToSend(std::size_t messageBytes) {
        const double needed = static_cast<double>(messageBytes + LengthPrefix);
        Refill();
        if (Budget < needed) {
            const auto wait = std::chrono::duration<double>((needed - Budget) / BytesPerSecond);
            std::this_thread::sleep_for(wait);
            Refill();
        }
        Budget -= needed;
    }

private:
    void Refill() {
        const Clock::time_point now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - Last).count();
        Budget = std::min(BurstBytes, Budget + elapsed * BytesPerSecond);
        Last = now;
    }

    double Budget = BurstBytes;
    Clock::time_point Last = Clock::now();
};

} // namespace sonvirelle
