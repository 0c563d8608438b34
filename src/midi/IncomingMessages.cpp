#include "IncomingMessages.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sonvirelle {

namespace {

constexpr std::uint8_t SysExStart = 0xF0;
constexpr std::uint8_t SysExEnd = 0xF7;
constexpr std::uint8_t FirstRealTime = 0xF8;

// The first message of bytes (no real-time bytes among them): its length, and whether it is
// whole. A SysEx ends at F7 and any other status byte ends it unfinished; a message that lacks
// data bytes is cut short by the next status byte.
// Data and real-time bytes only: a SysEx under way goes on after them.
bool LeavesSysExOpen(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](std::uint8_t byte) { return byte < 0x80 || byte >= FirstRealTime; });
}

std::pair<std::size_t, bool> FirstMessage(std::span<const std::uint8_t> bytes) {
    const std::uint8_t status = bytes.front();
    if (status < 0x80) {
        return {1, false};
    }
    if (status == SysExStart) {
        for (std::size_t at = 1; at < bytes.size(); ++at) {
            if (bytes[at] == SysExEnd) {
                return {at + 1, true};
            }
            if (bytes[at] >= 0x80) {
                return {at, false};
            }
        }
        return {bytes.size(), false};
    }
    const std::size_t size = MidiMessageSize(status);
    std::size_t length = 1;
    while (length < size && length < bytes.size() && bytes[length] < 0x80) {
        ++length;
    }
    return {length, length == size};
}

} // namespace

void SplitIncomingMessages(std::span<const std::uint8_t> bytes, const MidiInputHandler& handler) {
    std::vector<std::uint8_t> rest;
    rest.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
        if (byte >= FirstRealTime) {
            handler(std::span<const std::uint8_t>(&byte, 1));
        } else {
            rest.push_back(byte);
        }
    }
    std::span<const std::uint8_t> remaining(rest);
    while (!remaining.empty()) {
        const auto [length, whole] = FirstMessage(remaining);
        if (whole) {
            handler(remaining.first(length));
        }
        remaining = remaining.subspan(length);
    }
}

void SplitSysExJoiner::Take(std::span<const std::uint8_t> event, const MidiInputHandler& handler) {
    if (event.empty()) {
        return;
    }
    if (Discarding) {
        Discard(event, handler);
    } else if (!Joined.empty()) {
        Joined.insert(Joined.end(), event.begin(), event.end());
        // Any status byte but a real-time one ends the SysEx, whole (F7) or not.
        if (!LeavesSysExOpen(event)) {
            SplitIncomingMessages(Joined, handler);
            Joined.clear();
        } else if (Joined.size() > LongestJoined) {
            Joined.clear();
            Discarding = true;
        }
    } else if (event.front() != SysExStart) {
        handler(event);
    } else if (event.back() != SysExEnd && LeavesSysExOpen(event.subspan(1))) {
        Joined.assign(event.begin(), event.end());
    } else {
        SplitIncomingMessages(event, handler);
    }
}

// The SysEx goes up to its F7 or the next status byte; real-time bytes inside it still count.
void SplitSysExJoiner::Discard(std::span<const std::uint8_t> event,
                               const MidiInputHandler& handler) {
    const auto end = std::find_if(event.begin(), event.end(), [](std::uint8_t byte) {
        return byte >= 0x80 && byte < FirstRealTime;
    });
    for (auto byte = event.begin(); byte != end; ++byte) {
        if (*byte >= FirstRealTime) {
            handler(std::span<const std::uint8_t>(&*byte, 1));
        }
    }
    if (end == event.end()) {
        return;
    }
    Discarding = false;
    const auto rest = *end == SysExEnd ? end + 1 : end;
    if (rest != event.end()) {
        Take(std::span<const std::uint8_t>(rest, event.end()), handler);
    }
}

} // namespace sonvirelle
