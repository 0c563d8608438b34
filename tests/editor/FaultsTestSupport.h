#pragma once

// Banks whose every slot shows where it came from, for the fault tests to see that nothing the
// user had was touched.

#include "BankLists.h"
#include "JackTestSupport.h"
#include "TMainWindow.h"
#include "TPerfBank.h"
#include "VoiceCatalogue.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string>

namespace sonvirelle::testing {

using Slots = std::array<PerformanceRecord, BankSize>;

inline PerformanceRecord Named(const std::string& name) {
    PerformanceRecord record = MakeInitPerf();
    std::copy(name.begin(), name.end(), record.begin());
    return record;
}

// The eight-character name of slot index: stem and the slot's number, "Kept001".
inline std::string SlotName(const std::string& stem, int index) {
    return stem + ThreeDigits(index + 1) + " ";
}

// Fills bank bankNo with slots named after stem and shows them in its list.
inline void FillNamed(TMainWindow& window, int bankNo, const std::string& stem) {
    TPerfBankArray& entry = window.State().BankEntry(bankNo);
    for (int slot = 0; slot < BankSize; ++slot) {
        entry.Bank->CopyIn(slot, Named(SlotName(stem, slot)));
    }
    // The name label's mark follows once the writes are over; the test looks at it at once.
    window.Model().CheckMarks();
}

inline Slots BankSlots(TMainWindow& window, int bankNo) {
    Slots records{};
    for (int slot = 0; slot < BankSize; ++slot) {
        window.State().BankEntry(bankNo).Bank->CopyOut(slot,
                                                       records[static_cast<std::size_t>(slot)]);
    }
    return records;
}

// Says, when a test over JACK failed, how many overruns the server had meanwhile: a server that
// misses its cycles on a busy machine drops MIDI events, which is no fault of the editor.
class JackOverrunReport {
public:
    ~JackOverrunReport() {
        if (::testing::Test::HasFailure() && Overruns.Count() > 0) {
            std::cout << "The JACK server had " << Overruns.Count()
                      << " overruns during this test; MIDI events may have been lost there.\n";
        }
    }

private:
    JackOverrunCounter Overruns;
};

} // namespace sonvirelle::testing
