#pragma once

#include "ParameterCatalogue.h"

#include <cstdint>
#include <span>
#include <string>

namespace sonvirelle {

// A parameter's value as the musician reads it: the name the editor's controls show where they
// show one (a category, an effect type, a note), otherwise the number.
std::string DisplayValue(Param param, int value);

// A performance name in quotes, with every byte that is not printable shown as '?', so that a
// name read from a file cannot write control characters to a terminal.
std::string QuotedName(std::span<const std::uint8_t> name);

} // namespace sonvirelle
