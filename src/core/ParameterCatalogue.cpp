/*
 * Builds one constant table of parameter rows from the parameter lists and answers every query
 * from it. Describe finds a row by its enum value and FindParameter by its name; ReadParameter and
 * WriteParameter then take the place and packing of the value from that row. RecordOffset does not
 * check the index, so a caller confirms it with IsValidIndex before reading or writing.
 */
#include "ParameterCatalogue.h"

#include "PerformanceRecord.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sonvirelle {

namespace {

// Stride and index count are 0 because a common parameter occurs once; IsValidIndex therefore
// tests the scope before the count.
#define SONVIRELLE_COMMON_ROW(Name, Offset, Pack, Fallback, Kind, Low, High)                       \
    {Param::Name,   #Name, Scope::Common, Offset,          0,   0,                                 \
     Packing::Pack, false, Fallback,      ParamKind::Kind, Low, High},
#define SONVIRELLE_INDEXED_ROW(Name, First, Stride, Count, Pack, Fallback, Kind, Low, High)        \
    {Param::Name, #Name,    Scope::CommonIndexed, First, Stride, Count, Packing::Pack,             \
     false,       Fallback, ParamKind::Kind,      Low,   High},
// Differs from the single-layer row only in the allLayers flag.
#define SONVIRELLE_ALL_LAYERS_ROW(Name, Offset, Pack, Fallback, Kind, Low, High)                   \
    {Param::Name,   #Name, Scope::Layer, Offset,          0,   LayerCount,                         \
     Packing::Pack, true,  Fallback,     ParamKind::Kind, Low, High},
#define SONVIRELLE_SINGLE_LAYER_ROW(Name, Offset, Pack, Fallback, Kind, Low, High)                 \
    {Param::Name,   #Name, Scope::Layer, Offset,          0,   LayerCount,                         \
     Packing::Pack, false, Fallback,     ParamKind::Kind, Low, High},

// Rows are in the order of the Param enum, so a Param is its own index into the table.
constexpr ParameterDescriptor Catalogue[] = {
    SONVIRELLE_COMMON_PARAMETERS(SONVIRELLE_COMMON_ROW)
        SONVIRELLE_INDEXED_PARAMETERS(SONVIRELLE_INDEXED_ROW)
            SONVIRELLE_SCENE_PARAMETERS(SONVIRELLE_INDEXED_ROW)
                SONVIRELLE_ALL_LAYERS_PARAMETERS(SONVIRELLE_ALL_LAYERS_ROW)
                    SONVIRELLE_SINGLE_LAYER_PARAMETERS(SONVIRELLE_SINGLE_LAYER_ROW)};

#undef SONVIRELLE_COMMON_ROW
#undef SONVIRELLE_INDEXED_ROW
#undef SONVIRELLE_ALL_LAYERS_ROW
#undef SONVIRELLE_SINGLE_LAYER_ROW

constexpr bool RowsFollowEnumOrder() {
    for (std::size_t i = 0; i < std::size(Catalogue); ++i) {
        if (static_cast<std::size_t>(Catalogue[i].param) != i) {
            return false;
        }
    }
    return true;
}
// Describe uses the enum value as a subscript, so a row out of order would return another
// parameter's descriptor; this stops the build instead.
static_assert(RowsFollowEnumOrder());

// Giving std::equal both ends makes texts of different length unequal. The casts are needed
// because std::tolower is undefined for negative char values.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Indexes count from 1: with offset 20 and stride 2, index 3 lies at 20 + 2 * 2 = 24.
int ParameterDescriptor::RecordOffset(int index) const {
    switch (scope) {
    case Scope::Common:
        return offset;
    case Scope::CommonIndexed:
        return offset + stride * (index - 1);
    case Scope::Layer:
        return LayerOffset(index) + offset;
    }
    return offset;
}

// A common parameter accepts any index, since RecordOffset ignores it.
bool ParameterDescriptor::IsValidIndex(int index) const {
    return scope == Scope::Common || (index >= 1 && index <= indexCount);
}

// The bounds of an Assign 2 layer count from 1, while its record byte counts from 0, so they do
// not apply directly to what ReadParameter returns.
int ParameterDescriptor::MinimumValue() const {
    return packing == Packing::Assign2Layer ? 1 : 0;
}

int ParameterDescriptor::MaximumValue() const {
    switch (packing) {
    case Packing::Pair:
    case Packing::VoiceBank:
        return 128 * 128 - 1;
    case Packing::Nibbles:
        return 255;
    case Packing::Assign2Layer:
        return LayerCount;
    case Packing::Byte:
    case Packing::Assign2Type:
        return 127;
    }
    return 127;
}

// Must agree with the packings for which ReadParameter and WriteParameter touch a second byte.
int ParameterDescriptor::ByteWidth() const {
    return packing == Packing::Pair || packing == Packing::Nibbles || packing == Packing::VoiceBank
               ? 2
               : 1;
}

const ParameterDescriptor& Describe(Param param) {
    return Catalogue[static_cast<std::size_t>(param)];
}

std::span<const ParameterDescriptor> ParameterCatalogue() {
    return Catalogue;
}

std::optional<Param> FindParameter(std::string_view name) {
    for (const ParameterDescriptor& row : Catalogue) {
        if (EqualIgnoringCase(row.name, name)) {
            return row.param;
        }
    }
    return std::nullopt;
}

int ReadParameter(const PerformanceRecord& record, const ParameterDescriptor& row, int index) {
    const auto at = static_cast<std::size_t>(row.RecordOffset(index));
    switch (row.packing) {
    case Packing::Byte:
    case Packing::Assign2Layer:
    case Packing::Assign2Type:
        return record[at];
    case Packing::Pair:
    case Packing::VoiceBank:
        // High part first: bytes 2 and 5 give 2 * 128 + 5 = 261.
        return record[at] * 128 + record[at + 1];
    case Packing::Nibbles:
        // Bytes 6 and 10 give 6 * 16 + 10 = 106.
        return record[at] * 16 + record[at + 1];
    }
    return row.fallback;
}

void WriteParameter(PerformanceRecord& record, const ParameterDescriptor& row, int index,
                    int value) {
    const auto at = static_cast<std::size_t>(row.RecordOffset(index));
    // Narrowing loses nothing, as each case clamps the value before converting it.
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    switch (row.packing) {
    case Packing::Byte:
    case Packing::Assign2Type:
        record[at] = byte(std::clamp(value, 0, 127));
        break;
    case Packing::Assign2Layer:
        record[at] = byte(std::clamp(value, 0, LayerCount - 1));
        break;
    case Packing::Pair:
    case Packing::VoiceBank:
        // Clamping before the split keeps both bytes within 0..127; 20000 becomes 16383, stored as
        // 127 and 127.
        value = std::clamp(value, 0, 128 * 128 - 1);
        record[at] = byte(value / 128);
        record[at + 1] = byte(value % 128);
        break;
    case Packing::Nibbles:
        // Each byte carries four bits: 300 becomes 255, stored as 15 and 15.
        value = std::clamp(value, 0, 255);
        record[at] = byte(value / 16);
        record[at + 1] = byte(value % 16);
        break;
    }
}

} // namespace sonvirelle
