// Incoming SysEx during a bank receive and a system-settings request: any sequence of messages
// of any length is taken or dropped, every message gives the input buffer back, and a receive
// ends either with the slot written, with the slot emptied, or still waiting.
// Input: messages as a two-byte little-endian length followed by that many bytes.

#include "TPerfBank.h"
#include "TSystemSetup.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

using namespace sonvirelle;

namespace {

class ReplayLink : public MidiLink {
public:
    std::deque<std::vector<std::uint8_t>> Incoming;
    int Released = 0;
    void SendLongMsg(std::span<const std::uint8_t> message) override {
        if (message.empty() || message.front() != 0xF0 || message.back() != 0xF7) {
            std::abort();
        }
    }
    void ReleaseSysEx(std::span<std::uint8_t> dest) override {
        ++Released;
        const auto& frame = Incoming.front();
        std::copy_n(frame.begin(), std::min(dest.size(), frame.size()), dest.begin());
        Incoming.pop_front();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReplayLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    TSystemSetup setup(&link);
    bank.StartReceive(3, 1, true, 3);
    setup.RequestSettings();
    int handled = 0;
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::size_t length =
            std::min<std::size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        link.Incoming.emplace_back(data + at + 2, data + at + 2 + length);
        const int asInt = static_cast<int>(length);
        (handled % 2 == 0) ? bank.HandleSysEx(asInt) : setup.HandleSysEx(asInt);
        ++handled;
        at += 2 + length;
    }
    if (link.Released != handled) {
        std::abort();
    }
    PerformanceRecord slot{};
    bank.CopyOut(3, slot);
    if (!bank.Receiving && bank.BlocksReceived < BlockCount && slot != PerformanceRecord{}) {
        std::abort(); // a receive that ended early must have emptied the slot
    }
    return 0;
}
