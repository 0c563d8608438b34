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

} // namespace sonvirelle
