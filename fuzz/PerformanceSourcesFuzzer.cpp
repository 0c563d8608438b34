// Reading the performances out of any file for the library: the first input byte picks the
// extension (bank, performance, SysEx or MIDI file), the rest is the file. Either a reason or
// performances come back, and every performance found holds MIDI data only and is not empty.

#include "BankFileFormat.h"
#include "FuzzFile.h"
#include "PerformanceSources.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace sonvirelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::array<fuzz::FuzzFile, 4> files = {
        fuzz::FuzzFile("input", ".SPB"), fuzz::FuzzFile("input", ".spf"),
        fuzz::FuzzFile("input", ".syx"), fuzz::FuzzFile("input", ".MID")};
    const fuzz::FuzzFile& file = files[data[0] % files.size()];
    const PerformanceFileContents contents = ReadPerformances(file.Write(data + 1, size - 1));
    if (contents.Error.empty() == contents.Performances.empty()) {
        std::abort();
    }
    for (const FoundPerformance& found : contents.Performances) {
        if (IsEmptyPerformance(found.Record) || !std::ranges::all_of(found.Record, IsSevenBit) ||
            found.Slot < -1 || found.Slot >= BankSize) {
            std::abort();
        }
    }
    return 0;
}
