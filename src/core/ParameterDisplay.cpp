/*
 * Turns stored parameter values and raw text bytes into text that can be shown to a reader.
 * DisplayValue chooses a name table or a small rule for each parameter and falls back to the plain
 * number. PrintableText walks its input one character at a time and lets PrintableCharacterLength
 * decide what passes, while QuotedName sends the name bytes through it. The functions keep no
 * state of their own, so they can be called in any order.
 */
#include "ParameterDisplay.h"

#include "PerformanceRecord.h"
#include "ValueTables.h"

#include <algorithm>

namespace sonvirelle {

namespace {

// The value is a code, not a table position: the place where it is found in codes becomes the
// index into names, so both must list the types in the same order. If a code occurs twice, the
// first place wins. An unlisted code is shown as its number.
template <typename Codes>
std::string EffectTypeName(const Codes& codes, const ValueTable& names, int value) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i].Value() == value) {
            return EntryOrNumber(names, static_cast<int>(i));
        }
    }
    return std::to_string(value);
}

} // namespace

std::string DisplayValue(Param param, int value) {
    switch (param) {
    case Param::Category:
        return EntryOrNumber(Categories(), value);
    case Param::Assign1Type:
        return EntryOrNumber(Assign1Targets(), value);
    case Param::Assign2Type:
        return EntryOrNumber(Assign2Targets(), value);
    case Param::Assign2Layer: // stored as 0..3
        return "layer " + std::to_string(value + 1);
    case Param::ArpType:
        return EntryOrNumber(ArpTypes(), value);
    case Param::ArpSubdivide:
        return EntryOrNumber(ArpDivisions(), value);
    case Param::ArpTempo:
        return value == 0 ? "MIDI clock" : std::to_string(value);
    case Param::ReverbType:
        return EffectTypeName(ReverbTypeCodes, ReverbTypes(), value);
    case Param::ChorusType:
        return EffectTypeName(ChorusTypeCodes, ChorusTypes(), value);
    case Param::VariationType:
        return EffectTypeName(VariTypeCodes, VariationTypes(), value);
    case Param::NoteLimitLow:
    case Param::NoteLimitHigh:
        return EntryOrNumber(NoteNames(), value);
    case Param::EQBassFreq:
    case Param::EQTrebleFreq:
        return EntryOrNumber(EqFrequencies(), value);
    case Param::Pan:
        // Zero is taken by "random", so the position table starts at value 1: a pan of 64 reads
        // entry 63.
        return value == 0 ? "random" : EntryOrNumber(PanPositions(), value - 1);
    case Param::PolyMode:
        return value == 0 ? "mono" : value == 1 ? "poly" : std::to_string(value);
    case Param::LayerSwitch:
        return value == 0 ? "off" : value == 1 ? "on" : std::to_string(value);
    default:
        return std::to_string(value);
    }
}

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at the start of text;
// 0 when it starts with anything else.
std::size_t PrintableCharacterLength(std::string_view text) {
    // The first byte is read without a size check, so text must not be empty; the loop in
    // PrintableText sees to that. The cast matters because a signed char would turn bytes from
    // 0x80 up into negative numbers and break the range tests.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    // Control bytes, DEL and stray continuation bytes get length 0. So do 0xC0 and 0xC1, which
    // could only start overlong forms, and leads above 0xF4, which would exceed 0x10FFFF.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) {
        return 0;
    }
    // The shift leaves at least the payload bits of the lead: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by the sequence length. C2 9B decodes to 0x9B, which is below 0xA0, so this C1
    // control is refused although its encoding is well formed.
    constexpr char32_t smallest[] = {0, 0, 0xA0, 0x800, 0x10000}; // C1 and overlong forms below
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= smallest[length] && code <= 0x10FFFF && !surrogate ? length : 0;
}

} // namespace

std::string PrintableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = PrintableCharacterLength(text);
        printable += length == 0 ? std::string_view("?") : text.substr(0, length);
        // A refused sequence costs one byte, not its announced length, so a good character right
        // after a broken lead survives: E2 41 becomes "?A". Moving at least one byte also
        // guarantees that the loop ends.
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return printable;
}

std::string QuotedName(std::span<const std::uint8_t> name) {
    // Asking a span for more elements than it has is undefined, hence the minimum for names
    // shorter than NameLength.
    const std::span<const std::uint8_t> stored = name.first(std::min(name.size(), NameLength));
    return "\"" +
           PrintableText(
               std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size())) +
           "\"";
}

} // namespace sonvirelle
