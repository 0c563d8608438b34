// Whatever RtMidi hands over, taken apart into messages: every message handed on is whole (a lone
// real-time byte, a SysEx from F0 to F7 with nothing but data between, or a status byte with
// exactly its data bytes), the real-time bytes come out in the order they stood, and nothing is
// made up.
// Input: the bytes of one delivery.

#include "FuzzCheck.h"
#include "IncomingMessages.h"

#include <vector>

using namespace sonvirelle;
using sonvirelle::fuzz::Check;

namespace {

bool Whole(std::span<const std::uint8_t> message) {
    if (message.empty() || message.front() < 0x80) {
        return false;
    }
    if (message.front() == 0xF0) {
        for (std::size_t at = 1; at + 1 < message.size(); ++at) {
            if (message[at] >= 0x80) {
                return false;
            }
        }
        return message.size() >= 2 && message.back() == 0xF7;
    }
    for (std::size_t at = 1; at < message.size(); ++at) {
        if (message[at] >= 0x80) {
            return false;
        }
    }
    return message.size() == MidiMessageSize(message.front());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> given(data, size);
    std::vector<std::uint8_t> realTimeGiven;
    for (const std::uint8_t byte : given) {
        if (byte >= 0xF8) {
            realTimeGiven.push_back(byte);
        }
    }
    std::vector<std::uint8_t> realTimeHandedOn;
    std::size_t bytesHandedOn = 0;
    SplitIncomingMessages(given, [&](std::span<const std::uint8_t> message) {
        Check(Whole(message));
        bytesHandedOn += message.size();
        if (message.front() >= 0xF8) {
            realTimeHandedOn.push_back(message.front());
        }
    });
    Check(realTimeHandedOn == realTimeGiven);
    Check(bytesHandedOn <= size);
    return 0;
}
