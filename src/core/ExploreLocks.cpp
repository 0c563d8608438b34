/*
 * Holds a value when its section's flag is set, its parameter is listed or its kind is fixed, and
 * turns names into those locks and back.
 */
#include "ExploreLocks.h"

#include <algorithm>

namespace sonvirelle {

bool ExploreLocks::Locked(Param param, int index) const {
    return Sections[static_cast<std::size_t>(SectionOf(param, index))] ||
           std::find(Parameters.begin(), Parameters.end(), param) != Parameters.end();
}

bool ExploreLocks::Kept(Param param, int index) const {
    return KindOf(param) == ParamKind::Fixed || Locked(param, index);
}

bool ExploreLocks::Add(std::string_view name) {
    // Sections are tried first, so a name that fits both a section and a parameter locks the
    // section.
    if (const std::optional<Section> section = FindSection(name)) {
        Sections[static_cast<std::size_t>(*section)] = true;
        return true;
    }
    const std::optional<Param> param = FindParameter(name);
    if (!param) {
        return false;
    }
    // Adding a parameter again still succeeds but stores no second entry, so Names gives it once.
    if (std::find(Parameters.begin(), Parameters.end(), *param) == Parameters.end()) {
        Parameters.push_back(*param);
    }
    return true;
}

// Sections come in enum order, parameters in the order they were added.
std::vector<std::string> ExploreLocks::Names() const {
    std::vector<std::string> names;
    for (int section = 0; section < SectionCount; ++section) {
        if (Sections[static_cast<std::size_t>(section)]) {
            names.emplace_back(SectionName(static_cast<Section>(section)));
        }
    }
    for (Param param : Parameters) {
        names.emplace_back(Describe(param).name);
    }
    return names;
}

} // namespace sonvirelle
