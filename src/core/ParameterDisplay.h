#pragma once

#include "ParameterCatalogue.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sonvirelle {

// A parameter's value as the musician reads it: the name the editor's controls show where they
// show one (a category, an effect type, a note), otherwise the number.
std::string DisplayValue(Param param, int value);

// Text from a file (a performance name, a file name) made safe to print on a terminal: every
// control character (C0, DEL, C1) and every byte that is not part of well-formed UTF-8 becomes
// '?', so the text cannot move the cursor, clear the screen or set the window title.
std::string PrintableText(std::string_view text);

// A performance name in quotes, with every byte that is not printable shown as '?', so that a
// name read from a file cannot write control characters to a terminal.
std::string QuotedName(std::span<const std::uint8_t> name);

} // namespace sonvirelle
