#pragma once

// What the musician keeps as it is while exploring: single parameters (every index of each) and
// whole sections. Fixed parameters are never changed whatever the locks say.

#include "ParameterKinds.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sonvirelle {

struct ExploreLocks {
    std::vector<Param> Parameters; // every index of each
    std::array<bool, SectionCount> Sections{};

    bool Locked(Param param, int index) const;
    // Locked, or fixed: the value exploring must leave as the source has it.
    bool Kept(Param param, int index) const;

    // Locks the parameter (named as the catalogue names it, in any letter case) or the section
    // (named as SectionName gives it); false, and nothing locked, for any other name.
    bool Add(std::string_view name);
    // Every lock by name, sections first: what the settings keep and Add takes back.
    std::vector<std::string> Names() const;
};

} // namespace sonvirelle
