/*
 * A link for tests with no instrument behind it: outgoing frames pile up in one container, a test
 * fills the other with the replies it wants, and both are public so the test can inspect or reset
 * them directly.
 */
#pragma once

#include "MidiLink.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace sonvirelle::testing {

using Bytes = std::vector<std::uint8_t>;

// Records every frame sent; serves queued incoming SysEx to ReleaseSysEx.
class FakeMidiLink : public MidiLink {
public:
    std::vector<Bytes> Sent;
    std::deque<Bytes> Incoming;
    int Releases = 0;

    void SendLongMsg(std::span<const std::uint8_t> message) override {
        Sent.emplace_back(message.begin(), message.end());
    }

    void ReleaseSysEx(std::span<std::uint8_t> dest) override {
        // Counted before the empty check, so a call that finds nothing queued still counts.
        ++Releases;
        if (Incoming.empty()) {
            return;
        }
        const Bytes& frame = Incoming.front();
        // The copy stops at the shorter of the two: a longer frame loses its tail for good when it
        // is popped, and a shorter one leaves the rest of dest as it was.
        for (std::size_t i = 0; i < dest.size() && i < frame.size(); ++i) {
            dest[i] = frame[i];
        }
        Incoming.pop_front();
    }
};

} // namespace sonvirelle::testing
