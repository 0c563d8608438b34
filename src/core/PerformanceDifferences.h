#pragma once

#include "ParameterCatalogue.h"
#include "PerformanceRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace sonvirelle {

// One way in which two performances differ: the name, one parameter at one layer, knob or
// slot, or a record byte that no parameter covers.
struct ParameterDifference {
    std::string Name;               // "PerfName", the catalogue's name, or "Byte N"
    std::optional<Param> Parameter; // none for the name and for a bare byte
    int Index = 0;                  // the layer, knob, slot or scene knob; 0 where there is none
    std::string Where;              // "layer 2", "knob 3", "slot 1", "scene 2 knob 5" or empty
    std::string Before;             // the display values, as the editor shows them
    std::string After;
    int BeforeValue = 0; // the stored values; 0 for the name
    int AfterValue = 0;

    int Layer() const;        // 1..4 for a layer parameter, else 0
    std::string Line() const; // "FilterCutoff [layer 2]: 64 -> 80"

    bool operator==(const ParameterDifference&) const = default;
};

// Everything in which `after` differs from `before`: the name first, then the parameters in
// catalogue order (a layer parameter layer by layer), then bytes no parameter reaches. Empty
// exactly when the two records are equal.
std::vector<ParameterDifference> PerformanceDifferences(const PerformanceRecord& before,
                                                        const PerformanceRecord& after);

} // namespace sonvirelle
