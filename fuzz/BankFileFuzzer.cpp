// Bank files: any input either loads whole, with every byte a MIDI data value, or is rejected
// with one message and leaves all 128 slots as they were.

#include "FuzzFile.h"
#include "TPerfBank.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace sonvirelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFile file("input", ".SPB");
    fuzz::SilentPrompts prompts;
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &prompts);
    std::array<PerformanceRecord, BankSize> before{};
    for (int perf = 0; perf < BankSize; ++perf) {
        bank.CopyOut(perf, before[static_cast<std::size_t>(perf)]);
    }

    const bool loaded = bank.LoadBankFile(file.Write(data, size));

    for (int perf = 0; perf < BankSize; ++perf) {
        PerformanceRecord after{};
        bank.CopyOut(perf, after);
        const bool unchanged = after == before[static_cast<std::size_t>(perf)];
        const bool sevenBit = std::ranges::all_of(after, [](std::uint8_t b) { return b < 0x80; });
        if ((!loaded && !unchanged) || !sevenBit) {
            std::abort();
        }
    }
    if (loaded == (prompts.Errors == 1)) {
        std::abort();
    }
    return 0;
}
