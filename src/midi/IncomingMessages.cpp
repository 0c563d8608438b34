#include "IncomingMessages.h"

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

} // namespace sonvirelle
