// Performance and SysEx files: the first input byte picks the extension (even: SPF, odd: SYX),
// the rest is the file. A rejected file leaves the slot as it was; an accepted one round-trips
// through a save in the same format.

#include "BankFileFormat.h"
#include "FuzzFile.h"
#include "TPerfBank.h"

#include <cstdlib>

using namespace sonvirelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool sysEx = data[0] % 2 == 1;
    static const fuzz::FuzzFile spf("input", ".SPF");
    static const fuzz::FuzzFile syx("input", ".syx");
    const fuzz::FuzzFile& file = sysEx ? syx : spf;
    fuzz::SilentPrompts prompts;
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &prompts);
    PerformanceRecord before{};
    bank.CopyOut(5, before);

    const bool loaded = bank.LoadPerformanceFile(5, file.Write(data + 1, size - 1));

    PerformanceRecord after{};
    bank.CopyOut(5, after);
    if (!loaded) {
        if (after != before || prompts.Errors != 1) {
            std::abort();
        }
        return 0;
    }
    // What was accepted saves and loads back to the same record, unless it is an empty slot,
    // which cannot be saved.
    if (IsEmptyPerformance(after)) {
        return 0;
    }
    static const fuzz::FuzzFile saved("saved", ".SPF");
    static const fuzz::FuzzFile savedSysEx("saved", ".SYX");
    const fuzz::FuzzFile& target = sysEx ? savedSysEx : saved;
    const std::string& name = target.Path();
    std::remove(name.c_str());
    if (!bank.SavePerformanceFile(5, name, sysEx ? SysExFileKind : PerformanceFileKind) ||
        !bank.LoadPerformanceFile(6, name)) {
        std::abort();
    }
    PerformanceRecord again{};
    bank.CopyOut(6, again);
    if (again != after) {
        std::abort();
    }
    return 0;
}
