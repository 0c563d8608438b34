#pragma once

// What the musician keeps as it is while exploring: single parameters (every index of each) and
// whole sections. Fixed parameters are never changed whatever the locks say.

#include "ParameterKinds.h"

#include <array>
#include <vector>

namespace sonvirelle {

struct ExploreLocks {
    std::vector<Param> Parameters; // every index of each
    std::array<bool, SectionCount> Sections{};

    bool Locked(Param param, int index) const;
    // Locked, or fixed: the value exploring must leave as the source has it.
    bool Kept(Param param, int index) const;
};

} // namespace sonvirelle
